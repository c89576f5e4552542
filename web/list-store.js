// The kept mages as data: each one's figures from the core, merging mages in by name,
// and the list as this device keeps it. Nothing here touches the page's elements.
import { readWhole } from './core.js';
import { entryLabels, keptName, longestEntry, longestName, nameKey } from './entries.js';
import { keys, read, write } from './storage.js';

const storeVersion = 1;
const labels = entryLabels();

// The mage as the core reads it, or the labels of the entries that hold no number. A
// figure is starred, as in the results, when an entry was read in part: text after the
// number, or a number beyond 32 bits that wraps. `seen`, where given, holds the readings
// of texts read before: a list's counts repeat, and the reader is the most of the time
// that a thousand mages take to load.
export function reckon(calculator, { name, entries }, seen = null) {
  const missing = [];
  const readings = entries.map((text, index) => {
    let reading = seen?.get(text);
    if (reading === undefined) {
      reading = text.length > longestEntry ? null : calculator.read(text);
      seen?.set(text, reading);
    }
    if (reading === null) missing.push(labels[index]);
    return reading;
  });
  if (missing.length > 0) return { missing };
  const numbers = readings.map((reading) => reading.number);
  const [base, army] = calculator.figures(numbers);
  const partly = !readings.every(readWhole);
  return { mage: { name: keptName(name), entries: [...entries], numbers, base, army, partly } };
}

// Why a row that the table reader read (an import's, a shared list's) is not kept, or null
// when it is: one rule for the list, wherever its rows come from. A row read in part is
// kept.
export function whyNotKept(row) {
  if (row.figures === null) return row.reports.join('; ') || `line ${row.line}: not computed`;
  if (row.cut || row.entries.some((entry) => entry.length > longestEntry)) {
    return `line ${row.line}: an entry is over ${longestEntry} characters, too long to keep`;
  }
  if (row.name !== null && row.name.length > longestName) {
    return `line ${row.line}: the name is over ${longestName} characters, too long to keep`;
  }
  return null;
}

// A mage as stored and handed over: a name and six texts.
export const plain = ({ name, entries }) => ({ name, entries: [...entries] });
const sameEntries = (one, other) => one.entries.every((text, index) => text === other.entries[index]);

// The first "Mage N" not yet among the names taken (as nameKey gives them).
function unnamed(taken) {
  let number = 1;
  while (taken.has(nameKey(`Mage ${number}`))) number += 1;
  return `Mage ${number}`;
}

// Mages (already reckoned) merged into a copy of `list`. A named one updates the row of
// its name, whatever the case and spaces of either, and the row takes its spelling; an
// unnamed one with the six entries of a row changes nothing, else it is "Mage N", the
// first number free. With `keepOurs`, a name already in `list` with other entries keeps
// the list's row, and the incoming mage is among `declined`.
// `changed` holds [mage, how] for each incoming one: 'kept', 'updated' or 'same'.
export function merged(list, incoming, keepOurs = false) {
  const result = list.slice();
  const places = new Map(result.map((mage, index) => [nameKey(mage.name), index]));
  // The rows that were in `list` before: a name met again within `incoming` updates the
  // row that `incoming` added, even with `keepOurs`.
  const ours = new Set(places.values());
  let added = 0;
  let updated = 0;
  const changed = [];
  const declined = [];
  for (const given of incoming) {
    let mage = given;
    if (mage.name === '') {
      const same = result.find((other) => sameEntries(other, mage));
      if (same !== undefined) {
        changed.push([same, 'same']);
        continue;
      }
      mage = { ...mage, name: unnamed(places) };
    }
    const key = nameKey(mage.name);
    const same = places.get(key) ?? -1;
    if (same === -1) {
      places.set(key, result.length);
      result.push(mage);
      added += 1;
      changed.push([mage, 'kept']);
    } else if (sameEntries(result[same], mage) && result[same].name === mage.name) {
      changed.push([result[same], 'same']);
    } else if (keepOurs && ours.has(same) && !sameEntries(result[same], mage)) {
      declined.push(mage);
      changed.push([result[same], 'declined']);
    } else {
      result[same] = mage;
      updated += 1;
      changed.push([mage, 'updated']);
    }
  }
  return { result, added, updated, changed, declined };
}

// The stored list, [] when there is none; null when it cannot be read; or
// { refused: true } when storage itself is refused.
export function readList(calculator) {
  const stored = read(keys.list);
  if (stored === null) return { refused: true, mages: [] };
  if (stored.text === null) return { mages: [] };
  const isText = (value) => typeof value === 'string';
  try {
    const kept = JSON.parse(stored.text);
    if (kept === null || typeof kept !== 'object' || kept.version !== storeVersion || !Array.isArray(kept.mages)) return null;
    const seen = new Map();
    const places = new Map();
    const mages = [];
    for (const one of kept.mages) {
      if (one === null || typeof one !== 'object' || !isText(one.name) || one.name.trim() === '' ||
          !Array.isArray(one.entries) || one.entries.length !== 6 || !one.entries.every(isText)) return null;
      const { mage } = reckon(calculator, one, seen);
      if (mage === undefined) return null;
      // A name stored twice (not written so by this page) is one row, the later. Names
      // that differ only in case, as earlier builds kept them, stay rows of their own:
      // nothing kept is dropped, and a name kept again updates the later of them.
      const same = places.get(mage.name);
      if (same === undefined) {
        places.set(mage.name, mages.length);
        mages.push(mage);
      } else {
        mages[same] = mage;
      }
    }
    return { mages };
  } catch {
    return null;
  }
}

// Keeps the list on this device; false where storage refused it.
export const saveList = (mages) =>
  write(keys.list, JSON.stringify({ version: storeVersion, mages: mages.map(plain) }));
