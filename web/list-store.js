// The kept mages as data: each one's figures from the core, merging mages in by name,
// and the list as this device keeps it. Nothing here touches the page's elements.
import { readWhole } from './core.js';
import { entryLabels, keptName, longestEntry, longestName, nameKey } from './entries.js';
import { keyUnder, keys, keysUnder, read, write } from './storage.js';

const storeVersion = 3;
const labels = entryLabels();

// A mage is the figures of its latest reading, its name, and all its readings, newest
// first: { name, kept, entries, numbers, base, army, partly, readings }. A reading is
// { kept, entries, numbers, base, army, partly }: `kept` is when it was kept, an ISO 8601
// UTC time (as toISOString writes it, so that two compare as text), or null for one
// carried over from a list kept before readings had times. Readings are kept whole
// rather than by the day, since a player may keep a mage after each of several battles
// in a day, and those who share a list live in other time zones.
export const withReadings = (name, readings) => ({ name, ...readings[0], readings });

// The mage as the core reads it, with its one reading, or the labels of the entries that
// hold no number. A figure is starred, as in the results, when an entry was read in part:
// text after the number, or a number beyond 32 bits that wraps. `seen`, where given, holds
// the readings of texts read before: a list's counts repeat, and the reader is the most
// of the time that a thousand mages take to load.
export function reckon(calculator, { name, entries, kept = null }, seen = null) {
  const { reading, missing } = reckonReading(calculator, { kept, entries }, seen);
  return reading === undefined ? { missing } : { mage: withReadings(keptName(name), [reading]) };
}
function reckonReading(calculator, { kept, entries }, seen) {
  const missing = [];
  const read = entries.map((text, index) => {
    let one = seen?.get(text);
    if (one === undefined) {
      one = text.length > longestEntry ? null : calculator.read(text);
      seen?.set(text, one);
    }
    if (one === null) missing.push(labels[index]);
    return one;
  });
  if (missing.length > 0) return { missing };
  const numbers = read.map((one) => one.number);
  const [base, army] = calculator.figures(numbers);
  const partly = !read.every(readWhole);
  return { reading: { kept, entries: [...entries], numbers, base, army, partly } };
}

// The time a `kept` cell or stored value names, as an ISO 8601 UTC time; undefined when
// it names none. A date alone is its midnight UTC; a time without a zone is this
// device's. Only the forms of ISO 8601 that every browser reads alike are taken.
const isoTime = /^(\d{4}-\d{2}-\d{2})(?:T\d{2}:\d{2}(?::\d{2}(?:\.\d{1,9})?)?(?:Z|[+-]\d{2}:\d{2})?)?$/i;
export function keptTime(text) {
  // A time as toISOString writes it, as this page stores every reading's, is taken as it
  // is: it names the time that it is written from. A thousand mages with ten readings
  // each are ten thousand times to read as the page loads.
  const exact = new Date(text);
  if (!Number.isNaN(exact.getTime()) && exact.toISOString() === text) return text;
  const found = isoTime.exec(text.trim());
  if (found === null) return undefined;
  // A day that its month lacks (2026-02-30) is no date, however a browser rolls it on.
  const day = new Date(found[1]);
  if (Number.isNaN(day.getTime()) || day.toISOString().slice(0, 10) !== found[1]) return undefined;
  const time = new Date(found[0].toUpperCase().replace(/(\.\d{3})\d+/, '$1'));
  return Number.isNaN(time.getTime()) ? undefined : time.toISOString();
}

// The mage kept at `now` from a row that the table reader read (an import's, a shared
// list's), { name, entries, kept }: kept as its `kept` cell says, or at `now` without one.
export function keptRow(row, now) {
  const kept = row.kept === null || row.kept.trim() === '' ? now : keptTime(row.kept);
  return { name: row.name ?? '', entries: row.entries, kept };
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
  // A reading put at a time it was not kept would stand in the mage's history as if it
  // were: the row waits for its cell to be mended instead.
  if (row.kept !== null && row.kept.trim() !== '' && keptTime(row.kept) === undefined) {
    return `line ${row.line}: kept "${row.kept.slice(0, 40)}" is not a date (2026-12-01, or 2026-12-01T18:30:00Z)`;
  }
  return null;
}

// A mage as handed over: a name and six texts (its latest reading's).
export const plain = ({ name, entries }) => ({ name, entries: [...entries] });
// Each reading of the mages, a row each, newest first within a mage: { name, entries, kept }.
export const readingRows = (mages) =>
  mages.flatMap(({ name, readings }) => readings.map(({ kept, entries }) => ({ name, entries: [...entries], kept })));
const sameEntries = (one, other) => one.entries.every((text, index) => text === other.entries[index]);
// Newest first; one carried over without a time is older than any with one.
const newerFirst = (one, other) => ((other.kept ?? '') < (one.kept ?? '') ? -1 : (other.kept ?? '') > (one.kept ?? '') ? 1 : 0);

// Whether the readings hold `reading` ({ kept, entries }) already: a reading at its time
// has its entries, or it is the newest and the latest reading has them (as a mage kept
// again unchanged).
export function holds(readings, reading) {
  const at = readings.findIndex((other) => other.kept === reading.kept);
  if (at !== -1) return sameEntries(readings[at], reading);
  return newerFirst(reading, readings[0]) < 0 && sameEntries(readings[0], reading);
}

// The readings with `reading` among them, and how: 'same' when they hold it already;
// 'updated' when a reading at its time had other entries (two readings at one time are
// one); 'reading' when it is a reading of its own.
export function placed(readings, reading) {
  if (holds(readings, reading)) return { readings, how: 'same' };
  const at = readings.findIndex((other) => other.kept === reading.kept);
  if (at !== -1) return { readings: readings.map((other, index) => (index === at ? reading : other)), how: 'updated' };
  return { readings: [...readings, reading].sort(newerFirst), how: 'reading' };
}

// The mage without one of its readings; null when it was the only one.
export function withoutReading(mage, reading) {
  const readings = mage.readings.filter((other) => other !== reading);
  return readings.length === 0 ? null : withReadings(mage.name, readings);
}

// The first "Mage N" not yet among the names taken (as nameKey gives them).
function unnamed(taken) {
  let number = 1;
  while (taken.has(nameKey(`Mage ${number}`))) number += 1;
  return `Mage ${number}`;
}

// Mages (already reckoned, one reading each) merged into a copy of `list`. A named one
// adds its reading to the row of its name, whatever the case and spaces of either, and
// the row takes its spelling; an unnamed one with the six entries of a row's latest
// reading changes nothing, else it is "Mage N", the first number free. With `keepOurs`,
// a name already in `list` keeps the list's readings unless the incoming one is a
// reading it already has, and the incoming mage is among `declined`: a link carries one
// reading, and nothing in it tells whether its "Ann" is this device's Ann.
// `changed` holds [mage, how] for each incoming one: 'kept', 'reading' (a reading
// added), 'updated' (a reading changed, or the name respelled), 'same' or 'declined'.
// `updated` counts the rows that changed but were there before.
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
      result.push(withReadings(mage.name, mage.readings));
      added += 1;
      changed.push([result.at(-1), 'kept']);
      continue;
    }
    const { readings, how } = placed(result[same].readings, mage.readings[0]);
    const respelled = result[same].name !== mage.name;
    if (how === 'same' && !respelled) {
      changed.push([result[same], 'same']);
    } else if (keepOurs && ours.has(same) && how !== 'same') {
      declined.push(mage);
      changed.push([result[same], 'declined']);
    } else {
      result[same] = withReadings(mage.name, readings);
      updated += 1;
      changed.push([result[same], how === 'same' ? 'updated' : how]);
    }
  }
  return { result, added, updated, changed, declined };
}

// The stored list, [] when there is none; null when it cannot be read; or
// { refused: true } when storage itself is refused. A list kept by an earlier build
// (keys.listWhole, else keys.listBefore, whose mages have one reading each, kept at a
// time unknown: null) is carried over when this one has none. The earlier key stays:
// should storage refuse the new ones (full, say: `refused` then, with the mages),
// nothing kept is lost, and the next load carries it over again.
export function readList(calculator) {
  written = null;
  const stored = read(keys.list);
  if (stored === null) return { refused: true, mages: [] };
  if (stored.text !== null) return readStored(calculator, stored.text);
  for (const [key, version] of [[keys.listWhole, 2], [keys.listBefore, 1]]) {
    const before = read(key);
    if (before?.text == null) continue;
    const carried = readEarlier(calculator, before.text, version);
    return carried === null ? null : { ...carried, refused: !saveList(carried.mages) };
  }
  return { mages: [] };
}

const isText = (value) => typeof value === 'string';
const isEntries = (entries) => Array.isArray(entries) && entries.length === 6 && entries.every(isText);
// A stored mage's readings, { kept, entries } each, as the version stored them; null
// where they are not what the page writes.
function storedReadings(one, version) {
  if (version === 1) return isEntries(one.entries) ? [{ kept: null, entries: one.entries }] : null;
  if (!Array.isArray(one.readings) || one.readings.length === 0) return null;
  const readings = one.readings.map((reading) => {
    if (reading === null || typeof reading !== 'object' || !isEntries(reading.entries)) return null;
    if (reading.kept === null) return { kept: null, entries: reading.entries };
    const kept = isText(reading.kept) ? keptTime(reading.kept) : undefined;
    return kept === undefined ? null : { kept, entries: reading.entries };
  });
  return readings.includes(null) ? null : readings;
}

// The list of this build: the index of names, each mage under its own key.
function readStored(calculator, text) {
  try {
    const index = JSON.parse(text);
    if (index === null || typeof index !== 'object' || index.version !== storeVersion || !Array.isArray(index.names) ||
      !index.names.every(isText)) return null;
    const mages = [];
    for (const name of index.names) {
      const kept = read(mageKey(name))?.text;
      if (kept == null) return null;
      const one = JSON.parse(kept);
      if (one?.name !== name) return null;
      mages.push(one);
    }
    const kept = reckonStored(calculator, mages, storeVersion);
    // Storage is known as read where each mage is under its own name, once.
    if (kept?.mages.every((mage, at) => mage.name === index.names[at]) && kept.mages.length === index.names.length) {
      written = { index: text, mages: new Map(kept.mages.map((mage) => [mage.name, mage])) };
    }
    return kept;
  } catch {
    return null;
  }
}
// A list of an earlier build, whole in one key.
function readEarlier(calculator, text, version) {
  try {
    const kept = JSON.parse(text);
    if (kept === null || typeof kept !== 'object' || kept.version !== version || !Array.isArray(kept.mages)) return null;
    return reckonStored(calculator, kept.mages, version);
  } catch {
    return null;
  }
}
// The mages as stored, each { name, readings } (version 1: { name, entries }), read by
// the core; null where one is not what the page writes.
function reckonStored(calculator, stored, version) {
  const seen = new Map();
  const places = new Map();
  const mages = [];
  for (const one of stored) {
    if (one === null || typeof one !== 'object' || !isText(one.name) || one.name.trim() === '') return null;
    const given = storedReadings(one, version);
    if (given === null) return null;
    // Two readings stored at one time (not written so by this page) are one, the later.
    const times = new Map();
    for (const kept of given) {
      const { reading } = reckonReading(calculator, kept, seen);
      if (reading === undefined) return null;
      times.set(reading.kept, reading);
    }
    const readings = [...times.values()].sort(newerFirst);
    const mage = withReadings(keptName(one.name), readings);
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
}

// Each mage as stored, written once: a mage never changes (a change makes a new one).
const storedText = new WeakMap();
function storedTextOf(mage) {
  let text = storedText.get(mage);
  if (text === undefined) {
    const { name, readings } = mage;
    text = JSON.stringify({ name, readings: readings.map(({ kept, entries }) => ({ kept, entries })) });
    storedText.set(mage, text);
  }
  return text;
}

const mageKey = (name) => keyUnder(keys.list, name);
// What storage holds as this page last read or wrote it: the index's text, and each
// name's mage; null when that is not known (nothing read, or a writing refused part of
// the way), and the next writing then writes every mage and removes any other.
let written = null;

// Keeps the list on this device: each mage that changed under its own key, as
// JSON.stringify writes { name, readings: [{ kept, entries }] }, then the index of
// names, { version, names }, then the keys of the mages gone. A thousand mages with ten
// readings each are a megabyte of JSON: written whole at each change, with the
// browser's own copying of it, that took most of a Keep's time on a phone. False where
// storage refused it.
export function saveList(mages) {
  const before = written;
  written = null;
  const index = JSON.stringify({ version: storeVersion, names: mages.map(({ name }) => name) });
  const kept = new Set(mages.map(({ name }) => name));
  const stored = before === null ? keysUnder(keys.list) : [...before.mages.keys()];
  const saved = stored !== null &&
    mages.every((mage) => before?.mages.get(mage.name) === mage || write(mageKey(mage.name), storedTextOf(mage))) &&
    (before?.index === index || write(keys.list, index)) &&
    stored.every((name) => kept.has(name) || write(mageKey(name), null));
  if (saved) written = { index, mages: new Map(mages.map((mage) => [mage.name, mage])) };
  return saved;
}
