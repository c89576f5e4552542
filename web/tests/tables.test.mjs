// Tables of mages in and out of the page's list, against the native program: what the
// page's table reader and writer make of a table must be what `mage-power --csv` makes
// of it, byte for byte; an import keeps the rows that can be read, lists the others with
// their line and why, and loses nothing; importing the same table twice changes nothing.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { test } from 'node:test';
import {
  addCoreHook, keptMages, keptReadings, listShown, onePageForTheSuite, pageUrl, seededKept, shownMages, withKeptList,
} from './browser.mjs';
import { catchHandedOut, listRows, plainFigure, pressAndCatch } from './player.mjs';

// What `mage-power --csv` writes for the table (with `--thousands` when asked): its
// output and its reports.
function nativeTable(input, { thousands = false } = {}) {
  const run = spawnSync(process.env.MAGE_POWER_PROGRAM, thousands ? ['--csv', '--thousands'] : ['--csv'],
    { input: Buffer.from(input), encoding: 'utf8' });
  return { output: run.stdout, reports: run.stderr === '' ? [] : run.stderr.trimEnd().split('\n') };
}

const header = 'name,net power,forts,allies,barriers,acres,spell level';
// Names that take two UTF-16 code units a character, of every length up to a few
// hundred, so that some of them straddle the edge of each piece of text that the page
// hands to the core.
const wizards = Array.from({ length: 300 }, (_, index) =>
  `${'🧙'.repeat(index % 37)}é${index},${1000 * index},${index % 5},1,2,${index},3`);

const tables = [
  ['rows under a header', `${header}\nYsolde,250000,3,2,4,60,5\nBrann,0,1,0,0,0,0\n`],
  ['quotes, a line break and a separator in a name; CR LF; a byte order mark',
    `\ufeff${header}\r\n"Ann ""the"", grey\r\nmage",100000,1,1,1,1,1\r\n\r\n"Bo",9,"1",1,1,1,5\r\n`],
  ['a row without a number, one read in part, one short, a quote left open',
    `${header}\nA,1,x,1,1,1,1\nB,5k,1,1,1,1,1\nC,1,2\nD,"1,2,3,4,5,6\n`],
  ['tab-separated, no header, a last line without its end', '7\t0\t0\t0\t0\t0\tnote\n-5\t1\t1\t1\t1\t1'],
  ['a header that lacks a column', 'name,forts\nA,1\n'],
  ['semicolons, the words players use, a row of empty cells, a number in groups of three',
    'Player;Power;Forts;Allies;Barriers;Land;Spell Lvl\r\nYsolde;"1.234.567";3;2;4;60;5\r\n;;;;;;\r\nBo;250000;1;1;1;1;1\r\n'],
  ['characters of two code units across the pieces', `${header}\n${wizards.join('\n')}\n`],
  ['no header, a name first, numbers in groups of every kind, a row of the other shape',
    'Ysolde\t17,326,792\t3\t2\t4\t60\t5\n\t-1.000.000\t1\t0\t0\t0\t0\nCy\t5\t1\u00a0000\t0\t0\t0\t0\n' +
    'Dee\t4\u202f294\u202f967\u202f297\t0\t0\t0\t0\t0\n1\t2\t3\t4\t5\t6\n'],
];

const suite = onePageForTheSuite();
// The page's own bridge to its table core, added to the page for these tests.
let hooked = null;
async function onPage(name, ...given) {
  if (hooked !== suite.page) {
    await addCoreHook(suite.page);
    hooked = suite.page;
  }
  return suite.page.evaluate(async (called, args) => {
    if (called === 'tableOf') return window.pageCore.tableOf(...args);
    const tables = await window.pageCore.tables();
    return tables[called](...args);
  }, name, given);
}

// Each table as the program reads it, and as it reads it with --thousands.
for (const [name, table, thousands] of tables.flatMap(([title, text]) => [[title, text, false], [title, text, true]])) {
  test(`tables: ${name}${thousands ? ', numbers in groups read whole' : ''}: the page's reader and writer give ` +
    'the program\'s bytes and reports', async () => {
    const expected = nativeTable(table, { thousands });
    const computed = await onPage('computeTable', table, { thousands });
    assert.equal(computed.output, expected.output);
    assert.deepEqual(computed.reports, expected.reports);
    // Row by row, the same figures and the same reports; with --thousands, each entry
    // read in groups comes as the digits it shows, which the form reads to the same.
    const read = await onPage('tableRows', table, { thousands });
    assert.deepEqual(read.reports, expected.reports);
    assert.deepEqual(read.rows.flatMap((row) => row.reports), expected.reports.filter((line) => !/header/.test(line)));
    // Each row's figures are the form's for its six entries; a row without them says why.
    const byForm = await suite.page.evaluate(async (rows) => {
      const calculator = await window.pageCore.calculator();
      return rows.map(({ entries }) => {
        const numbers = entries.map((entry) => calculator.read(entry)?.number ?? null);
        return numbers.includes(null) ? null : calculator.figures(numbers).slice(0, 2);
      });
    }, read.rows);
    for (const [index, row] of read.rows.entries()) {
      if (row.figures === null) assert.notDeepEqual(row.reports, [], `line ${row.line}`);
      else assert.deepEqual(row.figures, byForm[index], `line ${row.line}`);
    }
  });
}

test('tables: tableOf writes each mage as a row that reads back as it was', async () => {
  const mages = [
    { name: 'Ann, "the" grey', entries: ['100000', '1', '1', '1', '1', '1'] },
    { name: 'line\nbreak\ttab', entries: [' 5k ', '+2', '-0', '007', '1', '2'] },
    { name: '', entries: ['1', '2', '3', '4', '5', '6'] },
  ];
  for (const separator of [',', '\t']) {
    const table = await onPage('tableOf', mages, separator);
    assert.ok(table.startsWith(separator === ',' ? `${header}\n` : `${header.replaceAll(',', '\t')}\n`));
    const read = await onPage('tableRows', table);
    assert.deepEqual(read.rows.map(({ name, entries }) => ({ name, entries })), mages, JSON.stringify(separator));
    assert.equal((await onPage('computeTable', table)).output, nativeTable(table).output);
  }
});

// Mages in the order of their names: the list's order is the player's choice of column.
const inNameOrder = (mages) => mages.slice().sort((one, other) => (one.name < other.name ? -1 : 1));
// The list's own state, as the player sees it: [name, army power] a row.
const listed = async () => (await keptMages(suite.page)).map(({ name }) => name);
const said = () => suite.page.evaluate(() => [document.getElementById('tables-state').textContent,
  [...document.querySelectorAll('#import-problems li')].map((item) => item.textContent)]);
async function emptyList() {
  await suite.page.evaluate(() => localStorage.clear());
  await suite.page.goto(pageUrl);
  await suite.page.waitForSelector('#figures:not([hidden])', { timeout: 30000 });
  await listShown(suite.page);
  hooked = null;
}

// A file given to the page as the player would give it: picked in the file chooser, or
// dropped on the list. Its content is a text, saved as UTF-8, or its bytes.
async function importFile(name, content, how = 'chosen') {
  await suite.page.evaluate((fileName, given, way) => {
    const files = new DataTransfer();
    files.items.add(new File([typeof given === 'string' ? given : new Uint8Array(given)], fileName, { type: 'text/csv' }));
    if (way === 'dropped') {
      const list = document.getElementById('list');
      for (const type of ['dragover', 'drop']) {
        list.dispatchEvent(new DragEvent(type, { dataTransfer: files, bubbles: true, cancelable: true }));
      }
      return;
    }
    const chooser = document.getElementById('import-file');
    chooser.files = files.files;
    chooser.dispatchEvent(new Event('change'));
  }, name, typeof content === 'string' ? content : [...content], how);
}

for (const how of ['chosen', 'dropped']) {
  test(`tables: a file ${how}: an import keeps the rows that can be read, lists the others, twice changes nothing`,
    async () => {
      await withKeptList(suite.page, [{ name: 'Brann', entries: ['1', '1', '1', '1', '1', '1'] }]);
      hooked = null;
      const table = `${header}\nYsolde,250000,3,2,4,60,5\nBad,1,x,1,1,1,1\nBrann,0,1,0,0,0,0\nPart,5k,1,1,1,1,1\n`;
      await importFile('rivals.csv', table, how);
      await suite.page.waitForFunction(() => document.getElementById('tables-state').textContent !== '', { timeout: 10000 });
      assert.deepEqual(await said(), ['Imported from rivals.csv: 2 added, 1 updated, 1 row not read, listed below.',
        ['line 3, forts: "x" holds no number']]);
      const once = await keptMages(suite.page);
      assert.deepEqual(once.map(({ name }) => name).sort(), ['Brann', 'Part', 'Ysolde']);
      assert.deepEqual(once.find(({ name }) => name === 'Brann').entries, ['0', '1', '0', '0', '0', '0']);
      await suite.page.evaluate(() => { document.getElementById('tables-state').textContent = ''; });
      await importFile('rivals.csv', table, how);
      await suite.page.waitForFunction(() => document.getElementById('tables-state').textContent !== '', { timeout: 10000 });
      assert.deepEqual(await keptMages(suite.page), once);
    });
}

// An import that only updates rows is kept on this device like any other; rows without
// a name are numbered after the device's own and each other, and a name met twice in one
// table is one row, the later.
test('tables: an import of updates is kept; unnamed rows and a name met twice are numbered and merged', async () => {
  await withKeptList(suite.page, [{ name: 'Mage 1', entries: ['1', '1', '1', '1', '1', '1'] },
    { name: 'Brann', entries: ['1', '1', '1', '1', '1', '1'] }]);
  hooked = null;
  await importFile('rivals.csv', `${header}\nbrann,2,1,1,1,1,1\n`);
  await suite.page.waitForFunction(() => document.getElementById('tables-state').textContent !== '', { timeout: 10000 });
  assert.deepEqual(await said(), ['Imported from rivals.csv: 0 added, 1 updated.', []]);
  await suite.page.goto(pageUrl);
  await listShown(suite.page);
  hooked = null;
  assert.deepEqual(await keptMages(suite.page), [{ name: 'Mage 1', entries: ['1', '1', '1', '1', '1', '1'] },
    { name: 'brann', entries: ['2', '1', '1', '1', '1', '1'] }]);

  await importFile('more.csv', `${header}\n,5,1,1,1,1,1\n,6,1,1,1,1,1\nA,7,1,1,1,1,1\n a ,8,1,1,1,1,1\n`);
  await suite.page.waitForFunction(() => document.getElementById('tables-state').textContent.includes('more.csv'),
    { timeout: 10000 });
  assert.deepEqual(await said(), ['Imported from more.csv: 3 added, 1 updated.', []]);
  assert.deepEqual((await keptMages(suite.page)).map(({ name, entries }) => [name, entries[0]]),
    [['Mage 1', '1'], ['brann', '2'], ['Mage 2', '5'], ['Mage 3', '6'], ['a', '8']]);

  // Met twice, the second time with the entries the list holds already: still the later.
  await importFile('twice.csv', `${header}\nbrann,9,1,1,1,1,1\nbrann,2,1,1,1,1,1\n`);
  await suite.page.waitForFunction(() => document.getElementById('tables-state').textContent.includes('twice.csv'),
    { timeout: 10000 });
  assert.equal((await keptMages(suite.page)).find(({ name }) => name === 'brann').entries[0], '2');
  // Written in capitals, with the entries the list holds: the row takes the table's spelling.
  await importFile('capitals.csv', `${header}\nBRANN,2,1,1,1,1,1\n`);
  await suite.page.waitForFunction(() => document.getElementById('tables-state').textContent.includes('capitals.csv'),
    { timeout: 10000 });
  assert.deepEqual(await said(), ['Imported from capitals.csv: 0 added, 1 updated.', []]);
  assert.deepEqual(await listed(), ['Mage 1', 'BRANN', 'Mage 2', 'Mage 3', 'a']);
});

// A cell that a spreadsheet would run as a formula goes out of Export and Copy as table
// as text, a quote mark before it; everything else is the program's bytes.
test('tables: Export and Copy as table write names and entries that a spreadsheet would run as text', async () => {
  const mages = [
    { name: '=HYPERLINK("http://example.com","x")', entries: ['100', '1', '1', '1', '1', '1'] },
    { name: '@SUM(1)', entries: ['-2+3+cmd|\' /C calc\'!A0', '1', '1', '1', '1', '1'] },
    { name: '+1', entries: ['-5', '+2', '1', '1', '1', '1'] },
    { name: '-x', entries: ['\t7', '1', '1', '1', '1', '1'] },
    { name: 'Plain', entries: ['5', '1', '1', '1', '1', '1'] },
  ];
  await withKeptList(suite.page, mages);
  hooked = null;
  await catchHandedOut(suite.page);
  const shown = (await shownMages(suite.page)).map((mage) => ({ ...mage, kept: seededKept }));
  // A name is text whatever it holds, an entry that is a plain number stays one.
  const asText = (text, isName) => (/^[=+\-@\t\r]/.test(text) && (isName || !/^[+-]?\d+$/.test(text)) ? `'${text}` : text);
  const safe = shown.map(({ name, entries, kept }) =>
    ({ name: asText(name, true), entries: entries.map((text) => asText(text, false)), kept }));
  const csv = Buffer.from((await pressAndCatch(suite.page, '#export-csv', 'downloads')).bytes).toString();
  const tsv = await pressAndCatch(suite.page, '#copy-table', 'clipboard');
  for (const [separator, written] of [[',', csv], ['\t', tsv]]) {
    // Row by row, the program's results beside each row written safe.
    const computed = nativeTable(await onPage('tableOf', shown, separator)).output.split('\n');
    const safeRows = (await onPage('tableOf', safe, separator)).split('\n');
    const results = (line) => line.split(separator).slice(-2).join(separator);
    assert.deepEqual(written.split('\n'), computed.map((line, index) =>
      (line === '' ? '' : `${safeRows[index]}${separator}${results(line)}`)), JSON.stringify(separator));
  }
  assert.match(csv, /\n"'=HYPERLINK\(""http:\/\/example.com"",""x""\)",100,/);
  assert.match(csv, /\nPlain,5,1,1,1,1,1,/);
  assert.match(csv, /\n'\+1,-5,\+2,/);
});

// A file as a spreadsheet saves it. UTF-8, with or without its byte order mark, comes in
// byte for byte; a file that is not UTF-8 is what older spreadsheets save, Windows-1252,
// and the import says that it was read so. Each case: the table as text, how the file
// holds it, and the word that follows what was imported.
const readAsWindows1252 = 'Read as Windows-1252: the file is not UTF-8.';
// Enough of Windows-1252 for the names here: Latin-1 but for € and ’, which it places
// where Latin-1 has control characters.
const windows1252 = (text) => Buffer.from([...text].map((character) =>
  ({ '€': 0x80, '’': 0x92 })[character] ?? character.charCodeAt(0)));
const utf8Mark = Buffer.from('\ufeff');
const encodings = [
  ['Windows-1252', `${header}\nZoë €’,250000,3,2,4,60,5\nAnn,1,1,1,1,1,1\n`, windows1252, readAsWindows1252],
  ['Windows-1252 behind a UTF-8 byte order mark', `${header}\nZoë,250000,3,2,4,60,5\n`,
    (text) => Buffer.concat([utf8Mark, windows1252(text)]), readAsWindows1252],
  ['UTF-8', `${header}\nZoë €’,250000,3,2,4,60,5\nAnn,1,1,1,1,1,1\n`, (text) => Buffer.from(text), null],
  ['UTF-8 with its byte order mark, characters of four bytes across the pieces', `${header}\n${wizards.join('\n')}\n`,
    (text) => Buffer.concat([utf8Mark, Buffer.from(text)]), null],
  // 'é' from an odd byte on for two MB, so that any part of the file an even number of
  // bytes long ends inside a character.
  ['UTF-8 of two MB', `${header},note\nZoë,1,1,1,1,1,1,${'é'.repeat(1 << 20)}\n`, (text) => text, null],
  // A spreadsheet's "Unicode text": the table reader reads it as UTF-16.
  ['UTF-16LE with its byte order mark', `${header}\r\nZoë €’,250000,3,2,4,60,5\r\n${wizards.slice(0, 3).join('\r\n')}\r\n`,
    (text) => Buffer.from(`\ufeff${text}`, 'utf16le'), null],
  ['UTF-16BE with its byte order mark', `${header}\nZoë €’,250000,3,2,4,60,5\n`,
    (text) => Buffer.from(`\ufeff${text}`, 'utf16le').swap16(), null],
];
const byName = (mages) => inNameOrder(mages.map(({ name, entries }) => ({ name, entries })));
for (const [encoding, table, bytesOf, word] of encodings) {
  test(`tables: a file in ${encoding} keeps every name as it was written`, async () => {
    await emptyList();
    await importFile('rivals.csv', bytesOf(table));
    await suite.page.waitForFunction(() => document.getElementById('tables-state').textContent !== '', { timeout: 30000 });
    const rows = table.trimEnd().split(/\r?\n/).slice(1).map((line) => line.split(',').slice(0, 7));
    const imported = `Imported from rivals.csv: ${rows.length} added, 0 updated.`;
    assert.deepEqual(await said(), [word === null ? imported : `${imported} ${word}`, []]);
    assert.deepEqual(byName(await keptMages(suite.page)),
      byName(rows.map(([name, ...entries]) => ({ name, entries }))));
  });
}

// A file that starts with a UTF-16 byte order mark is the table reader's to read, as the
// program's is: the page hands it over byte for byte, and the rows it could not read are
// listed with the program's own words for the same bytes (a cell quoted in them is cut
// at a length in bytes, so a byte changed or added on the way shows).
for (const [encoding, bytesOf] of [['UTF-16LE', (text) => Buffer.from(text, 'utf16le')],
  ['UTF-16BE', (text) => Buffer.from(text, 'utf16le').swap16()]]) {
  test(`tables: a file in ${encoding} with its byte order mark reaches the table reader as it is`, async () => {
    await emptyList();
    const bytes = bytesOf(`\ufeff${'x'.repeat(30)},1,1,1,1,1\r\n`);
    await importFile('rivals.csv', bytes);
    await suite.page.waitForFunction(() => document.getElementById('tables-state').textContent !== '', { timeout: 30000 });
    const [state, problems] = await said();
    assert.deepEqual(problems, nativeTable(bytes).reports);
    assert.ok(!state.includes(readAsWindows1252), state);
  });
}

test('tables: a header that names no column it needs imports nothing, and says why', async () => {
  await emptyList();
  await importFile('notes.csv', 'name,forts\nA,1\n');
  await suite.page.waitForFunction(() => document.getElementById('tables-state').textContent !== '', { timeout: 10000 });
  assert.deepEqual(await said(), ['Nothing imported from notes.csv: line 1: the header has no column for net power, '
    + 'allies, barriers, acres, spell level; a header names its columns, in any case and spacing: name (or player, '
    + 'mage), net power (or mage net power, game power, power, net), forts, allies (or ally), barriers (or barrier), '
    + 'acres (or land), spell level (or spell, spell lvl, level, lvl), kept.', []]);
  assert.deepEqual(await listed(), []);
});

// Text pasted into the forts field, as the player pastes it: whether the field may take
// it (the event not cancelled).
const paste = (text) => suite.page.evaluate((pasted) => {
  const field = document.getElementById('forts');
  const data = new DataTransfer();
  data.setData('text/plain', pasted);
  // Firefox leaves a made-up event's clipboardData empty: the data is set on the event.
  const event = new ClipboardEvent('paste', { bubbles: true, cancelable: true });
  Object.defineProperty(event, 'clipboardData', { value: data });
  return field.dispatchEvent(event);
}, text);
const offeredWhole = () => suite.page.$eval('#import-whole', (button) => !button.hidden);
const stateIncludes = (text) => suite.page.waitForFunction(
  (expected) => document.getElementById('tables-state').textContent.includes(expected), { timeout: 10000 }, text);

// Lines copied from a spreadsheet, pasted into a field: rows for the list, and the
// field keeps its text. One line, with or without its line end, is the field's.
test('tables: several tab-separated lines pasted on the form add rows instead of filling a field', async () => {
  await emptyList();
  assert.equal(await paste('12\n'), true, 'one line is left to the field');
  const before = await suite.page.$eval('#forts', (field) => field.value);
  assert.equal(await paste(`${header.replaceAll(',', '\t')}\nYsolde\t250000\t3\t2\t4\t60\t5\nBrann\t0\t1\t0\t0\t0\t0\n`), false);
  await suite.page.waitForFunction(() => JSON.parse(localStorage.getItem('mage-power-list-v3'))?.names.length === 2,
    { timeout: 10000 });
  assert.deepEqual((await listed()).sort(), ['Brann', 'Ysolde']);
  assert.equal(await suite.page.$eval('#forts', (field) => field.value), before);
});

// The download as the player gets it: the page's object address, read back.
test('tables: Export gives the list as mage-power --csv writes it, and Copy as table the same rows tab-separated', async () => {
  const mages = [
    { name: 'Ysolde', entries: ['250000', '3', '2', '4', '60', '5'] },
    { name: 'Ann, "the" grey', entries: ['100000', '1', '1', '1', '1', '1'] },
    { name: 'Part', entries: ['5k', '1', '1', '1', '1', '1'] },
  ];
  await withKeptList(suite.page, mages);
  hooked = null;
  await catchHandedOut(suite.page);
  const download = await pressAndCatch(suite.page, '#export-csv', 'downloads');
  const [fileName, csv] = [download.name, Buffer.from(download.bytes).toString()];
  assert.equal(fileName, 'mage-power-list.csv');
  const shown = (await shownMages(suite.page)).map((mage) => ({ ...mage, kept: seededKept }));
  const input = await onPage('tableOf', shown, ',');
  assert.equal(csv, nativeTable(input).output);
  assert.ok(csv.startsWith(`${header},kept,base power,army power\n`));
  const tsv = await pressAndCatch(suite.page, '#copy-table', 'clipboard');
  assert.equal(tsv, nativeTable(await onPage('tableOf', shown, '\t')).output);
  assert.equal(tsv.split('\n')[0], `${header},kept,base power,army power`.replaceAll(',', '\t'));
  // What went out comes back in as it was, each reading at its time.
  const before = await keptReadings(suite.page);
  await emptyList();
  await importFile(fileName, csv);
  await suite.page.waitForFunction(() => JSON.parse(localStorage.getItem('mage-power-list-v3'))?.names.length === 3,
    { timeout: 10000 });
  assert.deepEqual((await shownMages(suite.page)).map((mage) => ({ ...mage, kept: seededKept })), shown);
  assert.deepEqual(inNameOrder(await keptReadings(suite.page)), inNameOrder(before));
});

// Each reading goes out as a row with its time, and comes back in as that reading: into
// an empty list, the readings as they were; again, nothing changes. A `kept` cell is
// read as ISO 8601, a date alone or a time in any zone; a row whose cell is no date is
// left out and said, rather than put in the mage's history at a time it was not kept.
test('tables: an export of readings comes back as those readings, twice changing nothing; a kept cell that is no date is said', async () => {
  await withKeptList(suite.page, [
    { name: 'Ysolde', readings: [{ kept: '2026-12-08T18:00:00.000Z', entries: ['260000', '3', '2', '4', '60', '5'] },
      { kept: seededKept, entries: ['250000', '3', '2', '4', '60', '5'] }] },
    { name: 'Brann', entries: ['1', '1', '1', '1', '1', '1'] },
  ]);
  hooked = null;
  const before = inNameOrder(await keptReadings(suite.page));
  await catchHandedOut(suite.page);
  const csv = Buffer.from((await pressAndCatch(suite.page, '#export-csv', 'downloads')).bytes).toString();
  // A row a reading, a mage's together and newest first, in the list's order (by army power).
  assert.deepEqual(csv.trimEnd().split('\n').map((line) => [line.split(',')[0], line.split(',')[7]]),
    [['name', 'kept'], ['Brann', seededKept], ['Ysolde', '2026-12-08T18:00:00.000Z'], ['Ysolde', seededKept]]);
  await emptyList();
  for (const [time, outcome] of [['once', '2 added, 1 updated'], ['again', '0 added, 0 updated']]) {
    await suite.page.evaluate(() => { document.getElementById('tables-state').textContent = ''; });
    await importFile('back.csv', csv);
    await stateIncludes('back.csv');
    assert.deepEqual(await said(), [`Imported from back.csv: ${outcome}.`, []], time);
    assert.deepEqual(inNameOrder(await keptReadings(suite.page)), before, time);
  }

  await emptyList();
  await importFile('dated.csv', `${header},kept\nCy,1,0,0,0,0,0,2026-11-24\nCy,2,0,0,0,0,0,2026-11-25T10:00+02:00\n` +
    'Dee,1,0,0,0,0,0,last week\nEd,1,0,0,0,0,0,2026-02-30T10:00Z\nFy,1,0,0,0,0,0,2026-02-30T10:00:00.000Z\n');
  await stateIncludes('dated.csv');
  const notDates = ['line 4: kept "last week" is not a date (2026-12-01, or 2026-12-01T18:30:00Z)',
    'line 5: kept "2026-02-30T10:00Z" is not a date (2026-12-01, or 2026-12-01T18:30:00Z)',
    'line 6: kept "2026-02-30T10:00:00.000Z" is not a date (2026-12-01, or 2026-12-01T18:30:00Z)'];
  assert.deepEqual(await said(), ['Imported from dated.csv: 1 added, 1 updated, 3 rows not read, listed below.', notDates]);
  assert.deepEqual(await keptReadings(suite.page), [{ name: 'Cy', readings: [
    { kept: '2026-11-25T08:00:00.000Z', entries: ['2', '0', '0', '0', '0', '0'] },
    { kept: '2026-11-24T00:00:00.000Z', entries: ['1', '0', '0', '0', '0', '0'] }] }]);
});

// Rows copied from a spreadsheet without their header, a name first, as players paste
// them: each a name and six entries. Numbers the spreadsheet shows in groups of three are
// read as the program reads them, in part, and the import says so, once for all of them,
// with one press to import the same rows again reading them whole. That import updates
// the rows it added, by name: a row without a name too, under the name it was given.
test('tables: pasted rows without a header, a name first; numbers in groups read in part, then whole at one press',
  async () => {
    await emptyList();
    const pasted = 'Ysolde\t17,326,792\t3\t2\t4\t60\t5\r\n\t1.000.000\t1\t0\t0\t0\t0\r\n' +
      'Cy\t5\t1\u00a0000\t0\t0\t0\t0\r\nDee\t250000\t3\t2\t4\t60\t5\r\n';
    assert.equal(await paste(pasted), false);
    await stateIncludes('the pasted lines');
    assert.deepEqual(await said(), ['Imported from the pasted lines: 4 added, 0 updated. 3 cells hold numbers ' +
      'written in groups of three, read in part: 17,326,792 read as 17.', []]);
    assert.equal(await offeredWhole(), true);
    const inPart = [
      { name: 'Ysolde', entries: ['17,326,792', '3', '2', '4', '60', '5'] },
      { name: 'Mage 1', entries: ['1.000.000', '1', '0', '0', '0', '0'] },
      { name: 'Cy', entries: ['5', '1\u00a0000', '0', '0', '0', '0'] },
      { name: 'Dee', entries: ['250000', '3', '2', '4', '60', '5'] },
    ];
    assert.deepEqual(await keptMages(suite.page), inPart);
    const readInPart = (name) => `${name} (an entry read in part)`;
    assert.deepEqual((await listRows(suite.page)).map((cells) => [cells[0], plainFigure(cells[3])]).sort(), [
      [readInPart('Ysolde'), '-158903'], [readInPart('Mage 1'), '-19359'], [readInPart('Cy'), '-19355'], ['Dee', '91080'],
    ].sort());

    await suite.page.click('#import-whole');
    await stateIncludes('digits they show');
    assert.deepEqual(await said(), ['Imported from the pasted lines, numbers in groups of three read as the digits ' +
      'they show: 0 added, 3 updated.', []]);
    assert.equal(await offeredWhole(), false);
    const whole = [
      { name: 'Ysolde', entries: ['17326792', '3', '2', '4', '60', '5'] },
      { name: 'Mage 1', entries: ['1000000', '1', '0', '0', '0', '0'] },
      { name: 'Cy', entries: ['5', '1000', '0', '0', '0', '0'] },
      inPart[3],
    ];
    assert.deepEqual(await keptMages(suite.page), whole);
    // The list shows the program's figures with --thousands, and no entry read in part.
    const army = nativeTable(pasted, { thousands: true }).output.trimEnd().split('\r\n')
      .map((line) => line.split('\t').at(-1));
    assert.deepEqual((await listRows(suite.page)).map((cells) => [cells[0], plainFigure(cells[3])]).sort(),
      whole.map(({ name }, index) => [name, army[index]]).sort());
  });

// Rows of six numbers alone, with no name and no header, are mages all the same,
// numbered as unnamed rows are.
test('tables: pasted rows of six numbers alone are numbered mages', async () => {
  await emptyList();
  assert.equal(await paste('100000\t1\t1\t1\t1\t1\n7\t0\t0\t0\t0\t0\n'), false);
  await stateIncludes('the pasted lines');
  assert.deepEqual(await said(), ['Imported from the pasted lines: 2 added, 0 updated.', []]);
  assert.deepEqual(await keptMages(suite.page), [{ name: 'Mage 1', entries: ['100000', '1', '1', '1', '1', '1'] },
    { name: 'Mage 2', entries: ['7', '0', '0', '0', '0', '0'] }]);
});

// A file the same way: only the rows kept count, and the import again still lists the
// rows it cannot read, and offers nothing more.
test('tables: a file with a number in groups: the offer counts the rows kept, and the import again lists the rest',
  async () => {
    await emptyList();
    await importFile('rivals.csv', `${header}\nAnn,"250,000",3,2,4,60,5\nBad,"1,000",x,0,0,0,0\n`);
    await stateIncludes('rivals.csv');
    const notRead = ['line 3, net power: "1,000" read as 1, or as 1000 with --thousands; forts: "x" holds no number'];
    assert.deepEqual(await said(), ['Imported from rivals.csv: 1 added, 0 updated, 1 row not read, listed below. ' +
      '1 cell holds a number written in groups of three, read in part: 250,000 read as 250.', notRead]);
    await suite.page.click('#import-whole');
    await stateIncludes('digits they show');
    assert.deepEqual(await said(), ['Imported from rivals.csv, numbers in groups of three read as the digits they ' +
      'show: 0 added, 1 updated, 1 row not read, listed below.', ['line 3, forts: "x" holds no number']]);
    assert.equal(await offeredWhole(), false);
    assert.deepEqual(await keptMages(suite.page), [{ name: 'Ann', entries: ['250000', '3', '2', '4', '60', '5'] }]);
  });
