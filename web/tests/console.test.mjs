// The console view against the native program: the pipe tests' transcripts typed into
// the page's terminal, one line at a time as each prompt shows and all on one line typed
// ahead, read back from the terminal's buffer. What the screen must show comes from the
// native program: fed the lines typed so far and then the end of input, it writes
// exactly what it writes before it waits for the next line.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, test } from 'node:test';
import {
  asScreen, launchBrowser, nativeOutput, openConsole, openPage, waitForScreen,
} from './browser.mjs';

const pause = 'Press any key to continue . . . ';
const menu = 'Menu\n1)Calculate Power\n2)Quit\nEnter Number Choice:';
const transcripts = JSON.parse(execFileSync(process.env.MAGE_POWER_TRANSCRIPTS, { encoding: 'utf8' }));

// Every line, ended by Enter, that the player types for the input; a last line without
// a line break is typed and entered too.
function typedLines(input) {
  return input.replace(/\r\n/g, '\n').split('\n').filter((line, index, lines) =>
    index < lines.length - 1 || line !== '');
}

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => browser?.close());

async function endOfInput(page) {
  await page.keyboard.down('Control');
  await page.keyboard.press('d');
  await page.keyboard.up('Control');
}

// Types the lines one after the other, each once the screen shows all that the
// program writes before it waits for it, and then the end of input if the dialogue
// is still going; checks the screen at each step and the pause at the end.
async function playDialogue(page, lines) {
  // Once it has ended, more input changes nothing of what the program writes.
  const ended = (input) => nativeOutput(`${input}1\n`) === nativeOutput(input);
  let typed = '';
  let screen = nativeOutput('');
  await waitForScreen(page, screen);
  for (const line of lines) {
    if (ended(typed)) break;
    const before = nativeOutput(typed);
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
    typed += `${line}\n`;
    screen += `${line}\n${nativeOutput(typed).slice(before.length)}`;
    if (!ended(typed)) await waitForScreen(page, screen);
  }
  if (!ended(typed)) await endOfInput(page);
  // The pause starts on a line of its own: after a prompt, or after the end of the input
  // that follows one, the cursor stands on the prompt's line.
  if (!screen.endsWith('\n')) screen += '\n';
  await waitForScreen(page, screen + pause);
  return screen + pause;
}

for (const { name, input } of transcripts) {
  test(`console: ${name}, one line at a time`, async () => {
    const { page, errors } = await openPage(browser.browser);
    await openConsole(page);
    await playDialogue(page, typedLines(input));
    assert.deepEqual(errors, []);
    await page.close();
  });

  test(`console: ${name}, typed ahead on one line`, async () => {
    const { page } = await openPage(browser.browser);
    await openConsole(page);
    await playDialogue(page, [typedLines(input).join(' ')]);
    await page.close();
  });
}

test('console: a key after the pause starts a new dialogue, without what was typed ahead', async () => {
  const { page } = await openPage(browser.browser);
  await openConsole(page);
  // Pasted, and longer than the program takes in one read, so that the calculation
  // after the 2 is still waiting in the page when the dialogue ends: the pause must
  // drop it.
  const line = `2${' '.repeat(5000)}1 5 5 5 5 5 5`;
  await page.evaluate((text) => window.mageConsoleTestHook.terminal.paste(text), line);
  await page.keyboard.press('Enter');
  const first = `${menu}${line}\n${nativeOutput(`${line}\n`).slice(menu.length)}${pause}`;
  await waitForScreen(page, first);
  await page.keyboard.type('q');
  await waitForScreen(page, `${first}\n${menu}`);
  await page.keyboard.type('2');
  await page.keyboard.press('Enter');
  await waitForScreen(page, `${first}\n${menu}2\n${pause}`);
  await page.close();
});

test('console: line editing, and the end of input after digits', async () => {
  const { page } = await openPage(browser.browser);
  await openConsole(page);
  // Backspace takes back what it erases. After digits, as on a Linux terminal, a first
  // Ctrl-D hands them over and a second one ends the number, which counts: the program
  // asks for the next entry. A Ctrl-D at the start of a line then ends the input.
  await page.keyboard.type('13');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Enter');
  const afterChoice = nativeOutput('1\n');
  await waitForScreen(page, `${menu}1\n${afterChoice.slice(menu.length)}`);
  await page.keyboard.type('5000');
  await endOfInput(page);
  await endOfInput(page);
  const afterNumber = nativeOutput('1\n5000');
  const screen = `${menu}1\n${afterChoice.slice(menu.length)}5000${afterNumber.slice(afterChoice.length)}`;
  await waitForScreen(page, screen);
  await endOfInput(page);
  await waitForScreen(page, `${screen}\n${pause}`);
  await page.close();
});

test('console: after digits ended by Ctrl-D the pause starts a line of its own', async () => {
  const { page } = await openPage(browser.browser);
  await openConsole(page);
  // The first Ctrl-D hands the 2 over without a line end, the second ends the number:
  // the cursor stands after the 2, and the choice counts.
  await page.keyboard.type('2');
  await endOfInput(page);
  await endOfInput(page);
  await waitForScreen(page, `${menu}2\n${pause}`);
  await page.close();
});

test('console: the program\'s prompt comes before a line typed meanwhile, and Backspace keeps it', async () => {
  const { page } = await openPage(browser.browser);
  await openConsole(page);
  // The 1 is handed over at once, and its prompt comes out while 100000 is on the line.
  await page.evaluate(() => window.mageConsoleTestHook.terminal.paste('1\n100000'));
  const afterChoice = `${menu}1\n${nativeOutput('1\n').slice(menu.length)}`;
  await waitForScreen(page, `${afterChoice}100000`);
  await page.keyboard.press('Backspace');
  await waitForScreen(page, `${afterChoice}10000`);
  await page.keyboard.press('Enter');
  await waitForScreen(page, `${afterChoice}10000\n${nativeOutput('1\n10000\n').slice(nativeOutput('1\n').length)}`);
  await page.close();
});

// A paste of 20 MB on one line: the page echoes it in a few writes rather than one per
// character, the program reads it 4 KiB at a time from where it stopped, and the page
// keeps answering (its timer is never held up for long) until the figures are out.
test('console: a 20 MB paste is echoed in a few writes and its figures come out', async () => {
  const { page } = await openPage(browser.browser);
  await openConsole(page);
  const entries = ['1', '100000', '5', '5', '5', '5', '5'];
  const spaces = 20 * 1024 * 1024;
  await page.evaluate((words, gap) => {
    const { terminal } = window.mageConsoleTestHook;
    window.writes = 0;
    const write = terminal.write.bind(terminal);
    terminal.write = (...args) => { window.writes += 1; return write(...args); };
    window.longestPause = 0;
    let last = performance.now();
    window.ticks = setInterval(() => {
      const now = performance.now();
      window.longestPause = Math.max(window.longestPause, now - last);
      last = now;
    }, 50);
    terminal.paste(words.join(' '.repeat(gap)));
  }, entries, Math.floor(spaces / (entries.length - 1)));
  await page.keyboard.press('Enter');
  const figures = nativeOutput(`${entries.join(' ')}\n`).slice(menu.length);
  await waitForScreen(page, (screen) => screen.endsWith(asScreen(figures.slice(-200))), 300000);
  const { writes, longestPause } = await page.evaluate(() => {
    clearInterval(window.ticks);
    return { writes: window.writes, longestPause: window.longestPause };
  });
  console.log(`20 MB paste: ${writes} writes, the page's timer held up ${Math.round(longestPause)} ms at most`);
  assert.ok(writes < 1000, `${writes} writes`);
  // A generous bound, for a busy machine: the page that wrote a character at a time and
  // copied the rest of the line at every read stopped answering for minutes.
  assert.ok(longestPause < 60000, `the page did not answer for ${Math.round(longestPause)} ms`);
  await page.close();
});
