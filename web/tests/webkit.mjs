// WebKit: Debian's WebKitWebDriver starting the MiniBrowser of WebKitGTK in an Xvfb of
// its own, driven over WebDriver by selenium-webdriver. Pages offer the part of
// puppeteer's Page that the page's tests use, and nothing more.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdir, mkdtemp, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { drawnInPage } from './player.mjs';

const { Builder, Key } = createRequire(import.meta.url)('selenium-webdriver');

// Without a window manager the keyboard focus follows the pointer, which Xvfb puts in the
// middle of its screen: a screen smaller than the smallest window keeps the pointer, and
// so the focus, inside the window at its top left corner.
const screen = '200x200x24';
// The toolbar would keep a window 447 pixels wide or more; shrunk to nothing it lets a
// window be as narrow as a phone.
const smallToolbar = 'window * { min-width: 0; min-height: 0; padding: 0; margin: 0; '
  + 'border-width: 0; font-size: 1px; -gtk-icon-transform: scale(0.1); }\n';

// puppeteer's names of the keys that the tests press.
const keys = {
  Enter: Key.ENTER, Backspace: Key.BACK_SPACE, Tab: Key.TAB, Escape: Key.ESCAPE,
  Delete: Key.DELETE, Home: Key.HOME, End: Key.END, Control: Key.CONTROL, Shift: Key.SHIFT,
  Alt: Key.ALT, ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT,
  ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN,
};
function webDriverKey(key) {
  if (key.length === 1) return key;
  if (!keys[key]) throw new Error(`no such key in the WebKit adapter: ${key}`);
  return keys[key];
}

// Reports what the page writes to its console as errors and what it throws, as far as it
// can be seen from the page itself: from the end of each goto on, collected in the page
// and handed over with the answer to the next command. And counts the keys and buttons
// released in the page: WebKit's WebDriver ends its actions before the page has handled
// their events, so each action waits for its releases to arrive.
function watchPage() {
  // Under a symbol, not a name: the page's own globals stay what they are.
  const key = Symbol.for('WebKit adapter');
  if (window[key]) return;
  const watched = { releases: 0, reports: [] };
  window[key] = watched;
  for (const type of ['keyup', 'mouseup']) {
    window.addEventListener(type, () => { watched.releases += 1; }, true);
  }
  const report = (type, text) => watched.reports.push({ type, text });
  window.addEventListener('error', (event) => report('pageerror', event.error?.message ?? event.message));
  window.addEventListener('unhandledrejection', (event) => report('pageerror', String(event.reason)));
  const consoleError = console.error.bind(console);
  console.error = (...parts) => {
    report('error', parts.map(String).join(' '));
    consoleError(...parts);
  };
}

class Keyboard {
  constructor(page) { this.page = page; }

  // As with puppeteer, a line break is the Enter key and a tab goes in as text (WebKit
  // would drop it).
  async type(text) {
    for (const piece of text.split(/(\t)/)) {
      if (piece === '\t') await this.sendCharacter(piece);
      else if (piece !== '') {
        const keys = [...piece].map((character) => (character === '\n' || character === '\r' ? Key.ENTER : character));
        await this.page.act((actions) => actions.sendKeys(...keys), keys.length);
      }
    }
  }
  async press(key) {
    const pressed = webDriverKey(key);
    await this.page.act((actions) => actions.keyDown(pressed).keyUp(pressed), 1);
  }
  async down(key) { await this.page.act((actions) => actions.keyDown(webDriverKey(key)), 0); }
  async up(key) { await this.page.act((actions) => actions.keyUp(webDriverKey(key)), 1); }
  // The character goes into the focused field as text, with no key events, as
  // puppeteer's sendCharacter does.
  async sendCharacter(character) {
    await this.page.evaluate((text) => document.execCommand('insertText', false, text), character);
  }
}

class Page {
  constructor(browser, handle) {
    this.browser = browser;
    this.driver = browser.driver;
    this.handle = handle;
    this.keyboard = new Keyboard(this);
    this.listeners = { pageerror: [], console: [] };
  }

  on(event, listener) { this.listeners[event]?.push(listener); }

  async select() {
    if (this.browser.current !== this.handle) {
      await this.driver.switchTo().window(this.handle);
      this.browser.current = this.handle;
    }
  }

  // Runs the body of a function in the page with the arguments given, and hands what
  // the page reported meanwhile to the listeners.
  async run(body, ...args) {
    await this.select();
    const [value, reports] = await this.driver.executeScript(`return (async () => {
      const value = await (async () => { ${body} })();
      return [value, window[Symbol.for('WebKit adapter')]?.reports.splice(0) ?? []];
    })();`, ...args);
    for (const { type, text } of reports) {
      if (type === 'pageerror') this.listeners.pageerror.forEach((listener) => listener(new Error(text)));
      else this.listeners.console.forEach((listener) => listener({ type: () => type, text: () => text }));
    }
    return value ?? undefined;
  }

  // Performs the actions, then waits until the page has seen as many keys or buttons
  // released as they release, and has drawn what they changed. A release that the page
  // never sees (the focus has left it for the browser's toolbar, or the page has gone)
  // only ends the wait at its limit.
  async act(build, releases) {
    const before = await this.run("return window[Symbol.for('WebKit adapter')]?.releases;");
    await build(this.driver.actions()).perform();
    if (releases === 0 || before === undefined) return;
    try {
      await this.waitForFunction((count) => {
        const watched = window[Symbol.for('WebKit adapter')];
        return watched === undefined || watched.releases >= count;
      }, { timeout: 10000 }, before + releases);
    } catch {
      // Not seen: the page was not where the keys went.
    }
    await this.framesDrawn();
  }

  // WebKit scrolls a newly focused element into sight, and draws, at its next rendering
  // update: after two animation frames the page is as a player sees it.
  async framesDrawn() {
    await this.evaluate(drawnInPage);
  }

  async goto(url) {
    await this.select();
    await this.driver.get(url);
    await this.run(`(${watchPage})()`);
  }

  // A function runs with the arguments given; a text runs as a script, in the global
  // scope, and gives the value of its last statement.
  async evaluate(code, ...args) {
    if (typeof code === 'string') return this.run('return (0, eval)(arguments[0]);', code);
    return this.run(`return (${code})(...arguments);`, ...args);
  }

  async $eval(selector, code, ...args) {
    return this.run(`const [selector, ...rest] = arguments;
      const element = document.querySelector(selector);
      if (!element) throw new Error('no element matches ' + selector);
      return (${code})(element, ...rest);`, selector, ...args);
  }

  async $$eval(selector, code, ...args) {
    return this.run(`const [selector, ...rest] = arguments;
      return (${code})([...document.querySelectorAll(selector)], ...rest);`, selector, ...args);
  }

  async element(selector) {
    await this.select();
    await this.waitForSelector(selector);
    return this.driver.findElement({ css: selector });
  }

  async click(selector, { clickCount = 1 } = {}) {
    const element = await this.element(selector);
    await this.run('arguments[0].scrollIntoView({ block: "center" });', element);
    // The pointer lands where the page was last drawn: a press right after a change of
    // the page (a row added above the element, the scroll just made) could otherwise hit
    // what was there before.
    await this.framesDrawn();
    await this.act((actions) => {
      actions.move({ origin: element });
      for (let i = 0; i < clickCount; ++i) actions.press().release();
      return actions;
    }, clickCount);
    // GTK counts clicks by their timing, so on a busy machine three quick clicks may
    // count as fewer: a triple click in a field ends with its text selected, as it
    // does in the other engines.
    if (clickCount === 3) {
      await this.run(`const field = arguments[0];
        if (field.matches('input, textarea') && document.activeElement === field) field.select();`, element);
    }
  }

  async focus(selector) {
    await this.$eval(selector, (element) => element.focus());
    await this.framesDrawn();
  }

  async waitForFunction(code, { timeout = 30000 } = {}, ...args) {
    const deadline = Date.now() + timeout;
    for (;;) {
      if (await this.evaluate(code, ...args)) return;
      if (Date.now() > deadline) throw new Error(`waited ${timeout} ms in vain for ${code}`);
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }

  async waitForSelector(selector, { timeout = 30000 } = {}) {
    await this.waitForFunction((wanted) => document.querySelector(wanted) !== null, { timeout }, selector);
  }

  // The window is sized so that the page gets the width and height asked for: the
  // window's own parts around the page (its toolbar) are added. A window draws its new
  // size a moment later, while the page may still report the old one meanwhile: should
  // the page not get its size, it is measured and sized again. The rest of puppeteer's
  // viewport (the scale, touch) is not WebKitGTK's to set.
  async setViewport({ width, height }) {
    await this.select();
    for (let attempt = 1; ; ++attempt) {
      const [aroundWidth, aroundHeight] = await this.evaluate(() =>
        [window.outerWidth - window.innerWidth, window.outerHeight - window.innerHeight]);
      await this.driver.manage().window().setRect(
        { x: 0, y: 0, width: width + aroundWidth, height: height + aroundHeight });
      try {
        await this.waitForFunction((wanted) => window.innerWidth === wanted.width
          && window.innerHeight === wanted.height, { timeout: 10000 }, { width, height });
        return;
      } catch (error) {
        if (attempt === 3) throw error;
      }
    }
  }

  // After two animation frames the page has drawn what it last changed. The whole page
  // is taken by making the window as tall as the page for a moment.
  async screenshot({ path, fullPage = false }) {
    let viewport;
    if (fullPage) {
      viewport = await this.evaluate(() => ({ width: window.innerWidth, height: window.innerHeight }));
      const pageHeight = await this.evaluate(() => document.documentElement.scrollHeight);
      if (pageHeight > viewport.height) await this.setViewport({ width: viewport.width, height: pageHeight });
    }
    await this.framesDrawn();
    await writeFile(path, await this.driver.takeScreenshot(), 'base64');
    if (viewport) await this.setViewport(viewport);
  }

  async addScriptTag({ path, content }) {
    await this.run(`const script = document.createElement('script');
      script.textContent = arguments[0];
      document.head.append(script);`, content ?? await readFile(path, 'utf8'));
  }

  async close() {
    await this.browser.closePage(this);
  }
}

// The session's first window stays open, empty, for as long as the session: closing
// the last window would end it. Each page gets a window of its own.
class Browser {
  constructor(driver, firstWindow) {
    this.driver = driver;
    this.current = firstWindow;
    this.firstWindow = firstWindow;
  }

  async newPage() {
    await this.driver.switchTo().newWindow('window');
    const handle = await this.driver.getWindowHandle();
    this.current = handle;
    return new Page(this, handle);
  }

  async closePage(page) {
    await page.select();
    await this.driver.close();
    await this.driver.switchTo().window(this.firstWindow);
    this.current = this.firstWindow;
  }
}

function exited(child) {
  return child.exitCode !== null || child.signalCode !== null
    ? Promise.resolve() : once(child, 'exit');
}

async function stop(child) {
  if (!child) return;
  const done = exited(child);
  child.kill();
  await done;
}

// The processes that the given one started, and theirs: the browser and WebKit's own.
async function descendants(pid) {
  const parents = new Map();
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      // The name in brackets may hold spaces: the parent is the second field after it.
      const stat = await readFile(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // Ended meanwhile.
    }
  }
  const found = [];
  for (let added = [pid]; added.length > 0;) {
    added = [...parents].filter(([, parent]) => added.includes(parent)).map(([child]) => child);
    found.push(...added);
  }
  return found;
}

async function running(pid) {
  try {
    const stat = await readFile(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2, stat.lastIndexOf(')') + 3) !== 'Z';
  } catch {
    return false;
  }
}

// Waits for the processes to end, as they do once the browser has quit; what is still
// there after the limit is killed.
async function waitForEnd(pids, timeout = 30000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const left = [];
    for (const pid of pids) if (await running(pid)) left.push(pid);
    if (left.length === 0) return;
    if (Date.now() > deadline) {
      for (const pid of left) process.kill(pid, 'SIGKILL');
      return;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// An X server on a display that it picks itself, so that runs side by side never meet.
async function startXvfb() {
  const xvfb = spawn(process.env.MAGE_POWER_XVFB ?? 'Xvfb',
    ['-displayfd', '3', '-screen', '0', screen, '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let errors = '';
  xvfb.stderr.on('data', (data) => { errors += data; });
  let written = '';
  const display = await new Promise((resolve, reject) => {
    xvfb.stdio[3].on('data', (data) => {
      written += data;
      if (written.includes('\n')) resolve(`:${written.trim()}`);
    });
    xvfb.on('error', reject);
    xvfb.on('exit', () => reject(new Error(`Xvfb ended before it started: ${errors}`)));
  });
  return { xvfb, display };
}

// A port that was free a moment ago: should another program take it first, the driver
// ends at once and is started again on another.
async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

async function startDriver(environment) {
  for (let attempt = 1; ; ++attempt) {
    const port = await freePort();
    const driver = spawn(process.env.MAGE_POWER_WEBKIT_DRIVER ?? 'WebKitWebDriver', [`--port=${port}`],
      { stdio: ['ignore', 'ignore', 'pipe'], env: environment });
    let errors = '';
    driver.stderr.on('data', (data) => { errors += data; });
    const url = `http://127.0.0.1:${port}`;
    const deadline = Date.now() + 30000;
    for (;;) {
      if (driver.exitCode !== null || driver.signalCode !== null) break;
      try {
        if ((await fetch(`${url}/status`)).ok) return { driver, url };
      } catch {
        // Not listening yet.
      }
      if (Date.now() > deadline) {
        await stop(driver);
        throw new Error(`WebKitWebDriver did not answer on ${url}: ${errors}`);
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    if (attempt === 5) throw new Error(`WebKitWebDriver ended at once: ${errors}`);
  }
}

// storage: false, site data refused: the MiniBrowser's setting enable-html5-local-storage
// off, as its command line takes every setting of WebKitSettings.
export async function launchWebKit({ colorScheme, storage = true } = {}) {
  const home = await mkdtemp(join(tmpdir(), 'mage-power-webkit-'));
  let xvfb;
  let driver;
  let session;
  // The browser's processes write to the folder until they end: it goes after them.
  const close = async () => {
    const browserProcesses = driver ? await descendants(driver.pid) : [];
    try {
      await session?.quit();
    } finally {
      await stop(driver);
      await waitForEnd(browserProcesses);
      await stop(xvfb);
      await rm(home, { recursive: true, force: true });
    }
  };
  // Should the run end without closing, the X server and the driver end with it.
  process.once('exit', () => {
    driver?.kill();
    xvfb?.kill();
  });
  try {
    await mkdir(join(home, 'config', 'gtk-3.0'), { recursive: true });
    await writeFile(join(home, 'config', 'gtk-3.0', 'gtk.css'), smallToolbar);
    let display;
    ({ xvfb, display } = await startXvfb());
    // The browser's settings, caches and data go to the folder removed at the end.
    const environment = {
      ...process.env, DISPLAY: display, HOME: home, XDG_CONFIG_HOME: join(home, 'config'),
      XDG_CACHE_HOME: join(home, 'cache'), XDG_DATA_HOME: join(home, 'data'),
    };
    let url;
    ({ driver, url } = await startDriver(environment));
    const options = ['--automation'];
    if (colorScheme === 'dark') options.push('--dark-mode');
    if (!storage) options.push('--enable-html5-local-storage=false');
    session = await new Builder().usingServer(url).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { args: options },
    }).build();
    return { browser: new Browser(session, await session.getWindowHandle()), close };
  } catch (error) {
    await close();
    throw error;
  }
}
