// The results: the net, base and army power as the console prints them, how far they are
// from the player's own mage, a picture of where the net power goes, and the buttons that
// copy them or the link.
import { againstPlayer } from './player-mage.js';
import { shownFigure } from './figures.js';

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
const copyState = document.getElementById('copy-state');
// The figures shown, as the console prints them: plain decimal, a minus sign when
// negative. Copy results hands these out; the page shows them grouped.
let printed = { mage: '', base: '', army: '' };

// The results shown ({ gamepower, base, army, partlyRead }), null while out of date; and the
// player's own mage, null when none is marked.
let shown = null;
let player = null;

// The line above the figures says what is wrong with them first: an entry read in part.
// Else, with a mage of the player's, how far the results are from it.
function sayState() {
  const against = shown !== null && player !== null ? againstPlayer(shown, player) : '';
  summary.classList.toggle('against', against !== '');
  if (shown === null) return;
  const { gamepower, base, army, partlyRead } = shown;
  const computedWith = partlyRead.length > 0 ? `Computed with ${partlyRead.join(', ')}` : '';
  summaryState.textContent = [computedWith, against].filter(Boolean).join('. ') || 'Results';
  status.textContent = `Mage Power ${shownFigure(gamepower)}, Base Power ${shownFigure(base)}, ` +
    `Army Power ${shownFigure(army)}` +
    (against === '' ? '' : `. ${against}`);
}

// The player's own mage, or null: the results say how far they are from it.
export function compareWith(mage) {
  if (mage === player) return;
  player = mage;
  sayState();
}

// The parts of the picture: each count's share of the base power, then the army. The
// core gives the shares in the order of its entries, forts to spell level.
const counts = [
  { name: 'Acres', entry: 4 },
  { name: 'Forts', entry: 1 },
  { name: 'Spell Level', entry: 5 },
  { name: 'Barriers', entry: 3 },
  { name: 'Allies', entry: 2 },
];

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
    figure.textContent = shownFigure(part.figure);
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

// The results of the six numbers; `partlyRead` names the entries read in part.
export function showResults(calculator, six, partlyRead) {
  const [basepower, army, ...shares] = calculator.figures(six);
  const weights = calculator.figures([0, 1, 1, 1, 1, 1]).slice(2);
  const gamepower = six[0];
  printed = { mage: String(gamepower), base: String(basepower), army: String(army) };
  outputs.mage.value = shownFigure(gamepower);
  outputs.base.value = shownFigure(basepower);
  outputs.army.value = shownFigure(army);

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

  figures.hidden = false;
  picture.hidden = false;
  summary.classList.remove('stale');
  summary.classList.toggle('partly-read', partlyRead.length > 0);
  shown = { gamepower, base: basepower, army, partlyRead };
  sayState();
}

// The results keep their place, and the last ones stay in sight, marked out of date,
// until every field holds a number again: retyping a field never moves the page.
export function showOutOfDate(missing) {
  figures.hidden = false;
  if (picture.hidden) {
    for (const output of Object.values(outputs)) output.value = '–';
  }
  shown = null;
  summary.classList.add('stale');
  summary.classList.remove('partly-read', 'against');
  summaryState.textContent = `Out of date: no number in ${missing.join(', ')}`;
  status.textContent = 'The results are out of date until all six fields hold a number.';
}

export function showFailure(failure) {
  status.textContent = failure;
  summaryState.textContent = failure;
}

// The buttons say what they did in one line beside them.
async function copy(text, done) {
  try {
    await navigator.clipboard.writeText(text);
    copyState.textContent = done;
  } catch {
    copyState.textContent = 'This browser did not let the page copy.';
  }
}

// Copy results, and Copy link or Share link: `link()` gives the link to the fields as
// they are now.
export function startResultButtons(link) {
  document.getElementById('copy-results').addEventListener('click', () => {
    if (summary.classList.contains('stale')) {
      copyState.textContent = 'Nothing copied: the results are out of date.';
      return;
    }
    // The lines as the console prints them.
    const lines = [['Mage Power', printed.mage], ['Base Power', printed.base], ['Army Power', printed.army]]
      .map(([name, figure]) => `${name} =${figure}`);
    copy(lines.join('\n'), 'Results copied.');
  });
  const shareLink = document.getElementById('share-link');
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
}
