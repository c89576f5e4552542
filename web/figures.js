// A figure as the page shows it to be read: in groups, as the player's locale writes
// numbers (36,961,068 or 36.961.068 or 36 961 068), with its minus sign. What the page
// hands out (Copy results, the tables, the links) keeps the program's plain digits.
// Grouped always: the POSIX locale, which a browser may run in, writes no groups.
const grouped = new Intl.NumberFormat(undefined, { useGrouping: true });

export const shownFigure = (number) => grouped.format(number);

// How far one figure is from another, as the page shows it: in groups, with its sign
// ("+1,234", "-56", "0").
const signedGrouped = new Intl.NumberFormat(undefined, { useGrouping: true, signDisplay: 'exceptZero' });
export const shownDifference = (number) => signedGrouped.format(number);
