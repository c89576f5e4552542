// For every player: a phone-sized and a desktop screen with nothing cut off and no
// sideways scrolling, the keyboard alone, and no violations that axe-core finds.
// Screenshots of each size go to the test's artefacts.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { artifacts, launchBrowser, openConsole, openPage, waitForScreen } from './browser.mjs';

const axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const fieldIds = ['gamepower', 'forts', 'ally', 'barrier', 'acres', 'spell'];
const sizes = [
  ['phone', { width: 375, height: 667, isMobile: true, hasTouch: true, deviceScaleFactor: 2 }],
  ['desktop', { width: 1366, height: 768 }],
];
// The longest figures there are, and a field that holds no number.
const widest = Array(6).fill('-2147483648');

let browser;
before(async () => {
  browser = await launchBrowser();
  mkdirSync(artifacts, { recursive: true });
});
after(async () => browser?.close());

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

for (const [size, viewport] of sizes) {
  test(`layout: ${size}, ${viewport.width}x${viewport.height}`, async () => {
    const { page, errors } = await openPage(browser.browser, undefined, viewport);
    await fill(page, widest);
    assert.deepEqual(await page.evaluate(cutOff), []);
    assert.deepEqual(await page.evaluate(visibility),
      { fields: Array(6).fill(true), results: Array(4).fill(true) });
    await page.screenshot({ path: join(artifacts, `${size}-form.png`), fullPage: true });

    await fill(page, ['100000', 'x', '1', '1', '1', '1']);
    assert.deepEqual(await page.evaluate(cutOff), []);

    await openConsole(page);
    await page.keyboard.type('1 -2147483648 -2147483648 -2147483648 -2147483648 -2147483648 -2147483648');
    await page.keyboard.press('Enter');
    await waitForScreen(page, (screen) => screen.endsWith('Enter Number Choice:') &&
      screen.includes('Army Power ='));
    assert.deepEqual(await page.evaluate(cutOff), []);
    await page.screenshot({ path: join(artifacts, `${size}-console.png`), fullPage: true });
    assert.deepEqual(errors, []);
    await page.close();
  });
}

// The colour scheme that launchBrowser is asked for is the one that the page's media
// queries see, in each engine.
for (const colorScheme of ['dark', 'light']) {
  test(`engine: launched for a ${colorScheme} colour scheme, the page prefers it`, async () => {
    const schemed = await launchBrowser({ colorScheme });
    try {
      const { page } = await openPage(schemed.browser);
      assert.equal(await page.evaluate(() => window.matchMedia('(prefers-color-scheme: dark)').matches),
        colorScheme === 'dark');
      await page.close();
    } finally {
      await schemed.close();
    }
  });
}

test('keyboard: Tab goes through the fields in order to the console, Enter moves on and opens it', async () => {
  const { page } = await openPage(browser.browser);
  const focused = () => page.evaluate(() => document.activeElement.id);
  const order = [];
  for (let i = 0; i < 7; ++i) {
    await page.keyboard.press('Tab');
    order.push(await focused());
  }
  assert.deepEqual(order, [...fieldIds, 'open-console']);

  await page.click('#gamepower', { clickCount: 3 });
  await page.keyboard.type('5');
  await page.keyboard.press('Enter');
  assert.equal(await focused(), 'forts');
  assert.equal(await page.$eval('#mage-power', (output) => output.textContent), '5');

  await page.focus('#open-console');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.mageConsole !== undefined);
  await page.waitForFunction(() => document.getElementById('terminal').contains(document.activeElement));
  await page.close();
});

test('accessibility: axe-core finds no violations, with results, without them, and with the console', async () => {
  const { page } = await openPage(browser.browser);
  const violations = async () => {
    await page.addScriptTag({ path: axeScript });
    const found = await page.evaluate(async () => (await window.axe.run()).violations);
    return found.map(({ id, nodes }) => `${id}: ${nodes.map((node) => node.target).join(', ')}`);
  };
  assert.deepEqual(await violations(), []);
  await fill(page, ['100000', '', '1', '1', '1', '1']);
  assert.deepEqual(await violations(), []);
  await openConsole(page);
  assert.deepEqual(await violations(), []);
  await page.close();
});
