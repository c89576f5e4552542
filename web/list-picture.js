// A picture of the list: for each mage of the rows in view, in the table's order, a bar
// of its base power and one of its army power, all to one scale, the player's own mage
// marked. The table beside it holds the same figures and is the picture's text: the bars
// are hidden from screen readers.
import { shownFigure } from './figures.js';

const picture = document.getElementById('list-picture');
const bars = document.getElementById('list-bars');

function element(tag, className, text = '') {
  const made = document.createElement(tag);
  made.className = className;
  made.textContent = text;
  return made;
}

// A bar as long as `figure` is against `largest`, with the figure written beside it: a
// figure below zero is drawn as long as its size, hatched.
function bar(label, figure, largest, kind) {
  const line = element('div', `bar-line ${kind}`);
  const track = element('span', 'bar-track');
  const fill = element('span', figure < 0 ? 'bar-fill below-zero' : 'bar-fill');
  fill.style.width = largest === 0 ? '0' : `${(100 * Math.abs(figure)) / largest}%`;
  track.append(fill);
  line.append(element('span', 'bar-label', label), track, element('span', 'bar-figure', shownFigure(figure)));
  return line;
}

// The rows last given, drawn while the bars are open: closed, they wait until opened, so
// that a change of the list does not make bars that nobody sees.
let given = { mages: [], player: null };

// Draws the bars of `mages` (the rows in view, in their order); `player` is the player's
// own mage, or null.
export function drawPicture(mages, player) {
  given = { mages, player };
  picture.hidden = mages.length === 0;
  if (picture.open) draw();
}
picture.addEventListener('toggle', () => {
  if (picture.open) draw();
});

function draw() {
  const { mages, player } = given;
  const largest = mages.reduce((most, { base, army }) => Math.max(most, Math.abs(base), Math.abs(army)), 0);
  bars.replaceChildren(...mages.map((mage) => {
    const item = element('li', mage === player ? 'player' : '');
    const name = element('span', 'bar-name', mage.name);
    if (mage === player) name.append(' ', element('span', 'you-mark', 'you'));
    item.append(name, bar('Base', mage.base, largest, 'base'), bar('Army', mage.army, largest, 'army'));
    return item;
  }));
}
