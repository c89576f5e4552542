// The page works offline: opened from disk with the network off, and from a static
// server on 127.0.0.1, it asks for nothing beyond its own folder, and the terminal's
// scripts come only once the player opens the console. Served, it keeps its files with a
// service worker: once visited, it opens and runs with the network off and the server
// gone, and a new release replaces the old files. Chromium only: the network is turned
// off, and requests watched, through Chromium's DevTools protocol. Firefox's WebDriver
// BiDi reports no file:// request, so the console's scripts seem never loaded there,
// and WebKit's WebDriver reports none at all.
import assert from 'node:assert/strict';
import { readdir, readFile, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { after, before, test } from 'node:test';
import {
  engine, launchBrowser, nativeOutput, openConsole, openPage, pageDir, pageUrl, waitForScreen,
} from './browser.mjs';

const types = {
  '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.txt': 'text/plain',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png',
};
const consoleFiles = ['console.js', 'xterm.js', 'xterm.css', 'addon-fit.js', 'dialogue.js'];

if (engine !== 'chromium') throw new Error(`the offline suite runs in Chromium only, not in ${engine}`);

// A static server of the page's folder on 127.0.0.1; `worker` may rewrite the service
// worker it serves.
async function serve({ worker = (text) => text } = {}) {
  const served = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    try {
      let body = await readFile(join(pageDir, path === '/' ? 'index.html' : path));
      if (path === '/service-worker.js') body = worker(body.toString());
      response.writeHead(200, { 'Content-Type': types[extname(path) || '.html'] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => served.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${served.address().port}/`,
    close() {
      served.closeAllConnections();
      return new Promise((resolve) => served.close(resolve));
    },
  };
}

let browser;
let server;
before(async () => {
  browser = await launchBrowser();
  server = await serve();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const expectedFigures = () => /Mage Power =(\S+)\nBase Power =(\S+)\nArmy Power =(\S+)/.exec(
  nativeOutput('1\n100000\n1\n1\n1\n1\n1\n')).slice(1);
const figures = (page) => page.$$eval('#figures output', (outputs) => outputs.map((output) => output.textContent));

const origins = [
  ['from disk (file://), the network off', () => pageUrl, true],
  ['from a static server on 127.0.0.1', () => server.url, false],
];

for (const [name, url, offline] of origins) {
  test(`offline: opened ${name}`, async () => {
    const page = await browser.browser.newPage();
    await page.setOfflineMode(offline);
    const requested = [];
    const failed = [];
    // The WebAssembly inside each script is compiled from a data: address, not fetched.
    page.on('request', (request) => {
      if (!request.url().startsWith('data:')) requested.push(request.url());
    });
    page.on('requestfailed', (request) => failed.push(request.url()));
    const { page: opened, errors } = await openPage(browser.browser, url(), undefined, page);
    assert.deepEqual(await figures(opened), expectedFigures());
    const folder = new URL('.', url()).href;
    const names = () => requested.map((address) => address.slice(folder.length));
    assert.deepEqual(names().filter((file) => consoleFiles.includes(file)), []);

    await openConsole(opened);
    await opened.keyboard.type('1 100000 1 1 1 1 1');
    await opened.keyboard.press('Enter');
    await waitForScreen(opened, (screen) => screen.includes('Army Power =64680\n\nMenu'));
    assert.deepEqual(names().filter((file) => consoleFiles.includes(file)).sort(), [...consoleFiles].sort());
    assert.deepEqual(requested.filter((address) => !address.startsWith(folder)), []);
    assert.deepEqual(failed, []);
    assert.deepEqual(errors, []);
    await opened.close();
  });
}

// Each test of the service worker in a context of its own, which takes the worker and
// its cache along when it closes.
async function withContext(run) {
  const context = await browser.browser.createBrowserContext();
  try {
    await run(context);
  } finally {
    await context.close();
  }
}

// Waits, with a generous limit, until the page's `condition` (a promise) comes true.
async function until(page, condition, timeout = 30000) {
  const deadline = Date.now() + timeout;
  while (!await page.evaluate(condition)) {
    if (Date.now() > deadline) throw new Error(`still not so after ${timeout} ms: ${condition}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

const workerActive = () => navigator.serviceWorker.getRegistration()
  .then((registration) => registration?.active?.state === 'activated');
const cachedFiles = () => caches.keys().then((names) => Promise.all(names.map(async (name) => {
  const cache = await caches.open(name);
  const requests = await cache.keys();
  return [name, requests.map((request) => new URL(request.url).pathname.slice(1)).sort()];
})));

test('offline: served and visited once, it opens and runs with the network off and the server gone', async (t) => {
  const ownServer = await serve();
  try {
    await withContext(async (context) => {
      const { page, errors } = await openPage(browser.browser, ownServer.url, undefined, await context.newPage());
      await until(page, workerActive);
      // Every file of the folder is kept, but the worker itself, under this release's name.
      const cacheName = `mage-power-${process.env.MAGE_POWER_VERSION}`;
      const files = (await readdir(pageDir)).filter((file) => file !== 'service-worker.js').sort();
      assert.deepEqual(await page.evaluate(cachedFiles), [[cacheName, files]]);
      const sizes = await Promise.all(files.map(async (file) => (await stat(join(pageDir, file))).size));
      t.diagnostic(`the service worker keeps ${files.length} files, ${sizes.reduce((a, b) => a + b)} bytes`);

      await ownServer.close();
      await page.setOfflineMode(true);
      await page.goto(ownServer.url);
      await page.waitForSelector('#figures:not([hidden])', { timeout: 30000 });
      assert.deepEqual(await figures(page), expectedFigures());
      await openConsole(page);
      await page.keyboard.type('1 100000 1 1 1 1 1');
      await page.keyboard.press('Enter');
      await waitForScreen(page, (screen) => screen.includes('Army Power =64680\n\nMenu'));
      assert.deepEqual(errors, []);
    });
  } finally {
    await ownServer.close();
  }
});

test('offline: a new release replaces the kept files once no page uses the old ones', async () => {
  let release = null;
  const ownServer = await serve({
    worker: (text) => (release ? text.replace(/const cacheName = '[^']+'/, `const cacheName = '${release}'`) : text),
  });
  const cacheNames = (page) => page.evaluate(() => caches.keys().then((names) => names.sort()));
  try {
    await withContext(async (context) => {
      const open = async () => (await openPage(browser.browser, ownServer.url, undefined, await context.newPage())).page;
      const first = await open();
      await until(first, workerActive);
      const [oldName] = await cacheNames(first);
      await first.close();
      // Opened again, the page runs on the kept files; then the release comes out.
      const second = await open();
      release = 'mage-power-next';
      await second.evaluate(() => navigator.serviceWorker.getRegistration().then((registration) => registration.update()));
      await until(second, () => caches.keys().then((names) => names.includes('mage-power-next')));
      await until(second, () => navigator.serviceWorker.getRegistration()
        .then((registration) => registration.waiting !== null));
      assert.deepEqual(await cacheNames(second), [oldName, release].sort());
      await second.close();
      const third = await open();
      await until(third, () => caches.keys().then((names) => names.join() === 'mage-power-next'));
    });
  } finally {
    await ownServer.close();
  }
});

test('offline: the footer says what the page is built with and links the licences it ships', async () => {
  const { page } = await openPage(browser.browser);
  const footer = await page.$eval('footer', (element) => ({
    text: element.textContent,
    links: [...element.querySelectorAll('a')].map((link) => link.getAttribute('href')),
  }));
  assert.match(footer.text, /Emscripten/);
  assert.match(footer.text, /xterm\.js/);
  assert.ok(footer.links.includes('LICENSE.txt') && footer.links.includes('THIRD-PARTY-NOTICES.txt'), footer.links);
  for (const link of footer.links) await stat(join(pageDir, link));
  const notices = await readFile(join(pageDir, 'THIRD-PARTY-NOTICES.txt'), 'utf8');
  assert.match(notices, /The xterm\.js authors/);
  // And what Emscripten built into calculator.js and dialogue.js.
  for (const component of ['Emscripten', 'musl', 'LLVM libc++ and libc++abi', 'LLVM compiler-rt', 'dlmalloc']) {
    assert.ok(notices.includes(`\n-- ${component}`), component);
  }
  await page.close();
});
