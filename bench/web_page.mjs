// The web page's weight and speed, in headless Chromium: the bytes of the form page, of
// the console view and of everything in the page's folder, raw and gzipped; over several
// fresh loads the time from opening the page to the form's first result, and from
// opening the console to its first menu; and the same first result on a phone-sized
// screen with the processor slowed 4 times, with the page's layout shift while it loads
// and while a field is emptied and retyped; what a first visit to a served copy
// downloads, the service worker's fetches included: the form alone, then with the
// console opened; in Chromium and Firefox the cost of a key in a field, with the share of
// it spent keeping the entries in the address and storage. Then Lighthouse's performance
// score of the form page served over HTTP, on its mobile settings, over several runs.
//
// And the list of kept mages with a thousand of them, ten readings each, on the same
// slowed phone (bench/web_list.mjs, which also sets builds side by side).
//
// Usage: node bench/web_page.mjs [PAGE_FOLDER] [RUNS]; the folder defaults to the one
// that README's test command builds. MAGE_POWER_CHROMIUM picks the browser;
// MAGE_POWER_LIGHTHOUSE_RUNS the number of Lighthouse runs of each kind (5 by default).
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import lighthouse from 'lighthouse';
import { launchChromium } from '../web/tests/chromium.mjs';
import { launchFirefox } from '../web/tests/firefox.mjs';
import { serveFolder } from '../web/tests/static-server.mjs';
import { listSideBySide } from './web_list.mjs';

const pageDir = resolve(process.argv[2] ?? 'build/tests/web-build/page');
const runs = Number(process.argv[3] ?? 20);

// The form page's own files: its HTML and style, each script that it names, and its icon.
const formScripts = [...readFileSync(join(pageDir, 'index.html'), 'utf8').matchAll(/<script src="([^"]+)"/g)]
  .map(([, src]) => src);
const views = {
  'form page': ['index.html', 'style.css', ...formScripts, 'icon.svg'],
  'table reader and writer, loaded on the first table in or out': ['table-core.js'],
  'console view, loaded on opening': ['console.js', 'xterm.js', 'xterm.css', 'addon-fit.js', 'dialogue.js'],
};
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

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
for (const script of ['calculator.js', 'table-core.js', 'dialogue.js']) {
  const text = readFileSync(join(pageDir, script), 'latin1');
  const wasm = /data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/.exec(text)[1];
  console.log(`  ${script}: ${kib(Buffer.from(wasm, 'base64').length)} of WebAssembly, ` +
    `${kib(wasm.length)} as base64, ${kib(text.length - wasm.length)} of JavaScript`);
}

// What the server sent on a first visit in a fresh context: once the service worker has
// kept the page's files, and then once the console shows its first menu.
async function firstVisit(browser, headers) {
  const server = await serveFolder(pageDir, { headers, gzip: true });
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(`${server.url}?test-hook`);
    const until = async (condition) => {
      const deadline = Date.now() + 60000;
      while (!await page.evaluate(condition)) {
        if (Date.now() > deadline) throw new Error(`still not so after a minute: ${condition}`);
        await new Promise((done) => setTimeout(done, 50));
      }
    };
    await until(() => navigator.serviceWorker.getRegistration()
      .then((registration) => registration?.active?.state === 'activated'));
    const formOnly = [...server.sent];
    await page.click('#open-console');
    await until(() => {
      const buffer = window.mageConsoleTestHook?.terminal.buffer.active;
      return buffer?.getLine(buffer.cursorY + buffer.baseY)?.translateToString(true) === 'Enter Number Choice:';
    });
    return { formOnly, withConsole: [...server.sent] };
  } finally {
    await context.close();
    await server.close();
  }
}

// The times move with what else the machine is doing: the load it started under is
// part of the figures.
const loadAtStart = loadavg().map((load) => load.toFixed(2)).join(', ');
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
const visits = [];
const shift = (shifts, countInput) =>
  shifts.reduce((sum, [value, recentInput]) => sum + (countInput || !recentInput ? value : 0), 0);
try {
  const servers = [
    ['fresh for 10 minutes, then asked about by ETag (as GitHub Pages serves)',
      (etag) => ({ 'Cache-Control': 'max-age=600', ETag: etag })],
    ['without caching headers', () => ({})],
  ];
  for (const [name, headers] of servers) visits.push([name, await firstVisit(browser, headers)]);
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

const summary = (times) =>
  `median ${median(times).toFixed(0)} ms, ${Math.min(...times).toFixed(0)}-${Math.max(...times).toFixed(0)} ms`;
console.log(`Times over ${runs} fresh loads from disk, 1366x768 (${version}; load average ${loadAtStart} at the start)`);
console.log(`  opening the page to the first result: ${summary(firstResult)}`);
console.log(`  opening the console to its first menu: ${summary(firstMenu)}`);
console.log(`  layout shift while loading: at most ${Math.max(...desktopShift).toFixed(4)}`);
console.log(`On a 375x667 phone screen, the processor slowed 4 times, over ${runs} fresh loads`);
console.log(`  opening the page to the first result: ${summary(phoneResult)}`);
const largest = (values) => Math.max(...values).toFixed(4);
console.log(`  layout shift while loading: at most ${largest(loadShift)}`);
console.log(`  layout shift while two fields are emptied and retyped, shifts after input included: at most ${largest(retypeShift)}`);
console.log('A first visit to a served copy, gzipped where the browser accepts it: what the server sends');
const sum = (sent) => sent.reduce(([packed, raw], [, bytes, rawBytes]) => [packed + bytes, raw + rawBytes], [0, 0]);
for (const [name, { formOnly, withConsole }] of visits) {
  console.log(`  ${name}:`);
  for (const [view, sent] of [['the form, its files kept', formOnly], ['the console opened too', withConsole]]) {
    const [packed, raw] = sum(sent);
    const again = sent.length - new Set(sent.map(([file]) => file)).size;
    console.log(`    ${view}: ${sent.length} files sent (${again} of them again), ${kib(packed)} (${kib(raw)} unpacked)`);
  }
}

// Lighthouse's performance category on the form page, as a phone on a slow network sees
// it: Lighthouse's default mobile settings (a Moto G Power's screen, its simulated slow
// 4G and 4-times-slower processor, computed from an unthrottled load). Each run has a
// browser and a server of its own, so that nothing cached or registered by the service
// worker in one run is there in the next. The page is served twice over: gzipped, as
// static hosts serve text, and as it lies on disk, uncompressed.
async function lighthouseScores(pageDir, runs) {
  const metrics = [
    ['first-contentful-paint', 'FCP', 'ms'], ['largest-contentful-paint', 'LCP', 'ms'],
    ['total-blocking-time', 'TBT', 'ms'], ['cumulative-layout-shift', 'CLS', ''],
    ['speed-index', 'SI', 'ms'],
  ];
  const spread = (values, digits = 0) => {
    const sorted = [...values].sort((a, b) => a - b);
    return `median ${median(values).toFixed(digits)}, ${sorted[0].toFixed(digits)}-${sorted.at(-1).toFixed(digits)}`;
  };

  for (const [kind, gzip] of [['served gzipped', true], ['served uncompressed', false]]) {
    const reports = [];
    for (let run = 0; run < runs; ++run) {
      const load = loadavg()[0];
      const server = await serveFolder(pageDir, { gzip });
      const { browser, close } = await launchChromium();
      try {
        const { port } = new URL(browser.wsEndpoint());
        const { lhr } = await lighthouse(server.url, {
          port: Number(port), hostname: '127.0.0.1', output: 'json', logLevel: 'error',
          onlyCategories: ['performance'], formFactor: 'mobile',
        });
        if (lhr.runtimeError) throw new Error(`Lighthouse: ${lhr.runtimeError.code} ${lhr.runtimeError.message}`);
        // Everything the page asked for came from the server on this machine.
        const elsewhere = lhr.audits['network-requests'].details.items
          .map((item) => item.url).filter((url) => !url.startsWith(server.url) && !url.startsWith('data:'));
        if (elsewhere.length) throw new Error(`the page asked for ${elsewhere.join(', ')}`);
        reports.push({ lhr, load });
      } finally {
        await close();
        await server.close();
      }
    }
    const first = reports[0].lhr;
    console.log(`Lighthouse ${first.lighthouseVersion}, performance, mobile (${first.configSettings.screenEmulation.width}x` +
      `${first.configSettings.screenEmulation.height}, throttling ${first.configSettings.throttlingMethod}: ` +
      `${first.configSettings.throttling.rttMs} ms round trip, ${first.configSettings.throttling.throughputKbps} Kbps, ` +
      `processor slowed ${first.configSettings.throttling.cpuSlowdownMultiplier} times), ${kind}, over ${runs} runs`);
    const scores = reports.map(({ lhr }) => Math.round(lhr.categories.performance.score * 100));
    console.log(`  score: ${spread(scores)}`);
    for (const [id, name, unit] of metrics) {
      const values = reports.map(({ lhr }) => lhr.audits[id].numericValue);
      const parts = reports.map(({ lhr }) => lhr.audits[id].score);
      console.log(`  ${name}: ${spread(values, unit ? 0 : 4)}${unit ? ` ${unit}` : ''}; metric's score ${spread(parts.map((part) => Math.round(part * 100)))}`);
    }
    // How busy the machine was: the load average as each run began, and Lighthouse's own
    // measure of the processor's speed (its benchmark index; lower is slower).
    console.log(`  load average as each run began: ${spread(reports.map(({ load }) => load), 2)}; ` +
      `Lighthouse's benchmark index: ${spread(reports.map(({ lhr }) => lhr.environment.benchmarkIndex))}`);
    // The blocking time follows the machine's state: each run's, side by side.
    reports.forEach(({ lhr, load }, run) => console.log(`  run ${run + 1}: score ${scores[run]}, ` +
      `TBT ${Math.round(lhr.audits['total-blocking-time'].numericValue)} ms, ` +
      `benchmark index ${Math.round(lhr.environment.benchmarkIndex)}, load average ${load.toFixed(2)}`));
    // Lighthouse's command line warns below 1000 (its Node API does not): its 4-times
    // slowdown stands for a mid-range phone only on a processor that scores above that.
    if (median(reports.map(({ lhr }) => lhr.environment.benchmarkIndex)) < 1000) {
      console.log('  warning: a benchmark index under 1000, a processor slower than Lighthouse expects: ' +
        'the simulated phone is slower than a mid-range phone, and the blocking time longer');
    }
    const warnings = new Set(reports.flatMap(({ lhr }) => lhr.runWarnings));
    for (const warning of warnings) console.log(`  warning: ${warning}`);
    // What Lighthouse blames in the run of the median score: the audits of the category
    // that did not pass, with their figures.
    const middle = reports[scores.indexOf(median(scores))].lhr;
    const failing = middle.categories.performance.auditRefs
      .map((ref) => middle.audits[ref.id])
      .filter((audit) => audit.score !== null && audit.score < 0.9 && audit.scoreDisplayMode !== 'informative');
    for (const audit of failing) {
      console.log(`  not passed in the median run: ${audit.title}${audit.displayValue ? `: ${audit.displayValue}` : ''}`);
    }
    // Where the main thread's time went in that run, the processor's slowdown included.
    const served = `${new URL(middle.mainDocumentUrl).origin}/`;
    const where = (url) => (url.startsWith(served) ? url.slice(served.length) || '/' : url);
    const ms = (value) => `${Math.round(value)} ms`;
    console.log(`  main thread in the median run: ${middle.audits['mainthread-work-breakdown'].details.items
      .map((item) => `${item.groupLabel} ${ms(item.duration)}`).join(', ')}`);
    console.log(`  scripts' time in the median run: ${middle.audits['bootup-time'].details.items
      .map((item) => `${where(item.url)} ${ms(item.total)} (${ms(item.scripting)} running, ` +
        `${ms(item.scriptParseCompile)} parsing and compiling)`).join(', ')}`);
    console.log(`  long tasks in the median run: ${middle.audits['long-tasks'].details.items
      .map((item) => `${ms(item.duration)} at ${ms(item.startTime)} (${where(item.url)})`).join(', ') || 'none'}`);
  }
}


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
await listSideBySide([['this build', pageDir]], { runs: 1 });
await keyCosts([['Chromium', launchChromium], ['Firefox ESR', launchFirefox]]);
await lighthouseScores(pageDir, Number(process.env.MAGE_POWER_LIGHTHOUSE_RUNS ?? 5));
