// The address reproduces the calculation: opening the page with the six entries in its
// fragment fills the fields with them, as typed text, whatever they are; opened without
// them, it shows the entries last typed on this device. A link opened over the player's
// own entries leaves them on this device and offers them back until the player types.
// The address and this device follow the fields a few times a second, and at once
// before a link is given and when the page is left or hidden; an entry too long to keep
// is said and left out. The Copy and Share buttons give the results as the console
// prints them, and the link.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { engine, fieldsOf, launchBrowser, nativeOutput, onePageForTheSuite, openPage, pageUrl } from './browser.mjs';
import { plainFigure } from './player.mjs';

const fieldIds = ['gamepower', 'forts', 'ally', 'barrier', 'acres', 'spell'];
const stored = ['11', '12', '13', '14', '15', '16'];
const long = `1${'x'.repeat(100000)}`;
const markup = '<img src=x onerror="window.hostile=1">';

// [what the address holds, after index.html, the fields it gives, and the fields that
// the address then opens, where they differ: an entry too long to keep is empty there].
const links = [
  ['six entries', '#gamepower=250000&forts=2&ally=3&barrier=4&acres=5&spell=6', ['250000', '2', '3', '4', '5', '6']],
  ['signs and spaces, encoded', '#gamepower=%2B7&forts=-2&ally=%201%20&barrier=0&acres=1&spell=1', ['+7', '-2', ' 1 ', '0', '1', '1']],
  ['names missing', '#gamepower=7&spell=2', ['7', '', '', '', '', '2']],
  ['values empty', '#gamepower=&forts=&ally=&barrier=&acres=&spell=', ['', '', '', '', '', '']],
  ['markup', `#gamepower=${encodeURIComponent(markup)}&forts=${markup}`, [markup, markup, '', '', '', '']],
  ['markup after a number', '#gamepower=1<b>x</b><img src=y>', ['1<b>x</b><img src=y>', '', '', '', '', '']],
  ['bad percent-encoding', '#gamepower=%E0%A4%A&forts=%&ally=%ZZ1', ['\ufffd%A', '%', '%ZZ1', '', '', '']],
  ['100000 characters', `#gamepower=${long}&forts=1`, [long, '1', '', '', '', ''], ['', '1', '', '', '', '']],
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

const fieldValues = () => suite.page.$$eval('#calculator input:not(#name)', (inputs) => inputs.map((input) => input.value));

for (const [name, fragment, expected, reopened = expected] of links) {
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
    assert.deepEqual(await fieldValues(), reopened);
    // A note quotes no more than a few characters of what was not read.
    const notes = await suite.page.$$eval('.note', (found) => found.map((note) => note.textContent.length));
    assert.ok(notes.every((length) => length < 80), notes.join());
    assert.deepEqual(errors, []);
  });
}

// The address and storage as the page left them: [location.hash, the stored entries].
const kept = () => suite.page.evaluate(() => [location.hash, JSON.parse(localStorage.getItem('mage-power-entries'))]);

test('link: the address and this device catch up once typing stops, rewritten a few times a second at most', async () => {
  await reopen(pageUrl);
  await suite.page.evaluate(() => {
    window.rewrites = 0;
    const replaceState = history.replaceState.bind(history);
    history.replaceState = (...given) => {
      window.rewrites += 1;
      replaceState(...given);
    };
  });
  const typed = ['123456', '2', '', '4', '5k', '6'];
  const keys = [];
  for (const [index, text] of typed.entries()) {
    await suite.page.click(`#${fieldIds[index]}`, { clickCount: 3 });
    const from = await suite.page.evaluate(() => [window.rewrites, performance.now()]);
    await suite.page.keyboard.press('Backspace');
    if (text !== '') await suite.page.keyboard.type(text);
    const to = await suite.page.evaluate(() => [window.rewrites, performance.now()]);
    keys.push([text.length + 1, to[0] - from[0], to[1] - from[1]]);
  }
  // While keys come, the address is rewritten every 250 ms at most: not once a key.
  for (const [count, rewrites, took] of keys) {
    assert.ok(rewrites <= 1 + took / 250, `${rewrites} rewrites for ${count} keys in ${took.toFixed(0)} ms`);
  }
  await suite.page.waitForFunction((address, entries) => location.hash === address &&
    localStorage.getItem('mage-power-entries') === entries, { timeout: 10000 },
  '#gamepower=123456&forts=2&ally=&barrier=4&acres=5k&spell=6', JSON.stringify(typed));
  await reopen(pageUrl);
  assert.deepEqual(await fieldValues(), typed);
});

// Both in one turn of the page's event loop, before any timer: only the event itself can
// have brought the address and storage up to date.
for (const [name, leave] of [
  ['pagehide', () => window.dispatchEvent(new Event('pagehide'))],
  ['visibilitychange', () => document.dispatchEvent(new Event('visibilitychange'))],
]) {
  test(`link: ${name} brings the address and this device up to date at once`, async () => {
    await reopen(`${pageUrl}#gamepower=100000&forts=1&ally=1&barrier=1&acres=1&spell=1`);
    await suite.page.evaluate(`(() => {
      const forts = document.getElementById('forts');
      forts.value = '27';
      forts.dispatchEvent(new Event('input'));
      (${leave})();
    })()`);
    assert.deepEqual(await kept(), ['#gamepower=100000&forts=27&ally=1&barrier=1&acres=1&spell=1',
      ['100000', '27', '1', '1', '1', '1']]);
  });
}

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
  await suite.page.waitForFunction(() => location.hash === '#gamepower=100000&forts=1&ally=1&barrier=1&acres=1&spell=12',
    { timeout: 10000 });
  const figures = /Mage Power =(\S+)\nBase Power =(\S+)\nArmy Power =(\S+)/.exec(
    nativeOutput('1\n100000\n1\n1\n1\n1\n12\n')).slice(1);
  assert.deepEqual(await suite.page.$$eval('#figures output', (outputs) => outputs.map((output) => output.textContent))
    .then((shown) => shown.map(plainFigure)), figures);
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
    // The program's plain digits are copied, where the page shows the net power grouped.
    if (what === 'results') {
      assert.deepEqual(await suite.page.$eval('#mage-power', (output) => output.textContent)
        .then((shown) => [shown === '100000', plainFigure(shown)]), [false, '100000']);
    }
  });
}

// The clipboard and, where asked for, the share sheet stood in for: what they are given
// goes to window.handed.
function standIns(share) {
  window.handed = [];
  Object.defineProperty(navigator, 'clipboard', { configurable: true,
    value: { writeText: async (text) => { window.handed.push(text); } } });
  Object.defineProperty(navigator, 'share', { configurable: true,
    value: share ? async (data) => { window.handed.push(data.url); } : undefined });
}

// WebKit, as Safari, refuses more than 100 changes of the address in 10 seconds: typing
// fast there once left the address seconds behind the fields. The refusal is put in
// place here in every engine, so that the address cannot catch up before the button.
for (const share of [false, true]) {
  test(`link: ${share ? 'Share' : 'Copy'} link right after fast typing, the address refused, gives the fields as they are`, async () => {
    await reopen(`${pageUrl}#gamepower=100000&forts=1&ally=1&barrier=1&acres=1&spell=1`);
    await suite.page.evaluate(`(${standIns})(${share})`);
    await suite.page.evaluate(() => {
      history.replaceState = () => { throw new DOMException('refused', 'SecurityError'); };
    });
    await suite.page.click('#acres', { clickCount: 3 });
    await suite.page.keyboard.type('1234567890'.repeat(3));
    await suite.page.click('#spell', { clickCount: 3 });
    await suite.page.keyboard.type('42');
    await suite.page.click('#share-link');
    await suite.page.waitForFunction(() => window.handed.length > 0, { timeout: 10000 });
    assert.deepEqual(await suite.page.evaluate(() => window.handed), [
      `${pageUrl}#gamepower=100000&forts=1&ally=1&barrier=1&acres=${'1234567890'.repeat(3)}&spell=42`]);
  });
}

// [what is pasted over some fields, as a text's start, a character and the length it
// fills up to; the fields named as not kept]. The page builds the texts itself, which
// would be slow through a browser's driver. A megabyte stands for larger pastes: for 20
// MB the browser's own field took over a minute here, and nothing of it was the page's.
const tooLong = [
  ['an entry at the limit', { acres: ['', '7', 2000] }, []],
  ['an entry one past the limit', { acres: ['', '7', 2001] }, ['Acres']],
  ['a megabyte pasted, and another entry past the limit', { gamepower: ['9', ' ', 1e6], forts: ['1', 'x', 5000] },
    ['Mage NetPower', 'Forts']],
];
const filled = ([start, filler, length]) => start + filler.repeat(length - start.length);
for (const [name, pasted, notKept] of tooLong) {
  test(`link: ${name}: the address and this device keep what fits, and say what they leave out`, async () => {
    await reopen(`${pageUrl}#gamepower=100000&forts=1&ally=1&barrier=1&acres=1&spell=2`);
    assert.equal(await suite.page.$eval('#keep-state', (state) => state.textContent), '');
    await suite.page.evaluate(`(${standIns})(false)`);
    await suite.page.evaluate(`(() => {
      const filled = ${filled};
      for (const [id, text] of Object.entries(${JSON.stringify(pasted)})) {
        const field = document.getElementById(id);
        field.value = filled(text);
        field.dispatchEvent(new Event('input'));
      }
    })()`);
    await suite.page.click('#share-link');
    await suite.page.waitForFunction(() => window.handed.length > 0, { timeout: 30000 });
    const entries = { gamepower: '100000', forts: '1', ally: '1', barrier: '1', acres: '1', spell: '2' };
    for (const [id, text] of Object.entries(pasted)) entries[id] = filled(text);
    const labels = await suite.page.$$eval('#calculator label:not([for=name])', (found) => found.map((label) => label.textContent));
    const keptEntries = fieldIds.map((id, index) => (notKept.includes(labels[index]) ? '' : entries[id]));
    const fragment = `#${new URLSearchParams(fieldIds.map((id, index) => [id, keptEntries[index]]))}`;
    assert.deepEqual(await suite.page.evaluate(() => window.handed), [pageUrl + fragment]);
    assert.deepEqual(await kept(), [fragment, keptEntries]);
    // Every field keeps the whole of its text: as much as the field takes, which in WebKit
    // is 524288 characters at most.
    assert.deepEqual(await suite.page.$$eval('#calculator input:not(#name)', (inputs) => inputs.map((input) => input.value.length)),
      fieldIds.map((id) => (engine === 'webkit' ? Math.min(entries[id].length, 524288) : entries[id].length)));
    const said = await suite.page.$eval('#keep-state', (state) => state.textContent);
    if (notKept.length === 0) assert.equal(said, '');
    else assert.match(said, new RegExp(`over 2000 characters.*: ${notKept.join(', ')}\\.$`));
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
      assert.deepEqual(await opened.$$eval('#calculator input:not(#name)', (inputs) => inputs.map((input) => input.value)),
        ['100000', '1', '1', '1', '1', '1']);
      await opened.click('#forts', { clickCount: 3 });
      await opened.keyboard.type('2');
      await opened.waitForFunction(() => location.hash === '#gamepower=100000&forts=2&ally=1&barrier=1&acres=1&spell=1',
        { timeout: 10000 });
      await opened.goto('about:blank');
      await opened.goto(`${pageUrl}#gamepower=5&forts=4`);
      await opened.waitForSelector('#figures:not([hidden])');
      assert.deepEqual(await opened.$$eval('#calculator input:not(#name)', (inputs) => inputs.map((input) => input.value)),
        ['5', '4', '', '', '', '']);
      // Nothing on this device to offer back; another link then offers those in the fields.
      const shown = () => opened.$eval('#entries-offer', (offer) => offer.checkVisibility({ visibilityProperty: true }));
      assert.equal(await shown(), false);
      await opened.evaluate(() => { location.hash = '#gamepower=6'; });
      await opened.waitForFunction(() => document.getElementById('forts').value === '', { timeout: 10000 });
      assert.equal(await shown(), true);
      await opened.click('#back-to-entries');
      await opened.waitForFunction(() => document.getElementById('forts').value === '4', { timeout: 10000 });
      assert.deepEqual(await opened.$$eval('#calculator input:not(#name)', (inputs) => inputs.map((input) => input.value)),
        ['5', '4', '', '', '', '']);
      assert.equal(await shown(), false);
      assert.deepEqual(errors, []);
    } finally {
      await refusing.close();
    }
  });

// A link opened over the player's own entries: the fields and the address show the
// link's, this device keeps the player's and offers them back, until the player types.
const own = { name: 'Mine', entries: stored };
const friendLink = '#name=Friend&gamepower=250000&forts=2&ally=3&barrier=4&acres=5&spell=6';
const friend = { name: 'Friend', entries: ['250000', '2', '3', '4', '5', '6'] };
const ownFragment = `#name=Mine&${fieldIds.map((id, index) => `${id}=${stored[index]}`).join('&')}`;

function keepOnDevice(mage) {
  if (mage === null) {
    localStorage.removeItem('mage-power-entries');
    localStorage.removeItem('mage-power-name');
    return;
  }
  localStorage.setItem('mage-power-entries', JSON.stringify(mage.entries));
  localStorage.setItem('mage-power-name', mage.name);
}
const onDevice = () => suite.page.evaluate(() => ({
  name: localStorage.getItem('mage-power-name') ?? '', entries: JSON.parse(localStorage.getItem('mage-power-entries')),
}));
const inFields = () => fieldsOf(suite.page);
// The offer as the player sees it: shown, or kept in its place but gone.
const offerShown = () => suite.page.$eval('#entries-offer', (offer) => offer.checkVisibility({ visibilityProperty: true }));

test('link: over the player\'s own entries, the link shows and this device keeps them, offered back in one press', async () => {
  await reopen(pageUrl);
  await suite.page.evaluate(keepOnDevice, own);
  await reopen(pageUrl + friendLink);
  assert.deepEqual(await inFields(), friend);
  assert.equal(await offerShown(), true);
  // Leaving or hiding the page does not write the link's entries over them either.
  await suite.page.evaluate(() => {
    window.dispatchEvent(new Event('pagehide'));
    document.dispatchEvent(new Event('visibilitychange'));
  });
  assert.equal(await suite.page.evaluate(() => location.hash), friendLink);
  assert.deepEqual(await onDevice(), own);
  // The same link opened again still offers them.
  await reopen(pageUrl + friendLink);
  assert.equal(await offerShown(), true);
  assert.deepEqual(await onDevice(), own);

  await suite.page.click('#back-to-entries');
  await suite.page.waitForFunction((fragment) => location.hash === fragment, { timeout: 10000 }, ownFragment);
  assert.deepEqual(await inFields(), own);
  assert.deepEqual(await onDevice(), own);
  assert.equal(await offerShown(), false);
  await reopen(pageUrl);
  assert.deepEqual(await inFields(), own);
  assert.equal(await offerShown(), false);
});

// Typing instead makes the fields the player's own, also where the keys leave the
// entries as the link had them: [where, the keys, the fields then].
const typedOver = [
  ['a field', '#forts', ['7'], { ...friend, entries: ['250000', '27', '3', '4', '5', '6'] }],
  ['the name, typed and taken back', '#name', ['x', 'Backspace'], friend],
];
for (const [where, selector, keys, expected] of typedOver) {
  test(`link: typing in ${where} over a link's entries puts them on this device and ends the offer`, async () => {
    await suite.page.evaluate(keepOnDevice, own);
    await reopen(pageUrl + friendLink);
    assert.equal(await offerShown(), true);
    await suite.page.focus(selector);
    for (const key of keys) {
      if (key === 'Backspace') await suite.page.keyboard.press(key);
      else await suite.page.keyboard.type(key);
    }
    assert.equal(await offerShown(), false);
    // The entries are this device's from the first key on; the name, only once the page
    // has heard the last key.
    await suite.page.waitForFunction((name, entries) => (localStorage.getItem('mage-power-name') ?? '') === name &&
      localStorage.getItem('mage-power-entries') === entries, { timeout: 10000 }, expected.name, JSON.stringify(expected.entries));
    assert.deepEqual(await inFields(), expected);
    assert.deepEqual(await onDevice(), expected);
  });
}

// Where nothing is offered: [case, what this device holds, the address, the fields].
const notOffered = [
  ['a link equal to the entries on this device', own, ownFragment, own],
  ['a link of a list, naming no field', own, '#list=abc', own],
  ['a link of unknown names', own, '#colour=red', own],
  ['a link, nothing on this device', null, friendLink, friend],
];
for (const [name, before, fragment, expected] of notOffered) {
  test(`link: nothing offered for ${name}`, async () => {
    await suite.page.evaluate(keepOnDevice, before);
    await reopen(pageUrl + fragment);
    assert.deepEqual(await inFields(), expected);
    assert.equal(await offerShown(), false);
    await suite.page.waitForFunction((entries) => localStorage.getItem('mage-power-entries') === entries,
      { timeout: 10000 }, JSON.stringify(expected.entries));
  });
}

test('link: an address pasted over entries just typed offers them back, also after another link', async () => {
  await suite.page.evaluate(keepOnDevice, own);
  await reopen(pageUrl);
  // Typed and the address pasted at once, before the page would have kept the keys.
  await suite.page.evaluate(() => {
    const forts = document.getElementById('forts');
    forts.value = '99';
    forts.dispatchEvent(new Event('input'));
    location.hash = '#gamepower=5&forts=2&spell=3';
  });
  const typed = { ...own, entries: ['11', '99', '13', '14', '15', '16'] };
  await suite.page.waitForFunction(() => document.getElementById('spell').value === '3', { timeout: 10000 });
  assert.equal(await offerShown(), true);
  assert.deepEqual(await onDevice(), typed);
  await suite.page.evaluate(() => { location.hash = '#name=Other&gamepower=9'; });
  await suite.page.waitForFunction(() => document.getElementById('name').value === 'Other', { timeout: 10000 });
  assert.equal(await offerShown(), true);
  assert.deepEqual(await onDevice(), typed);

  await suite.page.click('#back-to-entries');
  await suite.page.waitForFunction(() => location.hash.startsWith('#name=Mine&gamepower=11&forts=99'), { timeout: 10000 });
  assert.deepEqual(await inFields(), typed);
  assert.equal(await offerShown(), false);
});

// The mage's name in the address: [case, the address's name, the field's name].
const names = [
  ['a name', 'Gandalf%20the%20Grey', 'Gandalf the Grey'],
  ['a name of markup', encodeURIComponent(markup), markup],
  ['a name longer than the field takes', 'n'.repeat(5000), 'n'.repeat(100)],
];
for (const [name, given, expected] of names) {
  test(`link: ${name} fills the name, as text`, async () => {
    await reopen(`${pageUrl}#forts=3&name=${given}`);
    assert.deepEqual(await inFields(), { name: expected, entries: ['', '3', '', '', '', ''] });
    assert.deepEqual(await suite.page.evaluate(() => [window.hostile === undefined, document.querySelectorAll('img').length]),
      [true, 0]);
  });
}

test('link: a name typed leads the address', async () => {
  await reopen(`${pageUrl}#gamepower=100000&forts=1&ally=1&barrier=1&acres=1&spell=1`);
  await suite.page.click('#name', { clickCount: 3 });
  await suite.page.keyboard.press('Backspace');
  await suite.page.keyboard.type('Ann & Bo');
  await suite.page.waitForFunction(() => location.hash === '#name=Ann+%26+Bo&gamepower=100000&forts=1&ally=1&barrier=1&acres=1&spell=1',
    { timeout: 10000 });
  await suite.page.waitForFunction(() => localStorage.getItem('mage-power-name') === 'Ann & Bo', { timeout: 10000 });
});
