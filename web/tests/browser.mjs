// What the page's tests share: the browser engine under test, the built page, and the
// native program as the reference.
import { spawnSync } from 'node:child_process';
import { after, before } from 'node:test';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchChromium } from './chromium.mjs';
import { launchFirefox } from './firefox.mjs';
import { launchWebKit } from './webkit.mjs';

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: the web tests run under CTest`);
  return value;
}

// The engine that this run of a suite drives, named by MAGE_POWER_ENGINE: 'chromium',
// 'firefox' or 'webkit'. launchBrowser(options) starts it and returns
// { browser, close() }, where browser.newPage() gives a page with the same part of puppeteer's Page in every engine:
// setViewport, goto, evaluate, $eval, $$eval, click, focus, keyboard (type, press, down,
// up, sendCharacter), waitForSelector, waitForFunction, framesDrawn (two animation frames,
// after which the page is as a player sees it), screenshot, addScriptTag,
// on('pageerror' | 'console') and close. Everything else is Chromium's alone, and a test
// that uses it runs only there. Options: colorScheme, 'light' or 'dark', and storage:
// false, localStorage refused, in every engine; fontSize, the default font size in
// pixels, in Chromium and Firefox. docs/web-testing.md says how each engine is driven.
export const engine = process.env.MAGE_POWER_ENGINE ?? 'chromium';
const launchers = { chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit };
// How each engine names itself in navigator.userAgent: every page that openPage opens
// is checked against it, so that a suite never passes in another engine than its name's.
export const userAgents = {
  chromium: /^(?!.*Firefox).*Chrome\/\d/,
  firefox: /^(?!.*Chrome).*Gecko\/\d.*Firefox\/\d/,
  webkit: /^(?!.*(Chrome|Firefox)).*AppleWebKit\/\d.*Safari\/\d/,
};
export function launchBrowser(options = {}) {
  const launch = launchers[engine];
  if (!launch) throw new Error(`no such browser engine: ${engine}`);
  return launch(options);
}

export const pageDir = required('MAGE_POWER_PAGE');
export const pageUrl = pathToFileURL(join(pageDir, 'index.html')).href;
export const artifacts = process.env.MAGE_POWER_ARTIFACTS ?? tmpdir();

// Everything the native program writes on a pipe for the given input, which then ends.
export function nativeOutput(input) {
  const run = spawnSync(required('MAGE_POWER_PROGRAM'), { input: Buffer.from(input), encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`mage-power exited with ${run.status}: ${run.stderr}`);
  return run.stdout;
}

// Opens the page, in a new tab or the one given, and waits for the form's first figures.
export async function openPage(browser, url = pageUrl, viewport = { width: 1024, height: 900 },
  page = null) {
  page ??= await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.setViewport(viewport);
  await page.goto(url);
  const userAgent = await page.evaluate(() => navigator.userAgent);
  if (!userAgents[engine].test(userAgent)) throw new Error(`${engine} expected, found ${userAgent}`);
  await page.waitForSelector('#figures:not([hidden])', { timeout: 30000 });
  return { page, errors };
}

// One browser and one page for all the tests of a suite, opened before the first test
// and closed after the last: the returned object's `page` is that page from then on.
export function onePageForTheSuite() {
  const suite = { page: null };
  let opened;
  before(async () => {
    opened = await launchBrowser();
    ({ page: suite.page } = await openPage(opened.browser));
  });
  after(async () => opened?.close());
  return suite;
}

// Opens the console view and waits for the first menu; from then on the page has
// terminalText() below, and window.mageConsoleTestHook.terminal, the terminal: the
// page's address takes the test-hook parameter that asks for it.
export async function openConsole(page) {
  await page.evaluate(() => {
    const address = new URL(window.location.href);
    address.searchParams.set('test-hook', '');
    window.history.replaceState(window.history.state, '', address);
  });
  await page.click('#open-console');
  await page.waitForFunction(() => window.mageConsoleTestHook !== undefined, { timeout: 30000 });
  await page.evaluate(`window.terminalText = ${terminalText}`);
  await waitForScreen(page, (screen) => screen.endsWith('Enter Number Choice:'));
  await checkMonospaceFont(page);
}

// The monospace font that this run's fontconfig file leaves the browser, named by
// MAGE_POWER_MONOSPACE: CTest runs the suites that show the terminal once with each of
// two, so that none passes only with the fonts of the machine it runs on.
const monospaceFont = process.env.MAGE_POWER_MONOSPACE;

// Fails unless the terminal's letters are drawn in that font: the terminal's own list
// of families and the font named alone give the same sizes, both in a narrow and in a
// wide letter, so that the named font is there and is monospace. (Two monospace fonts
// differ in their height.)
async function checkMonospaceFont(page) {
  if (!monospaceFont) return;
  const sizes = await page.evaluate((named) => {
    const measure = (family, text) => {
      const sample = document.createElement('span');
      sample.style.cssText = 'position: absolute; white-space: pre; line-height: normal; font-size: 40px';
      sample.style.fontFamily = family;
      sample.textContent = text;
      document.body.append(sample);
      const { width, height } = sample.getBoundingClientRect();
      sample.remove();
      return `${width}x${height}`;
    };
    const terminalFamily = window.mageConsoleTestHook.terminal.options.fontFamily;
    return [terminalFamily, `"${named}"`].map((family) => ['iiii', 'WWWW'].map((text) => measure(family, text)));
  }, monospaceFont);
  const [terminal, named] = sizes;
  if (named[0] !== named[1] || terminal.join() !== named.join()) {
    throw new Error(`the terminal is not drawn in ${monospaceFont}: ${JSON.stringify(sizes)}`);
  }
}

// Waits until the terminal shows what `expected` says, a text or a test of the text;
// on a timeout the error shows the screen as it was.
export async function waitForScreen(page, expected, timeout = 20000) {
  const test = typeof expected === 'string' ? (screen) => screen === asScreen(expected) : expected;
  const deadline = Date.now() + timeout;
  for (;;) {
    const screen = await page.evaluate(() => window.terminalText());
    if (test(screen)) return screen;
    if (Date.now() > deadline) {
      throw new Error(`the terminal shows:\n${screen}\n---- expected:\n${expected}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// The terminal's whole buffer as text: wrapped rows joined, each line without the
// spaces at its end, and no empty lines after the last one.
export function terminalText() {
  const buffer = window.mageConsoleTestHook.terminal.buffer.active;
  const lines = [];
  for (let row = 0; row < buffer.length; ++row) {
    const line = buffer.getLine(row);
    // A row that the next one continues is full: its spaces at the end are text.
    const text = line.translateToString(false);
    if (line.isWrapped && lines.length > 0) lines[lines.length - 1] += text;
    else lines.push(text);
  }
  return lines.map((text) => text.trimEnd()).join('\n').replace(/\n+$/, '');
}

// The same form for text that the terminal is to show.
export function asScreen(text) {
  return text.split('\n').map((line) => line.trimEnd()).join('\n').replace(/\n+$/, '');
}

// The page's own scripts share nothing through `window`: the suites reach the page as a
// player does, through its fields, its buttons and the address, and this device's
// storage.

// A mage put in the form's fields, and the mage the fields hold (player.mjs).
export { fill as fillFields, inFields as fieldsOf } from './player.mjs';

// The list this device keeps, as stored: the names in the order first kept under
// listKey, {version: 3, names}, and each mage under listKey:name, {name, readings:
// [{kept, entries}]}, its readings newest first.
export const listKey = 'mage-power-list-v3';
// The stored list's keys as one text, the JSON of {key: text}: the names' key first, then
// each mage's in the order of the names, then any other key under listKey. As storedList
// writes it.
export const storedListText = (page) => page.evaluate((key) => {
  const under = Object.keys(localStorage).filter((one) => one.startsWith(`${key}:`));
  const index = localStorage.getItem(key);
  let names = [];
  try {
    names = JSON.parse(index).names.map((name) => `${key}:${name}`).filter((one) => under.includes(one));
  } catch {
    // Not an index that names mages: its keys come in their order.
  }
  const keys = [...(index === null ? [] : [key]), ...names, ...under.filter((one) => !names.includes(one)).sort()];
  return JSON.stringify(Object.fromEntries(keys.map((one) => [one, localStorage.getItem(one)])));
}, listKey);
// Replaces the stored list by `text` (as storedListText gives it; null: none).
export const setStoredList = (page, text) => page.evaluate((key, given) => {
  for (const one of Object.keys(localStorage)) if (one === key || one.startsWith(`${key}:`)) localStorage.removeItem(one);
  for (const [one, kept] of Object.entries(JSON.parse(given ?? '{}'))) localStorage.setItem(one, kept);
}, listKey, text);
// The stored list as [{ name, readings: [{ kept, entries }] }].
export const keptReadings = (page) => page.evaluate((key) =>
  (JSON.parse(localStorage.getItem(key) ?? '{"names":[]}').names).map((name) => JSON.parse(localStorage.getItem(`${key}:${name}`))),
listKey);
// The same, each mage as its latest reading: [{ name, entries }].
export const keptMages = async (page) =>
  (await keptReadings(page)).map(({ name, readings }) => ({ name, entries: readings[0].entries }));
// The list as the page stores it (as storedListText gives it), of mages given as { name,
// readings } or as { name, entries } kept once, at seededKept; `index` replaces the
// names' key.
export const seededKept = '2026-12-01T00:00:00.000Z';
export function storedList(mages, index = JSON.stringify({ version: 3, names: mages.map(({ name }) => name) })) {
  const keys = { [listKey]: index };
  for (const { name, entries, readings } of mages) {
    keys[`${listKey}:${name}`] = JSON.stringify({ name, readings: readings ?? [{ kept: seededKept, entries }] });
  }
  return JSON.stringify(keys);
}

// Waits until the list has loaded.
export const listShown = (page) => page.waitForFunction(
  () => !document.getElementById('list-empty').textContent.startsWith('Loading'), { timeout: 30000 });

// The page's bridge to its core (web/core.js), for the suites that check it against the
// native program: core.js bundled for the test and added to the open page as
// window.pageCore = { calculator, tables, tableOf }. Only the tests add it.
export async function addCoreHook(page) {
  const { build } = await import('esbuild');
  const bundled = await build({
    stdin: {
      contents: "import { calculator, tableOf, tables } from './core.js';\n" +
        'window.pageCore = { calculator, tables, tableOf };\n',
      resolveDir: new URL('..', import.meta.url).pathname,
    },
    bundle: true,
    write: false,
    format: 'iife',
    logLevel: 'warning',
  });
  await page.addScriptTag({ content: bundled.outputFiles[0].text });
}

// The list this device keeps in the order the table shows it (its first page): the
// names from the table, each with its stored entries.
export async function shownMages(page) {
  const kept = await keptMages(page);
  const names = await page.$$eval('#list-table > tbody > tr:not(.details, .readings-row) > th button.open', (buttons) =>
    buttons.map((button) => button.textContent));
  return names.map((name) => kept.find((mage) => mage.name === name));
}

// Opens the page afresh with this device's list as given (as storedList takes it), and
// waits for the list.
export async function withKeptList(page, mages, address = pageUrl) {
  await page.goto(address);
  await setStoredList(page, storedList(mages));
  await page.goto('about:blank');
  await page.goto(address);
  await page.waitForSelector('#figures:not([hidden])', { timeout: 30000 });
  await listShown(page);
}
