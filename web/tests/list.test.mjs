// The list of kept mages: Keep adds the calculation in the fields, a name kept again
// updates its row, an unnamed one is "Mage N"; the table sorts by each column, stably;
// rows are removed with Undo, the list cleared after a question; it is kept on this
// device, in step between tabs, and carried whole by a link. A store that cannot be read
// or storage refused never breaks the page, and is said.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  fieldsOf, fillFields, keptMages, keptReadings, launchBrowser, listKey, listShown, nativeOutput, openPage, pageUrl, setStoredList, storedList,
  storedListText,
} from './browser.mjs';
import { plainDigits, plainFigure } from './player.mjs';

const defaults = `${pageUrl}#gamepower=100000&forts=1&ally=1&barrier=1&acres=1&spell=1`;
// One browser for the suite, and one page in it for most tests.
const suite = { browser: null, page: null };
let opened;
before(async () => {
  opened = await launchBrowser();
  suite.browser = opened.browser;
  ({ page: suite.page } = await openPage(opened.browser));
});
after(async () => opened?.close());

// Opens the page afresh with this device's list as given (null: none), and waits for
// the list to be shown.
async function reopen(page, stored, address = defaults) {
  await page.goto('about:blank');
  await page.goto(pageUrl);
  await setStoredList(page, stored);
  await page.goto('about:blank');
  await page.goto(address);
  await listShown(page);
}

// Fills the fields (a name, six entries) and presses Keep: what Keep said.
async function keep(page, name, entries) {
  await fillFields(page, { name, entries });
  await page.waitForFunction((six) => document.getElementById('spell').value === six[5], { timeout: 10000 }, entries);
  await page.click('#keep');
  return page.$eval('#kept-state', (state) => state.textContent);
}

// The rows as shown: name, net, base, army, the five counts, each figure as the program
// writes it; a star where read in part.
const shownRows = async (page) => (await page.$$eval('#list-table > tbody > tr:not(.details, .readings-row, .removed)', (rows) =>
  rows.map((row) => [...row.cells].slice(0, 9).map((cell, index) => {
    const text = index === 0 ? cell.querySelector('button').textContent : cell.firstChild.textContent;
    return text + (index > 0 && index < 4 && row.classList.contains('partly') ? '*' : '');
  })))).map(([name, ...figures]) => [name, ...figures.map((figure) => plainFigure(figure) + (figure.endsWith('*') ? '*' : ''))]);
const names = async (page) => (await shownRows(page)).map(([name]) => name);
const stored = storedListText;
const store = storedList;

// The native program's figures for six entries: [net, base, army].
function native(entries) {
  const output = nativeOutput(`1\n${entries.join('\n')}\n`);
  return /Mage Power =(\S+)\nBase Power =(\S+)\nArmy Power =(\S+)/.exec(output).slice(1);
}

test('list: Keep adds, updates by name, numbers the unnamed, and refuses what it cannot keep', async () => {
  const { page } = suite;
  await reopen(page, null);
  assert.match(await page.$eval('#list-empty', (line) => line.textContent), /Keep adds/);
  const rival = ['250000', '3', '2', '4', '1200', '7'];
  // [name, entries, what Keep says, the names in the list after it].
  const steps = [
    ['Rival', rival, /^Kept Rival\.$/, ['Rival']],
    ['  Rival ', [...rival.slice(0, 5), '8'], /^Kept a new reading of Rival/, ['Rival']],
    ['', ['100000', '1', '1', '1', '1', '1'], /^Kept Mage 1\.$/, ['Mage 1', 'Rival']],
    ['', ['100000', '1', '1', '1', '1', '1'], /^Mage 1 is already kept/, ['Mage 1', 'Rival']],
    ['', ['90000', '1', '1', '1', '1', '1'], /^Kept Mage 2\.$/, ['Mage 2', 'Mage 1', 'Rival']],
    ['Bad', ['1', 'x', '1', '', '1', '1'], /^Nothing kept: no number in Forts, Barriers\.$/, ['Mage 2', 'Mage 1', 'Rival']],
    ['Long', ['1', '1', '1', '1', `1${' '.repeat(2000)}`, '1'], /^Nothing kept: over 2000 characters in Acres\.$/,
      ['Mage 2', 'Mage 1', 'Rival']],
    // The longest entry kept: 2000 characters.
    ['Edge', ['1', '1', '1', '1', `1${' '.repeat(1999)}`, '1'], /^Kept Edge\.$/, ['Mage 2', 'Mage 1', 'Rival', 'Edge']],
    ['<b>Star</b>', ['200000', '5k', '1', '1', '1', '1'], /^Kept <b>Star<\/b>\.$/, ['Mage 2', 'Mage 1', '<b>Star</b>', 'Rival', 'Edge']],
  ];
  for (const [name, entries, said, expected] of steps) {
    assert.match(await keep(page, name, entries), said, name);
    assert.deepEqual((await names(page)).sort(), expected.sort(), name);
  }
  await page.click('#list-table th[data-column="name"] button');
  const rows = (await shownRows(page)).filter(([name]) => name !== 'Edge');
  // Figures as the native program gives them; the one read in part starred.
  assert.deepEqual(rows.map(([name]) => name), ['<b>Star</b>', 'Mage 1', 'Mage 2', 'Rival']);
  assert.deepEqual(rows.at(-1), ['Rival', ...native([...rival.slice(0, 5), '8']), '3', '2', '4', '1200', '8']);
  assert.deepEqual(rows[0], ['<b>Star</b>', ...native(['200000', '5', '1', '1', '1', '1']).map((figure) => `${figure}*`),
    '5', '1', '1', '1', '1']);
  assert.equal(await page.evaluate(() => document.querySelectorAll('#list b').length), 0);
  assert.match(await page.$eval('#list-state', (state) => state.textContent), /Kept <b>Star<\/b>/);
  // As stored: names and entries, as typed.
  assert.deepEqual((await keptMages(page)).map(({ name }) => name),
    ['Rival', 'Mage 1', 'Mage 2', 'Edge', '<b>Star</b>']);
});

// A name is one mage's whatever its case and the spaces around it; the row takes the
// latest spelling. Keeping over a name can be undone: the figures kept before may have
// been another mage's, and Undo puts them back and the focus where it was.
// A mage kept in the weeks before (seeded as stored, each reading with its time), then
// kept again today under its name in another case.
test('list: a name kept again with other entries adds a reading, with its change and Undo; one reading is removed alone', async () => {
  const { page } = suite;
  const weeks = [
    ['2026-11-30T18:00:00.000Z', ['100000', '1', '1', '1', '1', '1']],
    ['2026-12-07T18:00:00.000Z', ['200000', '2', '1', '1', '1', '1']],
  ];
  const today = ['300000', '2', '1', '1', '1', '9'];
  await reopen(page, store([{ name: 'Ysolde', readings: weeks.map(([kept, entries]) => ({ kept, entries })).reverse() }]));
  const [, base2, army2] = native(weeks[1][1]).map(Number);
  const [, base3, army3] = native(today).map(Number);
  const signed = (number) => (number > 0 ? `+${number}` : String(number));
  assert.equal(plainDigits(await keep(page, ' ysolde ', today)),
    `Kept a new reading of ysolde: army power ${signed(army3 - army2)}, base power ${signed(base3 - base2)} since the reading before.`);
  // One row, the latest reading's figures, each with its change since the one before.
  assert.deepEqual(await shownRows(page).then((rows) => rows.map((row) => row.slice(0, 4))),
    [['ysolde', '300000', String(base3), String(army3)]]);
  assert.deepEqual((await page.$$eval('#list-table > tbody > tr .change', (changes) => changes.map((change) => change.firstChild.textContent)))
    .map(plainDigits),
    [` ${signed(base3 - base2)}`, ` ${signed(army3 - army2)}`]);
  const readingsOf = async () => (await keptReadings(page)).map(({ readings }) => readings.map(({ kept }) => kept));
  const [[latest, ...before]] = await readingsOf();
  assert.deepEqual([latest > weeks[1][0], before], [true, [weeks[1][0], weeks[0][0]]]);

  // Readings opens the row to each reading, newest first, with a chart of the two figures.
  await page.click('#list-table [data-action="readings"]');
  assert.equal(await page.$eval('#list-table [data-action="readings"]', (button) => button.getAttribute('aria-expanded')), 'true');
  const shownReadings = async () => (await page.$$eval('#list-table tr.readings-row tbody tr', (rows) => rows.map((row) =>
    [row.querySelector('time').dateTime, row.cells[1].textContent]))).map(([kept, net]) => [kept, plainFigure(net)]);
  assert.deepEqual(await shownReadings(), [[latest, '300000'], [weeks[1][0], '200000'], [weeks[0][0], '100000']]);
  assert.deepEqual(await page.$$eval('#list-table svg[role="img"] polyline', (lines) => lines.map((line) => line.getAttribute('points').split(' ').length)),
    [3, 3]);

  // Kept again unchanged: nothing added.
  assert.match(await keep(page, 'ysolde', today), /^ysolde is already kept with these entries\.$/);
  assert.equal((await readingsOf())[0].length, 3);

  // Undo takes the reading back, and the focus returns to Keep.
  await keep(page, 'ysolde', ['400000', '2', '1', '1', '1', '9']);
  await page.click('#undo');
  assert.deepEqual((await readingsOf())[0], [latest, ...before]);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keep');

  // The reading of 7 December removed alone: the row keeps its others; Undo puts it back
  // and the focus on the row's Readings.
  await page.click('#list-table tr.readings-row tbody tr:nth-child(2) [data-action="remove-reading"]');
  assert.deepEqual((await readingsOf())[0], [latest, weeks[0][0]]);
  assert.deepEqual(await shownReadings(), [[latest, '300000'], [weeks[0][0], '100000']]);
  assert.match(await page.$eval('#list-state', (state) => state.textContent), /^Removed the reading of ysolde kept /);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'undo');
  await page.keyboard.press('Enter');
  assert.deepEqual((await readingsOf())[0], [latest, ...before]);
  assert.equal(await page.evaluate(() => document.activeElement.dataset.action), 'readings');
  // The last reading removed takes the row with it.
  for (let left = 3; left > 0; --left) {
    await page.click('#list-table tr.readings-row tbody tr:nth-child(1) [data-action="remove-reading"]');
  }
  assert.deepEqual(await names(page), []);
});

// Mages whose figures tie in some columns: [name, entries].
const sortable = [
  ['d', ['50000', '2', '1', '1', '10', '1']],
  ['b', ['50000', '1', '1', '1', '10', '1']],
  ['c', ['90000', '2', '1', '1', '10', '1']],
  ['a', ['10000', '1', '1', '1', '5', '1']],
];
// [column header, names ascending, names descending]: ties keep the order of keeping.
const sorts = [
  ['Name', ['a', 'b', 'c', 'd'], ['d', 'c', 'b', 'a']],
  ['Net power', ['a', 'd', 'b', 'c'], ['c', 'd', 'b', 'a']],
  ['Forts', ['b', 'a', 'd', 'c'], ['d', 'c', 'b', 'a']],
  ['Acres', ['a', 'd', 'b', 'c'], ['d', 'b', 'c', 'a']],
  ['Allies', ['d', 'b', 'c', 'a'], ['d', 'b', 'c', 'a']],
];
test('list: sorted by army power at first, by any column on its header, a second press reversing, ties in order', async () => {
  const { page } = suite;
  await reopen(page, store(sortable.map(([name, entries]) => ({ name, entries }))));
  const army = (await shownRows(page)).map((row) => Number(row[3]));
  assert.deepEqual(army, [...army].sort((x, y) => x - y));
  const sortState = () => page.$$eval('#list-table th[aria-sort]', (found) => found.map((th) =>
    `${th.textContent} ${th.getAttribute('aria-sort')}`));
  assert.deepEqual(await sortState(), ['Army power ascending']);
  for (const [header, up, down] of sorts) {
    const button = `#list-table th[data-column="${{ Name: 'name', 'Net power': 'net', Forts: 'forts', Acres: 'acres', Allies: 'allies' }[header]}"] button`;
    await page.click(button);
    assert.deepEqual([await names(page), await sortState()], [up, [`${header} ascending`]], header);
    await page.click(button);
    assert.deepEqual([await names(page), await sortState()], [down, [`${header} descending`]], header);
  }
});

// Remove leaves a line with Undo where the row was, which takes the focus; Undo puts the
// row back in its place and the focus on its name.
const focusedText = (page) => page.evaluate(() => {
  const focused = document.activeElement;
  return `${focused.closest('tr')?.className ?? ''}: ${focused.textContent}`;
});
test('list: a row removed leaves Undo in its place, which brings it back; Clear list asks first', async () => {
  const { page } = suite;
  await reopen(page, store(sortable.map(([name, entries]) => ({ name, entries }))));
  const before = await names(page);
  await page.click('#list-table tbody tr:nth-child(2) .row-actions .remove');
  assert.deepEqual(await names(page), before.filter((name) => name !== before[1]));
  assert.equal(await page.$eval('#list-state', (state) => state.textContent), `Removed ${before[1]}.`);
  assert.equal(await page.$eval('#list-table tbody tr:nth-child(2)', (row) => row.textContent),
    `Removed ${before[1]}.Undo removing ${before[1]}`);
  assert.equal(await focusedText(page), `removed: Undo removing ${before[1]}`);
  await page.keyboard.press('Enter');
  assert.deepEqual(await names(page), before);
  assert.equal(await focusedText(page), `: ${before[1]}`);
  assert.equal(await page.$eval('#list-table tbody', (body) => body.querySelectorAll('.removed').length), 0);
  assert.equal((await keptMages(page)).length, 4);
  // The Undo under the list does the same.
  await page.click('#list-table tbody tr:nth-child(3) .row-actions .remove');
  await page.click('#undo');
  assert.deepEqual(await names(page), before);
  assert.equal(await focusedText(page), `: ${before[2]}`);

  await page.click('#clear-list');
  assert.match(await page.$eval('#clear-confirm', (confirm) => !confirm.hidden && confirm.textContent), /Remove all 4 mages/);
  await page.click('#clear-no');
  assert.deepEqual(await names(page), before);
  await page.click('#clear-list');
  await page.click('#clear-yes');
  assert.deepEqual([await names(page), await keptMages(page)], [[], []]);
  // No mage's key is left behind, and Undo writes back each one as it was.
  assert.deepEqual(Object.keys(JSON.parse(await stored(page))), [listKey]);
  await page.click('#undo');
  assert.deepEqual(await names(page), before);
  assert.equal(await stored(page), store(sortable.map(([name, entries]) => ({ name, entries }))));
  // Undo reaches back one change only: after the next, it is gone.
  await page.click('#list-table tbody tr:nth-child(1) .row-actions .remove');
  await keep(page, 'e', ['1', '1', '1', '1', '1', '1']);
  assert.equal(await page.$eval('#undo', (button) => button.hidden), true);
  // The last mage removed: the list is hidden, and the Undo under it has the focus.
  await reopen(page, store([{ name: 'Last', entries: ['1', '1', '1', '1', '1', '1'] }]));
  await page.click('#list-table tbody .row-actions .remove');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'undo');
  await page.keyboard.press('Enter');
  assert.deepEqual([await names(page), await focusedText(page)], [['Last'], ': Last']);
});

test('list: a row reopens in the fields and the address; the list lasts a reload', async () => {
  const { page } = suite;
  await reopen(page, null);
  await keep(page, 'Rival 7', ['123456', '2', '3', '4', '5', '6']);
  await keep(page, '', ['100000', '1', '1', '1', '1', '1']);
  await reopen(page, await stored(page));
  assert.deepEqual((await names(page)).sort(), ['Mage 1', 'Rival 7']);
  await page.click('#list-table th[data-column="name"] button');
  await page.click('#list-table tbody tr:nth-child(2) th button');
  await page.waitForFunction(() => location.hash.startsWith('#name=Rival+7&gamepower=123456'), { timeout: 10000 });
  assert.deepEqual(await fieldsOf(page), { name: 'Rival 7', entries: ['123456', '2', '3', '4', '5', '6'] });
});

// What this device may hold under the list's key that is not a list the page can read.
const corrupt = [
  ['not JSON', store([], '{"version":3,')],
  ['another version', store([], JSON.stringify({ version: 4, names: [] }))],
  ['an array', store([], '[]')],
  ['null', store([], 'null')],
  ['names not an array', store([], JSON.stringify({ version: 3, names: {} }))],
  ['a name without its mage', store([], JSON.stringify({ version: 3, names: ['a'] }))],
  ['a mage under another name', JSON.stringify({ [listKey]: JSON.stringify({ version: 3, names: ['a'] }),
    [`${listKey}:a`]: JSON.stringify({ name: 'b', readings: [{ kept: null, entries: ['1', '2', '3', '4', '5', '6'] }] }) })],
  ['five entries', store([{ name: 'a', entries: ['1', '2', '3', '4', '5'] }])],
  ['numbers for entries', store([{ name: 'a', entries: [1, 2, 3, 4, 5, 6] }])],
  ['no name', store([{ entries: ['1', '2', '3', '4', '5', '6'] }])],
  ['an entry without a number', store([{ name: 'a', entries: ['x', '2', '3', '4', '5', '6'] }])],
];
for (const [kind, text] of corrupt) {
  test(`list: a store holding ${kind} is said, left as it is, and replaced only by Keep`, async () => {
    const { page } = suite;
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await reopen(page, text);
    assert.equal(await page.$eval('#list-stored-bad', (note) => note.hidden), false);
    assert.equal(await stored(page), text);
    await keep(page, 'Rival', ['1', '1', '1', '1', '1', '1']);
    assert.deepEqual(await keptMages(page), [{ name: 'Rival', entries: ['1', '1', '1', '1', '1', '1'] }]);
    // Nothing else is left under the list's key.
    assert.deepEqual(Object.keys(JSON.parse(await stored(page))), [listKey, `${listKey}:Rival`]);
    assert.equal(await page.$eval('#list-stored-bad', (note) => note.hidden), true);
    assert.deepEqual(errors, []);
  });
}

// A list kept before readings is carried over. Where storage is full and refuses the
// new key, the list still shows, the page says it is not kept, and the old key stays
// for a later load, which carries it over once there is room.
test('list: the list kept before readings is carried over, and stays where it was while storage is full', async () => {
  const { page } = suite;
  const entries = ['100000', '1', '1', '1', '1', '1'];
  const before = JSON.stringify({ version: 1, mages: [{ name: 'Old', entries }] });
  await page.goto('about:blank');
  await page.goto(pageUrl);
  try {
    await carriedOver(page, before, entries);
  } finally {
    // The other tests find no list kept before readings.
    await page.evaluate(() => localStorage.clear());
  }
});
async function carriedOver(page, before, entries) {
  await page.evaluate((text) => {
    localStorage.clear();
    localStorage.setItem('mage-power-list-v1', text);
    // Filled to the last character this browser allows.
    for (let size = 1 << 20; size >= 1; size = Math.floor(size / 4)) {
      try {
        for (let count = 0; ; ++count) localStorage.setItem(`filler ${size} ${count}`, 'x'.repeat(size));
      } catch {
        // Full at this size: the next, smaller, fills what is left.
      }
    }
  }, before);
  await page.goto('about:blank');
  await page.goto(pageUrl);
  await listShown(page);
  assert.deepEqual(await names(page), ['Old']);
  assert.equal(await page.$eval('#list-storage', (note) => note.hidden), false);
  assert.deepEqual(await page.evaluate(() => [localStorage.getItem('mage-power-list-v1'), localStorage.getItem('mage-power-list-v3')]),
    [before, null]);
  await page.evaluate(() => {
    for (const key of Object.keys(localStorage)) if (key.startsWith('filler ')) localStorage.removeItem(key);
  });
  await page.goto('about:blank');
  await page.goto(pageUrl);
  await listShown(page);
  assert.deepEqual(await keptReadings(page), [{ name: 'Old', readings: [{ kept: null, entries }] }]);
  assert.equal(await page.$eval('#list-storage', (note) => note.hidden), true);
  assert.equal(await page.evaluate(() => localStorage.getItem('mage-power-list-v1')), before);
}

// Two tabs opened afresh side by side. (In WebKit a tab that had gone from page to page
// before, as the suite's own does, was once seen to get no storage events from the
// other: two fresh ones are what a player has.)
test('list: two tabs of one browser stay in step', async () => {
  await reopen(suite.page, null);
  const tabs = [];
  try {
    for (let count = 0; count < 2; ++count) {
      const { page } = await openPage(suite.browser, defaults);
      await listShown(page);
      tabs.push(page);
    }
    const [one, other] = tabs;
    // Each tab's buttons are pressed from within: a click from outside waits for its page
    // to be in front (Chromium), or lands on the window in front (WebKit's windows lie
    // one over the other).
    await fillFields(one, { name: 'Seen in both', entries: ['1', '1', '1', '1', '1', '1'] });
    await one.evaluate(() => document.getElementById('keep').click());
    // A tab behind another draws no frames, which waitForFunction waits for in Chromium:
    // each tab is asked again and again from here, until a deadline.
    const until = async (page, condition) => {
      const deadline = Date.now() + 10000;
      while (!await page.evaluate(condition) && Date.now() < deadline) {
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      return page.evaluate(condition);
    };
    assert.equal(await until(other, () => document.querySelector('#list-table tbody th button')?.textContent === 'Seen in both'),
      true);
    await other.evaluate(() => document.querySelector('#list-table tbody .row-actions .remove').click());
    assert.equal(await until(one, () => document.getElementById('list-table').hidden), true);
    // This device's storage cleared in one tab (an event that names no key): the other
    // follows.
    await one.evaluate(() => document.getElementById('keep').click());
    assert.equal(await until(other, () => !document.getElementById('list-table').hidden), true);
    await one.evaluate(() => localStorage.clear());
    assert.equal(await until(other, () => document.getElementById('list-table').hidden), true);
  } finally {
    for (const page of tabs) await page.close();
  }
});

test('list: where storage is refused, the list works for the visit and says it is not kept', async () => {
  const refusing = await launchBrowser({ storage: false });
  try {
    const { page, errors } = await openPage(refusing.browser, defaults);
    await listShown(page);
    assert.match(await keep(page, 'Rival', ['1', '1', '1', '1', '1', '1']), /^Kept Rival\. Only for this visit/);
    assert.deepEqual(await names(page), ['Rival']);
    assert.match(await page.$eval('#list-storage', (note) => !note.hidden && note.textContent), /does not let the page keep/);
    assert.deepEqual(errors, []);
  } finally {
    await refusing.close();
  }
});

// A hundred rivals of realistic size, a few with names that CSV quotes or that the
// address encodes, and one of this device's that the link updates.
const oddNames = { 4: 'Rival 5, "the Bold"', 5: 'Zoë #6 100% & co?', 6: '<i>Rival</i> 7 🐉' };
const rivals = Array.from({ length: 100 }, (_, index) => ({
  name: oddNames[index] ?? `Rival ${index + 1}`,
  entries: [String(1500000 + 7919 * index), String(20 + index), String(index % 9), String(3 + index % 5),
    String(2500 + 37 * index), String(10 + index % 20)],
}));
test('list: a link shares a list of 100 mages in at most 8000 characters, shown apart and kept on request', async () => {
  const { page } = suite;
  // The first of them kept twice: the link carries its latest reading, with its time.
  const latest = '2026-12-08T18:30:00.000Z';
  await reopen(page, store(rivals.map(({ name, entries }, index) => (index > 0 ? { name, entries }
    : { name, readings: [{ kept: latest, entries }, { kept: '2026-12-01T00:00:00.000Z', entries: ['1', '1', '1', '1', '1', '1'] }] }))));
  await page.evaluate(() => {
    window.handed = [];
    Object.defineProperty(navigator, 'share', { configurable: true, value: undefined });
    Object.defineProperty(navigator, 'clipboard', { configurable: true,
      value: { writeText: async (text) => { window.handed.push(text); } } });
  });
  // The table writer's core loads on the first press: as long as the calculator may take.
  await page.click('#share-list');
  await page.waitForFunction(() => window.handed.length > 0, { timeout: 30000 });
  const [link] = await page.evaluate(() => window.handed);
  const fragment = new URL(link).hash;
  assert.ok(fragment.startsWith('#list=name,net%20power,'), fragment.slice(0, 40));
  assert.ok(fragment.length <= 8000, `${fragment.length} characters`);
  const linkRows = decodeURIComponent(fragment).split('\n');
  assert.deepEqual(linkRows.filter((row) => row.startsWith(`${rivals[0].name},`)),
    [[rivals[0].name, ...rivals[0].entries, latest].join(',')]);

  // This device holds one of them, with other entries, and the player's own fields.
  const own = [{ name: 'Rival 3', entries: ['5', '1', '1', '1', '1', '1'] }, { name: 'Mine', entries: ['7', '1', '1', '1', '1', '1'] }];
  await reopen(page, store(own));
  await fillFields(page, { name: '', entries: ['42', '2', '1', '1', '1', '1'] });
  await page.waitForFunction(() => localStorage.getItem('mage-power-entries') === '["42","2","1","1","1","1"]',
    { timeout: 10000 });
  await page.goto('about:blank');
  await page.goto(link);
  await listShown(page);
  await page.waitForFunction(() => document.getElementById('list-caption').textContent === 'Shared list: 100 mages',
    { timeout: 30000 });
  assert.equal(await page.$eval('#keep-shared', (button) => button.textContent), 'Keep these 100 mages');
  // Fifty rows a page.
  assert.equal(await page.$eval('#list-place', (place) => place.textContent), 'Mages 1 to 50 of 100');
  const shown = await shownRows(page);
  await page.click('#list-next');
  assert.equal(await page.$eval('#list-place', (place) => place.textContent), 'Mages 51 to 100 of 100');
  shown.push(...await shownRows(page));
  assert.deepEqual(shown.map(([name]) => name).sort(), rivals.map(({ name }) => name).sort());
  assert.deepEqual(shown.find(([name]) => name === 'Rival 37').slice(4), rivals[36].entries.slice(1));
  // The fields and this device's list as they were.
  assert.deepEqual((await fieldsOf(page)).entries, ['42', '2', '1', '1', '1', '1']);
  assert.equal(await stored(page), store(own));
  // Keeping them keeps this device's own figures for a name it has, and names it, with
  // one press to take the shared figures instead, and Undo.
  await page.click('#keep-shared');
  assert.equal(await page.$eval('#list-state', (state) => state.textContent),
    'Kept the shared list: 99 added, 0 updated. Already kept with other figures, yours stay: Rival 3.');
  const ours = await keptMages(page);
  assert.deepEqual(ours.find(({ name }) => name === 'Rival 3'), own[0]);
  assert.equal(ours.length, 101);
  assert.equal(await page.$eval('#take-theirs', (button) => !button.hidden && button.textContent), 'Take theirs for 1 mage');
  await page.click('#take-theirs');
  const kept = await keptMages(page);
  assert.equal(kept.length, 101);
  // Every name and entry as it was shared, Rival 3 updated; the first at its time.
  assert.deepEqual(rivals.map(({ name }) => kept.find((mage) => mage.name === name)), rivals);
  assert.deepEqual((await keptReadings(page)).find(({ name }) => name === rivals[0].name).readings,
    [{ kept: latest, entries: rivals[0].entries }]);
  assert.equal(await page.$eval('#list-caption', (line) => line.textContent), 'Kept mages: 101 mages');
  assert.equal(await page.evaluate(() => location.hash.startsWith('#list=')), false);
});

// A list link as the page writes one: the table percent-encoded, with the characters a
// fragment holds put back (& among them).
const listLink = (table) => `${pageUrl}#list=${encodeURIComponent(table).replace(/%(2C|3A|40|2F|3F|3B|3D|24|26|2B)/g,
  (escape) => decodeURIComponent(escape))}`;

test('list: a shared list stays offered through a reload, keeps this device\'s own rows, and can be undone', async () => {
  const { page } = suite;
  const own = [{ name: 'Mage 1', entries: ['7', '1', '1', '1', '1', '1'] }, { name: 'Brann', entries: ['9', '1', '1', '1', '1', '1'] }];
  await reopen(page, store(own));
  await fillFields(page, { name: '', entries: ['42', '2', '1', '1', '1', '1'] });
  // The address follows the fields once the keys stop; this device with it.
  await page.waitForFunction(() => location.hash === '#gamepower=42&forts=2&ally=1&barrier=1&acres=1&spell=1',
    { timeout: 10000 });
  assert.equal(await page.evaluate(() => localStorage.getItem('mage-power-entries')), '["42","2","1","1","1","1"]');
  const fieldsLink = await page.evaluate(() => location.href);
  // A row the device has under its name, an unnamed one (shown as "Mage 1" among the
  // shared rows), a name holding what the form's own link would read as a field, and a
  // name over the 100 characters a name may have, as an import refuses it.
  const header = 'name,net power,forts,allies,barriers,acres,spell level';
  const link = listLink(`${header}\nBrann,100,1,1,1,1,1\n,90000,1,1,1,1,1\nEvil&forts=9,5,1,1,1,1,1\n${'L'.repeat(101)},5,1,1,1,1,1\n`);
  const sharedShown = async () => {
    await listShown(page);
    await page.waitForFunction(() => document.getElementById('list-caption').textContent === 'Shared list: 3 mages',
      { timeout: 30000 });
  };
  await page.goto('about:blank');
  await page.goto(link);
  await sharedShown();
  assert.match(await page.$eval('#list-state', (state) => state.textContent),
    /Left out: line 5: the name is over 100 characters, too long to keep\.$/);
  assert.deepEqual(await fieldsOf(page), { name: '', entries: ['42', '2', '1', '1', '1', '1'] });
  // Leaving the page keeps the fields on this device, and the link in the address.
  const address = await page.evaluate(() => {
    window.dispatchEvent(new Event('pagehide'));
    return location.href;
  });
  assert.equal(address, link);
  await page.goto('about:blank');
  await page.goto(address);
  await sharedShown();

  await page.click('#keep-shared');
  assert.equal(await page.$eval('#list-state', (state) => state.textContent),
    'Kept the shared list: 2 added, 0 updated. Already kept with other figures, yours stay: Brann.');
  assert.deepEqual(await keptMages(page), [...own,
    { name: 'Mage 2', entries: ['90000', '1', '1', '1', '1', '1'] }, { name: 'Evil&forts=9', entries: ['5', '1', '1', '1', '1', '1'] }]);
  assert.equal(await page.evaluate(() => location.hash.startsWith('#list=')), false);
  await page.click('#undo');
  assert.equal(await stored(page), store(own));

  // Opened over the page: Back returns to the fields as they were, Forward to the shared
  // list; put away, the list leaves the address as the fields had it.
  await page.goto('about:blank');
  await page.goto(fieldsLink);
  await listShown(page);
  await page.evaluate((fragment) => { location.hash = fragment; }, new URL(link).hash);
  await sharedShown();
  const ownShown = () => page.waitForFunction(() => document.getElementById('list-caption').textContent === 'Kept mages: 2 mages',
    { timeout: 10000 });
  await page.evaluate(() => history.back());
  await ownShown();
  assert.equal(await page.evaluate(() => location.href), fieldsLink);
  await page.evaluate(() => history.forward());
  await sharedShown();
  await page.click('#dismiss-shared');
  await ownShown();
  assert.equal(await page.evaluate(() => location.href), fieldsLink);
  assert.deepEqual(await fieldsOf(page), { name: '', entries: ['42', '2', '1', '1', '1', '1'] });
  assert.equal(await stored(page), store(own));
});

// Links whose list cannot be read: said, and this device's list shown as it is.
const badLinks = [
  ['bad percent-encoding', '#list=name,net%20power%E0%A4%A'],
  ['no mage with numbers', '#list=name,net%20power,forts,allies,barriers,acres,spell%20level%0Aa,x,1,1,1,1,1%0A'],
  ['words', '#list=just%20words'],
];
for (const [kind, fragment] of badLinks) {
  test(`list: a link with ${kind} is said to hold nothing readable, and this device's list stays`, async () => {
    const { page } = suite;
    const errors = [];
    const onError = (error) => errors.push(error.message);
    page.on('pageerror', onError);
    const own = store([{ name: 'Mine', entries: ['7', '1', '1', '1', '1', '1'] }]);
    await reopen(page, own, pageUrl + fragment);
    await page.waitForFunction(() => document.getElementById('list-state').textContent !== '', { timeout: 30000 });
    assert.match(await page.$eval('#list-state', (state) => state.textContent), /^The shared list in this link (could not be read|holds no mage)/);
    assert.deepEqual([await names(page), await stored(page)], [['Mine'], own]);
    assert.deepEqual(errors, []);
  });
}

test('list: on a 320 px screen the table fits, a long name wraps, and More shows the counts', async () => {
  const { page } = suite;
  const long = 'W'.repeat(60);
  await reopen(page, store([{ name: long, entries: ['2147483647', '1', '1', '1', '1', '1'] }]));
  await page.setViewport({ width: 320, height: 568 });
  try {
    // The page's width without a scroll bar, which Firefox gives the page beside it.
    const sideways = () => page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    assert.equal(await sideways(), 0);
    assert.equal(await page.$eval('#list-table', (table) =>
      table.getBoundingClientRect().right <= document.documentElement.clientWidth), true);
    await page.click('#list-table tbody .more');
    assert.match(await page.$eval('#list-table tr.details', (row) => row.textContent), /^Forts 1, Allies 1, Barriers 1, Acres 1, Spell level 1/);
    assert.equal(await page.$eval('#list-table tbody .more', (button) => button.getAttribute('aria-expanded')), 'true');
    assert.equal(await sideways(), 0);
  } finally {
    await page.setViewport({ width: 1024, height: 900 });
  }
});

test('list: "This is me" marks the player\'s mage, and every other row and the results say how far they are from it', async () => {
  const { page } = suite;
  // Figures at both ends of 32 bits: the distance between them is beyond 32 bits, and is
  // said whole.
  const mages = [
    { name: 'Me', entries: ['100000', '1', '1', '1', '1', '1'] },
    { name: 'Rival', entries: ['250000', '3', '2', '4', '1200', '7'] },
    { name: 'Top', entries: ['2147483647', '0', '0', '0', '0', '0'] },
    { name: 'Bottom', entries: ['-2147483648', '0', '0', '0', '0', '0'] },
  ];
  await reopen(page, store(mages));
  const figures = Object.fromEntries(mages.map(({ name, entries }) => [name, native(entries).slice(1).map(Number)]));
  const signed = (number) => (number > 0 ? `+${number}` : String(number));
  const apart = (name, me) => figures[name].map((figure, index) => signed(figure - figures[me][index]));
  // Each row's name and what its base and army cells say under their figures.
  const distances = async () => (await page.$$eval('#list-table tbody tr:not(.details)', (rows) => rows.map((row) =>
    [row.querySelector('th button').textContent, row.classList.contains('player'),
      ...[2, 3].map((index) => row.cells[index].querySelector('.difference')?.textContent
        .replace(', against yours ', '').replace(' vs you', '') ?? null)])))
    .map(([name, player, ...apart]) => [name, player, ...apart.map((text) => (text === null ? null : plainDigits(text)))]);
  const state = async () => {
    const line = await page.$eval('#summary', (summary) => summary.classList.contains('against') &&
      document.getElementById('summary-state').textContent);
    return line && plainDigits(line);
  };
  // Marks (or unmarks) the row named `name` through its More line.
  async function press(name) {
    const place = await page.$$eval('#list-table tbody tr:not(.details)', (rows, wanted) =>
      rows.findIndex((row) => row.querySelector('th button').textContent === wanted), name);
    const row = `#list-table tbody tr:not(.details):nth-of-type(${place + 1})`;
    if (await page.$eval(`${row} .more`, (more) => more.getAttribute('aria-expanded')) !== 'true') await page.click(`${row} .more`);
    await page.click('#list-table tr.details button[data-action="player"]');
  }

  assert.deepEqual((await distances()).filter(([, player, ...rest]) => player || rest.some(Boolean)), []);
  assert.equal(await state(), false);

  await press('Me');
  const expected = (me) => mages.map(({ name }) => (name === me ? [name, true, null, null] : [name, false, ...apart(name, me)]));
  const byName = (rows) => rows.slice().sort(([one], [other]) => one.localeCompare(other));
  assert.deepEqual(byName(await distances()), byName(expected('Me')));
  assert.ok((await distances()).some(([name, , , army]) => name === 'Top' && army === apart('Top', 'Me')[1]));
  assert.equal(await page.$eval('#list-table tr.details button[data-action="player"]', (button) => button.getAttribute('aria-pressed')), 'true');
  // The fields hold Me's entries: the results are where Me is.
  assert.equal(await state(), 'Against Me: base 0, army 0');
  await fillFields(page, { name: 'Rival', entries: mages[1].entries });
  // The results follow the fields at each input event: the line once all six are in.
  const againstRival = `Against Me: base ${apart('Rival', 'Me')[0]}, army ${apart('Rival', 'Me')[1]}`;
  for (const deadline = Date.now() + 10000; await state() !== againstRival && Date.now() < deadline;) {
    await new Promise((done) => setTimeout(done, 50));
  }
  assert.equal(await state(), againstRival);

  // The mark lasts a reload, and moves to another mage; the distance from the bottom of
  // 32 bits to its top is 4294967295.
  await reopen(page, store(mages));
  assert.deepEqual(byName(await distances()), byName(expected('Me')));
  await press('Bottom');
  assert.deepEqual(byName(await distances()), byName(expected('Bottom')));
  assert.equal(apart('Top', 'Bottom')[1], '+4294967295');

  // Pressed again, the mark goes: nothing is measured.
  await press('Bottom');
  assert.deepEqual((await distances()).filter(([, player, ...rest]) => player || rest.some(Boolean)), []);
  assert.equal(await state(), false);
});

test('list: the bars draw the rows in view in the table\'s order, to one scale, the player\'s marked, readable at 320 px', async () => {
  const { page } = suite;
  const mages = [
    { name: 'Me', entries: ['100000', '1', '1', '1', '1', '1'] },
    { name: 'Rival', entries: ['2147483647', '0', '0', '0', '0', '0'] },
    { name: 'Sunk', entries: ['-1073741824', '0', '0', '0', '0', '0'] },
    { name: 'Seraphine Wolkenstein-Aldebaran', entries: ['250000', '3', '2', '4', '1200', '7'] },
  ];
  await reopen(page, store(mages));
  await page.evaluate(() => localStorage.setItem('mage-power-player', 'me'));
  await reopen(page, store(mages));
  await page.setViewport({ width: 320, height: 568 });
  try {
    await page.click('#list-table th[data-column="name"] button');
    await page.click('#list-picture summary');
    // The bars are drawn once they are open.
    await page.waitForFunction(() => document.querySelectorAll('#list-bars li').length > 0, { timeout: 10000 });
    // Each mage of the bars: its name, whether it is the player's, and for base and army
    // the figure written, the bar's length against the track, whether it is hatched,
    // and whether the figure is whole inside the screen.
    const drawn = await page.$$eval('#list-bars li', (items) => items.map((item) => [
      item.querySelector('.bar-name').firstChild.textContent, item.classList.contains('player'),
      ...[...item.querySelectorAll('.bar-line')].map((line) => {
        const figure = line.querySelector('.bar-figure');
        const box = figure.getBoundingClientRect();
        return [figure.textContent,
          line.querySelector('.bar-fill').getBoundingClientRect().width / line.querySelector('.bar-track').clientWidth,
          line.querySelector('.bar-fill').classList.contains('below-zero'),
          box.left >= 0 && box.right <= document.documentElement.clientWidth && figure.scrollWidth <= figure.clientWidth];
      })]));
    assert.deepEqual(drawn.map(([name]) => name), await names(page));
    const largest = 2147483647;
    for (const [name, player, ...lines] of drawn) {
      assert.equal(player, name === 'Me', name);
      const [, base, army] = native(mages.find((mage) => mage.name === name).entries).map(Number);
      [base, army].forEach((figure, index) => {
        const [written, length, hatched, whole] = lines[index];
        assert.equal(plainFigure(written), String(figure), name);
        assert.ok(Math.abs(length - Math.abs(figure) / largest) < 0.02, `${name}: ${length}`);
        assert.equal(hatched, figure < 0, name);
        assert.equal(whole, true, name);
      });
    }
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth), 0);
  } finally {
    await page.setViewport({ width: 1024, height: 900 });
    await page.evaluate(() => localStorage.removeItem('mage-power-player'));
  }
});
