// The list of kept mages: Keep puts the calculation in the fields into it, a name kept
// again with other entries adds a reading to its row, with Undo; a reading is removed
// alone, with Undo. It is kept on this device, can be sorted by any
// column, and travels whole in a link. Every figure comes from the core, as in the form.
import { listFragment, linkTo } from './address.js';
import { calculator, tableOf, tables } from './core.js';
import { entryLabels, keptName, longestEntry, nameKey } from './entries.js';
import { shownDifference } from './figures.js';
import { holds, merged, plain, readList, readingRows, reckon, saveList, withoutReading } from './list-store.js';
import { count, drawList, keptWhen, mageOf, rowFor, sorted } from './list-table.js';
import { playerIn, readPlayerName, savePlayerName } from './player-mage.js';
import { onChangeElsewhere, keys } from './storage.js';

const labels = entryLabels();

const section = document.getElementById('list');
const body = document.getElementById('list-table').tBodies[0];
const storageNote = document.getElementById('list-storage');
const badStore = document.getElementById('list-stored-bad');
const keepButton = document.getElementById('keep');
const keptState = document.getElementById('kept-state');
const listState = document.getElementById('list-state');
const undoButton = document.getElementById('undo');
const takeTheirsButton = document.getElementById('take-theirs');
const shareButton = document.getElementById('share-list');
const clearButton = document.getElementById('clear-list');
const clearConfirm = document.getElementById('clear-confirm');
const keepShared = document.getElementById('keep-shared');
const heading = document.getElementById('list-heading');
const sharedNotice = document.getElementById('shared-notice');
const sharedNoticeText = document.getElementById('shared-notice-text');

export const listElement = section;

// The calculator, once started: the list waits for it.
let core = null;
// The mages of this device, in the order they were first kept: the figures of each one's
// latest reading, and its readings (list-store.js).
let mages = [];
// The shared list while it is shown instead ({ mages, originals }), or null.
let shared = null;
// What Undo puts back: the list as it was, until the next change; and where the focus
// goes back to then.
let undoList = null;
let undoFocus = null;
// The shared mages whose names this device kept with other figures, until the next change.
let declined = [];
// The name marked as the player's own mage, or null; and who hears of the mage it marks.
let playerName = null;
let playerChanged = () => {};
// Whether storage is there, and whether what it held could be read.
let storageWorks = true;
let storeUnreadable = false;

// Draws the list shown: a shared list while there is one, else this device's. Either is
// measured against the player's mage in this device's list, and so are the fields. While
// a shared list is shown, the top of the page says so, over the heading rather than
// above it, so that nothing moves when the link's list comes in after the first paint;
// the list's own line says it to a screen reader, once.
function render(mage = null, removed = null) {
  const player = playerIn(mages, playerName);
  drawList(shared?.mages ?? mages, shared !== null, mage, removed, player);
  playerChanged(player);
  sharedNotice.hidden = shared === null;
  if (shared !== null) sharedNoticeText.textContent = `This link shares a list of ${count(shared.mages.length)}.`;
}

function load() {
  playerName = readPlayerName();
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

// Says what a change did; with Undo when it can be undone, and Take theirs while shared
// mages were declined.
function say(line, withUndo = false) {
  listState.textContent = line;
  undoButton.hidden = !withUndo;
  takeTheirsButton.hidden = declined.length === 0;
}
// Every change of this device's list. Undo reaches back one change, no further, and
// returns the focus to `focus` (an element, or a function giving one) or the list's
// heading. The list is drawn before anything else on the page changes: it asks where
// the page is, which is answered at once while nothing has changed since the page was
// last laid out.
function change(list, { undoable = false, mage = null, focus = null, removed = null } = {}) {
  undoList = undoable ? mages : null;
  undoFocus = focus;
  declined = [];
  mages = list;
  render(mage, removed);
  if (!undoable) undoButton.hidden = true;
  takeTheirsButton.hidden = true;
  save();
}

// Said after what a press did where storage refused to keep it.
const notKeptHere = ' Only for this visit: this browser does not let the page keep it.';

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
  const { mage, missing } = reckon(core, { ...current, kept: new Date().toISOString() });
  if (mage === undefined) {
    keptState.textContent = `Nothing kept: no number in ${missing.join(', ')}.`;
    return;
  }
  const { result, changed } = merged(mages, [mage]);
  const [[kept, how]] = changed;
  const where = shared ? ' in this device\'s list' : '';
  const line = how === 'kept' ? `Kept ${kept.name}${where}.`
    : how === 'reading' ? `Kept a new reading of ${kept.name}${where}: ${sinceBefore(kept)}.`
      : how === 'updated' ? `Updated ${kept.name}${where}: kept before, now with these entries.`
        : `${kept.name} is already kept${where} with these entries.`;
  // Keeping over a name can be undone: the name was perhaps another mage's.
  const undoable = how === 'reading' || how === 'updated';
  if (how !== 'same') change(result, { undoable, mage: kept, focus: keepButton });
  else render(kept);
  keptState.textContent = line;
  if (!storageWorks) keptState.textContent += notKeptHere;
  say(line, undoable);
}
export const clearKept = () => { keptState.textContent = ''; };

// "army power +1234, base power -56 since the reading before", of a mage's latest two.
function sinceBefore({ readings: [latest, before] }) {
  return `army power ${shownDifference(latest.army - before.army)}, ` +
    `base power ${shownDifference(latest.base - before.base)} ` +
    'since the reading before';
}

// The mages of this device, sorted as shown: each one's latest reading, { name, entries,
// kept }.
export const listedMages = () => sorted(mages).map(({ name, entries, kept }) => ({ name, entries: [...entries], kept }));
// Every reading of the mages, sorted as shown, a mage's newest first.
export const listedReadings = () => readingRows(sorted(mages));

// Mages from elsewhere (a table the player brings in), { name, entries, kept } each: a
// mage without a number in each entry is left out; a name kept before takes the
// reading, unless it has it already. `names` gives, for each incoming
// mage, the name of the row it was kept as (an unnamed one's "Mage N"), or null.
export function mergeIn(incoming) {
  const names = incoming.map(() => null);
  if (core === null) return { added: 0, updated: 0, names };
  const reckoned = [];
  const places = [];
  // A table's counts repeat from row to row: each text is read once.
  const seen = new Map();
  // A mage that the list holds under the same name, met once in the table, with a
  // reading the list holds already, changes nothing and is not read again: a table that
  // the list was exported to, brought in again, reads nothing.
  const rowOfName = new Map(mages.map((mage) => [nameKey(mage.name), mage]));
  const nameKeys = incoming.map(({ name }) => nameKey(name));
  const timesMet = new Map();
  for (const key of nameKeys) timesMet.set(key, (timesMet.get(key) ?? 0) + 1);
  incoming.forEach((one, index) => {
    const key = nameKeys[index];
    const row = rowOfName.get(key);
    if (row?.name === keptName(one.name) && timesMet.get(key) === 1 && holds(row.readings, one)) {
      names[index] = row.name;
      return;
    }
    const { mage } = reckon(core, one, seen);
    if (mage === undefined) return;
    reckoned.push(mage);
    places.push(index);
  });
  const { result, added, updated, changed } = merged(mages, reckoned);
  changed.forEach(([mage], index) => { names[places[index]] = mage.name; });
  if (added + updated > 0) change(result);
  return { added, updated, names };
}

// The row gives way to a line with Undo in its place, which takes the focus (the Undo
// under the list, once the list is empty and hidden); Undo brings the focus back to the
// row's name.
function remove(mage, row) {
  const focus = () => rowFor(mage)?.querySelector('button[data-action="open"]') ?? heading;
  const at = [...body.rows].indexOf(row);
  change(mages.filter((other) => other !== mage), { undoable: true, focus, removed: { mage, at } });
  say(`Removed ${mage.name}.`, true);
  (mages.length > 0 ? body.querySelector('tr.removed button') : undoButton).focus({ preventScroll: true });
}
// "This is me" marks the mage as the player's own, and pressed again takes the mark away.
function markPlayer(mage, pressed) {
  const marking = pressed.getAttribute('aria-pressed') !== 'true';
  playerName = marking ? mage.name : null;
  const kept = savePlayerName(playerName);
  render();
  say(marking ? `${mage.name} is marked as yours: the other mages show how far they are from it.`
    : `${mage.name} is no longer marked as yours.`);
  if (!kept) listState.textContent += notKeptHere;
  rowFor(mage)?.nextElementSibling?.querySelector('button[data-action="player"]')?.focus();
}
// A mage's one reading removed: the row then shows the latest of the others, or goes
// with the last of them.
function removeReading(mage, reading, row) {
  const left = withoutReading(mage, reading);
  if (left === null) {
    remove(mage, rowFor(mage) ?? row);
    return;
  }
  // Undo brings the focus back to the row's Readings, which is open again then.
  const focus = () => rowFor(mage)?.querySelector('[data-action="readings"]') ?? heading;
  change(mages.map((other) => (other === mage ? left : other)), { undoable: true, mage: left, focus });
  say(`Removed the reading of ${mage.name} kept ${keptWhen(reading.kept)}.`, true);
  undoButton.focus();
}
function undo() {
  if (undoList === null) return;
  const focus = undoFocus;
  change(undoList);
  say('Undone: the list is as it was.');
  const target = typeof focus === 'function' ? focus() : focus;
  // Brought into view only where it is out of it.
  const focused = target?.isConnected ? target : body.querySelector('button') ?? heading;
  focused.focus({ preventScroll: true });
  focused.scrollIntoView({ block: 'nearest' });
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

// The shared list is no longer shown: Back or another address left it.
export function hideShared() {
  if (shared === null) return;
  shared = null;
  say('');
  render();
}
// The list in the address could not be read at all.
export const sharedUnreadable = () => say('The shared list in this link could not be read.');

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

// `open(mage)` opens a row's mage in the fields; `onSharedClosed` is called when a shared
// list is kept or put away; `onPlayerMage(mage)` with the player's own mage (null when
// none is marked) each time the list is drawn.
export function startList({ open, onSharedClosed, onPlayerMage }) {
  sharedClosed = onSharedClosed;
  playerChanged = onPlayerMage;
  body.addEventListener('click', (event) => {
    const pressed = event.target.closest('button');
    const row = pressed?.closest('tr');
    const mage = row && mageOf(row);
    if (!mage) return;
    const action = pressed.dataset.action;
    if (action === 'open') {
      open(plain(mage));
      say(`Opened ${mage.name} in the fields.`);
    } else if (action === 'remove') {
      remove(mage, rowFor(mage) ?? row);
    } else if (action === 'player') {
      markPlayer(mage, pressed);
    } else if (action === 'remove-reading') {
      removeReading(mage, mage.readings[Number(pressed.dataset.reading)], row);
    } else if (action === 'undo') {
      undo();
    }
  });
  undoButton.addEventListener('click', undo);
  takeTheirsButton.addEventListener('click', takeTheirs);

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
  document.getElementById('to-shared').addEventListener('click', () => {
    keepShared.scrollIntoView({ block: 'center' });
    keepShared.focus({ preventScroll: true });
  });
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
    onChangeElsewhere(keys.player, () => {
      playerName = readPlayerName();
      render();
    });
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
