// A list shared by link (#list=): read by the table reader and shown instead of this
// device's list until the player keeps or puts it away. The address keeps the link
// until then, so that a reload, or Back and Forward, still offers it.
import { listInAddress } from './address.js';
import { calculator, tables } from './core.js';
import { longestName } from './entries.js';
import { reckon } from './list-store.js';
import { hideShared, showShared } from './list.js';

const listState = document.getElementById('list-state');

// Why a shared row is left out, or null when it is kept. A row read in part is kept.
function leftOutBecause(row, mage) {
  if (row.figures === null) return row.reports.join('; ') || `line ${row.line}: not computed`;
  if (row.cut || mage === undefined) return `line ${row.line}: an entry too long to keep`;
  if (mage.name.length > longestName) return `line ${row.line}: the name is over ${longestName} characters, too long to keep`;
  return null;
}

async function openShared(text) {
  let read;
  try {
    const { rows, outcome } = (await tables()).tableRows(decodeURIComponent(text));
    if (outcome === 'bad_header') throw new Error('bad header');
    read = rows;
  } catch {
    listState.textContent = 'The shared list in this link could not be read.';
    return;
  }
  const core = await calculator();
  const list = [];
  const leftOut = [];
  for (const row of read) {
    const { mage } = row.figures === null || row.cut ? {} : reckon(core, { name: row.name ?? '', entries: row.entries });
    const why = leftOutBecause(row, mage);
    if (why === null) list.push(mage);
    else leftOut.push(why);
  }
  showShared(list, leftOut);
}

// Opens the list in the address, now and whenever a list link is opened over the page;
// an address without one (Back, or another link) puts it away.
export function startSharedList() {
  const text = listInAddress();
  if (text !== null) openShared(text);
  window.addEventListener('hashchange', () => {
    const given = listInAddress();
    if (given !== null) openShared(given);
    else hideShared();
  });
}
