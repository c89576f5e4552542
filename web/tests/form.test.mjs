// The form against the native program: for each row of entries, typed into the six
// fields, the page must show exactly the figures that mage-power prints on a pipe for
// the same entries, each on its own line; and a field must say it holds no number
// exactly when the console, given its text at a prompt, fails to read a number.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { nativeOutput, onePageForTheSuite } from './browser.mjs';
import { plainFigure } from './player.mjs';

const fieldIds = ['gamepower', 'forts', 'ally', 'barrier', 'acres', 'spell'];

// The console takes the rest of a line after a number as the next entry, while each
// field is read on its own: text after the digits stands only in the last field, where
// both read the same six numbers.
const rows = [
  ['the README example', ['100000', '1', '1', '1', '1', '1']],
  ['all zero', ['0', '0', '0', '0', '0', '0']],
  ['negative net power and counts', ['-5', '-1', '0', '-3', '2', '-7']],
  ['net power below the base power', ['10', '2', '3', '4', '5', '6']],
  ['the extremes', ['-2147483648', '2147483647', '-2147483648', '2147483647', '0', '-1']],
  ['entries that wrap', ['4294967297', '200000', '2147483648', '99999999999999999999', '-2147483649', '0']],
  ['forts alone wrap', ['0', '200000', '0', '0', '0', '0']],
  ['white space and signs', ['  42', '+ 5', '-  3', '\t7', '007 ', ' +0']],
  ['a sign then a tab', ['-\t9', '1', '1', '1', '1', '1']],
  ['a point after the digits', ['100000', '1', '1', '1', '1', '3.7']],
  ['letters after the digits', ['100000', '1', '1', '1', '1', '12abc']],
  ['a hexadecimal prefix', ['100000', '1', '1', '1', '1', '0x1A']],
  ['an empty field', ['100000', '1', '', '1', '1', '1']],
  ['only spaces', ['100000', '1', '1', '1', '1', '   ']],
  ['letters', ['abc', '1', '1', '1', '1', '1']],
  ['a lone sign', ['100000', '1', '1', '-', '1', '1']],
  ['two signs', ['100000', '1', '1', '1', '+-1', '1']],
  ['a point first', ['100000', '.5', '1', '1', '1', '1']],
  ['digits of another script', ['100000', '1', '1', '1', '\uff11\uff12', '1']],
];

// The three figures that the console prints for one calculation, or null without one.
function consoleFigures(entries) {
  const output = nativeOutput(`1\n${entries.join('\n')}\n`);
  const found = /Mage Power =(-?\d+)\nBase Power =(-?\d+)\nArmy Power =(-?\d+)\n/.exec(output);
  return found ? found.slice(1) : null;
}

// Whether the console reads a number from the text typed at its first prompt: then it
// goes on to ask for the forts.
function consoleReadsNumber(text) {
  return nativeOutput(`1\n${text}\n`).includes('Enter Forts:');
}

const suite = onePageForTheSuite();

async function typeInto(id, text) {
  await suite.page.click(`#${id}`, { clickCount: 3 });
  await suite.page.keyboard.press('Backspace');
  // A tab key would move on to the next field: it is inserted as text instead.
  for (const piece of text.split(/(\t)/)) {
    if (piece === '\t') await suite.page.keyboard.sendCharacter('\t');
    else if (piece !== '') await suite.page.keyboard.type(piece);
  }
}

// What the page shows, its figures as they are written (grouped, on the page): the
// suite compares them as the program writes them, through plainFigure.
function shownState() {
  const text = (selector) => document.querySelector(selector).textContent;
  const figures = document.getElementById('figures');
  // Results out of date stay in sight, greyed; they are not the results of the fields.
  const stale = document.getElementById('summary').classList.contains('stale');
  const legend = [...document.querySelectorAll('#breakdown .legend li')].map(
    (item) => item.querySelector('.figure').textContent);
  const bar = document.querySelector('#breakdown .bar');
  const segments = [...bar.children].map((segment) => segment.getBoundingClientRect().width);
  return {
    figures: figures.checkVisibility() && !stale
      ? [text('#mage-power'), text('#base-power'), text('#army-power')] : null,
    pictureShown: document.getElementById('breakdown').checkVisibility() && !stale,
    resultsInPlace: figures.checkVisibility({ visibilityProperty: true }),
    notes: ['gamepower', 'forts', 'ally', 'barrier', 'acres', 'spell'].map(
      (id) => document.getElementById(`${id}-note`).textContent),
    invalid: [...document.querySelectorAll('#calculator input:not(#name)')].map(
      (input) => input.getAttribute('aria-invalid') === 'true'),
    status: document.getElementById('status').textContent,
    legend,
    segments,
    barWidth: bar.clientWidth,
  };
}

// The state shown with its figures as the program writes them, and the legend's as
// numbers. The status line says the figures as shown.
const plainState = (shown) => ({ ...shown, figures: shown.figures?.map(plainFigure) ?? null,
  legend: shown.legend.map((figure) => Number(plainFigure(figure))),
  status: shown.status.replace(/-?[\d\u2212][\d\u2212,.\s\u00a0\u202f']*\d|\d/g, plainFigure) });

for (const [name, entries] of rows) {
  test(`form: ${name}`, async () => {
    for (const [index, text] of entries.entries()) await typeInto(fieldIds[index], text);
    const shown = plainState(await suite.page.evaluate(shownState));

    const holdsNumber = entries.map(consoleReadsNumber);
    assert.deepEqual(shown.notes.map((note) => note === 'No number'), holdsNumber.map((number) => !number));
    assert.deepEqual(shown.invalid, holdsNumber.map((number) => !number));

    const expected = consoleFigures(entries);
    assert.deepEqual(shown.figures, expected);
    assert.equal(shown.pictureShown, expected !== null);
    if (expected === null) {
      assert.match(shown.status, /out of date until all six fields hold a number/);
      assert.ok(shown.resultsInPlace);
      return;
    }
    // Results announced: the status carries the three figures.
    assert.equal(shown.status,
      `Mage Power ${expected[0]}, Base Power ${expected[1]}, Army Power ${expected[2]}`);
    // The picture: the five shares and the army, which add up to the net power modulo
    // 2^32, and a bar of the parts above zero that fills its width and no more.
    const [gamepower, , army] = expected.map(Number);
    assert.equal(shown.legend.length, 6);
    assert.equal(shown.legend[5], army);
    assert.equal(shown.legend.reduce((sum, figure) => (sum + figure) | 0, 0), gamepower);
    assert.equal(shown.segments.length, shown.legend.filter((figure) => figure > 0).length);
    assert.ok(shown.segments.every((width) => width >= 0));
    if (shown.segments.length > 0) {
      const filled = shown.segments.reduce((sum, width) => sum + width, 0);
      assert.ok(Math.abs(filled - shown.barWidth) < 1, `${filled} of ${shown.barWidth} pixels`);
    }
  });
}

test('form: the figures follow each key typed', async () => {
  await typeInto('gamepower', '100000');
  for (const id of fieldIds.slice(1)) await typeInto(id, '1');
  await suite.page.click('#spell', { clickCount: 3 });
  await suite.page.keyboard.type('12');
  const figures = async () => plainState(await suite.page.evaluate(shownState)).figures;
  assert.deepEqual(await figures(), consoleFigures(['100000', '1', '1', '1', '1', '12']));
  await suite.page.keyboard.press('Backspace');
  assert.deepEqual(await figures(), consoleFigures(['100000', '1', '1', '1', '1', '1']));
  await suite.page.keyboard.press('Backspace');
  assert.equal(await figures(), null);
});

test('form: the picture marks wrapped figures and leaves those below zero out of the bar', async () => {
  const legend = async () => (await suite.page.$$eval('#breakdown .legend li', (items) => items.map((item) =>
    [...item.children].slice(1).map((part) => part.textContent))))
    .map(([name, figure, ...remark]) => [name, plainFigure(figure), ...remark].join(' '));
  // 200000 forts weigh 3872000000, past 2^31; the army, 0 less that, wraps too.
  for (const [index, text] of ['0', '200000', '0', '0', '0', '0'].entries()) await typeInto(fieldIds[index], text);
  assert.deepEqual(await legend(), [
    'Acres 0', 'Forts -422967296 wrapped at 32 bits; below zero, not drawn', 'Spell Level 0',
    'Barriers 0', 'Allies 0', 'Army 422967296 wrapped at 32 bits']);
  assert.equal(await suite.page.$$eval('#breakdown .bar > *', (segments) => segments.length), 1);
  // Net power below the base power: the army is below zero, and nothing wraps.
  for (const [index, text] of ['10', '1', '0', '0', '2', '0'].entries()) await typeInto(fieldIds[index], text);
  assert.deepEqual(await legend(), [
    'Acres 2000', 'Forts 19360', 'Spell Level 0', 'Barriers 0', 'Allies 0',
    'Army -21350 below zero, not drawn']);
  assert.equal(await suite.page.$$eval('#breakdown .bar > *', (segments) => segments.length), 2);
});

// Text that is more than white space and one number: the field keeps the console's
// reading and says, in its description, what was read and what was not, and whether the
// number wrapped; the results say that they use the number read. A number written in
// groups of three, as the game shows it, is also offered as digits. [text, the note
// beside the field, the button's label or null].
const flags = '\u{1f1eb}\u{1f1f7}';
const partlyRead = [
  ['1,234,567', 'read as 1; ",234,567" is not part of the number', 'Use 1234567'],
  ['1.234.567', 'read as 1; ".234.567" is not part of the number', 'Use 1234567'],
  ['100 000', 'read as 100; " 000" is not part of the number', 'Use 100000'],
  ['1\u00a0234\u00a0567\u00a0', 'read as 1; U+00A0 "234" U+00A0 "567" U+00A0 is not part of the number', 'Use 1234567'],
  ['- 2\u2009147\u2009483\u2009648', 'read as -2; U+2009 "147" U+2009 "483" U+2009 "648" is not part of the number',
    'Use -2147483648'],
  ['3,000,000,000', 'read as 3; ",000,000,000" is not part of the number', 'Use 3000000000'],
  ['1,234.567', 'read as 1; ",234.567" is not part of the number', null],
  ['12,34', 'read as 12; ",34" is not part of the number', null],
  ['1,2345', 'read as 1; ",2345" is not part of the number', null],
  ['1,234,567x', 'read as 1; ",234,567x" is not part of the number', null],
  ['3000000000', 'read as -1294967296: 3000000000 is beyond 32 bits and wraps', null],
  // One past each end of 32 bits, and eleven digits that are all zeros but the last.
  ['2147483648', 'read as -2147483648: 2147483648 is beyond 32 bits and wraps', null],
  ['-00000000002147483649', 'read as 2147483647: -2147483649 is beyond 32 bits and wraps', null],
  ['-2147483649', 'read as 2147483647: -2147483649 is beyond 32 bits and wraps', null],
  ['+ 0004294967296', 'read as 0: 4294967296 is beyond 32 bits and wraps', null],
  [`${'9'.repeat(23)}.5`,
    `read as -159383553: ${'9'.repeat(20)}… is beyond 32 bits and wraps; ".5" is not part of the number`, null],
  ['5\u00a0', 'read as 5; U+00A0 is not part of the number', null],
  ['5\u2003', 'read as 5; U+2003 is not part of the number', null],
  ['5\ufeff', 'read as 5; U+FEFF is not part of the number', null],
  ['5\u200f', 'read as 5; U+200F is not part of the number', null],
  ['5\u200b9 ', 'read as 5; U+200B "9" is not part of the number', null],
  ['5 \u00a0\t', 'read as 5; " " U+00A0 is not part of the number', null],
  ['5k', 'read as 5; "k" is not part of the number', null],
  ['1e5', 'read as 1; "e5" is not part of the number', null],
  ['3.7', 'read as 3; ".7" is not part of the number', null],
  [' - 8 x ', 'read as -8; " x" is not part of the number', null],
  ['12\uff13\u00e9', 'read as 12; "\uff13\u00e9" is not part of the number', null],
  ['7\u{1f600}1', 'read as 7; "\u{1f600}1" is not part of the number', null],
  // Twenty characters are quoted whole, a longer rest is cut after twenty; a character
  // is what is seen as one.
  [`4${'x'.repeat(20)}`, `read as 4; "${'x'.repeat(20)}" is not part of the number`, null],
  [`4${'x'.repeat(30)}`, `read as 4; "${'x'.repeat(20)}…" is not part of the number`, null],
  [`4${'e\u0301'.repeat(20)}`, `read as 4; "${'e\u0301'.repeat(20)}" is not part of the number`, null],
  [`4${flags.repeat(21)}`, `read as 4; "${flags.repeat(20)}…" is not part of the number`, null],
  [`4${'x'.repeat(19)}\u00a0y`, `read as 4; "${'x'.repeat(19)}" U+00A0 … is not part of the number`, null],
  ['  42\t ', '', null],
  ['+9', '', null],
  ['2147483647', '', null],
  ['-0002147483648', '', null],
  ['', 'No number', null],
  ['-', 'No number', null],
  ['   ', 'No number', null],
  ['\u00a05', 'No number', null],
  ['k5', 'No number', null],
  ['\u00e95', 'No number', null],
];

// The note beside a field without its button, and the button's label or null.
function noteOf(id) {
  const input = document.getElementById(id);
  const described = document.getElementById(input.getAttribute('aria-describedby'));
  const button = described.querySelector('button');
  return {
    note: [...described.childNodes].filter((node) => node.nodeType === Node.TEXT_NODE)
      .map((node) => node.textContent).join('').trim(),
    offered: button?.textContent ?? null,
    noteShown: described.checkVisibility(),
    state: document.getElementById('summary-state').textContent,
    marked: document.getElementById('summary').classList.contains('partly-read'),
  };
}

for (const [index, [text, note, offered]] of partlyRead.entries()) {
  // Each field in turn, the others holding plain numbers.
  const field = index % fieldIds.length;
  test(`form: ${JSON.stringify(text)} in ${fieldIds[field]} is noted as ${JSON.stringify(note)}`, async () => {
    const entries = ['100000', '1', '1', '1', '1', '1'];
    entries[field] = text;
    for (const [at, entry] of entries.entries()) await typeInto(fieldIds[at], entry);
    const shown = await suite.page.evaluate(noteOf, fieldIds[field]);
    assert.equal(shown.note, note);
    assert.equal(shown.offered, offered);
    assert.equal(shown.noteShown, true);
    const read = /^read as (-?\d+)/.exec(note);
    assert.equal(shown.marked, read !== null);
    if (read !== null) {
      const label = await suite.page.$eval(`label[for=${fieldIds[field]}]`, (label) => label.textContent);
      assert.match(shown.state, new RegExp(`${label} read as ${read[1]}`));
      // The figures are those of the number read.
      entries[field] = read[1];
    }
    assert.deepEqual(plainState(await suite.page.evaluate(shownState)).figures, consoleFigures(entries));
  });
}

test('form: the button rewrites a number of the game\'s as digits, by keyboard alone', async () => {
  for (const [text, digits, note] of [
    ['1,234,567', '1234567', ''],
    ['3.000.000.000', '3000000000', 'read as -1294967296: 3000000000 is beyond 32 bits and wraps'],
  ]) {
    for (const [index, entry] of ['100000', text, '1', '1', '1', '1'].entries()) await typeInto(fieldIds[index], entry);
    await suite.page.focus('#forts');
    await suite.page.keyboard.press('Tab');
    assert.equal(await suite.page.evaluate(() => document.activeElement.textContent), `Use ${digits}`);
    await suite.page.keyboard.press('Enter');
    const shown = await suite.page.evaluate(noteOf, 'forts');
    const field = await suite.page.evaluate(() => [document.activeElement.id, document.activeElement.value]);
    assert.deepEqual([...field, shown.note, shown.offered], ['forts', digits, note, null]);
    assert.deepEqual(plainState(await suite.page.evaluate(shownState)).figures,
      consoleFigures(['100000', digits, '1', '1', '1', '1']));
  }
});

// A paste of 20 MB reaches the reader a piece at a time: the core, whose memory is
// fixed, gives the figures as the console does, or no number, and goes on working. (The
// address and this device's storage leave such an entry out: the link suite's.)
// [what is pasted: the text before a filler repeated to 20 MB; the entry that the
// console reads the same number from; the note, given the mage power shown].
const megabytes20 = 20 * 2 ** 20;
const pastes = [
  ['', '7', null, (mage) => `read as ${mage}: ${'7'.repeat(20)}… is beyond 32 bits and wraps`],
  ['5 ', 'y', '5', () => `read as 5; " ${'y'.repeat(19)}…" is not part of the number`],
  ['', 'x', 'x', () => 'No number'],
];

for (const [start, filler, entry, note] of pastes) {
  test(`form: a 20 MB paste of ${JSON.stringify(start + filler)}… in gamepower`, async () => {
    for (const [index, text] of ['1', '2', '3', '4', '5', '6'].entries()) await typeInto(fieldIds[index], text);
    // As a paste: the field's value changes, then the input event, after the page's
    // evaluation has returned, so that no driver's time limit for a script applies.
    await suite.page.evaluate((text, filler, length) => {
      const field = document.getElementById('gamepower');
      setTimeout(() => {
        field.value = text + filler.repeat(length - text.length);
        field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertFromPaste' }));
      });
    }, start, filler, megabytes20);
    const expected = consoleFigures([entry ?? start + filler.repeat(megabytes20 - start.length), '2', '3', '4', '5', '6']);
    await suite.page.waitForFunction((note) => document.getElementById('gamepower-note').textContent === note,
      { timeout: 120000 }, note(expected?.[0]));
    assert.deepEqual(plainState(await suite.page.evaluate(shownState)).figures, expected);
    // The core still reads.
    await suite.page.evaluate(() => {
      const field = document.getElementById('gamepower');
      field.value = '';
      field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'deleteContentBackward' }));
    });
    await typeInto('gamepower', '100000');
    assert.deepEqual(plainState(await suite.page.evaluate(shownState)).figures, consoleFigures(['100000', '2', '3', '4', '5', '6']));
  });
}

test('form: Enter moves on and selects the next field, so that typing replaces it', async () => {
  await suite.page.click('#gamepower', { clickCount: 3 });
  await suite.page.keyboard.type('200000');
  for (const text of ['3', '4', '5', '6', '7']) {
    await suite.page.keyboard.press('Enter');
    await suite.page.keyboard.type(text);
  }
  assert.deepEqual(await suite.page.$$eval('#calculator input:not(#name)', (inputs) => inputs.map((input) => input.value)),
    ['200000', '3', '4', '5', '6', '7']);
  assert.deepEqual(plainState(await suite.page.evaluate(shownState)).figures,
    consoleFigures(['200000', '3', '4', '5', '6', '7']));
});

test('form: the picture holds each count\'s share under its own name, in its own colour', async () => {
  // A different count of each, so that any two shares differ.
  const entries = ['1000000', '2', '3', '5', '7', '11'];
  for (const [index, text] of entries.entries()) await typeInto(fieldIds[index], text);
  const shown = await suite.page.$$eval('#breakdown .legend li', (items) => items.map((item) => {
    const part = item.querySelector('.swatch').classList[1];
    const segment = document.querySelector(`#breakdown .bar .${part}`);
    return {
      name: item.children[1].textContent,
      figure: item.querySelector('.figure').textContent,
      width: segment.getBoundingClientRect().width,
      barWidth: segment.parentElement.clientWidth,
    };
  }));
  // A count's share is the base power that the console gives for that count alone.
  const alone = (index) => {
    const only = ['0', '0', '0', '0', '0', '0'];
    only[index] = entries[index];
    return Number(consoleFigures(only)[1]);
  };
  shown.forEach((part) => { part.figure = Number(plainFigure(part.figure)); });
  const shares = { Forts: alone(1), Allies: alone(2), Barriers: alone(3), Acres: alone(4), 'Spell Level': alone(5) };
  const army = Number(consoleFigures(entries)[2]);
  assert.deepEqual(Object.fromEntries(shown.map(({ name, figure }) => [name, figure])), { ...shares, Army: army });
  const drawn = shown.reduce((sum, { figure }) => sum + figure, 0);
  for (const { name, figure, width, barWidth } of shown) {
    assert.ok(Math.abs(width - (barWidth * figure) / drawn) < 1, `${name}: ${width} of ${barWidth} pixels`);
  }
});
