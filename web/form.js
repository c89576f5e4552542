// The form as a whole: the fields read and their results shown at each key, and the
// entries kept, so that the address reproduces them and this device has them at the
// next visit. A link opened over the player's own entries offers those back.
import { holdsList, linkTo, mageFragment, mageInAddress, replaceAddress } from './address.js';
import { calculator } from './core.js';
import { entryLabels, keptEntry, longestEntry } from './entries.js';
import { current, fill, onEntryInput, onNameInput, readEntries } from './fields.js';
import { showFailure, showOutOfDate, showResults, startResultButtons } from './results.js';
import { keys, read, write } from './storage.js';

const labels = entryLabels();
const keepState = document.getElementById('keep-state');
const offer = document.getElementById('entries-offer');

// The mage this device keeps for the form, or null.
function stored() {
  const entries = read(keys.entries);
  if (entries === null || entries.text === null) return null;
  try {
    const six = JSON.parse(entries.text);
    if (Array.isArray(six) && six.length === labels.length && six.every((text) => typeof text === 'string')) {
      return { name: read(keys.name)?.text ?? '', entries: six };
    }
  } catch {
    // Nothing that can be read: as if nothing were kept.
  }
  return null;
}
// Where storage is refused the entries are only in the address.
function store({ name, entries }) {
  write(keys.entries, JSON.stringify(entries));
  write(keys.name, name === '' ? null : name);
}

// The entries as the address and this device keep them: one too long to keep is empty
// there, and named beside the buttons. The field itself keeps all of its text.
function keptEntries() {
  const { entries } = current();
  const tooLong = labels.filter((label, index) => entries[index].length > longestEntry);
  const said = tooLong.length === 0 ? '' : 'Too long to keep in the link and on this device ' +
    `(over ${longestEntry} characters), kept empty there: ${tooLong.join(', ')}.`;
  // Said again only when it changes, so that a screen reader does not repeat it.
  if (keepState.textContent !== said) keepState.textContent = said;
  return entries.map(keptEntry);
}
const keptMage = () => ({ name: current().name, entries: keptEntries() });

// Two mages alike as this device would keep them.
const sameKept = (one, other) => one.name === other.name &&
  one.entries.every((text, index) => keptEntry(text) === keptEntry(other.entries[index]));

// `offered`: the player's own mage while it is offered back, else null.
let offered = null;
function offerBack(mage) {
  offered = mage;
  offer.hidden = false;
  offer.classList.remove('spent');
}
// The fields are the player's own from now on: this device keeps them at the next
// remember(), even if they are as the address already has them. The offer keeps its
// place, so that the fields do not move under the key or the pointer.
function ownEntries() {
  if (offered === null) return;
  offered = null;
  remembered = null;
  offer.classList.add('spent');
}

// The address and this device follow the fields: while keys come, after a pause of
// rememberAfter milliseconds, and at the latest rememberWithin milliseconds after the
// first key not yet kept; at once before a link is copied or shared and when the page
// is left or hidden. A rewrite of the address and storage costs several keys (in
// Chromium here some 10 ms against 2 ms), and WebKit, as in Safari, refuses more than
// 100 changes of the address in 10 seconds and throws. While the address is a shared
// list's link it stays the list's, until the player keeps or dismisses the list.
const rememberAfter = 250;
const rememberWithin = 1000;
let rememberLater = null;
let notKeptSince = null;
let remembered = null;
// Brings the address and storage up to date; returns the fields' fragment.
export function remember() {
  clearTimeout(rememberLater);
  rememberLater = null;
  notKeptSince = null;
  const mage = keptMage();
  const fragment = mageFragment(mage);
  if (fragment === remembered && (fragment === location.hash || holdsList())) return fragment;
  if (offered === null) store(mage);
  if (holdsList()) {
    remembered = fragment;
  } else if (replaceAddress(fragment)) {
    remembered = fragment;
  } else {
    // Refused: the address catches up once it may change again.
    rememberLater = setTimeout(remember, 10000);
  }
  return fragment;
}
function rememberSoon() {
  const now = performance.now();
  notKeptSince ??= now;
  clearTimeout(rememberLater);
  rememberLater = setTimeout(remember, Math.min(rememberAfter, notKeptSince + rememberWithin - now));
}
// A phone may end a hidden page without another word.
window.addEventListener('pagehide', remember);
document.addEventListener('visibilitychange', remember);

const changeListeners = [];
// Calls `listener` after each change of the fields.
export const onChange = (listener) => changeListeners.push(listener);

function update(started) {
  const { six, missing, partlyRead } = readEntries(started, () => {
    ownEntries();
    update(started);
  });
  rememberSoon();
  if (six !== null) showResults(started, six, partlyRead);
  else showOutOfDate(missing);
  changeListeners.forEach((listener) => listener());
}

// A mage the player chose (from the list): the fields' entries are then the player's own.
export function open(mage) {
  fill(mage);
  ownEntries();
  return calculator().then((started) => {
    update(started);
    remember();
  });
}

export { current };

// What the player last asked for: the address's entries, else this device's. Those of
// this device stay there, and are offered back, where a link brought others.
export function startForm() {
  const fromLink = mageInAddress();
  const fromDevice = stored();
  fill(fromLink ?? fromDevice ?? current());
  if (fromLink !== null && fromDevice !== null && !sameKept(fromDevice, current())) offerBack(fromDevice);
  // Typing makes the fields the player's own; before the core has started too.
  onEntryInput(ownEntries);
  onNameInput(() => {
    ownEntries();
    rememberSoon();
    changeListeners.forEach((listener) => listener());
  });
  document.getElementById('back-to-entries').addEventListener('click', () => {
    if (offered !== null) open(offered);
  });
  startResultButtons(() => linkTo(remember()));

  calculator().then(
    (started) => {
      onEntryInput(() => update(started));
      // An address typed or pasted over this page's own. The entries in the fields before
      // it are offered back, unless a link brought them and the player's own are still
      // on offer; this device keeps the player's last keys first.
      window.addEventListener('hashchange', () => {
        const mage = mageInAddress();
        if (mage !== null) {
          if (offered === null) store(keptMage());
          const own = offered ?? current();
          fill(mage);
          if (sameKept(own, current())) ownEntries();
          else offerBack(own);
        }
        update(started);
        remember();
      });
      update(started);
      remember();
    },
    () => showFailure('This browser could not start the calculator (it needs WebAssembly).'));
}
