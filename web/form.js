'use strict';
// The calculator form. Each field is read by the program's own number reader and the
// figures come from its own breakdown: calculator.js is the C++ core in WebAssembly.
(function () {
  // The six fields in the console's order, which is the order of the core's entries.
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

  const fields = fieldIds.map((id) => document.getElementById(id));
  const notes = fieldIds.map((id) => document.getElementById(id + '-note'));
  const status = document.getElementById('status');
  const figures = document.getElementById('figures');
  const picture = document.getElementById('breakdown');
  const bar = picture.querySelector('.bar');
  const legend = picture.querySelector('.legend');
  const outputs = {
    mage: document.getElementById('mage-power'),
    base: document.getElementById('base-power'),
    army: document.getElementById('army-power'),
  };

  // The core's functions over its memory: text in, 32-bit integers out.
  function bindCalculator(core) {
    const encoder = new TextEncoder();
    const value = core._malloc(4);
    const entries = core._malloc(4 * 6);
    const results = core._malloc(4 * 7);
    return {
      // The number the field holds, as the console would read it, or null.
      read(text) {
        const bytes = encoder.encode(text);
        const address = core._malloc(Math.max(bytes.length, 1));
        core.HEAPU8.set(bytes, address);
        const found = core._mage_power_read_field(address, bytes.length, value);
        core._free(address);
        return found ? core.HEAP32[value >> 2] : null;
      },
      // [base power, army power, then the shares of the counts, forts to spell level].
      figures(six) {
        core.HEAP32.set(six, entries >> 2);
        core._mage_power_figures(entries, results);
        return Array.from(core.HEAP32.subarray(results >> 2, (results >> 2) + 7));
      },
    };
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
    status.classList.add('visually-hidden');
    figures.hidden = false;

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
    picture.hidden = false;
  }

  function update(calculator) {
    const six = [];
    fields.forEach((field, index) => {
      const number = calculator.read(field.value);
      if (number === null) {
        field.setAttribute('aria-invalid', 'true');
        notes[index].textContent = 'No number';
      } else {
        field.removeAttribute('aria-invalid');
        notes[index].textContent = '';
        six.push(number);
      }
    });
    if (six.length === fields.length) {
      showFigures(calculator, six);
      return;
    }
    figures.hidden = true;
    picture.hidden = true;
    status.classList.remove('visually-hidden');
    status.textContent = 'The results show when all six fields hold a number.';
  }

  document.getElementById('calculator').addEventListener('submit', (event) => {
    event.preventDefault();
  });
  // Enter moves on to the next field, as it does at the console's prompts.
  fields.forEach((field, index) => {
    field.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        if (index + 1 < fields.length) fields[index + 1].focus();
      }
    });
  });

  createCalculator().then(
    (core) => {
      const calculator = bindCalculator(core);
      fields.forEach((field) => field.addEventListener('input', () => update(calculator)));
      update(calculator);
    },
    () => {
      status.textContent = 'This browser could not start the calculator (it needs WebAssembly).';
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
