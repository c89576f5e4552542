// The form against the native program: for each row of entries, typed into the six
// fields, the page must show exactly the figures that mage-power prints on a pipe for
// the same entries, each on its own line; and a field must say it holds no number
// exactly when the console, given its text at a prompt, fails to read a number.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { nativeOutput, onePageForTheSuite } from './browser.mjs';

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

function shownState() {
  const text = (selector) => document.querySelector(selector).textContent;
  const figures = document.getElementById('figures');
  // Results out of date stay in sight, greyed; they are not the results of the fields.
  const stale = document.getElementById('summary').classList.contains('stale');
  const legend = [...document.querySelectorAll('#breakdown .legend li')].map(
    (item) => Number(item.querySelector('.figure').textContent));
  const bar = document.querySelector('#breakdown .bar');
  const segments = [...bar.children].map((segment) => segment.getBoundingClientRect().width);
  return {
    figures: figures.checkVisibility() && !stale
      ? [text('#mage-power'), text('#base-power'), text('#army-power')] : null,
    pictureShown: document.getElementById('breakdown').checkVisibility() && !stale,
    resultsInPlace: figures.checkVisibility({ visibilityProperty: true }),
    notes: ['gamepower', 'forts', 'ally', 'barrier', 'acres', 'spell'].map(
      (id) => document.getElementById(`${id}-note`).textContent),
    invalid: [...document.querySelectorAll('#calculator input')].map(
      (input) => input.getAttribute('aria-invalid') === 'true'),
    status: document.getElementById('status').textContent,
    legend,
    segments,
    barWidth: bar.clientWidth,
  };
}

for (const [name, entries] of rows) {
  test(`form: ${name}`, async () => {
    for (const [index, text] of entries.entries()) await typeInto(fieldIds[index], text);
    const shown = await suite.page.evaluate(shownState);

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
  assert.deepEqual((await suite.page.evaluate(shownState)).figures, consoleFigures(['100000', '1', '1', '1', '1', '12']));
  await suite.page.keyboard.press('Backspace');
  assert.deepEqual((await suite.page.evaluate(shownState)).figures, consoleFigures(['100000', '1', '1', '1', '1', '1']));
  await suite.page.keyboard.press('Backspace');
  assert.equal((await suite.page.evaluate(shownState)).figures, null);
});

test('form: the picture marks wrapped figures and leaves those below zero out of the bar', async () => {
  const legend = () => suite.page.$$eval('#breakdown .legend li', (items) => items.map((item) =>
    [...item.children].slice(1).map((part) => part.textContent).join(' ')));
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
// reading and says, in its description, what was read and what was not; the results
// say that they use the number read. [text, the note beside the field].
const partlyRead = [
  ['1,000,000', 'read as 1; ",000,000" is not part of the number'],
  ['5k', 'read as 5; "k" is not part of the number'],
  ['1e5', 'read as 1; "e5" is not part of the number'],
  ['100 000', 'read as 100; " 000" is not part of the number'],
  ['3.7', 'read as 3; ".7" is not part of the number'],
  ['12abc', 'read as 12; "abc" is not part of the number'],
  [' - 8 x ', 'read as -8; " x" is not part of the number'],
  ['12\uff13\u00e9', 'read as 12; "\uff13\u00e9" is not part of the number'],
  ['7\u{1f600}1', 'read as 7; "\u{1f600}1" is not part of the number'],
  [`4${'x'.repeat(30)}`, `read as 4; "${'x'.repeat(20)}…" is not part of the number`],
  ['  42\t ', ''],
  ['+9', ''],
  ['', 'No number'],
  ['-', 'No number'],
  ['   ', 'No number'],
  ['k5', 'No number'],
  ['\u00e95', 'No number'],
];

for (const [index, [text, note]] of partlyRead.entries()) {
  // Each field in turn, the others holding plain numbers.
  const field = index % fieldIds.length;
  test(`form: ${JSON.stringify(text)} in ${fieldIds[field]} is noted as ${JSON.stringify(note)}`, async () => {
    const entries = ['100000', '1', '1', '1', '1', '1'];
    entries[field] = text;
    for (const [at, entry] of entries.entries()) await typeInto(fieldIds[at], entry);
    const shown = await suite.page.evaluate((id) => {
      const input = document.getElementById(id);
      const described = document.getElementById(input.getAttribute('aria-describedby'));
      return {
        note: described.textContent,
        noteShown: described.checkVisibility(),
        state: document.getElementById('summary-state').textContent,
        marked: document.getElementById('summary').classList.contains('partly-read'),
      };
    }, fieldIds[field]);
    assert.equal(shown.note, note);
    assert.equal(shown.noteShown, true);
    const read = /^read as (-?\d+)/.exec(note);
    assert.equal(shown.marked, read !== null);
    if (read !== null) {
      const label = await suite.page.$eval(`label[for=${fieldIds[field]}]`, (label) => label.textContent);
      assert.match(shown.state, new RegExp(`${label} read as ${read[1]}`));
      // The figures are those of the number read.
      entries[field] = read[1];
    }
    assert.deepEqual((await suite.page.evaluate(shownState)).figures, consoleFigures(entries));
  });
}

test('form: Enter moves on and selects the next field, so that typing replaces it', async () => {
  await suite.page.click('#gamepower', { clickCount: 3 });
  await suite.page.keyboard.type('200000');
  for (const text of ['3', '4', '5', '6', '7']) {
    await suite.page.keyboard.press('Enter');
    await suite.page.keyboard.type(text);
  }
  assert.deepEqual(await suite.page.$$eval('#calculator input', (inputs) => inputs.map((input) => input.value)),
    ['200000', '3', '4', '5', '6', '7']);
  assert.deepEqual((await suite.page.evaluate(shownState)).figures,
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
      figure: Number(item.querySelector('.figure').textContent),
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
  const shares = { Forts: alone(1), Allies: alone(2), Barriers: alone(3), Acres: alone(4), 'Spell Level': alone(5) };
  const army = Number(consoleFigures(entries)[2]);
  assert.deepEqual(Object.fromEntries(shown.map(({ name, figure }) => [name, figure])), { ...shares, Army: army });
  const drawn = shown.reduce((sum, { figure }) => sum + figure, 0);
  for (const { name, figure, width, barWidth } of shown) {
    assert.ok(Math.abs(width - (barWidth * figure) / drawn) < 1, `${name}: ${width} of ${barWidth} pixels`);
  }
});
