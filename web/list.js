'use strict';
// The list of kept mages: Keep puts the calculation in the fields into it, a name kept
// again updates its row. It is kept on this device, can be sorted by any column, and
// travels whole in a link. Every figure comes from the core, as in the form.
(function () {
  const storageKey = 'mage-power-list-v1';
  const storeVersion = 1;
  // As the form: an entry longer than this is neither in the address nor on this device.
  const longestKept = 2000;
  const fieldIds = ['gamepower', 'forts', 'ally', 'barrier', 'acres', 'spell'];
  const labels = fieldIds.map((id) => document.querySelector(`label[for=${id}]`).textContent);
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
  const countNames = ['Forts', 'Allies', 'Barriers', 'Acres', 'Spell level'];
  const collator = new Intl.Collator(undefined, { numeric: true });
  // The table shows this many rows at a time, with buttons to the others: a phone lays
  // out a thousand rows in about a second, fifty in a twentieth of that.
  const pageSize = 50;

  const section = document.getElementById('list');
  const table = document.getElementById('list-table');
  const caption = document.getElementById('list-caption');
  const body = table.tBodies[0];
  const headers = [...table.tHead.querySelectorAll('th[data-column]')];
  const empty = document.getElementById('list-empty');
  const storageNote = document.getElementById('list-storage');
  const badStore = document.getElementById('list-stored-bad');
  const keepButton = document.getElementById('keep');
  const keptState = document.getElementById('kept-state');
  const listState = document.getElementById('list-state');
  const undoButton = document.getElementById('undo');
  const shareButton = document.getElementById('share-list');
  const clearButton = document.getElementById('clear-list');
  const clearConfirm = document.getElementById('clear-confirm');
  const sharedBar = document.getElementById('list-shared');
  const keepShared = document.getElementById('keep-shared');
  const pager = document.getElementById('list-pages');
  const pagePlace = document.getElementById('list-place');
  const previousPage = document.getElementById('list-previous');
  const nextPage = document.getElementById('list-next');

  // A list shared by link, as the address held it when the page opened: the form soon
  // rewrites the address with its own entries.
  const sharedPrefix = '#list=';
  let sharedText = location.hash.startsWith(sharedPrefix) ? location.hash.slice(sharedPrefix.length) : null;

  let calculator = null;
  // The mages of this device, in the order they were first kept: { name, entries,
  // numbers (the six as read), base, army, partly }.
  let mages = [];
  // The shared list while it is shown instead, or null.
  let shared = null;
  let sortBy = 'army';
  // The page of rows shown, from 0.
  let pageShown = 0;
  let ascending = true;
  // What Undo puts back: the list as it was, until the next change.
  let undoList = null;
  // Whether storage is there, and whether what it held could be read.
  let storageWorks = true;
  let storeUnreadable = false;
  const rows = new WeakMap();
  const mageOfRow = new WeakMap();

  // The mage as the core reads it, or the labels of the entries that hold no number. A
  // figure is starred, as in the results, when an entry was read in part: text after
  // the number, or a number beyond 32 bits that wraps. `seen`, where given, holds the
  // readings of texts read before: a list's counts repeat, and the reader is the most of
  // the time that a thousand mages take to load.
  function reckon({ name, entries }, seen = null) {
    const missing = [];
    const readings = entries.map((text, index) => {
      let reading = seen?.get(text);
      if (reading === undefined) {
        reading = text.length > longestKept ? null : calculator.read(text);
        seen?.set(text, reading);
      }
      if (reading === null) missing.push(labels[index]);
      return reading;
    });
    if (missing.length > 0) return { missing };
    const numbers = readings.map((reading) => reading.number);
    const [base, army] = calculator.figures(numbers);
    const partly = readings.some((reading) => !reading.whole || reading.wraps !== null);
    return { mage: { name, entries, numbers, base, army, partly } };
  }

  // A mage as stored and handed over: a name and six texts.
  const isText = (value) => typeof value === 'string';
  const plain = ({ name, entries }) => ({ name, entries: [...entries] });
  const sameEntries = (one, other) => one.entries.every((text, index) => text === other.entries[index]);

  // The first "Mage N" not yet among the names taken.
  function unnamed(taken) {
    let number = 1;
    while (taken.has(`Mage ${number}`)) number += 1;
    return `Mage ${number}`;
  }

  // --- This device's storage ---------------------------------------------------------

  function storage() {
    try {
      return window.localStorage ?? null;
    } catch {
      return null;
    }
  }
  // The stored list, [] when there is none, or null when it cannot be read.
  function readStore() {
    const store = storage();
    if (store === null) {
      storageWorks = false;
      return [];
    }
    let text;
    try {
      text = store.getItem(storageKey);
    } catch {
      storageWorks = false;
      return [];
    }
    if (text === null) return [];
    try {
      const kept = JSON.parse(text);
      if (kept === null || typeof kept !== 'object' || kept.version !== storeVersion || !Array.isArray(kept.mages)) return null;
      const list = [];
      const seen = new Map();
      const places = new Map();
      for (const stored of kept.mages) {
        if (stored === null || typeof stored !== 'object' || !isText(stored.name) || stored.name.trim() === '' ||
            !Array.isArray(stored.entries) || stored.entries.length !== 6 || !stored.entries.every(isText)) return null;
        const { mage } = reckon({ name: stored.name.trim(), entries: stored.entries }, seen);
        if (mage === undefined) return null;
        // A name stored twice (not written so by this page) is one row, the later.
        const same = places.get(mage.name);
        if (same === undefined) {
          places.set(mage.name, list.length);
          list.push(mage);
        } else {
          list[same] = mage;
        }
      }
      return list;
    } catch {
      return null;
    }
  }
  function load() {
    const list = readStore();
    storeUnreadable = list === null;
    mages = list ?? [];
  }
  // Writes the list; says where it cannot.
  function save() {
    const store = storage();
    if (store === null) {
      storageWorks = false;
    } else {
      try {
        store.setItem(storageKey, JSON.stringify({ version: storeVersion, mages: mages.map(plain) }));
        storeUnreadable = false;
        storageWorks = true;
      } catch {
        storageWorks = false;
      }
    }
    showStorage();
  }
  function showStorage() {
    badStore.hidden = !storeUnreadable;
    storageNote.hidden = storageWorks;
    storageNote.textContent = storageWorks ? ''
      : 'This browser does not let the page keep the list on this device (storage refused or full): ' +
        'it lasts until the page is closed.';
  }

  // --- The table -----------------------------------------------------------------------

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
  const expanded = new WeakSet();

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
    const count = `${list.length} mage${list.length === 1 ? '' : 's'}`;
    caption.textContent = shared ? `Shared list: ${count}` : `Kept mages: ${count}`;
    section.classList.toggle('shared', shared !== null);
    sharedBar.hidden = shared === null;
    if (shared) keepShared.textContent = `Keep these ${count}`;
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

  // --- Changes -------------------------------------------------------------------------

  function say(line, withUndo = false) {
    listState.textContent = line;
    undoButton.hidden = !withUndo;
  }
  // Every change of this device's list: Undo reaches back one change, no further.
  function change(list, undoable = false, mage = null) {
    undoList = undoable ? mages : null;
    if (!undoable) undoButton.hidden = true;
    mages = list;
    save();
    render(mage);
  }

  // Adds or updates mages (already reckoned) in a copy of the list: a named one updates
  // the row of its name, an unnamed one with the six entries of a row changes nothing.
  function merged(list, incoming) {
    const result = list.slice();
    const places = new Map(result.map((mage, index) => [mage.name, index]));
    let added = 0;
    let updated = 0;
    const changed = [];
    for (const mage of incoming) {
      if (mage.name === '') {
        const same = result.find((other) => sameEntries(other, mage));
        if (same !== undefined) {
          changed.push([same, 'same']);
          continue;
        }
        mage.name = unnamed(places);
      }
      const same = places.get(mage.name) ?? -1;
      if (same === -1) {
        places.set(mage.name, result.length);
        result.push(mage);
        added += 1;
        changed.push([mage, 'kept']);
      } else if (!sameEntries(result[same], mage)) {
        result[same] = mage;
        updated += 1;
        changed.push([mage, 'updated']);
      } else {
        changed.push([result[same], 'same']);
      }
    }
    return { result, added, updated, changed };
  }

  function keepCurrent() {
    const current = window.magePower.current();
    if (calculator === null) {
      keptState.textContent = 'Nothing kept yet: the calculator is still loading.';
      return;
    }
    const tooLong = current.entries.flatMap((text, index) => (text.length > longestKept ? [labels[index]] : []));
    if (tooLong.length > 0) {
      keptState.textContent = `Nothing kept: over ${longestKept} characters in ${tooLong.join(', ')}.`;
      return;
    }
    const { mage, missing } = reckon({ name: current.name.trim(), entries: current.entries });
    if (mage === undefined) {
      keptState.textContent = `Nothing kept: no number in ${missing.join(', ')}.`;
      return;
    }
    const { result, changed } = merged(mages, [mage]);
    const [[kept, how]] = changed;
    if (how !== 'same') change(result, false, kept);
    else render(kept);
    const where = shared ? ' in this device\'s list' : '';
    const line = how === 'kept' ? `Kept ${kept.name}${where}.`
      : how === 'updated' ? `Updated ${kept.name}${where}: kept before, now with these entries.`
        : `${kept.name} is already kept${where} with these entries.`;
    keptState.textContent = line;
    if (!storageWorks) keptState.textContent += ' Only for this visit: this browser does not let the page keep it.';
    say(line);
  }

  function remove(mage) {
    const name = mage.name;
    change(mages.filter((other) => other !== mage), true);
    say(`Removed ${name}.`, true);
    undoButton.focus();
  }
  function undo() {
    if (undoList === null) return;
    const restored = undoList;
    change(restored);
    say('Undone: the list is as it was.');
    body.querySelector('button')?.focus();
  }

  // The list as a table, percent-encoded for the address's fragment: encodeURIComponent,
  // with the characters that a fragment holds as they are put back, to keep links short.
  function fragmentOf(tables, list) {
    const text = tables.tableOf(list.map(plain), ',');
    return sharedPrefix + encodeURIComponent(text).replace(/%(2C|3A|40|2F|3F|3B|3D|24|26|2B)/g,
      (escape) => decodeURIComponent(escape));
  }

  async function shareList() {
    try {
      const url = new URL(fragmentOf(await window.magePower.tables(), sorted(mages)), location.href).href;
      if (navigator.share) {
        await navigator.share({ title: 'mage-power: kept mages', url });
        say('');
        return;
      }
      await navigator.clipboard.writeText(url);
      say(`Link to the list copied (${mages.length} mage${mages.length === 1 ? '' : 's'}).`);
    } catch (error) {
      if (error?.name === 'AbortError') return;
      say(error?.message === 'table-core.js did not load' ? 'The page could not make the link: try again.'
        : 'This browser did not let the page copy the link.');
    }
  }

  // A shared list: shown instead of this device's until the player keeps or dismisses it.
  async function openShared(text) {
    let table;
    let read;
    try {
      table = decodeURIComponent(text);
      let outcome;
      ({ rows: read, outcome } = (await window.magePower.tables()).tableRows(table));
      if (outcome === 'bad_header') throw new Error('bad header');
    } catch {
      say('The shared list in this link could not be read.');
      return;
    }
    const list = [];
    // The rows left out, each with its line and why; a row read in part is kept.
    const leftOut = [];
    for (const row of read) {
      const { mage } = row.figures === null || row.cut ? {}
        : reckon({ name: (row.name ?? '').trim(), entries: row.entries });
      if (mage !== undefined) list.push(mage);
      else leftOut.push(row.figures === null ? row.reports.join('; ') : `line ${row.line}: an entry too long to keep`);
    }
    // Shown as they would be kept alone: an unnamed one is numbered among the others.
    // Kept, it is numbered among this device's, unless a row there has its entries.
    const originals = list.map((mage) => ({ ...mage }));
    const { result } = merged([], list);
    const left = leftOut.length > 0 ? ` Left out: ${leftOut.slice(0, 3).join('; ')}${leftOut.length > 3 ? '; …' : ''}.` : '';
    if (result.length === 0) {
      say(`The shared list in this link holds no mage that could be read.${left}`);
      return;
    }
    shared = { mages: result, originals };
    render();
    say(`This link shares a list of ${result.length} mage${result.length === 1 ? '' : 's'}: keep them to add them to this device's list.${left}`);
  }
  function closeShared() {
    shared = null;
    if (location.hash.startsWith(sharedPrefix)) {
      try {
        history.replaceState(null, '', location.pathname + location.search);
      } catch {
        // The address keeps the link.
      }
    }
    render();
  }

  // --- Events --------------------------------------------------------------------------

  keepButton.addEventListener('click', keepCurrent);
  window.magePower.onChange(() => { keptState.textContent = ''; });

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

  body.addEventListener('click', (event) => {
    const pressed = event.target.closest('button');
    const mage = pressed && mageOfRow.get(pressed.closest('tr'));
    if (!mage) return;
    const action = pressed.dataset.action;
    if (action === 'open') {
      window.magePower.open(plain(mage));
      say(`Opened ${mage.name} in the fields.`);
    } else if (action === 'remove') {
      remove(mage);
    } else if (action === 'more') {
      if (expanded.has(mage)) expanded.delete(mage);
      else expanded.add(mage);
      pressed.setAttribute('aria-expanded', String(expanded.has(mage)));
      render();
    }
  });
  undoButton.addEventListener('click', undo);
  previousPage.addEventListener('click', () => {
    pageShown -= 1;
    render();
  });
  nextPage.addEventListener('click', () => {
    pageShown += 1;
    render();
  });

  clearButton.addEventListener('click', () => {
    document.getElementById('clear-question').textContent =
      `Remove all ${mages.length} mage${mages.length === 1 ? '' : 's'} from the list?`;
    clearConfirm.hidden = false;
    document.getElementById('clear-no').focus();
  });
  document.getElementById('clear-no').addEventListener('click', () => {
    clearConfirm.hidden = true;
    clearButton.focus();
  });
  document.getElementById('clear-yes').addEventListener('click', () => {
    const count = mages.length;
    clearConfirm.hidden = true;
    change([], true);
    say(`Cleared the list of ${count} mage${count === 1 ? '' : 's'}.`, true);
    undoButton.focus();
  });
  // A button that goes away with its press leaves the focus on the list's heading, not
  // at the top of the page.
  const heading = document.getElementById('list-heading');
  document.getElementById('clear-stored').addEventListener('click', () => {
    change([]);
    say('The stored list is cleared.');
    heading.focus();
  });
  shareButton.addEventListener('click', shareList);
  // The table writer loads ahead of the press, so that the link is copied while the
  // browser still counts the press as the player's.
  for (const ahead of ['pointerenter', 'focus']) {
    shareButton.addEventListener(ahead, () => window.magePower.tables().catch(() => {}), { once: true });
  }

  keepShared.addEventListener('click', () => {
    if (shared === null) return;
    const { result, added, updated } = merged(mages, shared.originals);
    closeShared();
    change(result);
    say(`Kept the shared list: ${added} added, ${updated} updated.`);
    heading.focus();
  });
  document.getElementById('dismiss-shared').addEventListener('click', () => {
    closeShared();
    say('The shared list is put away; this device\'s list is as it was.');
    heading.focus();
  });

  // Another tab changed the list: this one follows.
  window.addEventListener('storage', (event) => {
    if (calculator === null || (event.key !== storageKey && event.key !== null)) return;
    load();
    undoList = null;
    undoButton.hidden = true;
    showStorage();
    render();
  });
  // A list link pasted over the open page; the form rewrites the address after this.
  window.addEventListener('hashchange', () => {
    if (!location.hash.startsWith(sharedPrefix)) return;
    if (calculator === null) sharedText = location.hash.slice(sharedPrefix.length);
    else openShared(location.hash.slice(sharedPrefix.length));
  });

  window.magePowerList = {
    mages: () => sorted(mages).map(plain),
    // Mages from elsewhere (a table): a mage without a number in each entry is left out.
    merge(incoming) {
      if (calculator === null) return { added: 0, updated: 0 };
      const reckoned = [];
      for (const { name, entries } of incoming) {
        if (!Array.isArray(entries) || entries.length !== 6 || !entries.every(isText)) continue;
        const { mage } = reckon({ name: isText(name) ? name.trim() : '', entries });
        if (mage !== undefined) reckoned.push(mage);
      }
      const { result, added, updated } = merged(mages, reckoned);
      if (added + updated > 0) change(result);
      return { added, updated };
    },
    element: section,
  };

  window.magePower.calculator.then((bound) => {
    calculator = bound;
    load();
    showStorage();
    render();
    if (sharedText !== null) openShared(sharedText);
    sharedText = null;
  });
}());
