// The web page's weight and speed, in headless Chromium: the bytes of the form page and
// of the console view, raw and gzipped, and over several fresh loads the time from
// opening the page to the form's first result, and from opening the console to its
// first menu.
//
// Usage: node bench/web_page.mjs [PAGE_FOLDER] [RUNS]; the folder defaults to the one
// that README's test command builds. MAGE_POWER_CHROMIUM picks the browser.
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { launchChromium } from '../web/tests/chromium.mjs';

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
try {
  for (let run = 0; run < runs; ++run) {
    // A fresh context each time: nothing compiled or cached from the run before.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    // Milliseconds from the start of navigation until the results are first shown.
    await page.evaluateOnNewDocument(() => {
      new MutationObserver((changes, observer) => {
        const figures = document.getElementById('figures');
        if (figures && !figures.hidden) {
          window.firstResult = performance.now();
          observer.disconnect();
        }
      }).observe(document, { subtree: true, childList: true, attributes: true });
    });
    // The address's test-hook parameter gives the console's terminal to the poll below.
    await page.goto(`${pathToFileURL(join(pageDir, 'index.html')).href}?test-hook`);
    await page.waitForFunction(() => window.firstResult !== undefined, { timeout: 60000 });
    firstResult.push(await page.evaluate(() => window.firstResult));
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
console.log(`Times over ${runs} fresh loads from disk (${version})`);
console.log(`  opening the page to the first result: ${summary(firstResult)}`);
console.log(`  opening the console to its first menu: ${summary(firstMenu)}`);
