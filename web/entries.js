// The six entries of a calculation and the mage's name, each named once: every other
// file takes their names and limits from here.

// The six in the console's order, which is the order of the core's entries and of every
// stored or shared mage's `entries`. `id`: the field's id in the page and its key in the
// address; `header`: its column in a table; `short`: its name in the list.
export const entries = [
  { id: 'gamepower', header: 'net power', short: 'Net power' },
  { id: 'forts', header: 'forts', short: 'Forts' },
  { id: 'ally', header: 'allies', short: 'Allies' },
  { id: 'barrier', header: 'barriers', short: 'Barriers' },
  { id: 'acres', header: 'acres', short: 'Acres' },
  { id: 'spell', header: 'spell level', short: 'Spell level' },
];
export const entryIds = entries.map(({ id }) => id);

// A table of mages starts with this header: the name, then the six.
export const tableHeader = ['name', ...entries.map(({ header }) => header)];

// Beyond this many characters an entry is neither in the address, nor on this device,
// nor in the list. A number as the reader takes it is a few dozen characters at most, so
// this leaves room for whatever is typed by hand; six entries at the limit,
// percent-encoded, still make a link that browsers, share sheets and messages carry
// (tens of kilobytes), and a paste of megabytes neither overflows this device's storage
// (about 5 MB a site) nor makes each later key rewrite megabytes.
export const longestEntry = 2000;

// A name takes at most this many characters (UTF-16 code units, as the field's
// maxlength counts them), wherever it comes from: the field, a link, a table, storage.
export const longestName = 100;

// A name as the list keeps it: without the spaces around it.
export const keptName = (name) => name.trim();

// Two names are one mage's whatever their case and the spaces around them: "Ysolde",
// "ysolde " and "YSOLDE" are one row. The same in every locale, and for a name written
// with a letter and its accent apart as with the two in one.
export const nameKey = (name) => keptName(name).normalize('NFC').toLowerCase();

// The name cut to what the name field takes, never inside a character written as two
// code units.
export function nameCut(name) {
  if (name.length <= longestName) return name;
  const end = /[\ud800-\udbff]/.test(name[longestName - 1]) ? longestName - 1 : longestName;
  return name.slice(0, end);
}

// An entry as the address and this device keep it: empty when too long to keep.
export const keptEntry = (text) => (text.length <= longestEntry ? text : '');

// The labels of the fields, as the form shows them, in the order above.
export function entryLabels() {
  return entryIds.map((id) => document.querySelector(`label[for=${id}]`).textContent);
}
