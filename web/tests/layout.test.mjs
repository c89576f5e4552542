// For every player: phones, a tablet and a desktop screen, light and dark, with nothing
// cut off and no sideways scrolling, also on the narrowest phone with large text; the results in sight beside every field on a phone,
// also with the on-screen keyboard up; nothing moving when a field is retyped; the
// keyboard alone; and no violations that axe-core finds, contrast included, in either
// colour scheme. Screenshots of each size go to the test's artefacts.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import {
  artifacts, engine, fillFields, launchBrowser, listShown, openConsole, openPage, pageDir, pageUrl, setStoredList,
  waitForScreen, withKeptList,
} from './browser.mjs';
import { plainFigure } from './player.mjs';

const axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const fieldIds = ['gamepower', 'forts', 'ally', 'barrier', 'acres', 'spell'];
const phone = { isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
const sizes = [
  ['small-phone', { width: 320, height: 568, ...phone }],
  ['phone', { width: 375, height: 667, ...phone }],
  ['tablet', { width: 768, height: 1024, ...phone }],
  ['desktop', { width: 1366, height: 768 }],
];
const schemes = ['light', 'dark'];
// The page with the entries it starts with, not those last typed in this browser.
const defaultsUrl = `${pageUrl}#gamepower=100000&forts=1&ally=1&barrier=1&acres=1&spell=1`;
// A link opened over the page's entries: they are offered back, above the fields.
async function openLinkOver(page, fragment = '#gamepower=100000&forts=1&ally=1&barrier=1&acres=1&spell=2') {
  await page.evaluate((link) => { window.location.hash = link; }, fragment);
  await page.waitForFunction((link) => !document.getElementById('entries-offer').hidden &&
    [...new URLSearchParams(link.slice(1))].every(([id, value]) => document.getElementById(id).value === value),
  { timeout: 10000 }, fragment);
}
// The longest figures there are, and a field that holds no number.
const widest = Array(6).fill('-2147483648');

const browsers = {};
let browser;
before(async () => {
  for (const scheme of schemes) browsers[scheme] = await launchBrowser({ colorScheme: scheme });
  browser = browsers.light;
  mkdirSync(artifacts, { recursive: true });
});
after(async () => Promise.all(Object.values(browsers).map((opened) => opened.close())));

async function fill(page, entries) {
  for (const [index, text] of entries.entries()) {
    await page.click(`#${fieldIds[index]}`, { clickCount: 3 });
    await page.keyboard.type(text);
  }
}

// What sticks out sideways or is broken up: the page's own width, then each element that
// a player must see, by its id or its text.
function cutOff() {
  const width = document.documentElement.clientWidth;
  const problems = [];
  if (document.documentElement.scrollWidth > width) {
    problems.push(`the page is ${document.documentElement.scrollWidth}px wide in ${width}px`);
  }
  const wanted = document.querySelectorAll(
    'h1, label, input, .note, #status, #figures dt, #figures output, .bar, .legend li, button, #terminal .xterm');
  for (const element of wanted) {
    if (!element.checkVisibility() || element.classList.contains('visually-hidden')) continue;
    const box = element.getBoundingClientRect();
    const name = element.id || element.textContent.trim().slice(0, 30);
    if (box.left < 0 || box.right > width) problems.push(`${name}: ${box.left} to ${box.right}`);
    // An inline box has no scrolling area of its own: Chromium gives it no scroll width,
    // Firefox that of its text, and its line box is what is checked above.
    if (element.scrollWidth > element.clientWidth + 1 && element.tagName !== 'INPUT'
        && getComputedStyle(element).display !== 'inline') {
      problems.push(`${name}: content ${element.scrollWidth}px in ${element.clientWidth}px`);
    }
  }
  // A figure broken over two lines is hard to read.
  for (const figure of document.querySelectorAll('#figures output, .legend .figure')) {
    if (figure.getClientRects().length > 1) problems.push(`${figure.textContent} is broken over lines`);
  }
  return problems;
}

function visibility() {
  const shown = (selector) => document.querySelector(selector).checkVisibility();
  return {
    fields: ['gamepower', 'forts', 'ally', 'barrier', 'acres', 'spell'].map((id) =>
      shown(`#${id}`) && shown(`label[for=${id}]`)),
    results: ['#mage-power', '#base-power', '#army-power', '#breakdown'].map(shown),
  };
}

for (const [size, viewport] of sizes) for (const scheme of schemes) {
  test(`layout: ${size}, ${viewport.width}x${viewport.height}, ${scheme}`, async () => {
    const { page, errors } = await openPage(browsers[scheme].browser, undefined, viewport);
    // The page's own background follows the scheme: light text on dark, or the reverse.
    const lightness = await page.evaluate(() => ['color', 'backgroundColor'].map((property) => {
      const [red, green, blue] = getComputedStyle(document.documentElement)[property].match(/\d+/g).map(Number);
      return (red + green + blue) / 3 / 255;
    }));
    assert.deepEqual(lightness.map((value) => value > 0.5), scheme === 'dark' ? [true, false] : [false, true]);
    await fill(page, widest);
    assert.deepEqual(await page.evaluate(cutOff), []);
    assert.deepEqual(await page.evaluate(visibility),
      { fields: Array(6).fill(true), results: Array(4).fill(true) });
    await page.screenshot({ path: join(artifacts, `${size}-${scheme}-form.png`), fullPage: true });

    await fill(page, ['100000', 'x', '1', '1', '1', '1']);
    assert.deepEqual(await page.evaluate(cutOff), []);

    await openConsole(page);
    await page.keyboard.type('1 -2147483648 -2147483648 -2147483648 -2147483648 -2147483648 -2147483648');
    await page.keyboard.press('Enter');
    await waitForScreen(page, (screen) => screen.endsWith('Enter Number Choice:') &&
      screen.includes('Army Power ='));
    assert.deepEqual(await page.evaluate(cutOff), []);
    await page.screenshot({ path: join(artifacts, `${size}-${scheme}-console.png`), fullPage: true });
    assert.deepEqual(errors, []);
    await page.close();
  });
}

// The browser's frame around the page and an installed page's splash screen take the
// page's own background: the theme-color whose media query the scheme matches, and the
// manifest's colours, which are the light scheme's (a manifest holds only one).
for (const scheme of schemes) {
  test(`colours: the theme-color and the manifest are the page's background, ${scheme}`, async () => {
    const manifest = JSON.parse(readFileSync(join(pageDir, 'manifest.webmanifest'), 'utf8'));
    const { page } = await openPage(browsers[scheme].browser);
    const seen = await page.evaluate((manifestColours) => {
      const computed = (colour) => {
        const probe = document.createElement('i');
        probe.style.color = colour;
        document.body.append(probe);
        const value = getComputedStyle(probe).color;
        probe.remove();
        return value;
      };
      return {
        page: getComputedStyle(document.documentElement).backgroundColor,
        theme: [...document.querySelectorAll('meta[name=theme-color]')]
          .filter((meta) => matchMedia(meta.media).matches).map((meta) => computed(meta.content)),
        manifest: manifestColours.map(computed),
      };
    }, [manifest.theme_color, manifest.background_color]);
    assert.deepEqual(seen.theme, [seen.page]);
    if (scheme === 'light') assert.deepEqual(seen.manifest, [seen.page, seen.page]);
    await page.close();
  });
}

test('keyboard: Tab goes through the offer of the last entries and the fields in order to the console, Enter moves on and opens it', async () => {
  const { page } = await openPage(browser.browser, defaultsUrl);
  await openLinkOver(page);
  const focused = () => page.evaluate(() => document.activeElement.id);
  const order = [];
  for (let i = 0; i < 13; ++i) {
    await page.keyboard.press('Tab');
    order.push(await focused());
  }
  // The list is empty: nothing of it to reach but the way to bring a table in.
  assert.deepEqual(order, ['back-to-entries', 'name', ...fieldIds, 'keep', 'copy-results', 'share-link',
    'import-table', 'open-console']);
  // A phone's number keypad, with a minus sign where it has one (not on an iPhone, where
  // the page keeps the full keyboard), and its Enter key saying that it moves on.
  // The attribute, not the property: WebKitGTK has no enterKeyHint property.
  assert.deepEqual(await page.$$eval('#calculator input:not(#name)', (inputs) => inputs.map((input) =>
    `${input.inputMode} ${input.getAttribute('enterkeyhint')}`)), [...Array(5).fill('numeric next'), 'numeric done']);

  await page.click('#gamepower', { clickCount: 3 });
  await page.keyboard.type('5');
  await page.keyboard.press('Enter');
  assert.equal(await focused(), 'forts');
  assert.equal(await page.$eval('#mage-power', (output) => output.textContent), '5');

  await page.focus('#open-console');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#terminal .xterm');
  await page.waitForFunction(() => document.getElementById('terminal').contains(document.activeElement));
  await page.close();
});

for (const scheme of schemes) {
test(`accessibility: axe-core finds no violations, ${scheme}, with results, partly read, out of date, a list of mages, and with the console`, async () => {
  const { page } = await openPage(browsers[scheme].browser);
  const violations = async () => {
    await page.addScriptTag({ path: axeScript });
    const found = await page.evaluate(async () => (await window.axe.run()).violations);
    return found.map(({ id, nodes }) => `${id}: ${nodes.map((node) => node.target).join(', ')}`);
  };
  assert.deepEqual(await violations(), []);
  // A list of fifty mages, one read in part, sorted by name, one marked as the player's
  // with the others' distances from it, one opened to its readings and their chart, the
  // bars open, a row removed with Undo in its place, Clear list asking, and on a phone a
  // row opened to its counts.
  await withKeptList(page, [
    { name: 'Rival 1', readings: [
      { kept: '2026-12-07T18:00:00.000Z', entries: ['250000', '3', '2', '4', '1200', '7'] },
      { kept: '2026-11-30T18:00:00.000Z', entries: ['-150000', '3', '2', '4', '1000', '7'] },
    ] },
    { name: 'Rival 2', entries: ['200000', '5k', '1', '1', '1', '1'] },
    { name: 'Mage 1', entries: ['150000', '1', '1', '1', '1', '1'] },
    { name: 'Gone', entries: ['1', '1', '1', '1', '1', '1'] },
    ...listed.slice(0, 46).map((mage, index) => ({ ...mage, name: `Ally ${index + 1}` })),
  ]);
  await page.click('#list-table th[data-column="name"] button');
  await page.click('#list-table tbody tr:nth-child(3) .more');
  await page.click('#list-table tr.details button[data-action="player"]');
  await page.click('#list-table [data-action="readings"]');
  await page.click('#list-picture summary');
  await page.click('#list-table tbody tr:first-child .row-actions .remove');
  await page.click('#clear-list');
  assert.deepEqual(await violations(), []);
  await page.click('#clear-no');
  await page.setViewport({ width: 375, height: 667, ...phone });
  await page.click('#list-table tbody .more');
  assert.deepEqual(await violations(), []);
  await page.setViewport({ width: 1024, height: 900 });
  // The other tests see an empty list and no mage marked, as a player's first visit.
  await setStoredList(page, null);
  await page.evaluate(() => localStorage.removeItem('mage-power-player'));
  await fill(page, ['100000', '5k', '1', '1', '1', '1']);
  assert.deepEqual(await violations(), []);
  await fill(page, ['100000', '', '1', '1', '1', '1']);
  assert.deepEqual(await violations(), []);
  await openConsole(page);
  assert.deepEqual(await violations(), []);
  await page.close();
});
}

// Whether the three figures, the focused element (unless `withFocus` is false) and the
// others named are all in sight, not covered by anything: what is wrong, by name.
function outOfSight(others = [], withFocus = true) {
  const problems = [];
  const wanted = [...document.querySelectorAll('#figures output'), ...withFocus ? [document.activeElement] : [],
    ...others.map((selector) => document.querySelector(selector))];
  for (const element of wanted) {
    const box = element.getBoundingClientRect();
    // A field's edge may fall a fraction of a pixel past the screen's.
    if (box.top < -0.5 || box.bottom > innerHeight + 0.5 || box.left < 0 || box.right > innerWidth) {
      problems.push(`${element.id || element.className}: ${box.top} to ${box.bottom} of ${innerHeight}`);
      continue;
    }
    // What is on top at the element's two ends.
    for (const x of [box.left + 2, box.right - 2]) {
      const top = document.elementFromPoint(x, (box.top + box.bottom) / 2);
      if (!element.contains(top)) problems.push(`${element.id || element.className} is covered by ${top?.id || top?.tagName}`);
    }
  }
  return problems;
}

// A keyboard up on a 375x667 phone leaves the top 60% of the screen.
const phones = [
  ['small-phone', { width: 320, height: 568, ...phone }],
  ['phone', { width: 375, height: 667, ...phone }],
  ['phone with the keyboard up', { width: 375, height: 400, ...phone }],
];
for (const [size, viewport] of phones) {
  test(`layout: ${size}, ${viewport.width}x${viewport.height}, the results in sight beside each field`, async () => {
    const { page } = await openPage(browser.browser, undefined, viewport);
    await fill(page, widest);
    await page.evaluate(() => window.scrollTo(0, 0));
    // The field's note too, where it says what was read.
    for (const id of [...fieldIds, ...fieldIds.slice().reverse()]) {
      await page.focus(`#${id}`);
      assert.deepEqual(await page.evaluate(outOfSight, [`#${id}-note`]), [], id);
    }
    // As a player goes: Enter from field to field.
    await page.focus('#gamepower');
    for (const id of fieldIds.slice(1)) {
      await page.keyboard.press('Enter');
      assert.deepEqual(await page.evaluate(outOfSight, [`#${id}-note`]), [], id);
    }
    await page.close();
  });

  test(`layout: ${size}, ${viewport.width}x${viewport.height}, the console and its End of input key in sight below the results`, async () => {
    const { page } = await openPage(browser.browser, undefined, viewport);
    await openConsole(page);
    // As a player brings the terminal into view: its top just below the bar of figures.
    await page.evaluate(() => document.getElementById('terminal').scrollIntoView());
    assert.deepEqual(await page.evaluate(outOfSight, ['#terminal .xterm', '#end-of-input']), []);
    await page.close();
  });
}

// Where the fields, the results and what follows them are, to the pixel: on the page,
// or on the screen for the bar that a phone's screen keeps in place.
// `aboveTheList` leaves out the console's button, which moves as the list grows.
function places(aboveTheList = false) {
  const fixed = getComputedStyle(document.getElementById('summary')).position === 'fixed';
  const selectors = `input:not([type=file]), .note, #figures div, #breakdown, .actions${aboveTheList ? '' : ', #open-console'}`;
  return [...document.querySelectorAll(selectors)]
    .map((element) => {
      const box = element.getBoundingClientRect();
      const top = box.top + (fixed && element.closest('#summary') ? 0 : scrollY);
      return [element.id || element.className, box.left, top, box.width, box.height];
    });
}

// Text typed after a field's entry that is not part of the number, up to the longest
// note there is: [field, text, whether the note is in sight whole on every screen]. The
// figures stay the same.
const longNotes = [
  ['forts', ',000,000', true],
  ['gamepower', ` ${'W'.repeat(25)}`, false],
  ['acres', 'x'.repeat(25), false],
  ['spell', ` ${'\u{1f600}'.repeat(25)}`, false],
];

// The places alike to a hundredth of a pixel: where fractional positions are added up,
// as with the scroll offset, Firefox's sums differ in their last digits.
function assertSamePlaces(actual, expected, message) {
  const alike = actual.length === expected.length && actual.every(([name, ...numbers], row) =>
    name === expected[row][0] && numbers.every((number, column) =>
      Math.abs(number - expected[row][column + 1]) < 0.01));
  if (!alike) assert.deepEqual(actual, expected, message);
}

for (const [size, viewport] of sizes) {
  test(`layout: ${size}, nothing moves when a field is emptied, holds no number or is read in part`, async () => {
    const { page } = await openPage(browser.browser, undefined, viewport);
    await fill(page, ['100000', '1', '1', '1', '1', '1']);
    const before = await page.evaluate(places);
    for (const [index, text] of ['', '-', 'x'].entries()) {
      const id = fieldIds[index * 2 + 1];
      // Not under the bar of figures that a phone's screen keeps at its top.
      await page.evaluate(() => window.scrollTo(0, 0));
      await page.click(`#${id}`, { clickCount: 3 });
      await page.keyboard.press('Backspace');
      if (text !== '') await page.keyboard.type(text);
      assertSamePlaces(await page.evaluate(places), before, `${id} holding ${JSON.stringify(text)}`);
      // The last results stay in sight, marked out of date.
      assert.deepEqual(await page.$$eval('#figures output', (outputs) => outputs.map((output) =>
        output.checkVisibility({ visibilityProperty: true }) && output.textContent)).then((shown) => shown.map(plainFigure)),
      ['100000', '35320', '64680']);
      assert.equal(await page.$eval('#summary', (summary) => summary.classList.contains('stale')), true);
      await page.keyboard.press('Backspace');
      await page.keyboard.type('1');
    }
    // Nor while a note grows, a character at a time, to the longest it gets: on a phone
    // it is wider than the screen.
    for (const [id, text, whole] of longNotes) {
      await page.evaluate(() => window.scrollTo(0, 0));
      await page.click(`#${id}`);
      await page.keyboard.press('End');
      for (const [typed, character] of Array.from(text).entries()) {
        await page.keyboard.type(character);
        assertSamePlaces(await page.evaluate(places), before, `${id} after ${typed + 1} of ${JSON.stringify(text)}`);
      }
      // A number written in groups is offered as digits, by a button ahead of the words:
      // on the narrowest phones the note is then cut in its second line, and the button
      // stays wholly in sight. Otherwise such a note is whole.
      const note = await page.$eval(`#${id}-note`, (shown) => {
        const box = shown.getBoundingClientRect();
        const button = shown.querySelector('.use')?.getBoundingClientRect();
        return {
          text: shown.textContent,
          whole: shown.scrollHeight <= shown.clientHeight,
          buttonInSight: button === undefined ? null
            : button.top >= box.top && button.bottom <= box.bottom && button.right <= box.right,
        };
      });
      assert.match(note.text, /^(Use \d+ )?read as (1|100000); /);
      if (whole) assert.equal(note.buttonInSight ?? note.whole, true, note.text);
      await page.click(`#${id}`, { clickCount: 3 });
      await page.keyboard.type(id === 'gamepower' ? '100000' : '1');
    }
    await page.close();
  });
}

// Large text: with the browser's default font size doubled, the page grows with it, and
// still fits a phone's width with the results beside every field. Not in WebKit: the
// default font size is set in Chromium's profile and in Firefox's preferences; no
// setting was found that does so in the MiniBrowser that WebKit's WebDriver starts.
test('layout: large text, 375x667 and 375x400, grows the page and keeps the results in sight',
  { skip: engine === 'webkit' && 'no way found to set the default font size in the MiniBrowser' }, async () => {
    const large = await launchBrowser({ fontSize: 32 });
    try {
      for (const viewport of [{ width: 375, height: 667, ...phone }, { width: 375, height: 400, ...phone }]) {
        const { page, errors } = await openPage(large.browser, undefined, viewport);
        await fill(page, widest);
        assert.deepEqual(await page.evaluate(() => ['html', 'h1', 'input', '#figures dt'].map((selector) =>
          parseFloat(getComputedStyle(document.querySelector(selector)).fontSize))), [32, 56, 32, 24]);
        assert.deepEqual(await page.evaluate(cutOff), []);
        // Each result's name on one line, too.
        assert.deepEqual(await page.$$eval('#figures dt', (names) => names.map((name) => {
          const range = document.createRange();
          range.selectNodeContents(name);
          return range.getClientRects().length;
        })), [1, 1, 1]);
        for (const id of fieldIds) {
          await page.focus(`#${id}`);
          assert.deepEqual(await page.evaluate(outOfSight), [], `${viewport.height}: ${id}`);
        }
        await page.screenshot({ path: join(artifacts, `large-text-${viewport.height}.png`) });
        assert.deepEqual(errors, []);
        await page.close();
      }
    } finally {
      await large.close();
    }
  });

// Narrow screens and large text. The entries of this link give the widest figures there
// are, starred as read in part, and two parts below zero, whose remarks in the legend
// come and go as the entries change: [width, height, the default font size].
const wrapEdgeUrl = `${pageUrl}#gamepower=-2147483648&forts=1x&ally=-214748&barrier=1&acres=1&spell=1`;
const narrowScreens = [
  [320, 568, 16],
  [375, 667, 16],
  [320, 568, 24],
  [320, 568, 32],
];
// Large text is the browser's default font size: a root font size set by the page would
// leave the media queries, which count in the default size, as they are, and so would not
// show the layout that a player with large text gets.
const largeTextSkip = (fontSize) => fontSize !== 16 && engine === 'webkit' &&
  'no way found to set the default font size in the MiniBrowser';

// Whether each text of the bar of figures is whole, on one line, inside the bar (which
// cuts off what sticks out of it) and apart from the others on its line: what is wrong.
function barProblems() {
  const summary = document.getElementById('summary').getBoundingClientRect();
  const boxes = [];
  // An output's own boxes hold its star, which a range over its text leaves out.
  for (const output of document.querySelectorAll('#figures output')) boxes.push([output.id, output.getClientRects()]);
  for (const name of document.querySelectorAll('#figures dt')) {
    const range = document.createRange();
    range.selectNodeContents(name);
    boxes.push([name.textContent, range.getClientRects()]);
  }
  const problems = [];
  for (const [name, rects] of boxes) {
    if (rects.length !== 1) problems.push(`${name} is on ${rects.length} lines`);
  }
  const single = boxes.filter(([, rects]) => rects.length === 1).map(([name, [rect]]) => [name, rect]);
  for (const [name, box] of single) {
    if (box.left < summary.left || box.right > summary.right || box.top < summary.top || box.bottom > summary.bottom) {
      problems.push(`${name} at ${box.left},${box.top} to ${box.right},${box.bottom}, the bar ${summary.right},${summary.bottom}`);
    }
  }
  // Side by side on a line, two texts keep a quarter of the figures' letter size apart.
  const apart = parseFloat(getComputedStyle(document.querySelector('#figures dd')).fontSize) / 4;
  for (const [index, [name, box]] of single.entries()) {
    for (const [other, next] of single.slice(index + 1)) {
      const sameLine = Math.min(box.bottom, next.bottom) - Math.max(box.top, next.top) > 1;
      const gap = Math.max(next.left - box.right, box.left - next.right);
      if (sameLine && gap < apart) problems.push(`${name} and ${other} are ${gap}px apart`);
    }
  }
  return problems;
}

for (const [width, height, fontSize] of narrowScreens) for (const scheme of schemes) {
  test(`layout: ${width}x${height}, ${fontSize}px text, ${scheme}, the widest figures whole and apart, the legend keeping its height`,
    { skip: largeTextSkip(fontSize) }, async () => {
      const large = fontSize === 16 ? null : await launchBrowser({ colorScheme: scheme, fontSize });
      try {
        const { page, errors } = await openPage((large ?? browsers[scheme]).browser, defaultsUrl,
          { width, height, ...phone });
        assert.equal(await page.evaluate(() => parseFloat(getComputedStyle(document.documentElement).fontSize)), fontSize);
        // The offer of the last entries in place, as it stays over the next link.
        await openLinkOver(page);
        const before = await page.evaluate(places);
        await page.evaluate((url) => { window.location.href = url; }, wrapEdgeUrl);
        await page.waitForFunction(() => /^[-\u2212]28\D?968$/.test(document.getElementById('army-power').textContent));
        // Starred, with two parts below zero.
        assert.equal(await page.$eval('#summary', (summary) => summary.className), 'partly-read');
        assert.equal(await page.$$eval('.legend .remark', (remarks) => remarks.length), 2);
        assert.deepEqual(await page.evaluate(barProblems), []);
        assert.deepEqual(await page.evaluate(cutOff), []);
        assertSamePlaces(await page.evaluate(places), before, 'after the remarks came');
        await page.screenshot({ path: join(artifacts, `narrow-${width}-${fontSize}px-${scheme}.png`), fullPage: true });
        assert.deepEqual(errors, []);
        await page.close();
      } finally {
        await large?.close();
      }
    });
}

// A phone's screen with the keyboard up, 320 wide: Tab from the top of the page into each
// field in turn brings the field with its note wholly into sight, below the figures.
for (const fontSize of [16, 32]) {
  test(`layout: 320x400, ${fontSize}px text, Tab into each field brings its note into sight`,
    { skip: largeTextSkip(fontSize) }, async () => {
      const large = fontSize === 16 ? null : await launchBrowser({ fontSize });
      try {
        const { page } = await openPage((large ?? browser).browser, defaultsUrl, { width: 320, height: 400, ...phone });
        // With the offer of the last entries above the fields, its button the first stop.
        await openLinkOver(page, new URL(wrapEdgeUrl).hash);
        await page.keyboard.press('Tab');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'back-to-entries');
        await page.keyboard.press('Tab');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'name');
        for (const id of fieldIds) {
          await page.keyboard.press('Tab');
          assert.equal(await page.evaluate(() => document.activeElement.id), id);
          // A browser may scroll for the focus a frame or more after the key: wait for the
          // note to be in sight, then say what is not if it never comes.
          const inSight = `(${outOfSight})(${JSON.stringify([`#${id}-note`])}).length === 0`;
          await page.waitForFunction(inSight, { timeout: 10000 }).catch(() => {});
          assert.deepEqual(await page.evaluate(outOfSight, [`#${id}-note`]), [], id);
        }
        await page.close();
      } finally {
        await large?.close();
      }
    });
}

// What a press did, said where the player is looking on a phone: what Keep did beside
// Keep, with the keyboard up too; the answer to a paste brought into view. Each is
// checked as a box wholly inside the visible screen, not covered by anything.

// Waits for `outOfSight` to find nothing, as a browser may scroll a frame or more after
// a press, then says what is out of sight if it never comes.
async function inSightSoon(page, others, withFocus = true) {
  const inSight = `(${outOfSight})(${JSON.stringify(others)}, ${withFocus}).length === 0`;
  await page.waitForFunction(inSight, { timeout: 10000 }).catch(() => {});
  return page.evaluate(outOfSight, others, withFocus);
}
const said = (page, id, text) => page.waitForFunction((shownId, expected) =>
  new RegExp(expected).test(document.getElementById(shownId).textContent), { timeout: 10000 }, id, text.source);

// The phones, and each with the keyboard up (the top 60% of the screen left).
const phonesAndKeyboards = [[375, 667], [375, 400], [320, 568], [320, 340]];
// [name, entries, what Keep says]: a short line, one cut at its second line, a refusal.
const keeps = [
  ['Rival', ['250000', '3', '2', '4', '1200', '7'], /^Kept Rival\.$/],
  ['W'.repeat(100), ['250000', '3', '2', '4', '1200', '7'], /^Kept W{100}\.$/],
  ['Rival', ['250000', 'x', '2', '', '1200', '7'], /^Nothing kept: no number in Forts, Barriers\.$/],
];
for (const [width, height] of phonesAndKeyboards) {
  test(`layout: ${width}x${height}, what Keep did is in sight beside it, over neither figure, and nothing moves`,
    async () => {
      const { page } = await openPage(browser.browser, defaultsUrl, { width, height, ...phone });
      try {
        await listShown(page);
        for (const [name, entries, line] of keeps) {
          // As a player goes: the last field, then Keep in the bar.
          await page.click('#spell');
          await fillFields(page, { name, entries });
          await page.waitForFunction((six) => document.getElementById('spell').value === six[5],
            { timeout: 10000 }, entries);
          const before = await page.evaluate(places, true);
          await page.click('#keep');
          await said(page, 'kept-state', line);
          assert.deepEqual(await inSightSoon(page, ['#kept-state', '#keep']), [], name.slice(0, 10));
          assertSamePlaces(await page.evaluate(places, true), before, name.slice(0, 10));
          assert.equal(await page.$eval('#kept-state', (state) => state.getAttribute('role')), 'status');
        }
      } finally {
        await page.evaluate(() => localStorage.clear());
        await page.close();
      }
    });
}

// Rows pasted on the form, one that cannot be read.
const pastedRows = 'Ada\t100000\t1\t1\t1\t1\t1\nBrann\t200000\t2\t1\t1\t1\t1\nCato\tx\t1\t1\t1\t1\t1\n';
const pasteOnForts = (page, text) => page.evaluate((pasted) => {
  const data = new DataTransfer();
  data.setData('text/plain', pasted);
  // Firefox leaves a made-up event's clipboardData empty: the data is set on the event.
  const event = new ClipboardEvent('paste', { bubbles: true, cancelable: true });
  Object.defineProperty(event, 'clipboardData', { value: data });
  document.getElementById('forts').dispatchEvent(event);
}, text);
for (const [width, height] of [[375, 667], [320, 568]]) {
  test(`layout: ${width}x${height}, the answer to a paste on the form comes into view, and stays put in view`,
    async () => {
      const { page } = await openPage(browser.browser, defaultsUrl, { width, height, ...phone });
      try {
        await listShown(page);
        await page.click('#forts');
        await pasteOnForts(page, pastedRows);
        await said(page, 'tables-state', /^Imported from the pasted lines: 2 added, 0 updated, 1 row not read/);
        assert.deepEqual(await inSightSoon(page, ['#tables-state', '#import-problems'], false), []);
        // In sight already, the page does not jump for the next answer.
        await page.evaluate(() => document.getElementById('tables-state').scrollIntoView({ block: 'center' }));
        const scrolled = await page.evaluate(() => scrollY);
        await pasteOnForts(page, pastedRows);
        await said(page, 'tables-state', /^Imported from the pasted lines: 0 added, 0 updated, 1 row not read/);
        assert.equal(await page.evaluate(() => scrollY), scrolled);
      } finally {
        await page.evaluate(() => localStorage.clear());
        await page.close();
      }
    });
}

// What Keep did in the bar of a phone, in both schemes, contrast included.
for (const scheme of schemes) {
  test(`accessibility: axe-core finds no violations, ${scheme}, 375x667, with what Keep did in the bar`, async () => {
    const { page } = await openPage(browsers[scheme].browser, pageUrl, { width: 375, height: 667, ...phone });
    try {
      await fillFields(page, { name: 'Rival', entries: ['250000', '3', '2', '4', '1200', '7'] });
      await page.click('#keep');
      await said(page, 'kept-state', /^Kept Rival\.$/);
      await page.addScriptTag({ path: axeScript });
      const found = await page.evaluate(async () => (await window.axe.run()).violations);
      assert.deepEqual(found.map(({ id, nodes }) => `${id}: ${nodes.map((node) => node.target).join(', ')}`), []);
    } finally {
      await page.evaluate(() => localStorage.clear());
      await page.close();
    }
  });
}

// The list on a phone and on a desktop: sixty mages (two pages), net powers up to 40
// million, one at the largest there is, one whose army is ten digits below zero (both on
// the first page, sorted by army), a long name of several words and one of a single word
// that no cell holds.
const longName = 'Seraphine Quickfoot of the Western Marches, Keeper of the Seventh Gate';
const oneWord = 'W'.repeat(60);
const listed = Array.from({ length: 60 }, (_, index) => ({
  name: { 30: longName, 35: oneWord }[index] ?? `Rival ${index + 1}`,
  entries: [{ 0: '2147483647', 1: '-2000000000' }[index] ?? String(40000000 - 654321 * index),
    String(3 + index % 7), String(index % 4), String(2 + index % 5), index === 0 ? '2147483' : String(1200 + 37 * index),
    String(5 + index % 9)],
}));

// What in the list is out of reach or hard to read: a button under 44x44 CSS pixels or
// not wholly on the screen's width, the list's box scrolling sideways, a figure broken
// over lines or sticking out of its cell, a name broken inside a word.
function listProblems() {
  const problems = [];
  const width = document.documentElement.clientWidth;
  const box = document.querySelector('.list-box');
  if (box.scrollWidth > box.clientWidth) problems.push(`the list is ${box.scrollWidth}px wide in ${box.clientWidth}px`);
  if (document.documentElement.scrollWidth > width) problems.push(`the page is ${document.documentElement.scrollWidth}px wide`);
  for (const button of document.querySelectorAll('#list button')) {
    if (!button.checkVisibility()) continue;
    const shown = button.getBoundingClientRect();
    const name = button.textContent.slice(0, 20);
    if (shown.width < 44 || shown.height < 44) problems.push(`${name}: ${shown.width}x${shown.height}`);
    if (shown.left < 0 || shown.right > width) problems.push(`${name}: ${shown.left} to ${shown.right} of ${width}`);
  }
  const textOf = (element) => {
    const range = document.createRange();
    range.selectNodeContents(element);
    return range;
  };
  // A figure's cell may say under the figure its change since the reading before and how
  // far it is from the player's ("+1,234", then "vs you"): the figure, the change and the
  // distance are each on one line, and nothing of them sticks out of the cell.
  const ownText = (element) => textOf([...element.childNodes].find((node) => node.nodeType === Node.TEXT_NODE));
  for (const place of document.querySelectorAll('#list-table td.number, #list-table .count-shown, #list-place')) {
    if (!place.checkVisibility()) continue;
    const cell = place.getBoundingClientRect();
    const figure = place.querySelector('.figure-value') ?? place;
    const parts = [textOf(figure), ...[...place.querySelectorAll('.change, .difference')].map(ownText),
      ...[...place.querySelectorAll('.against')].map(textOf)];
    for (const text of parts) {
      const said = text.toString();
      const shown = text.getBoundingClientRect();
      if (text.getClientRects().length > 1) problems.push(`${said} is broken over lines`);
      if (shown.left < cell.left - 0.5 || shown.right > cell.right + 0.5) {
        problems.push(`${said}: ${shown.left} to ${shown.right} in its cell's ${cell.left} to ${cell.right}`);
      }
    }
  }
  for (const name of document.querySelectorAll('#list-table tbody th .name-text')) {
    let at = 0;
    for (const word of name.textContent.split(' ')) {
      const range = document.createRange();
      range.setStart(name.firstChild, at);
      range.setEnd(name.firstChild, at + word.length);
      // A word cut by an ellipsis may be drawn in two pieces, on one line.
      const lines = new Set([...range.getClientRects()].filter((box) => box.width > 0).map((box) => Math.round(box.top)));
      if (lines.size > 1) problems.push(`${word} is broken over lines`);
      at += word.length + 1;
    }
  }
  return problems;
}

const listScreens = [
  ['phone', { width: 375, height: 667, ...phone }],
  ['small phone', { width: 320, height: 568, ...phone }],
  ['desktop', { width: 1280, height: 800 }],
];
for (const [size, viewport] of listScreens) {
  test(`layout: ${size}, ${viewport.width}x${viewport.height}, every button of a list of 60 mages in reach, figures whole, names broken between words`,
    async () => {
      const { page, errors } = await openPage(browser.browser, defaultsUrl, viewport);
      try {
        await withKeptList(page, listed, defaultsUrl);
        // The figures in groups of three, the longest too: the largest net power, and an
        // army ten digits below zero.
        const longest = await page.$$eval('#list-table tbody tr', (rows) => [
          rows.map((row) => row.cells[1].textContent).find((text) => text.replace(/\D/g, '') === '2147483647'),
          rows[0].cells[3].textContent]);
        assert.ok(longest.every((figure) => /^[-\u2212]?\d{1,3}(\D\d{3}){3}$/.test(figure)), longest.join(' '));
        assert.ok(Number(plainFigure(longest[1])) < -999999999, longest[1]);
        // The whole name to a pointer's hover and to a screen reader.
        assert.deepEqual(await page.$$eval('#list-table tbody th button', (buttons) => buttons
          .filter((button) => button.textContent.startsWith('W')).map((button) => [button.textContent, button.title])),
        [[oneWord, `Open ${oneWord} in the fields`]]);
        assert.deepEqual(await page.evaluate(listProblems), []);
        // Measured against a mage marked as the player's: every distance whole too.
        await page.click('#list-table tbody tr:nth-child(3) .more');
        await page.click('#list-table tr.details button[data-action="player"]');
        await page.click('#list-table tbody tr:nth-child(3) .more');
        assert.ok(await page.$$eval('#list-table .difference', (lines) => lines.length > 50));
        assert.deepEqual(await page.evaluate(listProblems), []);
        // With a row open to its counts, a row removed, Clear list asking.
        if (viewport.width < 640) await page.click('#list-table tbody tr:nth-child(2) .more');
        await page.click('#list-table tbody tr:nth-child(4) .remove');
        await page.click('#clear-list');
        assert.deepEqual(await page.evaluate(listProblems), []);
        // A Remove on each row of the page, wholly on the screen.
        assert.deepEqual(await page.$$eval('#list-table tbody tr:not(.details, .removed)', (rows) => rows.filter((row) => {
          const shown = row.querySelector('.remove').getBoundingClientRect();
          return !row.querySelector('.remove').checkVisibility() || shown.left < 0
            || shown.right > document.documentElement.clientWidth;
        }).map((row) => row.cells[0].textContent)), []);
        await page.screenshot({ path: join(artifacts, `list-${viewport.width}.png`), fullPage: true });
        assert.deepEqual(errors, []);
      } finally {
        await page.evaluate(() => localStorage.clear());
        await page.close();
      }
    });
}

// Remove on a phone: the row gives way to a line with Undo, under the finger that
// pressed, and the rows below stay put; Undo puts the row back with the focus on its name.
for (const [width, height] of [[375, 667], [320, 568]]) {
  test(`layout: ${width}x${height}, Remove is one tap, leaves Undo where the row was and moves nothing`, async () => {
    const { page } = await openPage(browser.browser, defaultsUrl, { width, height, ...phone });
    try {
      await withKeptList(page, listed.slice(0, 20), defaultsUrl);
      const row = '#list-table tbody tr:nth-child(8)';
      // Where a click in WebKit's driver brings it: in the middle of the screen.
      await page.evaluate((selector) => document.querySelector(`${selector} .remove`).scrollIntoView({ block: 'center' }), row);
      await page.framesDrawn();
      const where = () => page.evaluate((selector) => {
        const pressed = document.querySelector(selector);
        return { scrollY, top: pressed.getBoundingClientRect().top, height: pressed.getBoundingClientRect().height,
          next: pressed.nextElementSibling.getBoundingClientRect().top, name: pressed.querySelector('th')?.textContent };
      }, row);
      const before = await where();
      await page.click(`${row} .remove`);
      const after = await where();
      assert.equal(after.scrollY, before.scrollY);
      assert.ok(Math.abs(after.top - before.top) < 1, `the line at ${after.top}, the row was at ${before.top}`);
      assert.ok(Math.abs(after.next - before.next) <= before.height, `the next row from ${before.next} to ${after.next}`);
      assert.equal(await page.evaluate(() => document.activeElement.closest('tr').className), 'removed');
      assert.deepEqual(await inSightSoon(page, []), []);
      await page.keyboard.press('Enter');
      assert.equal(await page.evaluate(() => document.activeElement.dataset.action), 'open');
      assert.equal(await page.evaluate(() => document.activeElement.textContent), before.name);
      const back = await where();
      assert.equal(back.scrollY, before.scrollY);
    } finally {
      await page.evaluate(() => localStorage.clear());
      await page.close();
    }
  });
}

// A shared list's link: said at the top of the page, over nothing that a player uses,
// without moving the fields, the results or the buttons below them, though the list comes
// in after the page is drawn. Its button leads to "Keep these N mages"; kept, it goes.
const sharedLink = `${pageUrl}#list=${encodeURIComponent('name,net power,forts,allies,barriers,acres,spell level\n' +
  'Ada,36961068,3,2,4,1200,7\nBrann,34851011,5,1,1,1,1\nCato,2147483647,1,1,1,1,1\n')}`;
const sharedScreens = [
  ['phone', { width: 375, height: 667, ...phone }, schemes],
  ['small phone', { width: 320, height: 568, ...phone }, ['light']],
  ['desktop', { width: 1280, height: 800 }, ['light']],
];
for (const [size, viewport, inSchemes] of sharedScreens) for (const scheme of inSchemes) {
  test(`layout: ${size}, ${scheme}, a shared list's link says so at the top without moving anything, and leads to it`,
    async () => {
      // The same visit without the link: the fields hold this device's entries in both.
      const plain = await openPage(browsers[scheme].browser, pageUrl, viewport);
      await listShown(plain.page);
      const expected = await plain.page.evaluate(places, true);
      await plain.page.close();
      const { page, errors } = await openPage(browsers[scheme].browser, sharedLink, viewport);
      try {
        await page.waitForFunction(() => !document.getElementById('shared-notice').hidden, { timeout: 30000 });
        assert.equal(await page.$eval('#shared-notice-text', (notice) => notice.textContent),
          'This link shares a list of 3 mages.');
        assertSamePlaces(await page.evaluate(places, true), expected, 'with the shared list');
        // Chromium counts the shifts of layout since the page began: none.
        assert.deepEqual(await page.evaluate(() => {
          if (!PerformanceObserver.supportedEntryTypes.includes('layout-shift')) return [];
          const observer = new PerformanceObserver(() => {});
          observer.observe({ type: 'layout-shift', buffered: true });
          return observer.takeRecords().filter((entry) => !entry.hadRecentInput).map((entry) => entry.value);
        }), []);
        assert.deepEqual(await page.evaluate(outOfSight, ['#shared-notice', '#to-shared'], false), []);
        // axe-core's own reading of the style sheet, refused from a file, is the only error.
        assert.deepEqual(errors, []);
        await page.addScriptTag({ path: axeScript });
        const found = await page.evaluate(async () => (await window.axe.run()).violations);
        assert.deepEqual(found.map(({ id, nodes }) => `${id}: ${nodes.map((node) => node.target).join(', ')}`), []);
        await page.click('#to-shared');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'keep-shared');
        // On a desktop the results are not in a bar: they scroll away.
        if (viewport.isMobile) assert.deepEqual(await inSightSoon(page, []), []);
        else {
          await page.waitForFunction(() => {
            const box = document.activeElement.getBoundingClientRect();
            return box.top >= 0 && box.bottom <= innerHeight;
          }, { timeout: 10000 });
        }
        await page.keyboard.press('Enter');
        await page.waitForFunction(() => document.getElementById('shared-notice').hidden, { timeout: 10000 });
      } finally {
        await page.evaluate(() => localStorage.clear());
        await page.close();
      }
    });
}
