// What a player keeps or shares outlives the page that wrote it: a link to the form, a
// link to the list, this device's storage, an exported table. The files in formats/ are
// what the page wrote as built at commit 76a2f59 (write-formats.mjs); each build must
// open them as that page did, losing no name, entry or figure. The suite touches only
// what a player or another program reaches: the address, this device's storage, the
// page's fields, table, buttons and text, and what it downloads or copies.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { afterEach, test } from 'node:test';
import { onePageForTheSuite, pageUrl } from './browser.mjs';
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

test('formats: this device\'s entries, name and list fill the form and the list, and last a reload', async () => {
  await open(storage);
  for (const when of ['opened', 'reloaded']) {
    if (when === 'reloaded') await visit();
    assert.deepEqual(await inFields(suite.page), shown.device, when);
    assert.deepEqual(byName(await rowsShown()), keptRows, when);
  }
  assert.deepEqual(await listAndFields(), keptList);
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

// [the button, what it hands out, the file that holds what it handed out at 76a2f59].
const exported = [
  ['Export CSV', '#export-csv', 'downloads', 'mage-power-list.csv'],
  ['Copy as table', '#copy-table', 'clipboard', 'mage-power-list.tsv'],
];
for (const [button, selector, kind, file] of exported) {
  test(`formats: ${button} writes this device's list as ${file} holds it`, async () => {
    await open(storage);
    assert.deepEqual(byName(await rowsShown()), keptRows);
    await catchHandedOut(suite.page);
    const caught = await pressAndCatch(suite.page, selector, kind);
    if (kind === 'downloads') assert.equal(caught.name, file);
    const bytes = kind === 'downloads' ? Buffer.from(caught.bytes) : Buffer.from(caught, 'utf8');
    assert.equal(bytes.toString('utf8'), fixture(file).toString('utf8'));
    assert.ok(bytes.equals(fixture(file)), 'the same text in other bytes');
  });
}
