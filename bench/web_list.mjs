// The list of kept mages at its heaviest: a thousand mages, each with ten readings a week
// apart, on a 375x667 phone screen with the processor slowed 4 times (Chromium's CPU
// throttling), in one or more builds of the page side by side. Each build is given the
// same table through its own Import, as a player brings a history in; a build that keeps
// one reading a mage keeps each one's latest. Then, `presses` times each, from the press
// to the next frame drawn after it: Keep (a new reading of a kept mage), sorting by a
// column, removing a row, Undo in the removed row's place and under the list, and an
// import of a thousand rows (the latest readings, which change nothing); and, over fresh
// loads of the page, the time from the start of the load to the list and the results
// shown. The builds take turns, `runs` times, so that a change in the machine's load
// falls on each alike; each figure is the median of a run's presses, given as the median
// of the runs with their least and most.
//
// Usage: node bench/web_list.mjs NAME=PAGE_FOLDER [NAME=PAGE_FOLDER ...]
// (e.g. before=/tmp/page-before after=build/tests/web-build/page). MAGE_POWER_BENCH_RUNS
// sets the runs (3), MAGE_POWER_BENCH_PRESSES the presses of each action in a run (15),
// MAGE_POWER_BENCH_LOADS the loads timed in a run (5), MAGE_POWER_BENCH_READINGS the readings
// of each mage (10).
import { loadavg } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchChromium } from '../web/tests/chromium.mjs';

const mageCount = 1000;
const readingsEach = Number(process.env.MAGE_POWER_BENCH_READINGS ?? 10);
const header = 'name,net power,forts,allies,barriers,acres,spell level';

// Mage `index`'s entries in week `week`: it grows week by week.
function entriesOf(index, week) {
  return [1500000 + 7919 * index + 25000 * week, 20 + (index % 300) + week, index % 9, 3 + (index % 5),
    2500 + 37 * index + 10 * week, 10 + (index % 20)].map(String);
}
// A day of week `week`, ISO 8601: ten Mondays from 2026-09-07.
const dayOf = (week) => new Date(Date.UTC(2026, 8, 7 + 7 * week)).toISOString().slice(0, 10);
const names = Array.from({ length: mageCount }, (unused, index) => `Rival ${index + 1}`);
// Every reading of every mage, oldest first, with the day it was kept.
const history = [`${header},kept`, ...Array.from({ length: readingsEach }, (unused, week) =>
  names.map((name, index) => [name, ...entriesOf(index, week), dayOf(week)].join(','))).flat()]
  .map((line) => `${line}\n`).join('');
// The latest readings alone, as a table without days.
const latest = [header, ...names.map((name, index) => [name, ...entriesOf(index, readingsEach - 1)].join(','))]
  .map((line) => `${line}\n`).join('');

// The page's Import, given `table` as a file; resolves once the page has said what came
// of it, and the frame after that is drawn.
function importInPage(table) {
  const state = document.getElementById('tables-state');
  const said = new Promise((done) => {
    const observer = new MutationObserver(() => {
      observer.disconnect();
      done();
    });
    observer.observe(state, { childList: true, characterData: true, subtree: true });
  });
  const files = new DataTransfer();
  files.items.add(new File([table], 'list.csv', { type: 'text/csv' }));
  const chooser = document.getElementById('import-file');
  chooser.files = files.files;
  chooser.dispatchEvent(new Event('change'));
  return said;
}

// In the page, before its own scripts: the time from the start of the load to the first
// frame drawn with the list's thousand mages and the results shown.
function watchLoad(count) {
  // The caption's count as the page writes it, in groups or not.
  const shown = () => (document.getElementById('list-caption')?.textContent ?? '').replace(/\D/g, '') === String(count) &&
    document.getElementById('figures')?.hidden === false;
  const observer = new MutationObserver(() => {
    if (!shown()) return;
    observer.disconnect();
    requestAnimationFrame(() => setTimeout(() => { window.listShownAfter = performance.now(); }, 0));
  });
  document.addEventListener('DOMContentLoaded', () => observer.observe(document.body, {
    childList: true, subtree: true, characterData: true, attributes: true,
  }));
}

// The presses, timed in the page.
async function pressesInPage(presses, latestTable, importer) {
  const importTable = eval(`(${importer})`);
  const nextFrame = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
  const timed = async (action) => {
    const start = performance.now();
    await action();
    await nextFrame();
    return performance.now() - start;
  };
  const press = (selector) => document.querySelector(selector).click();
  const costs = { Keep: [], sort: [], remove: [], 'Undo in place': [], 'Undo under the list': [], 'import of 1000 rows': [] };
  const columns = ['name', 'net', 'base', 'army', 'acres'];
  for (let round = 0; round < presses; ++round) {
    // A kept mage scouted again: its fields as typing leaves them.
    [['name', `Rival ${round + 1}`], ['gamepower', String(2000000 + round)], ['forts', '30'], ['ally', '2'],
      ['barrier', '4'], ['acres', '3000'], ['spell', '12']].forEach(([id, text]) => {
      const field = document.getElementById(id);
      field.value = text;
      field.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await nextFrame();
    costs.Keep.push(await timed(() => press('#keep')));
    costs.sort.push(await timed(() => press(`#list-table th[data-column="${columns[round % columns.length]}"] button`)));
    // Undo in the line that takes the removed row's place, where a build has one, and
    // Undo under the list, which brings the row back into sight.
    const removeFirst = () => press('#list-table tbody tr:not(.details) .row-actions .remove');
    const inPlace = '#list-table tbody tr.removed button';
    costs.remove.push(await timed(removeFirst));
    if (document.querySelector(inPlace) !== null) {
      costs['Undo in place'].push(await timed(() => press(inPlace)));
      costs.remove.push(await timed(removeFirst));
    }
    costs['Undo under the list'].push(await timed(() => press('#undo')));
    costs['import of 1000 rows'].push(await timed(() => importTable(latestTable)));
    await new Promise((done) => setTimeout(done, 50));
  }
  return costs;
}

// One run of a build: the list brought in, then the loads and the presses timed.
async function measure(browser, pageDir, loads, presses) {
  const address = pathToFileURL(join(pageDir, 'index.html')).href;
  const page = await browser.newPage();
  try {
    await page.setViewport({ width: 375, height: 667, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    await page.goto(address);
    await page.evaluate(() => localStorage.clear());
    await page.goto('about:blank');
    await page.goto(address);
    await page.waitForFunction(() => !document.getElementById('list-empty').textContent.startsWith('Loading'),
      { timeout: 120000 });
    await page.evaluate(`(${importInPage})(${JSON.stringify(history)})`);
    await page.waitForFunction((count) => document.getElementById('list-caption').textContent.replace(/\D/g, '') === String(count),
      { timeout: 120000 }, mageCount);
    await page.evaluateOnNewDocument(`(${watchLoad})(${mageCount})`);
    await page.emulateCPUThrottling(4);
    const load = [];
    for (let time = 0; time < loads; ++time) {
      await page.goto('about:blank');
      await page.goto(address);
      await page.waitForFunction(() => window.listShownAfter !== undefined, { timeout: 120000 });
      load.push(await page.evaluate(() => window.listShownAfter));
    }
    const costs = await page.evaluate(pressesInPage, presses, latest, importInPage.toString());
    return { 'load, to the list and results shown': load, ...costs };
  } finally {
    await page.close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${Math.round(value)} ms`;

export async function listSideBySide(builds, { runs = 3, presses = 15, loads = 5 } = {}) {
  const loadAtStart = loadavg().map((load) => load.toFixed(2)).join(', ');
  const { browser, close } = await launchChromium();
  // For each build, each action's median in each run.
  const medians = new Map(builds.map(([name]) => [name, {}]));
  try {
    for (let run = 0; run < runs; ++run) {
      for (const [name, pageDir] of builds) {
        const costs = await measure(browser, pageDir, loads, presses);
        for (const [action, values] of Object.entries(costs)) {
          (medians.get(name)[action] ??= []).push(values.length > 0 ? median(values) : null);
        }
      }
    }
    console.log(`The list of kept mages: ${mageCount} mages, the same table of ${readingsEach} readings each imported ` +
      `into each build, 375x667, the processor slowed 4 times, ${runs} runs taking turns, each action ${presses} times ` +
      `a run (loads ${loads} times), from the press to the next frame (${await browser.version()}; load average ` +
      `${loadAtStart} at the start)`);
    const actions = Object.keys(medians.get(builds[0][0]));
    const width = Math.max(...actions.map((action) => action.length));
    console.log(`  each: the median of the runs' medians (the least and the most)`);
    console.log(`  ${''.padEnd(width)}  ${builds.map(([name]) => name.padEnd(26)).join('')}`);
    for (const action of actions) {
      const cells = builds.map(([name]) => {
        const values = medians.get(name)[action];
        if (values.includes(null)) return 'none in this build'.padEnd(26);
        return `${ms(median(values))} (${ms(Math.min(...values))}-${ms(Math.max(...values))})`.padEnd(26);
      });
      console.log(`  ${action.padEnd(width)}  ${cells.join('')}`);
    }
  } finally {
    await close();
  }
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const builds = process.argv.slice(2).map((given) => {
    const [name, folder] = given.includes('=') ? given.split(/=(.*)/s) : ['this build', given];
    return [name, resolve(folder)];
  });
  if (builds.length === 0) builds.push(['this build', resolve('build/tests/web-build/page')]);
  await listSideBySide(builds, {
    runs: Number(process.env.MAGE_POWER_BENCH_RUNS ?? 3),
    presses: Number(process.env.MAGE_POWER_BENCH_PRESSES ?? 15),
    loads: Number(process.env.MAGE_POWER_BENCH_LOADS ?? 5),
  });
}
