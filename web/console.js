'use strict';
// The console view: the program's own dialogue (dialogue.js, `menu` in WebAssembly) in a
// terminal. The page plays the part of a terminal's line discipline: typed characters
// are echoed and edited here, and a line reaches the program only at Enter, so a whole
// calculation can be typed ahead on one line. Ctrl-D at the start of a line ends the
// input, as on a Linux terminal.
(function () {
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
  let handedOver = new Uint8Array(0);   // handed over, not yet read
  let endOfInput = false;               // Ctrl-D at the start of a line, not yet read
  let wakeReader = null;                // the program's read, waiting for input
  let wakePause = null;                 // the pause, waiting for a key

  function handOver(text) {
    const bytes = encoder.encode(text);
    const joined = new Uint8Array(handedOver.length + bytes.length);
    joined.set(handedOver);
    joined.set(bytes, handedOver.length);
    handedOver = joined;
  }

  function wake() {
    if (wakeReader) {
      const resolve = wakeReader;
      wakeReader = null;
      resolve();
    }
  }

  function onKeys(data) {
    if (wakePause) {
      const resolve = wakePause;
      wakePause = null;
      resolve();
      return;
    }
    // Arrow keys and other sequences edit nothing here.
    if (data.startsWith('\x1b')) return;
    for (const character of data) {
      if (character === '\r' || character === '\n') {
        terminal.write('\r\n');
        handOver(line + '\n');
        line = '';
        wake();
      } else if (character === '\x7f' || character === '\b') {
        if (line.length > 0) {
          line = Array.from(line).slice(0, -1).join('');
          // Back to where the line starts, and the line written anew: the terminal
          // itself places its characters, whatever their width and across rows.
          terminal.write(`\x1b8\x1b[J${line}`);
        }
      } else if (character === '\x04') {
        if (line.length === 0) {
          endOfInput = true;
        } else {
          handOver(line);
          line = '';
        }
        wake();
      } else if (character >= ' ') {
        // Where the line starts, remembered by the terminal (DECSC). A space and a
        // Backspace first move a cursor that waits at the end of a full row to the start
        // of the next one, where the line's first character will be.
        if (line.length === 0) terminal.write(' \b\x1b7');
        line += character;
        terminal.write(character);
      }
    }
  }

  // What dialogue.js calls: see console.cpp.
  const pageSide = {
    async readInput(address, size) {
      while (handedOver.length === 0 && !endOfInput) {
        await new Promise((resolve) => { wakeReader = resolve; });
      }
      if (handedOver.length === 0) {
        endOfInput = false;
        return 0;
      }
      const taken = handedOver.subarray(0, size);
      pageSide.HEAPU8.set(taken, address);
      handedOver = handedOver.slice(taken.length);
      return taken.length;
    },
    writeOutput(bytes) {
      terminal.write(decoder.decode(bytes, { stream: true }));
    },
    async waitForKey() {
      // Keys typed before the pause do not end it, nor reach the next dialogue.
      line = '';
      handedOver = new Uint8Array(0);
      endOfInput = false;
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
    // After a character in a row's last column, a Backspace goes back onto that column,
    // not the one before (reverse wraparound; see onKeys).
    terminal.write('\x1b[?45h');
    terminal.onData(onKeys);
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
}());
