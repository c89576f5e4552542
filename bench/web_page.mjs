// The web page's weight and speed, in headless Chromium: the bytes of the form page, of
// the console view and of everything in the page's folder, raw and gzipped; over several
// fresh loads the time from opening the page to the form's first result, and from
// opening the console to its first menu; and the same first result on a phone-sized
// screen with the processor slowed 4 times, with the page's layout shift while it loads
// and while a field is emptied and retyped; and in Chromium and Firefox the cost of a key
// in a field, with the share of it spent keeping the entries in the address and storage.
//
// Usage: node bench/web_page.mjs [PAGE_FOLDER] [RUNS]; the folder defaults to the one
// that README's test command builds. MAGE_POWER_CHROMIUM picks the browser.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { launchChromium } from '../web/tests/chromium.mjs';
import { launchFirefox } from '../web/tests/firefox.mjs';

const pageDir = resolve(process.argv[2] ?? 'build/tests/web-build/page');
const runs = Number(process.argv[3] ?? 20);

const views = {
  'form page': ['index.html', 'style.css', 'form.js', 'calculator.js', 'offline.js', 'icon.svg'],
  'console view, loaded on opening': ['console.js', 'xterm.js', 'xterm.css', 'addon-fit.js', 'dialogue.js'],
};
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

console.log(`Bytes (${pageDir})`);
for (const [view, files] of Object.entries(views)) {
  let raw = 0;
  let packed = 0;
  for (const file of files) {
    const bytes = readFileSync(join(pageDir, file));
    const gzipped = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    packed += gzipped;
    console.log(`  ${file.padEnd(14)} ${kib(bytes.length).padStart(10)} ${kib(gzipped).padStart(10)} gzip`);
  }
  console.log(`  ${view}: ${kib(raw)}, ${kib(packed)} gzip`);
}
{
  let raw = 0;
  let packed = 0;
  const files = readdirSync(pageDir).filter((file) => statSync(join(pageDir, file)).isFile());
  for (const file of files) {
    const bytes = readFileSync(join(pageDir, file));
    raw += bytes.length;
    packed += gzipSync(bytes, { level: 9 }).length;
  }
  console.log(`  everything in the page's folder (${files.length} files): ${kib(raw)}, ${kib(packed)} gzip`);
}
{
  // What the service worker keeps for use offline: the list it was built with.
  const worker = readFileSync(join(pageDir, 'service-worker.js'), 'utf8');
  const kept = JSON.parse(`[${/const files = \[([^\]]*)\]/.exec(worker)[1].replaceAll("'", '"')}]`);
  let raw = 0;
  let packed = 0;
  for (const file of kept) {
    const bytes = readFileSync(join(pageDir, file === './' ? 'index.html' : file));
    raw += bytes.length;
    packed += gzipSync(bytes, { level: 9 }).length;
  }
  console.log(`  kept by the service worker for use offline (${kept.length} addresses): ${kib(raw)}, ${kib(packed)} gzip`);
}
// Each program's WebAssembly travels inside its script as base64.
for (const script of ['calculator.js', 'dialogue.js']) {
  const text = readFileSync(join(pageDir, script), 'latin1');
  const wasm = /data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/.exec(text)[1];
  console.log(`  ${script}: ${kib(Buffer.from(wasm, 'base64').length)} of WebAssembly, ` +
    `${kib(wasm.length)} as base64, ${kib(text.length - wasm.length)} of JavaScript`);
}

const { browser, close } = await launchChromium();
const version = await browser.version();
const firstResult = [];
const firstMenu = [];
const phoneResult = [];
const loadShift = [];
const desktopShift = [];
const retypeShift = [];
// Each layout shift as it happens, and the time of the first result.
function observe() {
  window.layoutShifts = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.layoutShifts.push([entry.value, entry.hadRecentInput]);
  }).observe({ type: 'layout-shift', buffered: true });
  new MutationObserver((changes, observer) => {
    const figures = document.getElementById('figures');
    if (figures && !figures.hidden) {
      window.firstResult = performance.now();
      observer.disconnect();
    }
  }).observe(document, { subtree: true, childList: true, attributes: true });
}
const shift = (shifts, countInput) =>
  shifts.reduce((sum, [value, recentInput]) => sum + (countInput || !recentInput ? value : 0), 0);
try {
  for (let run = 0; run < runs; ++run) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 375, height: 667, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    await page.emulateCPUThrottling(4);
    await page.evaluateOnNewDocument(observe);
    await page.goto(pathToFileURL(join(pageDir, 'index.html')).href);
    await page.waitForFunction(() => window.firstResult !== undefined, { timeout: 120000 });
    phoneResult.push(await page.evaluate(() => window.firstResult));
    // Shifts come up to a frame after what caused them.
    const settled = () => page.evaluate(() => new Promise((done) =>
      requestAnimationFrame(() => requestAnimationFrame(done))));
    await settled();
    loadShift.push(shift(await page.evaluate(() => window.layoutShifts), false));
    // Emptying a field and typing a number again, shifts right after input counted too.
    const before = await page.evaluate(() => window.layoutShifts.length);
    for (const id of ['forts', 'spell']) {
      await page.click(`#${id}`, { clickCount: 3 });
      await page.keyboard.press('Backspace');
      await settled();
      await page.keyboard.type('-');
      await settled();
      await page.keyboard.type('25');
      await settled();
    }
    retypeShift.push(shift((await page.evaluate(() => window.layoutShifts)).slice(before), true));
    await context.close();
  }
  for (let run = 0; run < runs; ++run) {
    // A fresh context each time: nothing compiled or cached from the run before.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1366, height: 768 });
    // Milliseconds from the start of navigation until the results are first shown.
    await page.evaluateOnNewDocument(observe);
    // The address's test-hook parameter gives the console's terminal to the poll below.
    await page.goto(`${pathToFileURL(join(pageDir, 'index.html')).href}?test-hook`);
    await page.waitForFunction(() => window.firstResult !== undefined, { timeout: 60000 });
    firstResult.push(await page.evaluate(() => window.firstResult));
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    desktopShift.push(shift(await page.evaluate(() => window.layoutShifts), false));
    firstMenu.push(await page.evaluate(() => new Promise((done) => {
      const start = performance.now();
      document.getElementById('open-console').click();
      const poll = () => {
        const buffer = window.mageConsoleTestHook?.terminal.buffer.active;
        const last = buffer?.getLine(buffer.cursorY + buffer.baseY)?.translateToString(true);
        if (last === 'Enter Number Choice:') done(performance.now() - start);
        else setTimeout(poll, 1);
      };
      poll();
    })));
    await context.close();
  }
} finally {
  await close();
}

const summary = (times) => {
  const sorted = [...times].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  return `median ${median.toFixed(0)} ms, ${sorted[0].toFixed(0)}-${sorted[sorted.length - 1].toFixed(0)} ms`;
};
console.log(`Times over ${runs} fresh loads from disk, 1366x768 (${version})`);
console.log(`  opening the page to the first result: ${summary(firstResult)}`);
console.log(`  opening the console to its first menu: ${summary(firstMenu)}`);
console.log(`  layout shift while loading: at most ${Math.max(...desktopShift).toFixed(4)}`);
console.log(`On a 375x667 phone screen, the processor slowed 4 times, over ${runs} fresh loads`);
console.log(`  opening the page to the first result: ${summary(phoneResult)}`);
const largest = (values) => Math.max(...values).toFixed(4);
console.log(`  layout shift while loading: at most ${largest(loadShift)}`);
console.log(`  layout shift while two fields are emptied and retyped, shifts after input included: at most ${largest(retypeShift)}`);

// The cost of a key: 1,000 keys in the net power field, one every `pace` milliseconds,
// about a held key's repeat, each an input event as the browser sends it after a key.
// A key's cost is what the page does on that event, with the style and layout that it
// asks for, timed from the dispatch to the end of a forced layout. The address and
// storage are timed where they are written (history.replaceState, localStorage.setItem),
// during a key or in the timer that follows the keys; with `keep` false both calls do
// nothing, which gives the cost of a key without them, side by side.
function typeKeys(keys, pace, keep) {
  const writes = { ms: 0, count: 0, duringKeys: 0 };
  let inKey = false;
  for (const [prototype, name] of [[History.prototype, 'replaceState'], [Storage.prototype, 'setItem']]) {
    const original = prototype[name];
    prototype[name] = function timed(...given) {
      const start = performance.now();
      try {
        return keep ? original.apply(this, given) : undefined;
      } finally {
        const took = performance.now() - start;
        writes.ms += took;
        writes.count += 1;
        if (inKey) writes.duringKeys += took;
      }
    };
  }
  const field = document.getElementById('gamepower');
  const costs = [];
  return new Promise((done) => {
    const key = () => {
      if (costs.length === keys) {
        // The last keys' writes come after them.
        setTimeout(() => done({ costs, writes }), 1000);
        return;
      }
      field.value = String(100000 + costs.length);
      inKey = true;
      const start = performance.now();
      field.dispatchEvent(new InputEvent('input', { inputType: 'insertText', data: '1' }));
      void document.body.offsetHeight;
      costs.push(performance.now() - start);
      inKey = false;
      setTimeout(key, pace);
    };
    key();
  });
}

async function keyCosts(engines, keys = 1000, pace = 30) {
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const ms = (value) => `${value.toFixed(3)} ms`;
  console.log(`A key in a field: ${keys} keys ${pace} ms apart, in one page each`);
  for (const [name, launch] of engines) {
    const { browser, close } = await launch();
    try {
      const version = await browser.version();
      const measured = {};
      for (const keep of [true, false]) {
        const page = await browser.newPage();
        await page.goto(pathToFileURL(join(pageDir, 'index.html')).href);
        await page.waitForSelector('#figures:not([hidden])', { timeout: 60000 });
        measured[keep] = await page.evaluate(typeKeys, keys, pace, keep);
        await page.close();
      }
      const on = measured[true];
      const off = measured[false];
      const sum = (values) => values.reduce((total, value) => total + value, 0);
      const total = sum(on.costs) + on.writes.ms - on.writes.duringKeys;
      console.log(`  ${name} (${version})`);
      console.log(`    a key, median: ${ms(median(on.costs))}, mean ${ms(sum(on.costs) / keys)}; with the address and ` +
        `storage switched off: median ${ms(median(off.costs))}, mean ${ms(sum(off.costs) / keys)}`);
      console.log(`    all the page did for the keys, writes after them included: ${ms(total / keys)} a key; ` +
        `the address and storage ${ms(on.writes.ms / keys)} of it, ${(100 * on.writes.ms / total).toFixed(1)}%, ` +
        `in ${on.writes.count} calls (${ms(on.writes.ms / Math.max(on.writes.count, 1))} each)`);
    } finally {
      await close();
    }
  }
}
await keyCosts([['Chromium', launchChromium], ['Firefox ESR', launchFirefox]]);
