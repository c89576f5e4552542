// What a player does on the page and what the page shows or hands out, reached through
// the page's fields, buttons, text, address and storage alone, never through its scripts'
// own globals: the same steps hold however the page's scripts are put together.

// A figure as the page shows it, grouped as the browser's locale writes numbers, as the
// program writes it: the digits and a minus sign (U+2212 in some locales), no groups.
export const plainFigure = (text) => text.replace(/\u2212/g, '-').replace(/[^\d-]/g, '');
// A line of words with figures in it, each figure as the program writes it: the
// separators between groups of three digits taken out, a minus sign made "-".
export const plainDigits = (text) => text.replace(/\u2212/g, '-').replace(/(?<=\d)[,.\u00a0\u202f ](?=\d{3}(?!\d))/g, '');

// Run in the page: resolves after two animation frames, when the page is as a player sees
// it (a page out of sight draws none, and is as it will be).
export const drawnInPage = () => new Promise((resolve) => {
  if (document.visibilityState === 'hidden') resolve();
  else requestAnimationFrame(() => requestAnimationFrame(resolve));
});

// The name, then the six fields in the console's order.
const fieldIds = ['name', 'gamepower', 'forts', 'ally', 'barrier', 'acres', 'spell'];

// Puts a mage in the fields, each field's text at once, as a paste would.
export function fill(page, { name, entries }) {
  return page.evaluate((ids, texts) => {
    ids.forEach((id, index) => {
      const field = document.getElementById(id);
      field.value = texts[index];
      field.dispatchEvent(new Event('input', { bubbles: true }));
    });
  }, fieldIds, [name, ...entries]);
}

// The mage in the fields: { name, entries }.
export async function inFields(page) {
  const [name, ...entries] = await page.evaluate((ids) => ids.map((id) => document.getElementById(id).value), fieldIds);
  return { name, entries };
}

// The list's rows as shown, each its first nine cells' text: the name (with what a screen
// reader hears of an entry read in part), net, base and army power (each figure alone,
// without what is said under it), the five counts.
export const listRows = (page) => page.$$eval('#list-table > tbody > tr', (rows) =>
  rows.map((row) => [...row.cells].slice(0, 9).map((cell) => (cell.querySelector('.figure-value') ?? cell).textContent)));

// Each row of the list, in the order shown, opened in the fields by its name's button:
// the entries exactly as kept, which the table shows only as the numbers read.
export async function rowsInFields(page) {
  const opened = [];
  const count = (await listRows(page)).length;
  for (let row = 1; row <= count; ++row) {
    const button = `#list-table tbody tr:nth-child(${row}) th button`;
    const name = await page.$eval(button, (pressed) => pressed.textContent);
    await page.click(button);
    await page.waitForFunction((expected) => document.getElementById('name').value === expected,
      { timeout: 10000 }, name);
    opened.push(await inFields(page));
  }
  return opened;
}

// From here on what the page hands out is caught instead: each download's file name and
// bytes, and each text written to the clipboard. A share sheet is taken away, so that a
// link goes to the clipboard.
export function catchHandedOut(page) {
  return page.evaluate(() => {
    const caught = { downloads: [], clipboard: [] };
    window.handedOut = caught;
    const blobs = new Map();
    const createObjectURL = URL.createObjectURL.bind(URL);
    URL.createObjectURL = (blob) => {
      const address = createObjectURL(blob);
      blobs.set(address, blob);
      return address;
    };
    window.addEventListener('click', (event) => {
      const link = event.target.closest?.('a[download]');
      if (!link) return;
      event.preventDefault();
      const blob = blobs.get(link.href);
      (blob ? blob.arrayBuffer() : fetch(link.href).then((response) => response.arrayBuffer()))
        .then((bytes) => caught.downloads.push({ name: link.download, bytes: [...new Uint8Array(bytes)] }));
    }, true);
    Object.defineProperty(navigator, 'clipboard', { configurable: true,
      value: { writeText: async (text) => { caught.clipboard.push(text); } } });
    Object.defineProperty(navigator, 'share', { configurable: true, value: undefined });
  });
}

// Presses the button and gives what it hands out, 'downloads' or 'clipboard': the first
// thing caught after the press.
export async function pressAndCatch(page, button, kind) {
  const before = await page.evaluate((where) => window.handedOut[where].length, kind);
  await page.click(button);
  await page.waitForFunction((where, count) => window.handedOut[where].length > count,
    { timeout: 30000 }, kind, before);
  return page.evaluate((where, index) => window.handedOut[where][index], kind, before);
}
