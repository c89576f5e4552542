// Writes the files of web/tests/formats: what the page keeps and shares, as the build
// given by MAGE_POWER_PAGE writes it when a player puts these mages in the fields, keeps
// them (one of them twice, with other entries) and presses its buttons. The list's files
// are those of the list with readings (-v2), and this device's storage that of the list
// kept a key for each mage (-v3); those without a suffix are what builds before readings
// wrote, and local-storage-v2.json what builds before a key for each mage kept. Not a
// test: formats.test.mjs opens the files that a build once wrote in every later build,
// so the committed ones stay as they are. Run against a later build into another
// folder, it shows whether that build still writes the same:
//
//   MAGE_POWER_PAGE=build/tests/web-build/page node web/tests/write-formats.mjs /tmp/formats
//   diff -r web/tests/formats /tmp/formats
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { launchBrowser, openPage } from './browser.mjs';
import { catchHandedOut, fill, inFields, listRows, pressAndCatch, rowsInFields } from './player.mjs';

const folder = process.argv[2];
if (!folder) throw new Error('usage: write-formats.mjs FOLDER');

// Names with spaces, a comma, quotes, '+', '&', '#' and '%', and letters beyond ASCII;
// entries read in part, below zero, with spaces around them, with a sign, grouped with a
// narrow no-break space, and empty. The list's third mage has no name: Keep numbers it.
const listed = [
  { name: 'Ysolde, the "Grey"', entries: ['250000', '3', '2', '4', '60', '5'] },
  { name: 'Brynja Þórsdóttir', entries: ['180000', '5k', '1', '-2', '40', '4'] },
  { name: '', entries: [' 90000 ', '1', '0', '0', '25', '3'] },
  { name: 'Ann+Bo & co. #1 100%', entries: ['300000', '6', '3', '5', '80', '9'] },
];
const formLinks = {
  'form-link-named.txt': { name: 'Ysolde, the "Grey" & Þórr+1', entries: ['+250000', ' 3 ', '5k', '-2', '60', '5'] },
  'form-link-unnamed.txt': { name: '', entries: ['90000', '', '1', '-1', '1\u202f200', '3'] },
};
// Kept again with other entries, a second reading of the list's first mage.
const keptAgain = { name: 'Ysolde, the "Grey"', entries: ['275000', '4', '2', '4', '66', '6'] };
// The mage last in the fields, which this device keeps for the next visit.
const onDevice = { name: 'Þórr', entries: [' 120000', '4', '0', '-1', '30', '7k'] };

// What the fields and the list showed as the files were written: what opening them
// must show again.
const shown = {};
const written = {};
// A link as the page copies it, less the page's own address, which depends on where the
// page lies: on a line of its own.
const fragmentOf = (link) => `${link.slice(link.indexOf('#'))}\n`;

const opened = await launchBrowser();
try {
  const { page, errors } = await openPage(opened.browser);
  await page.evaluate(() => localStorage.clear());
  await catchHandedOut(page);

  for (const mage of listed) {
    await fill(page, mage);
    await page.click('#keep');
    await page.waitForFunction(() => document.getElementById('kept-state').textContent.startsWith('Kept '),
      { timeout: 10000 });
  }
  await fill(page, keptAgain);
  await page.click('#keep');
  await page.waitForFunction(() => document.getElementById('kept-state').textContent.startsWith('Kept a new reading '),
    { timeout: 10000 });
  const rows = await listRows(page);
  const fields = await rowsInFields(page);
  assert.equal(rows.length, listed.length);
  shown.list = rows.map((row, index) => ({ row, fields: fields[index] }));

  // The list's formats as readings keep them: a name's readings, each with its time.
  written['list-link-v2.txt'] = fragmentOf(await pressAndCatch(page, '#share-list', 'clipboard'));
  const download = await pressAndCatch(page, '#export-csv', 'downloads');
  assert.equal(download.name, 'mage-power-list.csv');
  written['mage-power-list-v2.csv'] = Buffer.from(download.bytes);
  written['mage-power-list-v2.tsv'] = await pressAndCatch(page, '#copy-table', 'clipboard');

  for (const [file, mage] of Object.entries(formLinks)) {
    await fill(page, mage);
    shown[file] = await inFields(page);
    assert.deepEqual(shown[file], mage);
    written[file] = fragmentOf(await pressAndCatch(page, '#share-link', 'clipboard'));
  }

  await fill(page, onDevice);
  await page.waitForFunction((name, entries) => localStorage.getItem('mage-power-name') === name &&
    localStorage.getItem('mage-power-entries') === entries, { timeout: 10000 }, onDevice.name,
  JSON.stringify(onDevice.entries));
  shown.device = await inFields(page);
  // Every key this device holds, each with its text as stored. (An object handed back
  // over WebDriver may come with its keys in another order.)
  const storage = await page.evaluate(() => Array.from({ length: localStorage.length },
    (_, index) => [localStorage.key(index), localStorage.getItem(localStorage.key(index))]));
  storage.sort(([one], [other]) => (one < other ? -1 : 1));
  written['local-storage-v3.json'] = `${JSON.stringify(Object.fromEntries(storage), null, 2)}\n`;
  written['shown-v2.json'] = `${JSON.stringify(shown, null, 2)}\n`;
  assert.deepEqual(errors, []);
} finally {
  await opened.close();
}

await mkdir(folder, { recursive: true });
for (const [file, content] of Object.entries(written)) await writeFile(join(folder, file), content);
