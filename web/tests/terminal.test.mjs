// The console view for fingers and keyboards: the line on the screen is the line the
// program receives, also across wrapped rows; the terminal keeps to what is visible, takes
// the page's colours and letter size, follows its container, and never keeps the
// keyboard; a failed load can be retried; the shipped page has no global for the tests.
import assert from 'node:assert/strict';
import { cp, mkdtemp, rename, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import {
  engine, launchBrowser, nativeOutput, openConsole, openPage, pageDir, waitForScreen,
} from './browser.mjs';

const menu = 'Menu\n1)Calculate Power\n2)Quit\nEnter Number Choice:';
const pause = 'Press any key to continue . . . ';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => browser?.close());

const terminalSize = (page) => page.evaluate(() => {
  const { terminal } = window.mageConsoleTestHook;
  return { cols: terminal.cols, rows: terminal.rows, fontSize: terminal.options.fontSize };
});

// The screen is compared row by row, as it looks. The prompt takes 20 columns: at 28
// the typed line wraps after 8 characters, at 34 it fills the first row exactly, so
// that the cursor waits at its end. A wide character that does not fit in a row's last
// column starts the next row. After a typed-ahead entry two prompts take 30 columns:
// at 30 they fill the row the line starts on, at 31 all but its last column.
const edits = [
  // columns, what is typed before, typed, Backspaces, then typed and entered
  [28, [], '1 100000 5 5 5', 8, '00 7 7 7 7 7'],
  [34, [], '1 100000 5 5 5', 8, '00 7 7 7 7 7'],
  [28, [], '1 1000 漢字', 2, '5 5 5 5 5'],
  // A character outside the basic plane is one character, two code units.
  [28, [], '1 1000 😀', 1, '5 5 5 5 5'],
  [30, ['1', '100000', '1', '1', '1 1'], '5', 1, '1'],
  [31, ['1', '100000', '1', '1', '1 1'], '5', 1, '1'],
];

// The screen once the lines were entered: each echoed, then what the program writes.
function screenAfter(lines) {
  let input = '';
  let screen = nativeOutput('');
  for (const line of lines) {
    const before = nativeOutput(input);
    input += `${line}\n`;
    screen += `${line}\n${nativeOutput(input).slice(before.length)}`;
  }
  return screen;
}

// Typed on the keyboard; what no keyboard layout here has comes as the terminal's input.
async function typeInto(page, text) {
  if (/^[\x20-\x7e]*$/.test(text)) await page.keyboard.type(text);
  else await page.evaluate((data) => window.mageConsoleTestHook.terminal.input(data), text);
}

// The terminal's rows as they look, each without its spaces at the end, and the rows
// that a text of one-column characters takes at that width.
const rowsShown = () => {
  const buffer = window.mageConsoleTestHook.terminal.buffer.active;
  const rows = [];
  for (let row = 0; row < buffer.length; ++row) rows.push(buffer.getLine(row).translateToString(true).trimEnd());
  while (rows.length > 0 && rows[rows.length - 1] === '') rows.pop();
  return rows;
};
const rowsOf = (text, columns) => text.split('\n').flatMap((line) =>
  (line === '' ? [''] : line.match(new RegExp(`.{1,${columns}}`, 'g')).map((row) => row.trimEnd())));
async function waitForRows(page, text, columns) {
  const expected = rowsOf(text, columns);
  const deadline = Date.now() + 20000;
  for (;;) {
    const rows = await page.evaluate(rowsShown);
    if (JSON.stringify(rows) === JSON.stringify(expected)) return;
    if (Date.now() > deadline) assert.deepEqual(rows, expected);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

for (const [columns, before, typed, backspaces, rest] of edits) {
  test(`terminal: Backspace over a row boundary at ${columns} columns, ${JSON.stringify(typed)}`, async () => {
    const { page, errors } = await openPage(browser.browser);
    await openConsole(page);
    await page.evaluate((cols) => {
      const { terminal } = window.mageConsoleTestHook;
      terminal.resize(cols, terminal.rows);
    }, columns);
    for (const line of before) {
      await page.keyboard.type(line);
      await page.keyboard.press('Enter');
    }
    await waitForRows(page, screenAfter(before), columns);
    await typeInto(page, typed);
    for (let i = 0; i < backspaces; ++i) await page.keyboard.press('Backspace');
    const kept = Array.from(typed).slice(0, -backspaces).join('');
    await waitForRows(page, `${screenAfter(before)}${kept}`, columns);
    await page.keyboard.type(rest);
    await page.keyboard.press('Enter');
    await waitForRows(page, screenAfter([...before, `${kept}${rest}`]), columns);
    assert.deepEqual(errors, []);
    await page.close();
  });
}

// A phone turned while a line is typed: the terminal leaves the cursor's line to the
// page, which draws it again at the new width, the program's prompt whole before it.
test('terminal: a line typed at 40 columns is drawn again at 15 and back', async () => {
  const { page, errors } = await openPage(browser.browser);
  await openConsole(page);
  const resize = (cols) => page.evaluate((width) => {
    const { terminal } = window.mageConsoleTestHook;
    terminal.resize(width, terminal.rows);
  }, cols);
  await resize(40);
  await page.keyboard.type('1 100000 5 56');
  const screen = screenAfter([]);
  await waitForRows(page, `${screen}1 100000 5 56`, 40);
  await resize(15);
  await waitForRows(page, `${screen}1 100000 5 56`, 15);
  await page.keyboard.press('Backspace');
  await waitForRows(page, `${screen}1 100000 5 5`, 15);
  await resize(40);
  await waitForRows(page, `${screen}1 100000 5 5`, 40);
  await page.keyboard.press('Backspace');
  await page.keyboard.type('6 5 5 5');
  await page.keyboard.press('Enter');
  await waitForRows(page, screenAfter(['1 100000 5 6 5 5 5']), 40);
  assert.deepEqual(errors, []);
  await page.close();
});

// Keys that send escape sequences edit nothing, and nothing of them reaches the program.
for (const key of ['ArrowLeft', 'ArrowUp', 'Delete']) {
  test(`terminal: ${key} then Enter hands the program only what was typed`, async () => {
    const { page } = await openPage(browser.browser);
    await openConsole(page);
    await page.keyboard.type('1');
    await page.keyboard.press(key);
    await page.keyboard.press('Enter');
    await waitForScreen(page, screenAfter(['1']));
    await page.keyboard.type('7');
    await page.keyboard.press(key);
    await page.keyboard.press('Enter');
    await waitForScreen(page, screenAfter(['1', '7']));
    await page.close();
  });
}

test('terminal: a hint says how to type and leave; End of input ends the input', async () => {
  const { page } = await openPage(browser.browser);
  await openConsole(page);
  const hint = await page.$eval('#terminal-hint', (element) => ({
    text: element.textContent,
    shown: element.getBoundingClientRect().height > 0,
    describes: document.querySelector('#terminal textarea').getAttribute('aria-describedby') === element.id,
  }));
  assert.match(hint.text, /Tap or click the terminal to type/);
  assert.match(hint.text, /Tab or Escape leaves it/);
  assert.deepEqual([hint.shown, hint.describes], [true, true]);
  await page.click('#end-of-input');
  await waitForScreen(page, `${menu}\n${pause}`);
  // The terminal has the keys again, for the key that ends the pause.
  await page.waitForFunction(() => document.getElementById('terminal').contains(document.activeElement));
  await page.close();
});

// Forward to the End of input key after the terminal, back to whatever comes before it.
const leavingKeys = [
  ['Tab', ['Tab'], 'forward'],
  ['Shift+Tab', ['Shift', 'Tab'], 'back'],
  ['Escape', ['Escape'], 'forward'],
];
for (const [name, keys, direction] of leavingKeys) {
  test(`terminal: ${name} leaves the terminal`, async () => {
    const { page } = await openPage(browser.browser);
    await openConsole(page);
    await page.waitForFunction(() => document.getElementById('terminal').contains(document.activeElement));
    for (const key of keys) await page.keyboard.down(key);
    for (const key of [...keys].reverse()) await page.keyboard.up(key);
    await page.waitForFunction((forward) => {
      const focused = document.activeElement;
      const terminal = document.getElementById('terminal');
      if (forward) return focused.id === 'end-of-input';
      return focused !== document.body && !terminal.contains(focused) &&
        (terminal.compareDocumentPosition(focused) & Node.DOCUMENT_POSITION_PRECEDING) !== 0;
    }, { timeout: 10000 }, direction === 'forward');
    await page.close();
  });
}

// The terminal and its End of input key fit what is visible, on phones and with the
// on-screen keyboard up (375x400); and from the rows out to the terminal's container,
// each box lies inside the frame of the one around it, so that nothing of the rows, nor
// of a border drawn around them, is cut off: whatever font the rows are drawn in.
const fitsVisible = () => {
  const terminal = document.getElementById('terminal');
  for (let box = terminal.querySelector('.xterm-screen'); box !== terminal; box = box.parentElement) {
    const around = box.parentElement;
    const inside = around.getBoundingClientRect().bottom - parseFloat(getComputedStyle(around).borderBottomWidth);
    if (box.getBoundingClientRect().bottom > inside + 0.5) return false;
  }
  const key = document.getElementById('end-of-input').getBoundingClientRect();
  const visible = window.visualViewport ? window.visualViewport.height : window.innerHeight;
  return key.bottom - terminal.getBoundingClientRect().top <= visible;
};
for (const [width, height] of [[375, 667], [320, 568], [375, 400], [1366, 768]]) {
  test(`terminal: fits the visible height at ${width}x${height}`, async () => {
    const { page } = await openPage(browser.browser, undefined, { width, height });
    await openConsole(page);
    assert.equal(await page.evaluate(fitsVisible), true);
    await page.close();
  });
}

test('terminal: the keyboard coming up shrinks it to what stays visible', async () => {
  const { page } = await openPage(browser.browser, undefined, { width: 375, height: 667 });
  await openConsole(page);
  const before = await terminalSize(page);
  await page.setViewport({ width: 375, height: 400 });
  await page.waitForFunction((rows) => window.mageConsoleTestHook.terminal.rows < rows,
    { timeout: 10000 }, before.rows);
  assert.equal(await page.evaluate(fitsVisible), true);
  await page.close();
});

test('terminal: follows its container, not only the window, and the page\'s letter size', async () => {
  const { page } = await openPage(browser.browser);
  await openConsole(page);
  const pageFontSize = () => page.$eval('#terminal', (element) => parseFloat(getComputedStyle(element).fontSize));
  const before = await terminalSize(page);
  assert.equal(before.fontSize, await pageFontSize());
  await page.evaluate(() => { document.getElementById('console-view').style.width = '300px'; });
  await page.waitForFunction((cols) => window.mageConsoleTestHook.terminal.cols < cols,
    { timeout: 10000 }, before.cols);
  // Large text: the page's letters grow, and the terminal's with them.
  await page.evaluate(() => { document.documentElement.style.fontSize = '24px'; });
  const large = await pageFontSize();
  assert.ok(large > before.fontSize);
  await page.waitForFunction((size) => window.mageConsoleTestHook.terminal.options.fontSize === size,
    { timeout: 10000 }, large);
  await page.close();
});

// Media emulation needs Chromium's DevTools protocol.
test('terminal: takes the page\'s colours, light and dark (Chromium only)',
  { skip: engine !== 'chromium' && 'media emulation needs Chromium' }, async () => {
    const { page } = await openPage(browser.browser);
    // Colours of the page's own for the dark scheme, whatever style.css has.
    await page.evaluate(() => {
      const style = document.createElement('style');
      style.textContent = '@media (prefers-color-scheme: dark) { html { background: #101418; color: #e8e8e8; } }';
      document.head.append(style);
    });
    await openConsole(page);
    const colours = () => page.evaluate(() => {
      const { theme } = window.mageConsoleTestHook.terminal.options;
      const html = getComputedStyle(document.documentElement);
      return { terminal: [theme.background, theme.foreground], page: [html.backgroundColor, html.color] };
    });
    for (const scheme of ['dark', 'light']) {
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      const deadline = Date.now() + 10000;
      let seen = await colours();
      while (JSON.stringify(seen.terminal) !== JSON.stringify(seen.page) && Date.now() < deadline) {
        await new Promise((resolve) => setTimeout(resolve, 20));
        seen = await colours();
      }
      assert.deepEqual(seen.terminal, seen.page, scheme);
    }
    await page.close();
  });

// A copy of the page without one of the console's files: the button says so, and once
// the file is back, the same button opens the console.
for (const missing of ['console.js', 'xterm.js', 'dialogue.js']) {
  test(`terminal: a failed load without ${missing} is retried by the same button`, async () => {
    const folder = await mkdtemp(join(tmpdir(), 'mage-power-page-'));
    try {
      await cp(pageDir, folder, { recursive: true });
      await rename(join(folder, missing), join(folder, `${missing}.away`));
      const { page } = await openPage(browser.browser, pathToFileURL(join(folder, 'index.html')).href);
      await page.click('#open-console');
      await page.waitForFunction(() => !document.getElementById('open-console').disabled, { timeout: 30000 });
      await rename(join(folder, `${missing}.away`), join(folder, missing));
      await openConsole(page);
      await page.close();
    } finally {
      await rm(folder, { recursive: true, force: true });
    }
  });
}

test('terminal: the shipped page keeps no global for the tests', async () => {
  const { page } = await openPage(browser.browser);
  await page.click('#open-console');
  await page.waitForFunction(() => document.querySelector('#terminal .xterm-rows')?.textContent
    .includes('Enter Number Choice:'), { timeout: 30000 });
  // The page's scripts share nothing through the window.
  assert.deepEqual(await page.evaluate(() => Object.keys(window).filter((name) => /^mage/i.test(name))), []);
  await page.close();
});
