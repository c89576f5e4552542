// Tables of mages in and out of the list: a .csv download, the rows copied as
// tab-separated cells for a spreadsheet, and tables brought in from a file, a file
// dropped on the list, or several lines pasted on the form. Every table goes through the
// program's own table reader and writer (table-core.js), so that the download is what
// `mage-power --csv` writes for the same rows.
import { tableLines, tableOf, tables } from './core.js';
import { keptName } from './entries.js';
import { keptRow, whyNotKept } from './list-store.js';
import { count } from './list-table.js';
import { listElement, listedReadings, mergeIn } from './list.js';

const exportButton = document.getElementById('export-csv');
const copyButton = document.getElementById('copy-table');
const importButton = document.getElementById('import-table');
const chooser = document.getElementById('import-file');
const state = document.getElementById('tables-state');
const problems = document.getElementById('import-problems');
const wholeButton = document.getElementById('import-whole');
const fileName = 'mage-power-list.csv';

// The last import whose numbers in groups were read in part, while its offer to read
// them whole stands: { table, from, note, names }.
let readInGroups = null;

// Says what was done, in place of what was said before, offers included.
function say(text, lines = []) {
  readInGroups = null;
  wholeButton.hidden = true;
  state.textContent = text;
  problems.replaceChildren(...lines.map((line) => {
    const item = document.createElement('li');
    item.textContent = line;
    return item;
  }));
  // A paste on the form or a file dropped on the list is answered far below where the
  // player is looking, on a phone out of sight: the answer comes into view, the page
  // staying where it is when it is in sight already. The rows left out first, as far as
  // they fit, then the line that says what came of it, so that it is in sight above them.
  if (lines.length > 0) problems.scrollIntoView({ block: 'nearest' });
  state.scrollIntoView({ block: 'nearest' });
}

// A cell that a spreadsheet would take for a formula (one that starts with =, +, -, @, a
// tab or a carriage return) goes out as text: a quote mark ahead of it, as spreadsheets
// read a cell typed so. A name from someone else's link could otherwise run in the
// player's spreadsheet. A name is text whatever it holds; an entry that is a plain number
// with its sign stays a number.
const formulaStart = /^[=+\-@\t\r]/;
const signedNumber = /^[+-]?\d+$/;
const asText = (text, column) =>
  (formulaStart.test(text) && (column === 0 || !signedNumber.test(text)) ? `'${text}` : text);

// The program's table of `mages` (what tableOf wrote, with the results after each row)
// with every cell safe for a spreadsheet. The table writer passes each row's cells
// through as they came and adds the results on the same line, so each row as tableOf
// wrote it gives way to the same row written safe.
function safeForSpreadsheets(table, mages, separator) {
  const written = tableLines(mages, separator);
  const safe = tableLines(mages, separator, asText);
  const parts = [];
  let at = 0;
  written.forEach((line, index) => {
    const end = table.indexOf('\n', at + line.length);
    if (!table.startsWith(line, at) || end === -1) throw new Error('the table writer changed a row');
    parts.push(safe[index], table.slice(at + line.length, end + 1));
    at = end + 1;
  });
  parts.push(table.slice(at));
  return parts.join('');
}

// The list as the program writes it, a row for each reading with when it was kept, with
// its results; null when it is empty.
async function listAsTable(separator) {
  const mages = listedReadings();
  if (mages.length === 0) {
    say('Nothing to take: the list is empty.');
    return null;
  }
  const { computeTable } = await tables();
  return { mages, table: safeForSpreadsheets(computeTable(tableOf(mages, separator)).output, mages, separator) };
}

// "3 mages" or, where a mage has more than one reading, "2 mages, 5 readings".
function readingCount(rows) {
  const mages = new Set(rows.map(({ name }) => name)).size;
  return rows.length === mages ? count(mages) : `${count(mages)}, ${rows.length} readings`;
}

exportButton.addEventListener('click', async () => {
  const listed = await listAsTable(',');
  if (listed === null) return;
  const address = URL.createObjectURL(new Blob([listed.table], { type: 'text/csv' }));
  const download = document.createElement('a');
  download.href = address;
  download.download = fileName;
  document.body.append(download);
  download.click();
  download.remove();
  // The download has taken the file by the next turn; a phone may take longer to ask
  // where to save it, so the address stays a while.
  setTimeout(() => URL.revokeObjectURL(address), 60000);
  say(`Exported ${readingCount(listed.mages)} as ${fileName}.`);
});

copyButton.addEventListener('click', async () => {
  const listed = await listAsTable('\t');
  if (listed === null) return;
  try {
    await navigator.clipboard.writeText(listed.table);
    say(`Copied ${readingCount(listed.mages)} as a table: paste them into a spreadsheet's cells.`);
  } catch {
    say('This browser did not let the page copy.');
  }
});

// How many cells of the rows hold a number written in groups of three that was read in
// part, as the table reader says, and the first of them: "17,326,792 read as 17".
function readInPart(rows) {
  let cells = 0;
  let first = null;
  for (const row of rows) {
    row.inGroups.forEach((inGroups, index) => {
      if (!inGroups) return;
      cells += 1;
      first ??= `${row.entries[index].trim()} read as ${row.numbers[index]}`;
    });
  }
  return { cells, first };
}

// Adds the rows of `table` (text, or a file's bytes) to the list, and says what came of
// it, naming the rows left out; `note`, when there is one, says how the file was read.
// Numbers written in groups of three (17,326,792) are read as the program reads them,
// in part (17), and the player is offered to import the table again with them read
// whole, as `mage-power --csv --thousands` reads them: `again` then holds, by line, the
// names that the rows without one were kept under, so that those rows are updated as
// named ones are, rather than added a second time. `now` is when the rows without a
// `kept` cell were kept: the import again keeps them at the same time, so that each
// reading read whole takes the place of the one read in part.
async function bringIn(table, from, note = null, again = null, now = new Date().toISOString()) {
  const tell = (text, lines) => say(note === null ? text : `${text} ${note}`, lines);
  const { tableRows } = await tables();
  const { rows, reports, outcome } = tableRows(table, { thousands: again !== null });
  if (outcome === 'bad_header') {
    tell(`Nothing imported from ${from}: ${reports.join('; ')}.`);
    return;
  }
  const left = [];
  const kept = [];
  const keptRows = [];
  for (const row of rows) {
    const why = whyNotKept(row);
    if (why !== null) {
      left.push(why);
      continue;
    }
    const mage = keptRow(row, now);
    kept.push({ ...mage, name: keptName(mage.name) === '' ? again?.get(row.line) ?? mage.name : mage.name });
    keptRows.push(row);
  }
  if (rows.length === 0) {
    tell(`Nothing imported from ${from}: it holds no rows.`);
    return;
  }
  const { added, updated, names } = mergeIn(kept);
  const parts = [`${added} added`, `${updated} updated`];
  if (left.length > 0) parts.push(`${left.length} ${left.length === 1 ? 'row' : 'rows'} not read, listed below`);
  const how = again === null ? '' : ', numbers in groups of three read as the digits they show';
  const inGroups = again === null ? readInPart(keptRows) : { cells: 0 };
  const grouped = inGroups.cells === 0 ? ''
    : ` ${inGroups.cells === 1 ? '1 cell holds a number' : `${inGroups.cells} cells hold numbers`} written in groups ` +
      `of three, read in part: ${inGroups.first}.`;
  tell(`Imported from ${from}${how}: ${parts.join(', ')}.${grouped}`, left);
  if (inGroups.cells === 0) return;
  const givenNames = new Map();
  keptRows.forEach((row, index) => {
    if (keptName(kept[index].name) === '' && names[index] !== null) givenNames.set(row.line, names[index]);
  });
  readInGroups = { table, from, note, names: givenNames, now };
  wholeButton.hidden = false;
}

// The offer taken: the same table again, its numbers in groups read whole.
wholeButton.addEventListener('click', async () => {
  if (readInGroups === null) return;
  const { table, from, note, names, now } = readInGroups;
  // The button goes with the offer; the focus stays in the list's tables.
  importButton.focus();
  await bringIn(table, from, note, names, now);
});

// Whether `bytes` are UTF-8 throughout, checked a slice at a time so that the check
// makes no copy of a large file as text.
const checkedAtOnce = 1 << 20;
function isUtf8(bytes) {
  const decoder = new TextDecoder('utf-8', { fatal: true });
  try {
    for (let at = 0; at < bytes.length; at += checkedAtOnce) {
      decoder.decode(bytes.subarray(at, at + checkedAtOnce), { stream: true });
    }
    decoder.decode();
    return true;
  } catch {
    return false;
  }
}
const startsWith = (bytes, start) => start.every((byte, index) => bytes[index] === byte);
const utf8Mark = [0xef, 0xbb, 0xbf];
const utf16Marks = [[0xff, 0xfe], [0xfe, 0xff]];

// A file as the table reader takes it. UTF-8 goes as it is, byte for byte, as
// `mage-power --csv` reads it, and so does a file that starts with a UTF-16 byte order
// mark: what to make of UTF-16 is the table reader's business, as it is for the
// program. Anything else is what an older spreadsheet saves, Windows-1252, where every
// byte is a character: it goes as that text, with a word that it was read so. A UTF-8
// mark ahead of bytes that are not UTF-8 stays a mark, which the reader passes over,
// rather than three characters at the start of the first cell.
function fileTable(bytes) {
  if (utf16Marks.some((mark) => startsWith(bytes, mark)) || isUtf8(bytes)) return { table: bytes, note: null };
  const marked = startsWith(bytes, utf8Mark);
  const text = new TextDecoder('windows-1252').decode(marked ? bytes.subarray(utf8Mark.length) : bytes);
  return { table: marked ? `\ufeff${text}` : text, note: 'Read as Windows-1252: the file is not UTF-8.' };
}

async function bringInFiles(files) {
  for (const file of files) {
    try {
      const { table, note } = fileTable(new Uint8Array(await file.arrayBuffer()));
      await bringIn(table, file.name, note);
    } catch {
      say(`The browser could not read ${file.name}.`);
    }
  }
}

importButton.addEventListener('click', () => chooser.click());
chooser.addEventListener('change', async () => {
  await bringInFiles([...chooser.files]);
  chooser.value = '';
});

// A file dropped on the list comes in; the list shows where it may land.
const dropTarget = listElement;
const carriesFiles = (event) => event.dataTransfer?.types.includes('Files');
dropTarget.addEventListener('dragover', (event) => {
  if (!carriesFiles(event)) return;
  event.preventDefault();
  event.dataTransfer.dropEffect = 'copy';
  dropTarget.classList.add('dropping');
});
dropTarget.addEventListener('dragleave', (event) => {
  if (!dropTarget.contains(event.relatedTarget)) dropTarget.classList.remove('dropping');
});
dropTarget.addEventListener('drop', (event) => {
  if (!carriesFiles(event)) return;
  event.preventDefault();
  dropTarget.classList.remove('dropping');
  bringInFiles([...event.dataTransfer.files]);
});

// Several lines pasted on the form or the list (rows copied from a spreadsheet or a
// text) are a table: they add rows instead of filling one field. A line break that
// only ends the text, as a copied cell brings, leaves the paste to the field.
const pasteTargets = [document.getElementById('calculator'), dropTarget];
for (const target of pasteTargets) {
  target.addEventListener('paste', (event) => {
    const text = event.clipboardData?.getData('text/plain') ?? '';
    if (!/[\r\n]/.test(text.trim())) return;
    event.preventDefault();
    bringIn(text, 'the pasted lines');
  });
}
