// The page works offline: opened from disk with the network off, and from a static
// server on 127.0.0.1, it asks for nothing beyond its own folder, and the terminal's
// scripts come only once the player opens the console.
// Chromium's alone: it needs the page's network switched off and every request seen,
// also those from disk. Firefox's WebDriver BiDi reports no file:// request, so the
// console's scripts seem never loaded there; WebKit's WebDriver reports none at all.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { after, before, test } from 'node:test';
import {
  engine, launchBrowser, nativeOutput, openConsole, openPage, pageDir, pageUrl, waitForScreen,
} from './browser.mjs';

const types = { '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.txt': 'text/plain' };
const consoleFiles = ['console.js', 'xterm.js', 'xterm.css', 'addon-fit.js', 'dialogue.js'];

if (engine !== 'chromium') throw new Error(`the offline suite runs in Chromium only, not in ${engine}`);

let browser;
let server;
let serverUrl;
before(async () => {
  browser = await launchBrowser();
  server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    try {
      const body = await readFile(join(pageDir, path === '/' ? 'index.html' : path));
      response.writeHead(200, { 'Content-Type': types[extname(path) || '.html'] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  serverUrl = `http://127.0.0.1:${server.address().port}/`;
});
after(async () => {
  await browser?.close();
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
});

const origins = [
  ['from disk (file://), the network off', () => pageUrl, true],
  ['from a static server on 127.0.0.1', () => serverUrl, false],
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
    const figures = await opened.$$eval('#figures output', (outputs) => outputs.map((output) => output.textContent));
    const expected = /Mage Power =(\S+)\nBase Power =(\S+)\nArmy Power =(\S+)/.exec(
      nativeOutput('1\n100000\n1\n1\n1\n1\n1\n')).slice(1);
    assert.deepEqual(figures, expected);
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
