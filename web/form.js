'use strict';
// The calculator form. Each field is read by the program's own number reader and the
// figures come from its own breakdown: calculator.js is the C++ core in WebAssembly.
(function () {
  // The six fields in the console's order, which is the order of the core's entries;
  // their ids are also their names in the page's address.
  const fieldIds = ['gamepower', 'forts', 'ally', 'barrier', 'acres', 'spell'];
  // The parts of the picture: each count's share of the base power, then the army. The
  // core gives the shares in the order of its entries, forts to spell level.
  const counts = [
    { name: 'Acres', entry: 4 },
    { name: 'Forts', entry: 1 },
    { name: 'Spell Level', entry: 5 },
    { name: 'Barriers', entry: 3 },
    { name: 'Allies', entry: 2 },
  ];
  // Where the player's last entries are kept on this device: the six, and the name.
  const storageKey = 'mage-power-entries';
  const nameKey = 'mage-power-name';
  // The white space that the reader skips (see number_input.hpp): after the number it
  // changes nothing.
  const readerSpace = ' \t\n\v\f\r';
  const onlyReaderSpace = /^[ \t\n\v\f\r]*$/;
  // Beside a field, the unread rest is quoted up to this many characters, and the digits
  // of a number that wraps are shown up to this many.
  const longestQuote = 20;
  // Characters that a quote would show as nothing, or as a space that is no plain space:
  // the note names them by their code points instead.
  const unseen = /[\p{White_Space}\p{Default_Ignorable_Code_Point}\p{Cc}\p{Cf}\p{Co}\p{Cn}\p{Cs}]/u;
  // A number as the game writes it, in groups of three digits with one kind of separator
  // between them (comma, point, space, no-break, thin or narrow no-break space), and only
  // white space around it. Longer text is never such a number.
  const grouped = /^[ \t\n\v\f\r]*([+-]?)[ \t\n\v\f\r]*(\d{1,3}([,. \u00a0\u2009\u202f])\d{3}(?:\3\d{3})*)\s*$/;
  const longestGrouped = 100;
  // What the player sees as one character, where the browser can tell.
  const segmenter = typeof Intl.Segmenter === 'function' ? new Intl.Segmenter() : null;

  const fields = fieldIds.map((id) => document.getElementById(id));
  // The mage's name: optional, and no number.
  const nameField = document.getElementById('name');
  const labels = fieldIds.map((id) => document.querySelector(`label[for=${id}]`).textContent);
  const notes = fieldIds.map((id) => document.getElementById(id + '-note'));
  const status = document.getElementById('status');
  const summary = document.getElementById('summary');
  const summaryState = document.getElementById('summary-state');
  const figures = document.getElementById('figures');
  const picture = document.getElementById('breakdown');
  const bar = picture.querySelector('.bar');
  const legend = picture.querySelector('.legend');
  const outputs = {
    mage: document.getElementById('mage-power'),
    base: document.getElementById('base-power'),
    army: document.getElementById('army-power'),
  };
  const copyResults = document.getElementById('copy-results');
  const shareLink = document.getElementById('share-link');
  const copyState = document.getElementById('copy-state');

  // A phone's number keypad where it has a minus sign: Android's has, the iPhone's and
  // the iPad's have none, so there the full keyboard stays.
  if (/iPhone|iPad|iPod/.test(navigator.userAgent) ||
      (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1)) {
    fields.forEach((field) => field.setAttribute('inputmode', 'text'));
  }

  // Storage may be refused (private windows, blocked cookies): the page works without.
  // A mage as the form holds it: { name, entries: the six texts }.
  function stored() {
    try {
      const entries = JSON.parse(localStorage.getItem(storageKey));
      if (Array.isArray(entries) && entries.length === fields.length &&
          entries.every((text) => typeof text === 'string')) {
        return { name: localStorage.getItem(nameKey) ?? '', entries };
      }
    } catch {
      // Nothing stored, or nothing that can be.
    }
    return null;
  }
  function store({ name, entries }) {
    try {
      localStorage.setItem(storageKey, JSON.stringify(entries));
      if (name === '') localStorage.removeItem(nameKey);
      else localStorage.setItem(nameKey, name);
    } catch {
      // As above: the entries are then only in the address.
    }
  }

  // The mage that the address holds, one name a field, or null when it names none. A
  // name that is missing stands for an empty field; the first of a repeated name counts.
  function linked() {
    const values = new URLSearchParams(location.hash.slice(1));
    if (!fieldIds.some((id) => values.has(id)) && !values.has('name')) return null;
    return { name: values.get('name') ?? '', entries: fieldIds.map((id) => values.get(id) ?? '') };
  }

  // Every entry goes in as typed text, never as markup. A name from a link is cut to
  // what the field takes from the keyboard.
  function fill({ name, entries }) {
    nameField.value = nameField.maxLength < 0 ? name : name.slice(0, nameField.maxLength);
    entries.forEach((text, index) => { fields[index].value = text; });
  }

  // The address and this device keep the entries, so that the address reproduces them.
  // While keys come they follow the fields after a pause of rememberAfter milliseconds,
  // and at the latest rememberWithin milliseconds after the first key not yet kept; at
  // once before a link is copied or shared and when the page is left or hidden. A
  // rewrite of the address and storage costs several keys (in Chromium here some 10 ms
  // against 2 ms), and WebKit, as in Safari, refuses more than 100 changes of the
  // address in 10 seconds and throws.
  const rememberAfter = 250;
  const rememberWithin = 1000;
  // Beyond this many characters an entry is neither in the address nor on this device.
  // A number as the reader takes it is a few dozen characters at most, so this leaves
  // room for whatever is typed by hand; six entries at the limit, percent-encoded, still
  // make a link that browsers, share sheets and messages carry (tens of kilobytes), and a
  // paste of megabytes neither overflows this device's storage (about 5 MB a site) nor
  // makes each later key rewrite megabytes.
  const longestKept = 2000;
  const keepState = document.getElementById('keep-state');

  // The entries as the address and this device keep them: one too long to keep is empty
  // there, and named beside the buttons. The field itself keeps all of its text.
  function keptEntries() {
    const tooLong = [];
    const entries = fields.map((field, index) => {
      if (field.value.length <= longestKept) return field.value;
      tooLong.push(labels[index]);
      return '';
    });
    const said = tooLong.length === 0 ? '' : `Too long to keep in the link and on this device ` +
      `(over ${longestKept} characters), kept empty there: ${tooLong.join(', ')}.`;
    // Said again only when it changes, so that a screen reader does not repeat it.
    if (keepState.textContent !== said) keepState.textContent = said;
    return entries;
  }
  // The name leads the address when there is one.
  function fragmentOf({ name, entries }) {
    const named = name === '' ? [] : [['name', name]];
    return `#${new URLSearchParams([...named, ...fieldIds.map((id, index) => [id, entries[index]])])}`;
  }

  // A link opened over the player's own entries shows its entries in the fields and the
  // address, but leaves this device's as they were, and offers them back in one press,
  // until the player types or takes the offer. `offered` is the player's own mage then,
  // else null.
  const offer = document.getElementById('entries-offer');
  let offered = null;
  // Two mages alike as this device would keep them.
  function sameKept(one, other) {
    const kept = (text) => (text.length <= longestKept ? text : '');
    return one.name === other.name && one.entries.every((text, index) => kept(text) === kept(other.entries[index]));
  }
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

  let rememberLater = null;
  let notKeptSince = null;
  let remembered = null;
  // Brings the address and storage up to date; returns the address's fragment.
  function remember() {
    clearTimeout(rememberLater);
    rememberLater = null;
    notKeptSince = null;
    const mage = { name: nameField.value, entries: keptEntries() };
    const fragment = fragmentOf(mage);
    if (fragment === remembered && fragment === location.hash) return fragment;
    if (offered === null) store(mage);
    try {
      history.replaceState(null, '', fragment);
      remembered = fragment;
    } catch {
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

  // The link to the fields as they are now, whether or not the address has caught up.
  function link() {
    return new URL(remember(), location.href).href;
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
  // A file's bytes go to the core as they are, as `mage-power --csv` reads them: the
  // core takes a character cut between two pieces as it takes one cut between two reads.
  function bytePiecesOf(core, bytes) {
    let offset = 0;
    return (address, capacity) => {
      const piece = bytes.subarray(offset, offset + capacity);
      core.HEAPU8.set(piece, address);
      offset += piece.length;
      return piece.length;
    };
  }

  // The table reader and writer's functions over their core (table-core.js).
  function bindTables(core) {
    // A byte order mark is text like any other here: the core has dealt with the input's.
    const decoder = new TextDecoder('utf-8', { ignoreBOM: true });
    const decode = (address, size) => decoder.decode(core.HEAPU8.subarray(address, address + size));
    const outcomes = ['computed', 'not_computed', 'bad_header', 'read_in_part'];
    // Runs one of the core's table functions over `table`, its reports into `reports`:
    // a string goes in as UTF-8, a Uint8Array byte for byte.
    function overTable(table, reports, run) {
      core.nextTablePiece = typeof table === 'string' ? piecesOf(core, table) : bytePiecesOf(core, table);
      core.takeTableReport = (line, size) => reports.push(decode(line, size));
      const outcome = outcomes[run()];
      core.nextTablePiece = null;
      return outcome;
    }
    return {
      // The table with its two result columns, as `mage-power --csv` writes it.
      computeTable(text) {
        const output = [];
        const reports = [];
        const streaming = new TextDecoder('utf-8', { ignoreBOM: true });
        core.takeTableOutput = (address, size) =>
          output.push(streaming.decode(core.HEAPU8.subarray(address, address + size), { stream: true }));
        const outcome = overTable(text, reports, () => core._mage_power_compute_table());
        output.push(streaming.decode());
        return { output: output.join(''), reports, outcome };
      },
      // Each row of the table (text, or a file's bytes): its line, its name (null without
      // a name column), the six entries' texts, its figures [base, army] or null, whether
      // an entry was read in part, whether a cell was too long to keep whole, and the
      // row's own reports.
      tableRows(table) {
        const rows = [];
        const reports = [];
        // A row's reports come just before the row itself.
        let reported = 0;
        core.takeTableRow = (line, name, nameSize, texts, sizes, cut, computed, base, army, partly) => {
          const entries = fieldIds.map((id, index) =>
            decode(core.HEAPU32[(texts >> 2) + index], core.HEAPU32[(sizes >> 2) + index]));
          rows.push({
            line,
            name: nameSize < 0 ? null : decode(name, nameSize),
            entries,
            figures: computed ? [base, army] : null,
            partly: Boolean(partly),
            cut: Boolean(cut),
            reports: reports.slice(reported),
          });
          reported = reports.length;
        };
        const outcome = overTable(table, reports, () => core._mage_power_table_rows());
        return { rows, reports, outcome };
      },
      tableOf,
    };
  }

  // The core's functions over its memory: text in, 32-bit integers out.
  function bindCalculator(core) {
    const value = core._malloc(4);
    const taken = core._malloc(4);
    const entries = core._malloc(4 * 6);
    const results = core._malloc(4 * 7);
    // A byte order mark is text like any other here: the core has dealt with the input's.
    return {
      // The number the field holds, as the console would read it, the text after it,
      // the number as written when it wraps (else null), and whether only white space
      // follows it; or null without a number.
      read(field) {
        core.nextFieldPiece = piecesOf(core, field);
        const found = core._mage_power_read_field(value, taken);
        core.nextFieldPiece = null;
        if (!found) return null;
        // Everything the reader takes is ASCII: its bytes are as many as its characters.
        const length = core.HEAPU32[taken >> 2];
        const rest = field.slice(length);
        return {
          number: core.HEAP32[value >> 2],
          rest,
          wraps: beyond32Bits(field.slice(0, length)),
          whole: onlyReaderSpace.test(rest),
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

  // Mages as a table for the core to read: a header naming the columns, then a row each
  // (name, then the six entries), every line ending in LF. A cell is quoted where it
  // holds the separator, a quote or a line end, as RFC 4180 asks.
  const tableHeader = ['name', 'net power', 'forts', 'allies', 'barriers', 'acres', 'spell level'];
  function tableOf(mages, separator) {
    const needsQuotes = separator === '\t' ? /[\t"\r\n]/ : /[,\t"\r\n]/;
    const cell = (text) => (needsQuotes.test(text) ? `"${text.replaceAll('"', '""')}"` : text);
    const lines = [tableHeader, ...mages.map(({ name, entries }) => [name, ...entries])]
      .map((cells) => `${cells.map(cell).join(separator)}\n`);
    return lines.join('');
  }

  function showFigures(calculator, six) {
    const [basepower, army, ...shares] = calculator.figures(six);
    const weights = calculator.figures([0, 1, 1, 1, 1, 1]).slice(2);
    const gamepower = six[0];
    // Figures as the console prints them: plain decimal, a minus sign when negative.
    outputs.mage.value = String(gamepower);
    outputs.base.value = String(basepower);
    outputs.army.value = String(army);
    status.textContent =
      `Mage Power ${gamepower}, Base Power ${basepower}, Army Power ${army}`;

    // What each figure would be without 32-bit wrapping, to tell which ones wrapped.
    let exactBase = 0n;
    const parts = counts.map(({ name, entry }) => {
      const figure = shares[entry - 1];
      const exact = BigInt(six[entry]) * BigInt(weights[entry - 1]);
      exactBase += exact;
      return { name, figure, wrapped: exact !== BigInt(figure) };
    });
    parts.push({ name: 'Army', figure: army, wrapped: BigInt(gamepower) - exactBase !== BigInt(army) });
    drawParts(parts);
  }

  // A bar of the parts that are above zero, each as wide as its share of their sum, and
  // beside it every figure with what keeps it out of the bar.
  function drawParts(parts) {
    const drawn = parts.reduce((sum, part) => sum + Math.max(part.figure, 0), 0);
    bar.replaceChildren();
    legend.replaceChildren();
    parts.forEach((part, index) => {
      const kind = `part-${index}`;
      if (part.figure > 0) {
        const segment = document.createElement('span');
        segment.className = kind;
        segment.style.width = `${(100 * part.figure) / drawn}%`;
        bar.append(segment);
      }
      const item = document.createElement('li');
      const swatch = document.createElement('span');
      swatch.className = `swatch ${kind}`;
      const name = document.createElement('span');
      name.textContent = part.name;
      const figure = document.createElement('span');
      figure.className = 'figure';
      figure.textContent = String(part.figure);
      item.append(swatch, name, figure);
      const remarks = [];
      if (part.wrapped) remarks.push('wrapped at 32 bits');
      if (part.figure < 0) remarks.push('below zero, not drawn');
      if (remarks.length > 0) {
        const remark = document.createElement('span');
        remark.className = 'remark';
        remark.textContent = remarks.join('; ');
        item.append(remark);
      }
      legend.append(item);
    });
  }

  // The first `count` characters of the text, and whether there are more. A character
  // is what the player sees as one: a letter with its accents, a flag, an emoji.
  function firstCharacters(text, count) {
    // Only the start is looked at, however long the text: a character that takes more
    // than this many code units is cut.
    const start = text.slice(0, 64 * (count + 1));
    const found = [];
    const all = segmenter ? Array.from(segmenter.segment(start), (part) => part.segment) : Array.from(start);
    for (const character of all) {
      if (found.length === count) return { characters: found, cut: true };
      found.push(character);
    }
    return { characters: found, cut: start.length < text.length };
  }

  // The code point as the note names it: U+00A0.
  function codePoint(character) {
    return `U+${character.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}`;
  }

  // The rest of a field that the reader left, as the player typed it, shortened: what
  // can be seen in quotes, what cannot by its code point (U+00A0 "234"), and an ellipsis
  // where the rest was cut. White space that the reader skips ends no quote.
  function quoted(rest) {
    let end = rest.length;
    while (end > 0 && readerSpace.includes(rest[end - 1])) end -= 1;
    const { characters, cut } = firstCharacters(rest.slice(0, end), longestQuote);
    const parts = [];
    let run = null;
    for (const character of characters) {
      for (const single of character) {
        if (single !== ' ' && unseen.test(single)) {
          if (run !== null) parts.push(`"${run}"`);
          run = null;
          parts.push(codePoint(single));
        } else {
          run = (run ?? '') + single;
        }
      }
    }
    if (run !== null) parts.push(`"${run}${cut ? '…' : ''}"`);
    else if (cut) parts.push('…');
    return parts.join(' ');
  }

  // The number that the reader took, as written, when it is beyond the 32 bits that the
  // reader keeps (and so wraps); else null.
  function beyond32Bits(taken) {
    const [, sign, digits] = /^[ \t\n\v\f\r]*([+-]?)[ \t\n\v\f\r]*0*(\d*)$/.exec(taken);
    const signed = sign === '-' ? '-' : '';
    if (digits.length <= 10) {
      const number = Number(signed + digits);
      if (number >= -(2 ** 31) && number < 2 ** 31) return null;
    }
    return signed + digits.slice(0, longestQuote) + (digits.length > longestQuote ? '…' : '');
  }

  // The digits of a number written in groups as the game shows it, with its sign; or null.
  function ungrouped(text) {
    if (text.length > longestGrouped) return null;
    const found = grouped.exec(text);
    return found && (found[1] === '-' ? '-' : '') + found[2].replace(/\D/g, '');
  }

  function update(calculator) {
    updateFields(calculator);
    changeListeners.forEach((listener) => listener());
  }
  function updateFields(calculator) {
    const six = [];
    const partlyRead = [];
    const missing = [];
    fields.forEach((field, index) => {
      const reading = calculator.read(field.value);
      if (reading === null) {
        field.setAttribute('aria-invalid', 'true');
        notes[index].textContent = 'No number';
        missing.push(labels[index]);
        return;
      }
      field.removeAttribute('aria-invalid');
      six.push(reading.number);
      const said = [];
      const { wraps } = reading;
      if (wraps !== null) said.push(`${wraps} is beyond 32 bits and wraps`);
      if (!reading.whole) said.push(`${quoted(reading.rest)} is not part of the number`);
      if (said.length === 0) {
        notes[index].textContent = '';
        return;
      }
      const note = `read as ${reading.number}${wraps !== null ? ': ' : '; '}${said.join('; ')}`;
      partlyRead.push(`${labels[index]} read as ${reading.number}`);
      // The game's own way of writing a number: one press rewrites it as digits. The
      // button comes first, so that it stays in sight when the note is cut.
      const digits = ungrouped(field.value);
      if (digits === null) {
        notes[index].textContent = note;
        return;
      }
      const use = document.createElement('button');
      use.type = 'button';
      use.className = 'use';
      use.textContent = `Use ${digits}`;
      use.addEventListener('click', () => {
        field.value = digits;
        ownEntries();
        update(calculator);
        field.focus();
      });
      notes[index].replaceChildren(use, ` ${note}`);
    });
    rememberSoon();
    // The results keep their place, and the last ones stay in sight, marked out of date,
    // until every field holds a number again: retyping a field never moves the page.
    figures.hidden = false;
    if (missing.length === 0) {
      showFigures(calculator, six);
      picture.hidden = false;
      summary.classList.remove('stale');
      summary.classList.toggle('partly-read', partlyRead.length > 0);
      summaryState.textContent = partlyRead.length > 0
        ? `Computed with ${partlyRead.join(', ')}` : 'Results';
      return;
    }
    if (picture.hidden) {
      for (const output of Object.values(outputs)) output.value = '–';
    }
    summary.classList.add('stale');
    summary.classList.remove('partly-read');
    summaryState.textContent = `Out of date: no number in ${missing.join(', ')}`;
    status.textContent = 'The results are out of date until all six fields hold a number.';
  }

  const current = () => ({ name: nameField.value, entries: fields.map((field) => field.value) });
  // What the player last asked for: the address's entries, else this device's. Those of
  // this device stay there, and are offered back, where a link brought others.
  const fromLink = linked();
  const fromDevice = stored();
  fill(fromLink ?? fromDevice ?? current());
  if (fromLink !== null && fromDevice !== null && !sameKept(fromDevice, current())) offerBack(fromDevice);
  // Typing makes the fields the player's own; before the core has started too.
  [nameField, ...fields].forEach((field) => field.addEventListener('input', ownEntries));
  document.getElementById('back-to-entries').addEventListener('click', () => {
    if (offered !== null) window.magePower.open(offered);
  });

  document.getElementById('calculator').addEventListener('submit', (event) => {
    event.preventDefault();
  });
  // A field reached from the keyboard (Tab, Enter) comes into sight with its label and
  // its note, which says what was read: a browser scrolls only the field itself into
  // view, and some (Firefox, WebKit) leave its note under the screen's bottom edge or
  // the keyboard. Not a field pressed with the pointer: the page must not move under a
  // finger or a mouse between the presses of a double or triple click.
  function bringIntoSight(field) {
    field.closest('.field').scrollIntoView({ block: 'nearest' });
  }
  let pressed = false;
  // Enter moves on to the next field, as it does at the console's prompts, and selects
  // its text so that what is typed next replaces it.
  fields.forEach((field, index) => {
    field.addEventListener('pointerdown', () => { pressed = true; });
    field.addEventListener('pointerup', () => { pressed = false; });
    field.addEventListener('pointercancel', () => { pressed = false; });
    field.addEventListener('focus', () => {
      if (!pressed) bringIntoSight(field);
    });
    field.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        if (index + 1 < fields.length) {
          fields[index + 1].focus();
          fields[index + 1].select();
          // WebKit leaves a field focused and selected at once where it was, out of sight.
          bringIntoSight(fields[index + 1]);
        }
      }
    });
  });

  // The buttons say what they did in one line beside them.
  async function copy(text, done) {
    try {
      await navigator.clipboard.writeText(text);
      copyState.textContent = done;
    } catch {
      copyState.textContent = 'This browser did not let the page copy.';
    }
  }
  copyResults.addEventListener('click', () => {
    if (summary.classList.contains('stale')) {
      copyState.textContent = 'Nothing copied: the results are out of date.';
      return;
    }
    // The lines as the console prints them.
    const lines = [['Mage Power', outputs.mage], ['Base Power', outputs.base], ['Army Power', outputs.army]]
      .map(([name, output]) => `${name} =${output.value}`);
    copy(lines.join('\n'), 'Results copied.');
  });
  if (navigator.share) shareLink.textContent = 'Share link';
  shareLink.addEventListener('click', async () => {
    const url = link();
    if (!navigator.share) {
      copy(url, 'Link copied.');
      return;
    }
    try {
      await navigator.share({ title: document.title, url });
      copyState.textContent = '';
    } catch (error) {
      if (error.name !== 'AbortError') copy(url, 'Link copied.');
    }
  });

  // The name moves on to the first field with Enter, and is kept as it is typed.
  nameField.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      fields[0].focus();
      fields[0].select();
      bringIntoSight(fields[0]);
    }
  });
  nameField.addEventListener('input', () => {
    rememberSoon();
    changeListeners.forEach((listener) => listener());
  });

  // The table reader and writer load when a table first comes in or goes out: the form
  // itself never needs them. A load that failed is tried again when next asked for.
  let tablesLoading = null;
  function tables() {
    tablesLoading ??= new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'table-core.js';
      script.onload = resolve;
      script.onerror = () => {
        script.remove();
        reject(new Error('table-core.js did not load'));
      };
      document.head.append(script);
    }).then(() => createTableCore()).then(bindTables);
    tablesLoading.catch(() => { tablesLoading = null; });
    return tablesLoading;
  }

  // What the page's other scripts use of the form: the core, bound as above, once it has
  // started; the tables' core, as `tables` above; the mage in the fields; a way to open
  // one there; word of each change.
  const changeListeners = [];
  let calculatorStarted;
  const started = new Promise((resolve) => { calculatorStarted = resolve; });
  window.magePower = {
    calculator: started,
    tables,
    current,
    // A mage the player chose: the fields' entries are then the player's own.
    open(mage) {
      fill(mage);
      ownEntries();
      started.then((calculator) => {
        update(calculator);
        remember();
      });
    },
    onChange(listener) { changeListeners.push(listener); },
  };

  createCalculator().then(
    (core) => {
      const calculator = bindCalculator(core);
      calculatorStarted(calculator);
      fields.forEach((field) => field.addEventListener('input', () => update(calculator)));
      // An address typed or pasted over this page's own. The entries in the fields before
      // it are offered back, unless a link brought them and the player's own are still
      // on offer; this device keeps the player's last keys first.
      window.addEventListener('hashchange', () => {
        const mage = linked();
        if (mage !== null) {
          if (offered === null) store({ name: nameField.value, entries: keptEntries() });
          const own = offered ?? current();
          fill(mage);
          if (sameKept(own, current())) ownEntries();
          else offerBack(own);
        }
        update(calculator);
        remember();
      });
      update(calculator);
      remember();
    },
    () => {
      const failure = 'This browser could not start the calculator (it needs WebAssembly).';
      status.textContent = failure;
      summaryState.textContent = failure;
    });

  // The console view and its terminal load only when the player asks for them.
  const openConsole = document.getElementById('open-console');
  openConsole.addEventListener('click', function loadConsole() {
    openConsole.disabled = true;
    const script = document.createElement('script');
    script.src = 'console.js';
    // From then on console.js has the button; if it did not come, the button asks again.
    script.onerror = () => {
      script.remove();
      openConsole.disabled = false;
      openConsole.addEventListener('click', loadConsole, { once: true });
    };
    document.head.append(script);
  }, { once: true });
}());
