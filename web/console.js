'use strict';
// The console view: the program's own dialogue (dialogue.js, `menu` in WebAssembly) in a
// terminal. The page plays the part of a terminal's line discipline: typed characters
// are echoed and edited here, and a line reaches the program only at Enter, so a whole
// calculation can be typed ahead on one line. Ctrl-D at the start of a line ends the
// input, as on a Linux terminal.
(function () {
  const container = document.getElementById('terminal');
  const button = document.getElementById('open-console');

  function load(tag, attributes) {
    return new Promise((resolve, reject) => {
      const element = document.createElement(tag);
      Object.assign(element, attributes);
      element.onload = resolve;
      element.onerror = () => reject(new Error(`could not load ${attributes.src || attributes.href}`));
      document.head.append(element);
    });
  }

  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  let terminal = null;
  let line = '';                        // typed, not yet handed over
  let handedOver = new Uint8Array(0);   // handed over, not yet read
  let lastHandedOver = 0x0a;            // the last byte handed over, and echoed
  let endOfInput = false;               // Ctrl-D at the start of a line, not yet read
  let wakeReader = null;                // the program's read, waiting for input
  let wakePause = null;                 // the pause, waiting for a key

  function handOver(text) {
    const bytes = encoder.encode(text);
    if (bytes.length > 0) lastHandedOver = bytes[bytes.length - 1];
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
          terminal.write('\b \b');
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
    lastHandedOver() {
      return lastHandedOver;
    },
    async waitForKey() {
      // Keys typed before the pause do not end it, nor reach the next dialogue.
      line = '';
      handedOver = new Uint8Array(0);
      endOfInput = false;
      await new Promise((resolve) => { wakePause = resolve; });
    },
  };

  async function open() {
    await load('link', { rel: 'stylesheet', href: 'xterm.css' });
    await load('script', { src: 'xterm.js' });
    await load('script', { src: 'addon-fit.js' });
    await load('script', { src: 'dialogue.js' });
    terminal = new Terminal({
      convertEol: true,
      scrollback: 10000,
      screenReaderMode: true,
      fontSize: 15,
      rows: 24,
    });
    const fit = new FitAddon.FitAddon();
    terminal.loadAddon(fit);
    terminal.open(container);
    fit.fit();
    window.addEventListener('resize', () => fit.fit());
    terminal.onData(onKeys);
    button.hidden = true;
    terminal.focus();
    // For tests and the curious: the terminal whose buffer holds the dialogue.
    window.mageConsole = { terminal };
    // The module fills in pageSide as its Module object: HEAPU8 among others.
    await createDialogue(pageSide);
  }

  open().catch((error) => {
    button.disabled = false;
    container.textContent = `The console could not start: ${error.message}.`;
  });
}());
