// The console view against the native program: the pipe tests' transcripts typed into
// the page's terminal, one line at a time as each prompt shows and all on one line typed
// ahead, read back from the terminal's buffer. What the screen must show comes from the
// native program: fed the lines typed so far and then the end of input, it writes
// exactly what it writes before it waits for the next line.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, test } from 'node:test';
import { launchBrowser, nativeOutput, openConsole, openPage, waitForScreen } from './browser.mjs';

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
  // At the end of the input the pause starts on a line of its own.
  if (!ended(typed)) {
    await endOfInput(page);
    screen += '\n';
  }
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
