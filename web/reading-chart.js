// A small chart of a mage's army and base power over its readings, drawn by the page as
// inline SVG: two lines, oldest reading at the left, a reading a step apart whatever the
// time between them (a week or an hour), so that every reading can be told apart. The
// colours are the page's own, light or dark. The readings' table beside it holds the
// same figures in words.

const svgNamespace = 'http://www.w3.org/2000/svg';
const width = 320;
const height = 120;
const margin = 8;
// The two lines, each with its figure and the page's colour for it.
const series = [
  { figure: 'army', label: 'Army power', className: 'army' },
  { figure: 'base', label: 'Base power', className: 'base' },
];

function shape(tag, attributes) {
  const element = document.createElementNS(svgNamespace, tag);
  for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, String(value));
  return element;
}

// The chart of `readings` (newest first, as a mage holds them), with its legend.
export function chartOf(readings) {
  const oldestFirst = readings.slice().reverse();
  const figures = oldestFirst.flatMap((reading) => series.map(({ figure }) => reading[figure]));
  const low = Math.min(...figures);
  const high = Math.max(...figures);
  const x = (index) => margin + (index * (width - 2 * margin)) / Math.max(1, oldestFirst.length - 1);
  // Equal figures throughout lie along the middle.
  const y = (figure) => (high === low ? height / 2 : margin + ((high - figure) * (height - 2 * margin)) / (high - low));
  const chart = shape('svg', { viewBox: `0 0 ${width} ${height}`, class: 'reading-chart', role: 'img' });
  chart.setAttribute('aria-label', `Army and base power over ${readings.length} readings, oldest first: ` +
    'the table of readings holds the figures');
  if (low < 0 && high > 0) chart.append(shape('line', { x1: 0, x2: width, y1: y(0), y2: y(0), class: 'zero' }));
  for (const { figure, className } of series) {
    const points = oldestFirst.map((reading, index) => `${x(index)},${y(reading[figure])}`).join(' ');
    chart.append(shape('polyline', { points, class: className }));
    for (const [index, reading] of oldestFirst.entries()) {
      chart.append(shape('circle', { cx: x(index), cy: y(reading[figure]), r: 3, class: className }));
    }
  }
  const legend = document.createElement('p');
  legend.className = 'chart-legend';
  legend.setAttribute('aria-hidden', 'true');
  for (const { label, className } of series) {
    const key = document.createElement('span');
    key.className = className;
    key.textContent = label;
    legend.append(key);
  }
  const figure = document.createElement('div');
  figure.className = 'reading-chart-box';
  figure.append(chart, legend);
  return figure;
}
