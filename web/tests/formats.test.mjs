// What a player keeps or shares outlives the page that wrote it: a link to the form, a
// link to the list, this device's storage, an exported table. The files in formats/ are
// what the page wrote as built at commit 76a2f59 (write-formats.mjs), those named -v2
// what it wrote once the list kept readings, and local-storage-v3.json this device's
// storage once the list kept a key for each mage; each build must open them as that page
// did, losing no name, entry, reading or figure. The suite touches only
// what a player or another program reaches: the address, this device's storage, the
// page's fields, table, buttons and text, and what it downloads or copies.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { afterEach, test } from 'node:test';
import { keptReadings, onePageForTheSuite, pageUrl } from './browser.mjs';
import { catchHandedOut, inFields, listRows as rowsAsShown, plainFigure, pressAndCatch, rowsInFields } from './player.mjs';

const fixture = (name) => readFileSync(new URL(`formats/${name}`, import.meta.url));
// A link's file holds it on a line of its own.
const linkIn = (name) => fixture(name).toString('utf8').replace(/\n$/, '');
// What the page showed as it wrote the files: the fields of each form link and of this
// device, and the list's rows, each with its entries as they open in the fields.
const shown = JSON.parse(fixture('shown.json'));
// The list's rows with their figures as the program writes them: the page shows them in
// the groups of the browser's locale, where the page that wrote the files showed digits.
const listRows = async (page) => (await rowsAsShown(page)).map(([name, ...figures]) => [name, ...figures.map(plainFigure)]);
const storage = JSON.parse(fixture('local-storage.json'));
// The list with readings as it was shown: each figure's cell also said its change since
// the reading before ("185280 +26360 base power since the reading before"); a row here
// holds each cell's figure, which is what the list shows of the mage itself.
const shownWithReadings = JSON.parse(fixture('shown-v2.json'));
shownWithReadings.list = shownWithReadings.list.map(({ row: [name, ...cells], ...rest }) =>
  ({ row: [name, ...cells.map((text) => text.split(' ')[0])], ...rest }));
const storageWithReadings = JSON.parse(fixture('local-storage-v2.json'));
// The list as stored: [name, [[kept, entries], ...]] a mage.
const storedList = (mages) => mages.map(({ name, readings }) => [name, readings.map(({ kept, entries }) => [kept, entries])]);
const storedNow = () => keptReadings(suite.page);

const suite = onePageForTheSuite();
// What the page throws or writes to its console as an error, from the first visit on:
// none in any test.
const errors = [];
let watched = null;
afterEach(() => assert.deepEqual(errors.splice(0), []));

// Opens the page afresh, as a new visit would, at the fragment given.
async function visit(fragment = '') {
  if (watched !== suite.page) {
    watched = suite.page;
    watched.on('pageerror', (error) => errors.push(error.message));
    watched.on('console', (message) => {
      if (message.type() === 'error') errors.push(message.text());
    });
  }
  await suite.page.goto('about:blank');
  await suite.page.goto(pageUrl + fragment);
  await suite.page.waitForSelector('#figures:not([hidden])', { timeout: 30000 });
}
// The same, with this device holding exactly the keys given. They are put there by the
// page opened before, which from then on may change storage no more: what the next
// page finds is what was put there.
async function open(keys, fragment = '') {
  await visit();
  await suite.page.evaluate((given) => {
    localStorage.clear();
    for (const [key, text] of Object.entries(given)) localStorage.setItem(key, text);
    Object.defineProperty(window, 'localStorage', { configurable: true,
      get() { throw new DOMException('refused', 'SecurityError'); } });
  }, keys);
  await visit(fragment);
}

// The list's rows once it shows as many as were kept; what it shows at the limit.
async function rowsShown() {
  try {
    await suite.page.waitForFunction((count) => document.querySelectorAll('#list-table tbody tr').length === count,
      { timeout: 30000 }, shown.list.length);
  } catch {
    // The comparison that follows says what the list shows instead.
  }
  return listRows(suite.page);
}
// Rows in the order of their names: the order shown is the player's choice of column.
const byName = (rows) => rows.slice().sort(([one], [other]) => (one < other ? -1 : 1));
const keptRows = byName(shown.list.map(({ row }) => row));
// The list as shown and opened row by row in the fields: [row, { name, entries }].
async function listAndFields() {
  const rows = await listRows(suite.page);
  const fields = await rowsInFields(suite.page);
  return byName(rows.map((row, index) => [row, fields[index]]));
}
const keptList = byName(shown.list.map(({ row, fields }) => [row, fields]));

// [the link, its file]: the fields it opens are those it was written from.
const formLinks = [
  ['a named mage, with a sign, spaces, a number in part and one below zero', 'form-link-named.txt'],
  ['a mage without a name, an empty field and a number in groups', 'form-link-unnamed.txt'],
];
for (const [what, file] of formLinks) {
  test(`formats: the form's link of ${what} fills the name and the six fields as they were`, async () => {
    await open({}, linkIn(file));
    assert.deepEqual(await inFields(suite.page), shown[file]);
  });
}

// The list kept before readings is carried over: each mage one reading, its time not
// known, and the list as it was left where it was.
test('formats: this device\'s entries, name and list fill the form and the list, and last a reload', async () => {
  await open(storage);
  for (const when of ['opened', 'reloaded']) {
    if (when === 'reloaded') await visit();
    assert.deepEqual(await inFields(suite.page), shown.device, when);
    assert.deepEqual(byName(await rowsShown()), keptRows, when);
  }
  assert.deepEqual(await listAndFields(), keptList);
  const before = JSON.parse(storage['mage-power-list-v1']).mages;
  assert.deepEqual(storedList(await storedNow()), before.map(({ name, entries }) => [name, [[null, entries]]]));
  assert.equal(await suite.page.evaluate(() => localStorage.getItem('mage-power-list-v1')), storage['mage-power-list-v1']);
});

// The list with readings as kept in one key, carried over and left where it was, and as
// kept a key for each mage: the same mages, kept at other times.
const storageByMage = JSON.parse(fixture('local-storage-v3.json'));
const readingsInOneKey = JSON.parse(storageWithReadings['mage-power-list-v2']).mages;
const storedWhole = [
  ['in one key', storageWithReadings, readingsInOneKey],
  ['a key for each mage', storageByMage, JSON.parse(storageByMage['mage-power-list-v3']).names
    .map((name) => JSON.parse(storageByMage[`mage-power-list-v3:${name}`]))],
];
for (const [how, keys, mages] of storedWhole) {
  test(`formats: this device's list with readings ${how} shows each mage's latest, keeps every reading, and lasts a reload`, async () => {
    await open(keys);
    const rows = byName(shownWithReadings.list.map(({ row }) => row));
    for (const when of ['opened', 'reloaded']) {
      if (when === 'reloaded') await visit();
      assert.deepEqual(byName(await rowsShown()), rows, when);
      assert.deepEqual(storedList(await storedNow()), storedList(mages), when);
    }
    assert.deepEqual(await listAndFields(), byName(shownWithReadings.list.map(({ row, fields }) => [row, fields])));
    // The one key carried over stays as it was; WebDriver hands back null as undefined.
    assert.equal(await suite.page.evaluate(() => localStorage.getItem('mage-power-list-v2')) ?? null,
      keys['mage-power-list-v2'] ?? null);
  });
}

// A link from the list with readings carries each mage's latest, with its time: kept,
// each is that reading.
test('formats: the list\'s link with readings keeps each mage\'s latest reading at its time', async () => {
  const { page } = suite;
  await open({}, linkIn('list-link-v2.txt'));
  await page.waitForFunction(() => !document.getElementById('list-shared').hidden, { timeout: 30000 });
  await page.click('#keep-shared');
  await page.waitForFunction(() => document.getElementById('list-shared').hidden, { timeout: 10000 });
  const latest = ([name, [reading]]) => [name, [reading]];
  assert.deepEqual(byName(storedList(await storedNow())),
    byName(storedList(readingsInOneKey).map(latest)));
});

test('formats: the list\'s link offers its mages, and keeping them puts them in the list as they were', async () => {
  const { page } = suite;
  await open({}, linkIn('list-link.txt'));
  await page.waitForFunction(() => !document.getElementById('list-shared').hidden, { timeout: 30000 });
  assert.equal(await page.$eval('#keep-shared', (button) => button.textContent), `Keep these ${shown.list.length} mages`);
  assert.deepEqual(byName(await rowsShown()), keptRows);
  await page.click('#keep-shared');
  await page.waitForFunction(() => document.getElementById('list-shared').hidden, { timeout: 10000 });
  assert.deepEqual(await listAndFields(), keptList);
});

// A table exported before readings, with the `kept` column that a list carried over from
// then has empty, ahead of the results: the two cells at the end of each line.
function withEmptyKept(table, separator) {
  return table.replace(/^(.*)[\t,]([^\t,\n]*)[\t,]([^\t,\n]*)$/gm, (line, cells, base, army) =>
    [cells, line.startsWith('name') ? 'kept' : '', base, army].join(separator));
}
// [the button, what it hands out, the file that holds what it handed out at 76a2f59,
// the one it handed out with readings, its separator].
const exported = [
  ['Export CSV', '#export-csv', 'downloads', 'mage-power-list.csv', 'mage-power-list-v2.csv', ','],
  ['Copy as table', '#copy-table', 'clipboard', 'mage-power-list.tsv', 'mage-power-list-v2.tsv', '\t'],
];
for (const [button, selector, kind, file, fileWithReadings, separator] of exported) {
  const cases = [
    [`carried over from before readings as ${file} holds it with an empty kept column`, storage, keptRows,
      withEmptyKept(fixture(file).toString('utf8'), separator)],
    [`with readings as ${fileWithReadings} holds it`, storageWithReadings,
      byName(shownWithReadings.list.map(({ row }) => row)), fixture(fileWithReadings).toString('utf8')],
  ];
  for (const [what, keys, rows, expected] of cases) {
    test(`formats: ${button} writes this device's list ${what}, a row a reading`, async () => {
      await open(keys);
      assert.deepEqual(byName(await rowsShown()), rows);
      await catchHandedOut(suite.page);
      const caught = await pressAndCatch(suite.page, selector, kind);
      if (kind === 'downloads') assert.equal(caught.name, 'mage-power-list.csv');
      const bytes = kind === 'downloads' ? Buffer.from(caught.bytes) : Buffer.from(caught, 'utf8');
      assert.equal(bytes.toString('utf8'), expected);
      assert.ok(bytes.equals(Buffer.from(expected, 'utf8')), 'the same text in other bytes');
    });
  }
}
