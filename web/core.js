// The one bridge to the program's C++ core, compiled to WebAssembly: calculator.js (the
// number reader and the breakdown, which every visit loads) and table-core.js (the
// table reader and writer, loaded when a table first comes in or goes out). Each starts
// once; everything the page reads or works out goes through here.
import { entryIds, tableHeader } from './entries.js';

// A script of the page's folder, added once it is asked for. A load that failed is tried
// again when next asked for.
export function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = () => {
      script.remove();
      reject(new Error(`${src} did not load`));
    };
    document.head.append(script);
  });
}

// The core asks for a text a piece at a time, so that a paste or a file of any size
// never lies whole in its memory. A piece holds at most a third as many characters
// (UTF-16 code units) as it has bytes, since UTF-8 takes three bytes at most for each,
// and never ends inside a character written as two code units.
const encoder = new TextEncoder();
function piecesOf(core, text) {
  let offset = 0;
  return (address, capacity) => {
    let end = Math.min(text.length, offset + Math.floor(capacity / 3));
    if (end < text.length && /[\ud800-\udbff]/.test(text[end - 1])) end -= 1;
    const { read, written } = encoder.encodeInto(text.slice(offset, end),
      core.HEAPU8.subarray(address, address + capacity));
    offset += read;
    return written;
  };
}
// A file's bytes go to the core as they are, as `mage-power --csv` reads them: the core
// takes a character cut between two pieces as it takes one cut between two reads.
function bytePiecesOf(core, bytes) {
  let offset = 0;
  return (address, capacity) => {
    const piece = bytes.subarray(offset, offset + capacity);
    core.HEAPU8.set(piece, address);
    offset += piece.length;
    return piece.length;
  };
}

// The calculator's functions over its memory: text in, 32-bit integers out.
function bindCalculator(core) {
  // The core's report of a field: seven 32-bit words (see form.cpp).
  const reading = core._malloc(4 * 7);
  const entries = core._malloc(4 * 6);
  const results = core._malloc(4 * 7);
  return {
    // The number the text holds, as the console would read it, or null without one:
    // { number; taken, the characters the number took (white space and sign included);
    // sign, '-' or ''; written, its digits as written; wrapped, whether they are beyond
    // 32 bits; rest, what follows them but the white space that ends the text }.
    read(text) {
      core.nextFieldPiece = piecesOf(core, text);
      core._mage_power_read_field(reading);
      core.nextFieldPiece = null;
      const at = reading >> 2;
      const [found, , taken, digitsStart, negative, wrapped, trailing] = core.HEAPU32.subarray(at, at + 7);
      if (!found) return null;
      return {
        number: core.HEAP32[at + 1],
        taken,
        sign: negative ? '-' : '',
        written: text.slice(digitsStart, taken),
        wrapped: Boolean(wrapped),
        rest: text.slice(taken, text.length - trailing),
      };
    },
    // [base power, army power, then the shares of the counts, forts to spell level].
    figures(six) {
      core.HEAP32.set(six, entries >> 2);
      core._mage_power_figures(entries, results);
      return Array.from(core.HEAP32.subarray(results >> 2, (results >> 2) + 7));
    },
  };
}

// Whether a reading is the whole of its text: nothing but white space after the number,
// and no digits beyond 32 bits.
export const readWhole = (reading) => reading.rest === '' && !reading.wrapped;

// Mages as a table for the core to read: a header naming the columns, then a row each
// (name, then the six entries, then when it was kept where the rows say: `kept`, an ISO
// 8601 time, or null for an empty cell). A cell is quoted where it holds the separator,
// a quote or a line end, as RFC 4180 asks; `written(text, column)` gives the text of
// each cell first, column 0 the name's. The lines, without their ends.
export function tableLines(mages, separator, written = (text) => text) {
  const needsQuotes = separator === '\t' ? /[\t"\r\n]/ : /[,\t"\r\n]/;
  const cell = (text) => (needsQuotes.test(text) ? `"${text.replaceAll('"', '""')}"` : text);
  const withKept = mages.some((mage) => mage.kept !== undefined);
  const header = withKept ? [...tableHeader, 'kept'] : tableHeader;
  const cells = ({ name, entries, kept }) => (withKept ? [name, ...entries, kept ?? ''] : [name, ...entries]);
  return [header, ...mages.map((mage) => cells(mage).map(written))]
    .map((row) => row.map(cell).join(separator));
}
// The same as one text, every line ending in LF.
export const tableOf = (mages, separator) => tableLines(mages, separator).map((line) => `${line}\n`).join('');

// The table reader and writer's functions over their core (table-core.js).
function bindTables(core) {
  // A byte order mark is text like any other here: the core has dealt with the input's.
  const decoder = new TextDecoder('utf-8', { ignoreBOM: true });
  const decode = (address, size) => decoder.decode(core.HEAPU8.subarray(address, address + size));
  // As tables.cpp numbers them.
  const outcomes = ['computed', 'not_computed', 'bad_header', 'read_in_part'];
  // Runs one of the core's table functions over `table`, its reports into `reports`: a
  // string goes in as UTF-8, a Uint8Array byte for byte.
  function overTable(table, reports, run) {
    core.nextTablePiece = typeof table === 'string' ? piecesOf(core, table) : bytePiecesOf(core, table);
    core.takeTableReport = (line, size) => reports.push(decode(line, size));
    const outcome = outcomes[run()];
    core.nextTablePiece = null;
    return outcome;
  }
  return {
    // The table with its two result columns, as `mage-power --csv` writes it; with
    // `thousands`, as `mage-power --csv --thousands` does.
    computeTable(text, { thousands = false } = {}) {
      const output = [];
      const reports = [];
      const streaming = new TextDecoder('utf-8', { ignoreBOM: true });
      core.takeTableOutput = (address, size) =>
        output.push(streaming.decode(core.HEAPU8.subarray(address, address + size), { stream: true }));
      const outcome = overTable(text, reports, () => core._mage_power_compute_table(thousands ? 1 : 0));
      output.push(streaming.decode());
      return { output: output.join(''), reports, outcome };
    },
    // Each row of the table (text, or a file's bytes): its line, its name (null without a
    // name column), its `kept` cell (null without a kept column), the six entries' texts and their numbers as read, which entries show
    // a number in groups of three (`inGroups`, six booleans), its figures [base, army] or
    // null, whether an entry was read in part, whether a cell was too long to keep whole,
    // and the row's own reports. With `thousands`, numbers in groups are read whole, as
    // `mage-power --csv --thousands` reads them, and such an entry's text is the digits
    // it shows.
    tableRows(table, { thousands = false } = {}) {
      const rows = [];
      const reports = [];
      // A row's reports come just before the row itself.
      let reported = 0;
      core.takeTableRow = (line, name, nameSize, kept, keptSize, texts, sizes, numbers, inGroups, cut, computed, base, army, partly) => {
        const entries = entryIds.map((id, index) =>
          decode(core.HEAPU32[(texts >> 2) + index], core.HEAPU32[(sizes >> 2) + index]));
        rows.push({
          line,
          name: nameSize < 0 ? null : decode(name, nameSize),
          kept: keptSize < 0 ? null : decode(kept, keptSize),
          entries,
          numbers: Array.from(core.HEAP32.subarray(numbers >> 2, (numbers >> 2) + entryIds.length)),
          inGroups: entryIds.map((id, index) => (inGroups & (1 << index)) !== 0),
          figures: computed ? [base, army] : null,
          partly: Boolean(partly),
          cut: Boolean(cut),
          reports: reports.slice(reported),
        });
        reported = reports.length;
      };
      const outcome = overTable(table, reports, () => core._mage_power_table_rows(thousands ? 1 : 0));
      return { rows, reports, outcome };
    },
  };
}

// The calculator, once it has started: calculator.js is in the page itself, ahead of the
// page's script. Rejected where the browser cannot run it.
let calculatorStarting = null;
export function calculator() {
  calculatorStarting ??= globalThis.createCalculator().then(bindCalculator);
  return calculatorStarting;
}

// The table reader and writer, loaded the first time they are asked for: the form itself
// never needs them.
let tablesLoading = null;
export function tables() {
  tablesLoading ??= loadScript('table-core.js').then(() => globalThis.createTableCore()).then(bindTables);
  tablesLoading.catch(() => { tablesLoading = null; });
  return tablesLoading;
}
