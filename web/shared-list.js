// A list shared by link (#list=): read by the table reader and shown instead of this
// device's list until the player keeps or puts it away. The address keeps the link
// until then, so that a reload, or Back and Forward, still offers it.
import { listInAddress } from './address.js';
import { calculator, tables } from './core.js';
import { keptRow, reckon, whyNotKept } from './list-store.js';
import { hideShared, sharedUnreadable, showShared } from './list.js';

async function openShared(text) {
  let read;
  try {
    const { rows, outcome } = (await tables()).tableRows(decodeURIComponent(text));
    if (outcome === 'bad_header') throw new Error('bad header');
    read = rows;
  } catch {
    sharedUnreadable();
    return;
  }
  const core = await calculator();
  const list = [];
  const leftOut = [];
  // A link made before readings had times carries none: its mages are read as kept now.
  const now = new Date().toISOString();
  for (const row of read) {
    const why = whyNotKept(row);
    if (why === null) list.push(reckon(core, keptRow(row, now)).mage);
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
