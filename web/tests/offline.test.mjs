// The page works offline: opened from disk with the network off, and from a static
// server on 127.0.0.1, it asks for nothing beyond its own folder, and the terminal's
// scripts come only once the player opens the console. Served, it keeps its files with a
// service worker: a first visit downloads each file once, the console's included; once
// visited, it opens and runs with the network off and the server gone, whatever its
// address's query; and a new build replaces the old files with fresh ones, whatever the
// HTTP cache holds, and leaves other pages' caches alone. Chromium only: the network is
// turned off, and requests watched, through Chromium's DevTools protocol. Firefox's
// WebDriver BiDi reports no file:// request, so the console's scripts seem never loaded
// there, and WebKit's WebDriver reports none at all.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtemp, readdir, readFile, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import {
  engine, launchBrowser, nativeOutput, openConsole, openPage, pageDir, pageUrl, waitForScreen,
} from './browser.mjs';
import { serveFolder } from './static-server.mjs';
import { plainFigure } from './player.mjs';

const consoleFiles = ['console.js', 'xterm.js', 'xterm.css', 'addon-fit.js', 'dialogue.js'];

if (engine !== 'chromium') throw new Error(`the offline suite runs in Chromium only, not in ${engine}`);

// The page's folder served with the caching headers of a common static host: each file
// fresh for ten minutes, then asked about by its ETag. `change(file, body)` may rewrite
// what it serves.
function serve({ change } = {}) {
  return serveFolder(pageDir, { headers: (etag) => ({ 'Cache-Control': 'max-age=600', ETag: etag }), change });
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
const figures = (page) => page.$$eval('#figures output', (outputs) => outputs.map((output) => output.textContent))
  .then((shown) => shown.map(plainFigure));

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
async function until(page, condition, ...args) {
  const timeout = 30000;
  const deadline = Date.now() + timeout;
  while (!await page.evaluate(condition, ...args)) {
    if (Date.now() > deadline) throw new Error(`still not so after ${timeout} ms: ${condition}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The name of the cache that the worker in a folder keeps its files in.
async function builtCacheName(folder) {
  const worker = await readFile(join(folder, 'service-worker.js'), 'utf8');
  return /const cacheName = '([^']+)'/.exec(worker)[1];
}

// The build writes the worker with service-worker.cmake; here it writes workers for small
// folders of files instead of the page's.
test('offline: the cache\'s name changes with any change to the kept files, and only then', async () => {
  const source = fileURLToPath(new URL('..', import.meta.url));
  const folder = await mkdtemp(join(tmpdir(), 'mage-power-worker-'));
  const built = async (files) => {
    const page = await mkdtemp(join(folder, 'page-'));
    for (const [file, text] of Object.entries(files)) await writeFile(join(page, file), text);
    const run = spawnSync('cmake', [`-DTEMPLATE=${join(source, 'service-worker.js.in')}`, `-DPAGE_DIR=${page}`,
      '-DVERSION=1.2.3', '-P', join(source, 'service-worker.cmake'), '--', ...Object.keys(files)], { encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    return builtCacheName(page);
  };
  try {
    const first = await built({ 'index.html': '<p>1</p>', 'calculator.js': 'f()' });
    assert.match(first, /^mage-power-1\.2\.3-[0-9a-f]{16}$/);
    // [the files, whether the name stays].
    const builds = [
      [{ 'index.html': '<p>1</p>', 'calculator.js': 'f()' }, true],
      [{ 'index.html': '<p>1</p>', 'calculator.js': 'g()' }, false],
      [{ 'index.html': '<p>1</p>', 'calculator.js': 'f() ' }, false],
      [{ 'index.html': '<p>1</p>', 'dialogue.js': 'f()' }, false],
      [{ 'index.html': '<p>1</p>', 'calculator.js': 'f()', 'style.css': '' }, false],
      [{ 'index.html': '<p>1</p>' }, false],
    ];
    for (const [files, same] of builds) {
      assert.equal(await built(files) === first, same, JSON.stringify(files));
    }
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
});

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
      // Every file of the folder is kept, but the worker itself, under this build's name.
      const cacheName = await builtCacheName(pageDir);
      assert.match(cacheName, new RegExp(`^mage-power-${process.env.MAGE_POWER_VERSION.replaceAll('.', '\\.')}-[0-9a-f]{16}$`));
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

      // A link's query, whatever it is, changes no file: the kept index.html serves it.
      for (const address of ['?x=1#gamepower=5', 'index.html?x=1#gamepower=5']) {
        await page.goto('about:blank');
        await page.goto(`${ownServer.url}${address}`);
        await page.waitForSelector('#figures:not([hidden])', { timeout: 30000 });
        assert.equal(await page.$eval('#gamepower', (field) => field.value), '5', address);
      }
      assert.deepEqual(errors, []);
    });
  } finally {
    await ownServer.close();
  }
});

test('offline: a first visit to a served copy downloads each file once, the console\'s included', async () => {
  const ownServer = await serve();
  try {
    await withContext(async (context) => {
      const page = await context.newPage();
      const fromWorker = [];
      page.on('response', (response) => {
        if (response.fromServiceWorker()) fromWorker.push(new URL(response.url()).pathname.slice(1));
      });
      const { page: opened, errors } = await openPage(browser.browser, ownServer.url, undefined, page);
      // The worker serves the page that installed it, without a reload.
      await until(opened, () => navigator.serviceWorker.controller !== null);
      await openConsole(opened);
      await opened.keyboard.type('1 100000 1 1 1 1 1');
      await opened.keyboard.press('Enter');
      await waitForScreen(opened, (screen) => screen.includes('Army Power =64680\n\nMenu'));
      const files = (await readdir(pageDir)).sort();
      const times = {};
      for (const [file] of ownServer.sent) times[file] = (times[file] ?? 0) + 1;
      assert.deepEqual(Object.fromEntries(Object.entries(times).sort()), Object.fromEntries(files.map((file) => [file, 1])));
      assert.deepEqual(consoleFiles.filter((file) => !fromWorker.includes(file)), []);
      assert.deepEqual(errors, []);
    });
  } finally {
    await ownServer.close();
  }
});

// The new build is the served one with a line added to LICENSE.txt, and its worker's
// cache named accordingly.
test('offline: a new build replaces the kept files with fresh ones once no page uses the old ones, '
  + 'and leaves other caches alone', async () => {
  let release = null;
  const ownServer = await serve({
    change: (file, body) => {
      if (!release) return body;
      if (file === 'LICENSE.txt') return `${body}\nThe next build.\n`;
      if (file === 'service-worker.js') {
        return body.toString().replace(/const cacheName = '[^']+'/, `const cacheName = '${release}'`);
      }
      return body;
    },
  });
  const cacheNames = (page) => page.evaluate(() => caches.keys().then((names) => names.sort()));
  try {
    await withContext(async (context) => {
      const open = async () => (await openPage(browser.browser, ownServer.url, undefined, await context.newPage())).page;
      const first = await open();
      await until(first, workerActive);
      const [oldName] = await cacheNames(first);
      await first.close();
      // Opened again, the page runs on the kept files, beside other pages' caches on the
      // same origin; then the new build comes out, while the HTTP cache still holds the
      // old files as fresh.
      const second = await open();
      const others = ['another-page-1', 'mage-power'];
      await second.evaluate((names) => Promise.all(names.map((name) => caches.open(name))), others);
      release = 'mage-power-next';
      await second.evaluate(() => navigator.serviceWorker.getRegistration().then((registration) => registration.update()));
      await until(second, () => caches.keys().then((names) => names.includes('mage-power-next')));
      await until(second, () => navigator.serviceWorker.getRegistration()
        .then((registration) => registration.waiting !== null));
      assert.deepEqual(await cacheNames(second), [oldName, release, ...others].sort());
      await second.close();
      const third = await open();
      await until(third, (old) => caches.keys().then((names) => !names.includes(old)), oldName);
      assert.deepEqual(await cacheNames(third), [release, ...others].sort());
      assert.match(await third.evaluate(() => caches.open('mage-power-next')
        .then((cache) => cache.match('LICENSE.txt')).then((kept) => kept.text())), /The next build\.\n$/);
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
