// The list of kept mages: Keep puts the calculation in the fields into it, a name kept
// again updates its row, with Undo. It is kept on this device, can be sorted by any
// column, and travels whole in a link. Every figure comes from the core, as in the form.
import { listFragment, linkTo } from './address.js';
import { calculator, tableOf, tables } from './core.js';
import { entries as entryNames, entryLabels, longestEntry } from './entries.js';
import { merged, plain, readList, reckon, saveList } from './list-store.js';
import { onChangeElsewhere, keys } from './storage.js';

const labels = entryLabels();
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
const storageNote = document.getElementById('list-storage');
const badStore = document.getElementById('list-stored-bad');
const keptState = document.getElementById('kept-state');
const listState = document.getElementById('list-state');
const undoButton = document.getElementById('undo');
const takeTheirsButton = document.getElementById('take-theirs');
const shareButton = document.getElementById('share-list');
const clearButton = document.getElementById('clear-list');
const clearConfirm = document.getElementById('clear-confirm');
const sharedBar = document.getElementById('list-shared');
const keepShared = document.getElementById('keep-shared');
const pager = document.getElementById('list-pages');
const pagePlace = document.getElementById('list-place');
const previousPage = document.getElementById('list-previous');
const nextPage = document.getElementById('list-next');
const heading = document.getElementById('list-heading');

export const listElement = section;
export const count = (number) => `${number} ${number === 1 ? 'mage' : 'mages'}`;

// The calculator, once started: the list waits for it.
let core = null;
// The mages of this device, in the order they were first kept: { name, entries, numbers
// (the six as read), base, army, partly }.
let mages = [];
// The shared list while it is shown instead ({ mages, originals }), or null.
let shared = null;
let sortBy = 'army';
let ascending = true;
// The page of rows shown, from 0.
let pageShown = 0;
// What Undo puts back: the list as it was, until the next change; and where the focus
// goes back to then.
let undoList = null;
let undoFocus = null;
// The shared mages whose names this device kept with other figures, until the next change.
let declined = [];
// Whether storage is there, and whether what it held could be read.
let storageWorks = true;
let storeUnreadable = false;
const rows = new WeakMap();
const mageOfRow = new WeakMap();
const expanded = new WeakSet();

function load() {
  const kept = readList(core);
  storeUnreadable = kept === null;
  storageWorks = !kept?.refused;
  mages = kept?.mages ?? [];
}
// Writes the list; says where it cannot.
function save() {
  storageWorks = saveList(mages);
  if (storageWorks) storeUnreadable = false;
  showStorage();
}
function showStorage() {
  badStore.hidden = !storeUnreadable;
  storageNote.hidden = storageWorks;
  storageNote.textContent = storageWorks ? ''
    : 'This browser does not let the page keep the list on this device (storage refused or full): ' +
      'it lasts until the page is closed.';
}

// --- The table -------------------------------------------------------------------------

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
// A row of the table, made once for each mage: a change makes a new mage.
function rowOf(mage) {
  let row = rows.get(mage);
  if (row !== undefined) return row;
  row = document.createElement('tr');
  if (mage.partly) row.className = 'partly';
  const name = document.createElement('th');
  name.scope = 'row';
  const open = button(mage.name, 'open');
  open.title = 'Open in the fields';
  name.append(open);
  if (mage.partly) name.append(cell('span', ' (an entry read in part)', 'visually-hidden'));
  row.append(name, cell('td', String(mage.numbers[0]), 'number figure'), cell('td', String(mage.base), 'number figure'),
    cell('td', String(mage.army), 'number figure'));
  for (const number of mage.numbers.slice(1)) row.append(cell('td', String(number), 'number count'));
  const actions = cell('td', '', 'row-actions');
  const more = button('More', 'more', ` about ${mage.name}`);
  more.setAttribute('aria-expanded', 'false');
  actions.append(more, button('Remove', 'remove', ` ${mage.name}`));
  row.append(actions);
  rows.set(mage, row);
  mageOfRow.set(row, mage);
  return row;
}
// On a phone the counts are hidden: More opens a line under the row with them.
function detailsOf(mage) {
  const row = document.createElement('tr');
  row.className = 'details';
  const details = document.createElement('td');
  details.colSpan = 10;
  details.textContent = mage.numbers.slice(1).map((number, index) => `${countNames[index]} ${number}`).join(', ');
  if (shown() === mages) details.append(' ', button('Remove', 'remove', ` ${mage.name}`));
  row.append(details);
  mageOfRow.set(row, mage);
  return row;
}

const shown = () => shared?.mages ?? mages;
// The list in the order of the column chosen; equal rows keep their order.
function sorted(list) {
  const key = columns[sortBy];
  const order = ascending ? 1 : -1;
  const compare = sortBy === 'name' ? (a, b) => collator.compare(a, b) : (a, b) => a - b;
  return list.slice().sort((one, other) => order * compare(key(one), key(other)));
}

// Draws the table; `mage`, when given, is shown on its page.
function render(mage = null) {
  const list = shown();
  for (const header of headers) {
    if (header.dataset.column === sortBy) header.setAttribute('aria-sort', ascending ? 'ascending' : 'descending');
    else header.removeAttribute('aria-sort');
  }
  caption.textContent = shared ? `Shared list: ${count(list.length)}` : `Kept mages: ${count(list.length)}`;
  section.classList.toggle('shared', shared !== null);
  sharedBar.hidden = shared === null;
  if (shared) keepShared.textContent = `Keep these ${count(list.length)}`;
  table.hidden = list.length === 0;
  empty.hidden = list.length > 0;
  empty.textContent = shared ? 'The shared list holds no mages.'
    : 'No mages kept yet. Keep adds the calculation above to this list, to compare mages side by side.';
  shareButton.hidden = shared !== null || list.length === 0;
  clearButton.hidden = shared !== null || list.length === 0;
  if (clearButton.hidden) clearConfirm.hidden = true;
  const order = sorted(list);
  const pages = Math.max(1, Math.ceil(order.length / pageSize));
  if (mage !== null && order.includes(mage)) pageShown = Math.floor(order.indexOf(mage) / pageSize);
  pageShown = Math.min(pageShown, pages - 1);
  const first = pageShown * pageSize;
  const page = order.slice(first, first + pageSize);
  pager.hidden = pages === 1;
  pagePlace.textContent = `Mages ${first + 1} to ${first + page.length} of ${order.length}`;
  previousPage.disabled = pageShown === 0;
  nextPage.disabled = pageShown === pages - 1;
  const children = [];
  for (const one of page) {
    children.push(rowOf(one));
    if (expanded.has(one)) children.push(detailsOf(one));
  }
  body.replaceChildren(...children);
}

// --- Changes ---------------------------------------------------------------------------

// Says what a change did; with Undo when it can be undone, and Take theirs while shared
// mages were declined.
function say(line, withUndo = false) {
  listState.textContent = line;
  undoButton.hidden = !withUndo;
  takeTheirsButton.hidden = declined.length === 0;
}
// Every change of this device's list. Undo reaches back one change, no further, and
// returns the focus to `focus` (an element, or a function giving one) or the list's
// heading.
function change(list, { undoable = false, mage = null, focus = null } = {}) {
  undoList = undoable ? mages : null;
  undoFocus = focus;
  declined = [];
  if (!undoable) undoButton.hidden = true;
  takeTheirsButton.hidden = true;
  mages = list;
  save();
  render(mage);
}

const names = (list) => {
  const shownNames = list.slice(0, 5).map(({ name }) => name).join(', ');
  return list.length > 5 ? `${shownNames} and ${list.length - 5} more` : shownNames;
};

// Keeps the mage in the fields: `current` is { name, entries }.
export function keep(current) {
  if (core === null) {
    keptState.textContent = 'Nothing kept yet: the calculator is still loading.';
    return;
  }
  const tooLong = labels.filter((label, index) => current.entries[index].length > longestEntry);
  if (tooLong.length > 0) {
    keptState.textContent = `Nothing kept: over ${longestEntry} characters in ${tooLong.join(', ')}.`;
    return;
  }
  const { mage, missing } = reckon(core, current);
  if (mage === undefined) {
    keptState.textContent = `Nothing kept: no number in ${missing.join(', ')}.`;
    return;
  }
  const { result, changed } = merged(mages, [mage]);
  const [[kept, how]] = changed;
  const where = shared ? ' in this device\'s list' : '';
  const line = how === 'kept' ? `Kept ${kept.name}${where}.`
    : how === 'updated' ? `Updated ${kept.name}${where}: kept before, now with these entries.`
      : `${kept.name} is already kept${where} with these entries.`;
  // Keeping over a name can be undone: the row's figures before were perhaps another
  // mage's.
  if (how !== 'same') change(result, { undoable: how === 'updated', mage: kept, focus: document.activeElement });
  else render(kept);
  keptState.textContent = line;
  if (!storageWorks) keptState.textContent += ' Only for this visit: this browser does not let the page keep it.';
  say(line, how === 'updated');
}
export const clearKept = () => { keptState.textContent = ''; };

// The mages of this device, sorted as shown, as { name, entries }.
export const listedMages = () => sorted(mages).map(plain);

// Mages from elsewhere (a table the player brings in): a mage without a number in each
// entry is left out; a name kept before is updated.
export function mergeIn(incoming) {
  if (core === null) return { added: 0, updated: 0 };
  const reckoned = [];
  for (const one of incoming) {
    const { mage } = reckon(core, one);
    if (mage !== undefined) reckoned.push(mage);
  }
  const { result, added, updated } = merged(mages, reckoned);
  if (added + updated > 0) change(result);
  return { added, updated };
}

function remove(mage, row) {
  // Undo brings the focus back to the row's name, or where the row was.
  const place = row.previousElementSibling ?? row.nextElementSibling;
  const focus = () => rows.get(mage)?.querySelector('button') ?? place?.querySelector('button') ?? heading;
  change(mages.filter((other) => other !== mage), { undoable: true, focus });
  say(`Removed ${mage.name}.`, true);
  undoButton.focus();
}
function undo() {
  if (undoList === null) return;
  const focus = undoFocus;
  change(undoList);
  say('Undone: the list is as it was.');
  const target = typeof focus === 'function' ? focus() : focus;
  (target?.isConnected ? target : body.querySelector('button') ?? heading).focus();
}

async function shareList() {
  try {
    await tables();
    const url = linkTo(listFragment(tableOf(listedMages(), ',')));
    if (navigator.share) {
      await navigator.share({ title: 'mage-power: kept mages', url });
      say('');
      return;
    }
    await navigator.clipboard.writeText(url);
    say(`Link to the list copied (${count(mages.length)}).`);
  } catch (error) {
    if (error?.name === 'AbortError') return;
    say(error?.message === 'table-core.js did not load' ? 'The page could not make the link: try again.'
      : 'This browser did not let the page copy the link.');
  }
}

// --- A shared list ---------------------------------------------------------------------

// Shows a shared list instead of this device's: `reckoned` holds its mages as read, and
// `leftOut` why rows were not.
export function showShared(reckoned, leftOut) {
  // Shown as they would be kept alone: an unnamed one is numbered among the others.
  // Kept, it is numbered among this device's, unless a row there has its entries.
  const { result } = merged([], reckoned);
  const left = leftOut.length > 0 ? ` Left out: ${leftOut.slice(0, 3).join('; ')}${leftOut.length > 3 ? '; …' : ''}.` : '';
  if (result.length === 0) {
    say(`The shared list in this link holds no mage that could be read.${left}`);
    return false;
  }
  shared = { mages: result, originals: reckoned };
  render();
  say(`This link shares a list of ${count(result.length)}: keep them to add them to this device's list.${left}`);
  return true;
}

let sharedClosed = () => {};
function closeShared() {
  shared = null;
  sharedClosed();
  render();
}

// Keeps the shared list's mages: those whose names this device keeps with other figures
// keep this device's, and are named, with one press to take theirs instead.
function keepSharedList() {
  if (shared === null) return;
  const { result, added, updated, declined: theirs } = merged(mages, shared.originals, true);
  closeShared();
  change(result, { undoable: true, focus: heading });
  declined = theirs;
  const kept = theirs.length === 0 ? ''
    : ` Already kept with other figures, yours stay: ${names(theirs)}.`;
  say(`Kept the shared list: ${added} added, ${updated} updated.${kept}`, true);
  if (theirs.length > 0) takeTheirsButton.textContent = `Take theirs for ${count(theirs.length)}`;
  heading.focus();
}
function takeTheirs() {
  const theirs = declined;
  const { result } = merged(mages, theirs);
  change(result, { undoable: true, focus: heading });
  say(`Took the shared figures for ${names(theirs)}.`, true);
  undoButton.focus();
}

// --- Events ----------------------------------------------------------------------------

for (const header of headers) {
  header.querySelector('button').addEventListener('click', () => {
    const column = header.dataset.column;
    if (column === sortBy) ascending = !ascending;
    else {
      sortBy = column;
      ascending = true;
    }
    render();
  });
}

// `open(mage)` opens a row's mage in the fields; `onSharedClosed` is called when a shared
// list is kept or put away.
export function startList({ open, onSharedClosed }) {
  sharedClosed = onSharedClosed;
  body.addEventListener('click', (event) => {
    const pressed = event.target.closest('button');
    const row = pressed?.closest('tr');
    const mage = row && mageOfRow.get(row);
    if (!mage) return;
    const action = pressed.dataset.action;
    if (action === 'open') {
      open(plain(mage));
      say(`Opened ${mage.name} in the fields.`);
    } else if (action === 'remove') {
      remove(mage, rows.get(mage) ?? row);
    } else if (action === 'more') {
      if (expanded.has(mage)) expanded.delete(mage);
      else expanded.add(mage);
      pressed.setAttribute('aria-expanded', String(expanded.has(mage)));
      render();
    }
  });
  undoButton.addEventListener('click', undo);
  takeTheirsButton.addEventListener('click', takeTheirs);
  previousPage.addEventListener('click', () => {
    pageShown -= 1;
    render();
  });
  nextPage.addEventListener('click', () => {
    pageShown += 1;
    render();
  });

  clearButton.addEventListener('click', () => {
    document.getElementById('clear-question').textContent = `Remove all ${count(mages.length)} from the list?`;
    clearConfirm.hidden = false;
    document.getElementById('clear-no').focus();
  });
  document.getElementById('clear-no').addEventListener('click', () => {
    clearConfirm.hidden = true;
    clearButton.focus();
  });
  document.getElementById('clear-yes').addEventListener('click', () => {
    const cleared = mages.length;
    clearConfirm.hidden = true;
    change([], { undoable: true, focus: heading });
    say(`Cleared the list of ${count(cleared)}.`, true);
    undoButton.focus();
  });
  // A button that goes away with its press leaves the focus on the list's heading, not at
  // the top of the page.
  document.getElementById('clear-stored').addEventListener('click', () => {
    change([]);
    say('The stored list is cleared.');
    heading.focus();
  });
  shareButton.addEventListener('click', shareList);
  // The table writer loads ahead of the press, so that the link is copied while the
  // browser still counts the press as the player's.
  for (const ahead of ['pointerenter', 'focus']) {
    shareButton.addEventListener(ahead, () => tables().catch(() => {}), { once: true });
  }
  keepShared.addEventListener('click', keepSharedList);
  document.getElementById('dismiss-shared').addEventListener('click', () => {
    closeShared();
    say('The shared list is put away; this device\'s list is as it was.');
    heading.focus();
  });

  return calculator().then((started) => {
    core = started;
    load();
    showStorage();
    render();
    // Another tab changed the list, or cleared this device's storage: this one follows.
    onChangeElsewhere(keys.list, () => {
      load();
      undoList = null;
      declined = [];
      undoButton.hidden = true;
      takeTheirsButton.hidden = true;
      showStorage();
      render();
    });
  });
}
