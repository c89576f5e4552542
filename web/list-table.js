// The list's table: a row for each mage, sorted by the column chosen, fifty rows at a
// time, with the counts under a row's More on a phone, and a mage's readings under its
// Readings. It draws the mages it is given; list.js holds them.
import { entries as entryNames, nameKey } from './entries.js';
import { drawPicture } from './list-picture.js';
import { difference } from './player-mage.js';
import { chartOf } from './reading-chart.js';
import { shownDifference, shownFigure } from './figures.js';

// The columns, each with what it sorts by.
const columns = {
  name: (mage) => mage.name,
  net: (mage) => mage.numbers[0],
  base: (mage) => mage.base,
  army: (mage) => mage.army,
  forts: (mage) => mage.numbers[1],
  allies: (mage) => mage.numbers[2],
  barriers: (mage) => mage.numbers[3],
  acres: (mage) => mage.numbers[4],
  spell: (mage) => mage.numbers[5],
};
const countNames = entryNames.slice(1).map(({ short }) => short);
const collator = new Intl.Collator(undefined, { numeric: true });
// The table shows this many rows at a time, with buttons to the others: a phone lays out
// a thousand rows in about a second, fifty in a twentieth of that.
const pageSize = 50;

const section = document.getElementById('list');
const table = document.getElementById('list-table');
const caption = document.getElementById('list-caption');
const body = table.tBodies[0];
const headers = [...table.tHead.querySelectorAll('th[data-column]')];
const empty = document.getElementById('list-empty');
const shareButton = document.getElementById('share-list');
const clearButton = document.getElementById('clear-list');
const clearConfirm = document.getElementById('clear-confirm');
const sharedBar = document.getElementById('list-shared');
const keepShared = document.getElementById('keep-shared');
const pager = document.getElementById('list-pages');
const pagePlace = document.getElementById('list-place');
const previousPage = document.getElementById('list-previous');
const nextPage = document.getElementById('list-next');

export const count = (number) => `${shownFigure(number)} ${number === 1 ? 'mage' : 'mages'}`;

let sortBy = 'army';
let ascending = true;
// The page of rows shown, from 0.
let pageShown = 0;
// A row is made once for each mage and drawn again as it is, until the player's mage, which
// every row measures itself against, changes.
let rows = new WeakMap();
const mageOfRow = new WeakMap();
const expanded = new WeakSet();
// The mages whose readings are open, by name: a mage that changes is a new object, and
// its readings stay open through a reading removed and its Undo.
const readingsOpen = new Set();
// What was drawn last: the mages, whether they are a shared list's, and the player's
// own mage (null when none is marked).
let drawn = { list: [], shared: false, player: null };

// The mage of a row of the table (or of its details' row), or undefined.
export const mageOf = (row) => mageOfRow.get(row);
// The row drawn for a mage, or undefined.
export const rowFor = (mage) => rows.get(mage);

function cell(tag, text, className) {
  const element = document.createElement(tag);
  element.textContent = text;
  if (className) element.className = className;
  return element;
}
function button(text, action, hiddenText) {
  const element = cell('button', text, action);
  element.type = 'button';
  element.dataset.action = action;
  if (hiddenText) element.append(cell('span', hiddenText, 'visually-hidden'));
  return element;
}
// When a reading was kept, as this device writes a date and time.
const timeFormat = new Intl.DateTimeFormat(undefined, { dateStyle: 'medium', timeStyle: 'short' });
export const keptWhen = (kept) => (kept === null ? 'before the list kept dates' : timeFormat.format(new Date(kept)));

// A figure's cell: the figure, its change since the reading before where there is one,
// and how far it is from the player's (`players`, null for none).
function figureCell(figure, before, what, players = null) {
  const element = cell('td', '', 'number figure');
  element.append(cell('span', shownFigure(figure), 'figure-value'));
  if (before !== undefined) {
    const change = cell('span', ` ${shownDifference(figure - before)}`, 'change');
    change.append(cell('span', ` ${what} since the reading before`, 'visually-hidden'));
    element.append(change);
  }
  if (players !== null) {
    const apart = cell('span', difference(figure, players), 'difference');
    apart.prepend(cell('span', ', against yours ', 'visually-hidden'));
    apart.append(cell('span', ' vs you', 'against'));
    element.append(apart);
  }
  return element;
}
// A row of the table, made once for each mage: a change makes a new mage.
function rowOf(mage) {
  let row = rows.get(mage);
  if (row !== undefined) return row;
  row = document.createElement('tr');
  if (mage.partly) row.className = 'partly';
  const name = document.createElement('th');
  name.scope = 'row';
  // A long name is cut on the screen: the title shows it whole, and a screen reader
  // hears the button's whole text.
  const open = button('', 'open');
  open.append(cell('span', mage.name, 'name-text'));
  open.title = `Open ${mage.name} in the fields`;
  name.append(open);
  if (mage.partly) name.append(cell('span', ' (an entry read in part)', 'visually-hidden'));
  // A mage kept more than once opens to its readings from under its name, where the
  // column wraps: the table keeps its width.
  if (mage.readings.length > 1) {
    row.classList.add('with-readings');
    const readings = button(`${mage.readings.length} readings`, 'readings', ` of ${mage.name}`);
    readings.setAttribute('aria-expanded', String(readingsOpen.has(nameKey(mage.name))));
    name.append(readings);
  }
  const { player } = drawn;
  if (mage === player) {
    row.classList.add('player');
    name.append(' ', cell('span', 'you', 'you-mark'));
  }
  const before = mage.readings[1];
  const measured = player !== null && mage !== player;
  if (measured) row.classList.add('measured');
  row.append(name, figureCell(mage.numbers[0]), figureCell(mage.base, before?.base, 'base power', measured ? player.base : null),
    figureCell(mage.army, before?.army, 'army power', measured ? player.army : null));
  for (const number of mage.numbers.slice(1)) row.append(cell('td', shownFigure(number), 'number count'));
  const actions = cell('td', '', 'row-actions');
  const more = button('More', 'more', ` about ${mage.name}`);
  more.setAttribute('aria-expanded', String(expanded.has(mage)));
  actions.append(more, button('Remove', 'remove', ` ${mage.name}`));
  row.append(actions);
  rows.set(mage, row);
  mageOfRow.set(row, mage);
  return row;
}
// A line under a mage's row, across the table: what More opens, its readings, or where
// it was removed.
function lineUnder(mage, className, ...content) {
  const row = document.createElement('tr');
  row.className = className;
  const line = document.createElement('td');
  line.colSpan = 10;
  line.append(...content);
  row.append(line);
  mageOfRow.set(row, mage);
  return row;
}
// More opens a line under the row: on a phone with the counts, which are hidden there,
// each whole on one line, and everywhere with "This is me", which marks the mage as the
// player's own.
function detailsOf(mage) {
  const counts = cell('span', '', 'details-counts');
  mage.numbers.slice(1).forEach((number, index) => {
    if (index > 0) counts.append(', ');
    counts.append(cell('span', `${countNames[index]} ${shownFigure(number)}`, 'count-shown'));
  });
  if (drawn.shared) return lineUnder(mage, 'details', counts);
  const mark = button('This is me', 'player', ` (${mage.name})`);
  mark.setAttribute('aria-pressed', String(mage === drawn.player));
  return lineUnder(mage, 'details', counts, ' ', mark);
}

// Readings opens a line under the row with each reading, newest first, and a chart of
// army and base power over them, for which the readings' table is the words.
function readingsOf(mage) {
  const table = document.createElement('table');
  table.append(cell('caption', `Readings of ${mage.name}, newest first`));
  const head = document.createElement('tr');
  for (const title of ['Kept', 'Net power', 'Base power', 'Army power']) {
    const header = cell('th', title, title === 'Kept' ? '' : 'number');
    header.scope = 'col';
    head.append(header);
  }
  const actionsHeader = cell('th', '', 'row-actions');
  actionsHeader.append(cell('span', 'Actions', 'visually-hidden'));
  head.append(actionsHeader);
  table.createTHead().append(head);
  const body = table.createTBody();
  mage.readings.forEach((reading, index) => {
    const line = body.insertRow();
    const kept = cell('th', '');
    kept.scope = 'row';
    const time = cell('time', keptWhen(reading.kept));
    if (reading.kept !== null) time.dateTime = reading.kept;
    kept.append(time);
    const older = mage.readings[index + 1];
    line.append(kept, cell('td', shownFigure(reading.numbers[0]), 'number'), figureCell(reading.base, older?.base, 'base power'),
      figureCell(reading.army, older?.army, 'army power'));
    const actions = cell('td', '', 'row-actions');
    if (!drawn.shared) {
      const remove = button('Remove', 'remove-reading', ` the reading of ${mage.name} kept ${keptWhen(reading.kept)}`);
      remove.dataset.reading = String(index);
      actions.append(remove);
    }
    line.append(actions);
    mageOfRow.set(line, mage);
  });
  return lineUnder(mage, 'readings-row', ...mage.readings.length > 1 ? [chartOf(mage.readings)] : [], table);
}
// Where a row was removed, until the list is drawn again: a line that names the mage,
// with Undo, so that the rows below stay where they were and Undo is under the finger
// that pressed Remove.
function removedRowOf(mage) {
  return lineUnder(mage, 'removed', cell('span', `Removed ${mage.name}.`, 'name-text'),
    button('Undo', 'undo', ` removing ${mage.name}`));
}

// The list in the order of the column chosen; equal rows keep their order.
export function sorted(list) {
  const key = columns[sortBy];
  const order = ascending ? 1 : -1;
  const compare = sortBy === 'name' ? (a, b) => collator.compare(a, b) : (a, b) => a - b;
  return list.slice().sort((one, other) => order * compare(key(one), key(other)));
}

// Draws `list`, this device's or, with `shared`, a shared list's; `mage`, when given, is
// shown on its page. `removed`, when given, is { mage, at }: a mage just removed, whose
// line with Undo takes the place of its row, the `at`th of the rows drawn before.
// `player` is the player's own mage, or null.
export function drawList(list, shared, mage = null, removed = null, player = null) {
  // New rows keep the page where it was: Chromium and WebKit scroll it when a focused
  // button is taken out, so the focus leaves the rows first, and comes back to a button
  // that is drawn again; WebKit scrolls it when the rows are laid out together with the
  // line under the list, so where a row went, the page is put back where it was. Both
  // happen before anything changes, while the page is laid out as the player sees it:
  // later, each would lay out the page there and then, on a phone a fair part of the
  // time a press takes.
  const focused = body.contains(document.activeElement) ? document.activeElement : null;
  focused?.blur();
  const scrolled = removed !== null ? window.scrollY : null;
  if (player !== drawn.player) rows = new WeakMap();
  drawn = { list, shared, player };
  for (const header of headers) {
    if (header.dataset.column === sortBy) header.setAttribute('aria-sort', ascending ? 'ascending' : 'descending');
    else header.removeAttribute('aria-sort');
  }
  caption.textContent = shared ? `Shared list: ${count(list.length)}` : `Kept mages: ${count(list.length)}`;
  section.classList.toggle('shared', shared);
  sharedBar.hidden = !shared;
  if (shared) keepShared.textContent = `Keep these ${count(list.length)}`;
  table.hidden = list.length === 0;
  empty.hidden = list.length > 0;
  empty.textContent = shared ? 'The shared list holds no mages.'
    : 'No mages kept yet. Keep adds the calculation above to this list, to compare mages side by side.';
  shareButton.hidden = shared || list.length === 0;
  clearButton.hidden = shared || list.length === 0;
  if (clearButton.hidden) clearConfirm.hidden = true;
  const order = sorted(list);
  const pages = Math.max(1, Math.ceil(order.length / pageSize));
  if (mage !== null && order.includes(mage)) pageShown = Math.floor(order.indexOf(mage) / pageSize);
  pageShown = Math.min(pageShown, pages - 1);
  const first = pageShown * pageSize;
  const page = order.slice(first, first + pageSize);
  pager.hidden = pages === 1;
  pagePlace.textContent = `Mages ${shownFigure(first + 1)} to ${shownFigure(first + page.length)} of ${shownFigure(order.length)}`;
  previousPage.disabled = pageShown === 0;
  nextPage.disabled = pageShown === pages - 1;
  const children = [];
  for (const one of page) {
    children.push(rowOf(one));
    if (expanded.has(one)) children.push(detailsOf(one));
    if (readingsOpen.has(nameKey(one.name))) children.push(readingsOf(one));
  }
  if (removed !== null) children.splice(Math.min(removed.at, children.length), 0, removedRowOf(removed.mage));
  placeRows(children);
  if (focused?.isConnected) focused.focus({ preventScroll: true });
  if (scrolled !== null && window.scrollY !== scrolled) window.scrollTo(window.scrollX, scrolled);
  drawPicture(page, player);
}
// Puts `rows` in the table's body in their order, moving only those out of place: a row
// left where it was is not styled and laid out again, and a Keep or a removal changes
// one row of the fifty drawn.
function placeRows(rows) {
  const wanted = new Set(rows);
  for (const row of [...body.rows]) if (!wanted.has(row)) row.remove();
  let next = body.firstElementChild;
  for (const row of rows) {
    if (row === next) next = next.nextElementSibling;
    else body.insertBefore(row, next);
  }
}
const redraw = () => drawList(drawn.list, drawn.shared, null, null, drawn.player);

// A header's button sorts by its column; a second press reverses the order.
for (const header of headers) {
  header.querySelector('button').addEventListener('click', () => {
    const column = header.dataset.column;
    if (column === sortBy) ascending = !ascending;
    else {
      sortBy = column;
      ascending = true;
    }
    redraw();
  });
}
previousPage.addEventListener('click', () => {
  pageShown -= 1;
  redraw();
});
nextPage.addEventListener('click', () => {
  pageShown += 1;
  redraw();
});
// Readings opens a row to its readings, and closes it again.
body.addEventListener('click', (event) => {
  const pressed = event.target.closest('button[data-action="readings"]');
  const mage = pressed && mageOf(pressed.closest('tr'));
  if (!mage) return;
  const key = nameKey(mage.name);
  if (readingsOpen.has(key)) readingsOpen.delete(key);
  else readingsOpen.add(key);
  pressed.setAttribute('aria-expanded', String(readingsOpen.has(key)));
  redraw();
});
// More opens a row to its counts, and closes it again.
body.addEventListener('click', (event) => {
  const pressed = event.target.closest('button[data-action="more"]');
  const mage = pressed && mageOf(pressed.closest('tr'));
  if (!mage) return;
  if (expanded.has(mage)) expanded.delete(mage);
  else expanded.add(mage);
  pressed.setAttribute('aria-expanded', String(expanded.has(mage)));
  redraw();
});
