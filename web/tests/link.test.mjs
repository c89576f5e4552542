// The address reproduces the calculation: opening the page with the six entries in its
// fragment fills the fields with them, as typed text, whatever they are; opened without
// them, it shows the entries last typed on this device. The Copy and Share buttons give
// the results as the console prints them, and the link.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchBrowser, nativeOutput, onePageForTheSuite, openPage, pageUrl } from './browser.mjs';

const fieldIds = ['gamepower', 'forts', 'ally', 'barrier', 'acres', 'spell'];
const stored = ['11', '12', '13', '14', '15', '16'];
const long = `1${'x'.repeat(100000)}`;
const markup = '<img src=x onerror="window.hostile=1">';

// [what the address holds, after index.html, and the fields it gives].
const links = [
  ['six entries', '#gamepower=250000&forts=2&ally=3&barrier=4&acres=5&spell=6', ['250000', '2', '3', '4', '5', '6']],
  ['signs and spaces, encoded', '#gamepower=%2B7&forts=-2&ally=%201%20&barrier=0&acres=1&spell=1', ['+7', '-2', ' 1 ', '0', '1', '1']],
  ['names missing', '#gamepower=7&spell=2', ['7', '', '', '', '', '2']],
  ['values empty', '#gamepower=&forts=&ally=&barrier=&acres=&spell=', ['', '', '', '', '', '']],
  ['markup', `#gamepower=${encodeURIComponent(markup)}&forts=${markup}`, [markup, markup, '', '', '', '']],
  ['markup after a number', '#gamepower=1<b>x</b><img src=y>', ['1<b>x</b><img src=y>', '', '', '', '', '']],
  ['bad percent-encoding', '#gamepower=%E0%A4%A&forts=%&ally=%ZZ1', ['\ufffd%A', '%', '%ZZ1', '', '', '']],
  ['100000 characters', `#gamepower=${long}&forts=1`, [long, '1', '', '', '', '']],
  ['names repeated', '#forts=2&forts=3&forts=', ['', '2', '', '', '', '']],
  ['names unknown among known ones', '#colour=red&spell=9&__proto__=1', ['', '', '', '', '', '9']],
  ['names unknown only', '#colour=red&toString=1', stored],
  ['an empty fragment', '#', stored],
  ['no fragment', '', stored],
];

const suite = onePageForTheSuite();

// Opens the page afresh, not as a jump within the page it is on.
async function reopen(address) {
  await suite.page.goto('about:blank');
  await suite.page.goto(address);
  await suite.page.waitForSelector('#figures:not([hidden])', { timeout: 30000 });
}

const fieldValues = () => suite.page.$$eval('#calculator input', (inputs) => inputs.map((input) => input.value));

for (const [name, fragment, expected] of links) {
  test(`link: ${name}`, async () => {
    const errors = [];
    const onError = (error) => errors.push(error.message);
    suite.page.on('pageerror', onError);
    await suite.page.evaluate((entries) => localStorage.setItem('mage-power-entries', JSON.stringify(entries)), stored);
    await reopen(pageUrl + fragment);
    assert.deepEqual(await fieldValues(), expected);
    assert.deepEqual(await suite.page.evaluate(() => [window.hostile === undefined, document.querySelectorAll('img, b').length]),
      [true, 0]);
    // The address now holds the six entries, one name each, and opens them again.
    const address = await suite.page.evaluate(() => location.href);
    const values = new URLSearchParams(new URL(address).hash.slice(1));
    assert.deepEqual([...values.keys()], fieldIds);
    await reopen(address);
    assert.deepEqual(await fieldValues(), expected);
    // A note quotes no more than a few characters of what was not read.
    const notes = await suite.page.$$eval('.note', (found) => found.map((note) => note.textContent.length));
    assert.ok(notes.every((length) => length < 80), notes.join());
    assert.deepEqual(errors, []);
  });
}

test('link: the page shows the entries last typed on this device, and the address follows each key', async () => {
  await reopen(pageUrl);
  for (const [index, text] of ['123456', '2', '', '4', '5k', '6'].entries()) {
    await suite.page.click(`#${fieldIds[index]}`, { clickCount: 3 });
    await suite.page.keyboard.press('Backspace');
    if (text !== '') await suite.page.keyboard.type(text);
  }
  const address = await suite.page.evaluate(() => location.hash);
  assert.equal(address, '#gamepower=123456&forts=2&ally=&barrier=4&acres=5k&spell=6');
  await reopen(pageUrl);
  assert.deepEqual(await fieldValues(), ['123456', '2', '', '4', '5k', '6']);
});

// Storage that holds something else, or refuses: the page goes on with what it has.
const storages = [
  ['not JSON', () => localStorage.setItem('mage-power-entries', '{"')],
  ['five entries', () => localStorage.setItem('mage-power-entries', '["1","2","3","4","5"]')],
  ['numbers, not text', () => localStorage.setItem('mage-power-entries', '[1,2,3,4,5,6]')],
  ['null', () => localStorage.setItem('mage-power-entries', 'null')],
];
for (const [name, setUp] of storages) {
  test(`link: storage holding ${name} leaves the page's own values`, async () => {
    const errors = [];
    suite.page.on('pageerror', (error) => errors.push(error.message));
    await suite.page.evaluate(setUp);
    await reopen(pageUrl);
    assert.deepEqual(await fieldValues(), ['100000', '1', '1', '1', '1', '1']);
    assert.deepEqual(errors, []);
  });
}

test('link: where storage refuses, typing still updates the results and the address', async () => {
  await reopen(`${pageUrl}#gamepower=100000&forts=1&ally=1&barrier=1&acres=1&spell=1`);
  const errors = [];
  suite.page.on('pageerror', (error) => errors.push(error.message));
  await suite.page.evaluate(() => {
    const refuse = () => { throw new DOMException('refused', 'SecurityError'); };
    Object.defineProperty(window, 'localStorage', { get: refuse, configurable: true });
  });
  await suite.page.click('#spell', { clickCount: 3 });
  await suite.page.keyboard.type('12');
  assert.equal(await suite.page.evaluate(() => location.hash),
    '#gamepower=100000&forts=1&ally=1&barrier=1&acres=1&spell=12');
  const figures = /Mage Power =(\S+)\nBase Power =(\S+)\nArmy Power =(\S+)/.exec(
    nativeOutput('1\n100000\n1\n1\n1\n1\n12\n')).slice(1);
  assert.deepEqual(await suite.page.$$eval('#figures output', (outputs) => outputs.map((output) => output.textContent)), figures);
  assert.deepEqual(errors, []);
});

// The buttons with the browser's clipboard and share sheet stood in for: what each was
// given, and the line the page shows. [button, share sheet there, clipboard works,
// what is handed over, by which, the line].
const buttons = [
  ['copy-results', false, true, 'results', 'clipboard', 'Results copied.'],
  ['copy-results', true, true, 'results', 'clipboard', 'Results copied.'],
  ['copy-results', false, false, 'results', 'clipboard', 'This browser did not let the page copy.'],
  ['share-link', true, true, 'link', 'share', ''],
  ['share-link', false, true, 'link', 'clipboard', 'Link copied.'],
  ['share-link', false, false, 'link', 'clipboard', 'This browser did not let the page copy.'],
];
for (const [button, canShare, canCopy, what, by, line] of buttons) {
  test(`link: ${button}${canShare ? ', a share sheet there' : ''}${canCopy ? '' : ', the clipboard refused'}`, async () => {
    await reopen(`${pageUrl}#gamepower=100000&forts=3&ally=1&barrier=1&acres=1&spell=1`);
    await suite.page.evaluate((share, copy) => {
      window.handed = [];
      Object.defineProperty(navigator, 'clipboard', { configurable: true, value: {
        writeText: async (text) => {
          if (!copy) throw new DOMException('refused', 'NotAllowedError');
          window.handed.push(['clipboard', text]);
        },
      } });
      Object.defineProperty(navigator, 'share', { configurable: true,
        value: share ? async (data) => { window.handed.push(['share', data.url]); } : undefined });
    }, canShare, canCopy);
    await suite.page.click(`#${button}`);
    await suite.page.waitForFunction((expected) => document.getElementById('copy-state').textContent === expected &&
      window.handed !== undefined, { timeout: 10000 }, line);
    const expected = what === 'link' ? await suite.page.evaluate(() => location.href)
      : /Mage Power =\S+\nBase Power =\S+\nArmy Power =\S+/.exec(nativeOutput('1\n100000\n3\n1\n1\n1\n1\n'))[0];
    const handed = await suite.page.evaluate(() => window.handed);
    assert.deepEqual(handed, canCopy || by === 'share' ? [[by, expected]] : []);
  });
}

test('link: out-of-date results are not copied', async () => {
  await reopen(`${pageUrl}#gamepower=100000&forts=&ally=1&barrier=1&acres=1&spell=1`);
  await suite.page.evaluate(() => {
    window.handed = [];
    Object.defineProperty(navigator, 'clipboard', { configurable: true,
      value: { writeText: async (text) => { window.handed.push(text); } } });
  });
  await suite.page.click('#copy-results');
  await suite.page.waitForFunction(() => document.getElementById('copy-state').textContent !== '');
  assert.equal(await suite.page.$eval('#copy-state', (state) => state.textContent),
    'Nothing copied: the results are out of date.');
  assert.deepEqual(await suite.page.evaluate(() => window.handed), []);
});

test('link: an address pasted over the open page fills the fields', async () => {
  await reopen(`${pageUrl}#gamepower=100000&forts=1&ally=1&barrier=1&acres=1&spell=1`);
  await suite.page.evaluate(() => { location.hash = '#gamepower=5&forts=2&spell=3'; });
  await suite.page.waitForFunction(() => document.getElementById('spell').value === '3', { timeout: 10000 });
  assert.deepEqual(await fieldValues(), ['5', '2', '', '', '', '3']);
  assert.equal(await suite.page.$eval('#summary', (summary) => summary.classList.contains('stale')), true);
});

// Refused from the start, localStorage throws in Chromium and Firefox (site data
// refused) and is null in WebKit (its local storage setting off).
test('link: where storage is refused from the start, the page opens, follows its link and keeps the address',
  async () => {
    const refusing = await launchBrowser({ storage: false });
    try {
      const { page: opened, errors } = await openPage(refusing.browser);
      assert.equal(await opened.evaluate(() => {
        try {
          return localStorage === null ? 'refused' : typeof localStorage;
        } catch {
          return 'refused';
        }
      }), 'refused');
      assert.deepEqual(await opened.$$eval('#calculator input', (inputs) => inputs.map((input) => input.value)),
        ['100000', '1', '1', '1', '1', '1']);
      await opened.click('#forts', { clickCount: 3 });
      await opened.keyboard.type('2');
      assert.equal(await opened.evaluate(() => location.hash),
        '#gamepower=100000&forts=2&ally=1&barrier=1&acres=1&spell=1');
      await opened.goto('about:blank');
      await opened.goto(`${pageUrl}#gamepower=5&forts=4`);
      await opened.waitForSelector('#figures:not([hidden])');
      assert.deepEqual(await opened.$$eval('#calculator input', (inputs) => inputs.map((input) => input.value)),
        ['5', '4', '', '', '', '']);
      assert.deepEqual(errors, []);
    } finally {
      await refusing.close();
    }
  });
