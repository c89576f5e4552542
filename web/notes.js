// What the note beside a field says of the core's reading of it: the number taken, the
// digits that wrap, the text that is not part of the number, quoted as the player typed
// it, and the digits of a number written in groups, which one press puts in its place.

// The unread rest is quoted up to this many characters, and the digits of a number that
// wraps are shown up to this many.
const longestQuote = 20;
// A number written in groups is offered as digits only in a text up to this long: the
// offer's button shows them.
const longestGrouped = 100;
// Characters that a quote would show as nothing, or as a space that is no plain space:
// the note names them by their code points instead.
const unseen = /[\p{White_Space}\p{Default_Ignorable_Code_Point}\p{Cc}\p{Cf}\p{Co}\p{Cn}\p{Cs}]/u;
// What the player sees as one character, where the browser can tell.
const segmenter = typeof Intl.Segmenter === 'function' ? new Intl.Segmenter() : null;

// The first `count` characters of the text, and whether there are more. A character is
// what the player sees as one: a letter with its accents, a flag, an emoji.
function firstCharacters(text, count) {
  // Only the start is looked at, however long the text: a character that takes more than
  // this many code units is cut.
  const start = text.slice(0, 64 * (count + 1));
  const found = [];
  const all = segmenter ? Array.from(segmenter.segment(start), (part) => part.segment) : Array.from(start);
  for (const character of all) {
    if (found.length === count) return { characters: found, cut: true };
    found.push(character);
  }
  return { characters: found, cut: start.length < text.length };
}

// The code point as the note names it: U+00A0.
const codePoint = (character) => `U+${character.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}`;

// The rest of a field that the reader left, as the player typed it, shortened: what can
// be seen in quotes, what cannot by its code point (U+00A0 "234"), and an ellipsis where
// the rest was cut.
function quoted(rest) {
  const { characters, cut } = firstCharacters(rest, longestQuote);
  const parts = [];
  let run = null;
  for (const character of characters) {
    for (const single of character) {
      if (single !== ' ' && unseen.test(single)) {
        if (run !== null) parts.push(`"${run}"`);
        run = null;
        parts.push(codePoint(single));
      } else {
        run = (run ?? '') + single;
      }
    }
  }
  if (run !== null) parts.push(`"${run}${cut ? '…' : ''}"`);
  else if (cut) parts.push('…');
  return parts.join(' ');
}

// The note for a reading that is not the whole of its field (see core.js), or '' when it
// is: "read as 5; "k" is not part of the number".
export function noteOf(reading) {
  const said = [];
  if (reading.wrapped) {
    const digits = reading.written.replace(/^0+/, '');
    const shown = digits.slice(0, longestQuote);
    said.push(`${reading.sign}${shown}${shown.length < digits.length ? '…' : ''} is beyond 32 bits and wraps`);
  }
  if (reading.rest !== '') said.push(`${quoted(reading.rest)} is not part of the number`);
  if (said.length === 0) return '';
  return `read as ${reading.number}${reading.wrapped ? ': ' : '; '}${said.join('; ')}`;
}

// After the first group of digits that the reader took, the others as the game writes
// them: one kind of separator (comma, point, space, no-break, thin or narrow no-break
// space), three digits after each, and only white space at the end.
const otherGroups = /^([,. \u00a0\u2009\u202f])\d{3}(?:\1\d{3})*\s*$/;

// The digits of a number written in groups as the game shows it, with its sign, to offer
// in place of the text; or null.
export function offeredDigits(text, reading) {
  if (text.length > longestGrouped || !/^\d{1,3}$/.test(reading.written) || !otherGroups.test(reading.rest)) return null;
  return reading.sign + reading.written + reading.rest.replace(/\D/g, '');
}
