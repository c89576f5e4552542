// This device's storage (localStorage): the one place that touches it. Storage may be
// refused (a private window, blocked site data: reading `localStorage` throws, or it is
// null) or full; the page works without it, and each call says whether it worked.

// Every key the page keeps, with its version where it has one. A format that changes
// takes a new key, and the page carries the old one over.
export const keys = {
  // The six entries of the form, a JSON array of six texts.
  entries: 'mage-power-entries',
  // The form's name, as typed; no key when it is empty.
  name: 'mage-power-name',
  // The names of the kept mages, in the order first kept: {version: 3, names: [...]}.
  // Each mage is kept under a key of its own, `list`:name, so that a change writes only
  // the mages it changed: {name, readings: [{kept, entries}]}, newest first, `kept` an
  // ISO 8601 UTC time or null (carried over from listBefore, its time unknown).
  list: 'mage-power-list-v3',
  // The kept mages and their readings in one key, as builds before `list` kept them,
  // carried over into `list` when that is not there: {version: 2, mages: [{name,
  // readings: [{kept, entries}]}]}.
  listWhole: 'mage-power-list-v2',
  // The kept mages as builds before readings kept them, carried over into `list` when
  // neither it nor listWhole is there: {version: 1, mages: [{name, entries}]}.
  listBefore: 'mage-power-list-v1',
  // The name of the kept mage marked as the player's own, as kept; no key when none is.
  player: 'mage-power-player',
};

function store() {
  try {
    return window.localStorage ?? null;
  } catch {
    return null;
  }
}

// The text kept under `key`: { text } (null when there is none), or null when storage
// cannot be read.
export function read(key) {
  const kept = store();
  if (kept === null) return null;
  try {
    return { text: kept.getItem(key) };
  } catch {
    return null;
  }
}

// Keeps `text` under `key`, or removes the key when `text` is null; false when storage
// refused it.
export function write(key, text) {
  const kept = store();
  if (kept === null) return false;
  try {
    if (text === null) kept.removeItem(key);
    else kept.setItem(key, text);
    return true;
  } catch {
    return false;
  }
}

// The key of `name` under `key`: `key`:name.
export const keyUnder = (key, name) => `${key}:${name}`;
// The keys kept under `key`, as their names; null when storage cannot be read.
export function keysUnder(key) {
  const kept = store();
  if (kept === null) return null;
  try {
    const prefix = keyUnder(key, '');
    return Object.keys(kept).filter((one) => one.startsWith(prefix)).map((one) => one.slice(prefix.length));
  } catch {
    return null;
  }
}

// Calls `listener` when another tab changes `key` or a key under it, or clears this
// device's storage altogether (an event without a key). A change of many keys at once
// comes as an event for each: the listener is called once for those that come together.
export function onChangeElsewhere(key, listener) {
  let heard = false;
  window.addEventListener('storage', (event) => {
    if (event.key !== null && event.key !== key && !event.key.startsWith(keyUnder(key, ''))) return;
    if (heard) return;
    heard = true;
    setTimeout(() => {
      heard = false;
      listener();
    }, 0);
  });
}
