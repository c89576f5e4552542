// The console view: the program's own dialogue (dialogue.js, `menu` in WebAssembly) in a
// terminal. The page plays the part of a terminal's line discipline: typed characters
// are echoed and edited here, and a line reaches the program only at Enter, so a whole
// calculation can be typed ahead on one line. Ctrl-D at the start of a line ends the
// input, as on a Linux terminal.
const container = document.getElementById('terminal');
const button = document.getElementById('open-console');
const hint = document.getElementById('terminal-hint');
const keys = document.getElementById('terminal-keys');
const endOfInputButton = document.getElementById('end-of-input');

// Each file once: after a failed load, a retry asks again only for what failed.
const loads = new Map();
function load(tag, attributes) {
  const address = attributes.src || attributes.href;
  if (!loads.has(address)) {
    loads.set(address, new Promise((resolve, reject) => {
      const element = document.createElement(tag);
      Object.assign(element, attributes);
      element.onload = resolve;
      element.onerror = () => {
        element.remove();
        loads.delete(address);
        reject(new Error(`could not load ${address}`));
      };
      document.head.append(element);
    }));
  }
  return loads.get(address);
}

const encoder = new TextEncoder();
const decoder = new TextDecoder();
let terminal = null;
let line = '';                        // typed, not yet handed over
let lastHandedOver = 0x0a;            // the last byte handed over, and echoed
let endOfInput = false;               // Ctrl-D at the start of a line, not yet read
let wakeReader = null;                // the program's read, waiting for input
let wakePause = null;                 // the pause, waiting for a key

// Handed over, not yet read: the chunks in order, and how far the program has read
// into the first. A read takes from there, so a long paste is never copied again.
const handedOver = [];
let readOffset = 0;
let lastPause = 0;

function handOver(text) {
  const bytes = encoder.encode(text);
  if (bytes.length === 0) return;
  lastHandedOver = bytes[bytes.length - 1];
  handedOver.push(bytes);
}

function wake() {
  if (wakeReader) {
    const resolve = wakeReader;
    wakeReader = null;
    resolve();
  }
}

// The screen, kept as a small line editor keeps it. The terminal draws asynchronously,
// so one write is on its way at a time, and the next is worked out once the terminal
// has drawn it: its buffer then says where the cursor stands. What the screen must show
// on its last line is `fixed` (the program's words, and lines handed over without
// Enter), then `pending` (more of the same, with line breaks, not yet drawn), then the
// line being typed. `drawn` is what that last line shows, the cursor at its end.
// When the program writes while a line is typed, or a character is erased, or the
// width changes, the last line is drawn anew from its start, its typed part after the
// program's words: Backspace never erases output, and a line that the terminal did
// not re-wrap (it leaves the cursor's line to the program) is wrapped right again.
const CARRIAGE_RETURN = '\r';
const cursorUp = (rows) => (rows > 0 ? `\x1b[${rows}A` : '');
const CLEAR_TO_END_OF_SCREEN = '\x1b[J';
let fixed = '';
let pending = '';
let drawn = '';
let redrawNeeded = false;
let drawing = false;

const lastLineOf = (text) => text.slice(text.lastIndexOf('\n') + 1);

// Back to the start of the cursor's line: up over the rows that wrapped into it.
function toLineStart() {
  const buffer = terminal.buffer.active;
  const cursorRow = buffer.baseY + buffer.cursorY;
  let row = cursorRow;
  while (row > 0 && buffer.getLine(row)?.isWrapped) --row;
  return CARRIAGE_RETURN + cursorUp(cursorRow - row) + CLEAR_TO_END_OF_SCREEN;
}

function draw() {
  if (drawing || !terminal) return;
  const shown = fixed + pending + line;
  let text;
  if (!redrawNeeded && shown.startsWith(drawn)) {
    text = shown.slice(drawn.length);
  } else {
    text = toLineStart() + shown;
  }
  fixed = lastLineOf(fixed + pending);
  pending = '';
  drawn = lastLineOf(shown);
  redrawNeeded = false;
  if (text === '') return;
  drawing = true;
  const pieces = inPieces(elided(text));
  pieces.forEach((piece, index) => {
    terminal.write(piece, index < pieces.length - 1 ? undefined : () => {
      drawing = false;
      draw();
    });
  });
}

// The terminal keeps so many rows and no more. Of a longer last line (a long paste)
// it gets only what it keeps: whole rows of one-column characters are left out of
// the middle, so that every row after them breaks where it would have.
function elided(text) {
  const { cols, rows } = terminal;
  const kept = (terminal.options.scrollback + rows) * cols;
  const start = text.lastIndexOf('\n') + 1;
  const over = text.length - start - kept;
  if (over < cols) return text;
  const skipped = over - (over % cols);
  const from = text.length - kept - skipped;
  if (!/^[\x20-\x7e]*$/.test(text.slice(from, from + skipped))) return text;
  return text.slice(0, from) + text.slice(from + skipped);
}

// The terminal parses each write at once, and between writes lets the page answer.
function inPieces(text) {
  const pieces = [];
  for (let start = 0; start < text.length;) {
    let end = Math.min(start + 65536, text.length);
    // Never between the two halves of a character outside the basic plane.
    if (end < text.length && /[\ud800-\udbff]/.test(text[end - 1])) ++end;
    pieces.push(text.slice(start, end));
    start = end;
  }
  return pieces;
}

// What typing takes out of a paste or a key: escape sequences (arrow keys and the
// like edit nothing here) and the other control characters that no key below handles.
const ignored = /\x1b(\[[0-?]*[ -/]*[@-~]?|O.?|.?)|[\x00-\x03\x05-\x07\x09\x0b\x0c\x0e-\x1f]/gs;

function onKeys(data) {
  if (wakePause) {
    const resolve = wakePause;
    wakePause = null;
    resolve();
    return;
  }
  // Runs of plain characters at once, however long the paste; the keys that edit or
  // end the line one by one.
  for (const part of data.replace(ignored, '').split(/([\r\n\x7f\b\x04])/)) {
    if (part === '\r' || part === '\n') {
      pending += `${line}\n`;
      handOver(`${line}\n`);
      line = '';
      wake();
    } else if (part === '\x7f' || part === '\b') {
      if (line.length > 0) {
        // One character, also when it lies outside the basic plane.
        const code = line.charCodeAt(line.length - 1);
        const last = code >= 0xdc00 && code <= 0xdfff && line.length > 1 ? 2 : 1;
        line = line.slice(0, -last);
        redrawNeeded = true;
      }
    } else if (part === '\x04') {
      if (line.length === 0) {
        endOfInput = true;
      } else {
        pending += line;
        handOver(line);
        line = '';
      }
      wake();
    } else {
      line += part;
    }
  }
  draw();
}

// What dialogue.js calls: see console.cpp.
const pageSide = {
  async readInput(address, size) {
    while (handedOver.length === 0 && !endOfInput) {
      await new Promise((resolve) => { wakeReader = resolve; });
      lastPause = performance.now();
    }
    if (handedOver.length === 0) {
      endOfInput = false;
      return 0;
    }
    // Reads that find their input waiting follow each other without a pause, the
    // page's other work held up meanwhile: through a long paste, the page answers.
    if (performance.now() - lastPause > 20) {
      await new Promise((resolve) => { setTimeout(resolve); });
      lastPause = performance.now();
    }
    const first = handedOver[0];
    const taken = first.subarray(readOffset, readOffset + size);
    pageSide.HEAPU8.set(taken, address);
    readOffset += taken.length;
    if (readOffset === first.length) {
      handedOver.shift();
      readOffset = 0;
    }
    return taken.length;
  },
  writeOutput(bytes) {
    pending += decoder.decode(bytes, { stream: true });
    draw();
  },
  lastHandedOver() {
    return lastHandedOver;
  },
  async waitForKey() {
    // Keys typed before the pause do not end it, nor reach the next dialogue; what
    // they showed stays on the screen, as a terminal's echo does.
    pending += line;
    line = '';
    handedOver.length = 0;
    readOffset = 0;
    endOfInput = false;
    draw();
    await new Promise((resolve) => { wakePause = resolve; });
  },
};

// The terminal's colours are the page's own, light or dark, and its letters the
// page's size, so that large text is large here too.
function pageStyle() {
  const style = getComputedStyle(container);
  let background = style.backgroundColor;
  for (let element = container.parentElement; element && /^(transparent|rgba\(.*, 0\))$/.test(background);
    element = element.parentElement) {
    background = getComputedStyle(element).backgroundColor;
  }
  if (/^(transparent|rgba\(.*, 0\))$/.test(background)) background = '#ffffff';
  return {
    theme: { background, foreground: style.color, cursor: style.color, cursorAccent: background },
    fontSize: parseFloat(style.fontSize) || 15,
  };
}

// With the on-screen keyboard up, the terminal and its keys fit what is left visible.
function followVisibleHeight() {
  const visible = window.visualViewport ? window.visualViewport.height : window.innerHeight;
  document.documentElement.style.setProperty('--visible-height', `${visible}px`);
}

let fit = null;
// The container changes size with the window, the on-screen keyboard and the page's
// font size.
const resizeObserver = new ResizeObserver(() => {
  if (!fit) return;
  const { fontSize } = pageStyle();
  if (terminal.options.fontSize !== fontSize) terminal.options.fontSize = fontSize;
  fit.fit();
});
window.matchMedia('(prefers-color-scheme: dark)').addEventListener('change', () => {
  if (terminal) terminal.options.theme = pageStyle().theme;
});
(window.visualViewport || window).addEventListener('resize', followVisibleHeight);
endOfInputButton.addEventListener('click', () => {
  if (!terminal) return;
  onKeys('\x04');
  terminal.focus();
});

async function open() {
  await load('link', { rel: 'stylesheet', href: 'xterm.css' });
  await load('script', { src: 'xterm.js' });
  await load('script', { src: 'addon-fit.js' });
  await load('script', { src: 'dialogue.js' });
  followVisibleHeight();
  const style = pageStyle();
  terminal = new Terminal({
    convertEol: true,
    scrollback: 10000,
    screenReaderMode: true,
    fontSize: style.fontSize,
    theme: style.theme,
  });
  fit = new FitAddon.FitAddon();
  terminal.loadAddon(fit);
  container.replaceChildren();
  container.classList.add('open');
  terminal.open(container);
  terminal.textarea.setAttribute('aria-describedby', 'terminal-hint');
  fit.fit();
  resizeObserver.observe(container);
  terminal.onData(onKeys);
  // A new width: the line being typed is drawn again, wrapped at it.
  terminal.onResize(() => {
    redrawNeeded = true;
    draw();
  });
  // Tab moves on as anywhere else on the page, and Escape leaves too: the terminal
  // never keeps the keyboard. The line has no use for either.
  terminal.attachCustomKeyEventHandler((event) => {
    if (event.key === 'Tab') return false;
    if (event.key === 'Escape') {
      if (event.type === 'keydown') endOfInputButton.focus();
      return false;
    }
    return true;
  });
  button.hidden = true;
  hint.hidden = false;
  keys.hidden = false;
  terminal.focus();
  // Only for the page's tests, and only when its address asks for it.
  if (new URLSearchParams(window.location.search).has('test-hook')) {
    window.mageConsoleTestHook = { terminal };
  }
  // The module fills in pageSide as its Module object: HEAPU8 among others.
  await createDialogue(pageSide);
}

function start() {
  button.disabled = true;
  open().catch((error) => {
    resizeObserver.disconnect();
    terminal?.dispose();
    terminal = null;
    fit = null;
    container.classList.remove('open');
    hint.hidden = true;
    keys.hidden = true;
    container.textContent = `The console could not start: ${error.message}. Try again with the button.`;
    button.disabled = false;
    button.addEventListener('click', start, { once: true });
  });
}
start();
