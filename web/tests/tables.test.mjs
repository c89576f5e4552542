// Tables of mages in and out of the page's list, against the native program: what the
// page's table reader and writer make of a table must be what `mage-power --csv` makes
// of it, byte for byte; an import keeps the rows that can be read, lists the others with
// their line and why, and loses nothing; importing the same table twice changes nothing.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { test } from 'node:test';
import { onePageForTheSuite } from './browser.mjs';

// What `mage-power --csv` writes for the table: its output and its reports.
function nativeTable(input) {
  const run = spawnSync(process.env.MAGE_POWER_PROGRAM, ['--csv'], { input: Buffer.from(input), encoding: 'utf8' });
  return { output: run.stdout, reports: run.stderr === '' ? [] : run.stderr.trimEnd().split('\n') };
}

const header = 'name,net power,forts,allies,barriers,acres,spell level';
// Names that take two UTF-16 code units a character, of every length up to a few
// hundred, so that some of them straddle the edge of each piece of text that the page
// hands to the core.
const wizards = Array.from({ length: 300 }, (_, index) =>
  `${'🧙'.repeat(index % 37)}é${index},${1000 * index},${index % 5},1,2,${index},3`);

const tables = [
  ['rows under a header', `${header}\nYsolde,250000,3,2,4,60,5\nBrann,0,1,0,0,0,0\n`],
  ['quotes, a line break and a separator in a name; CR LF; a byte order mark',
    `\ufeff${header}\r\n"Ann ""the"", grey\r\nmage",100000,1,1,1,1,1\r\n\r\n"Bo",9,"1",1,1,1,5\r\n`],
  ['a row without a number, one read in part, one short, a quote left open',
    `${header}\nA,1,x,1,1,1,1\nB,5k,1,1,1,1,1\nC,1,2\nD,"1,2,3,4,5,6\n`],
  ['tab-separated, no header, a last line without its end', '7\t0\t0\t0\t0\t0\tnote\n-5\t1\t1\t1\t1\t1'],
  ['a header that lacks a column', 'name,forts\nA,1\n'],
  ['characters of two code units across the pieces', `${header}\n${wizards.join('\n')}\n`],
];

const suite = onePageForTheSuite();
const onPage = (name, ...given) => suite.page.evaluate(async (called, args) => {
  const tables = await window.magePower.tables();
  return tables[called](...args);
}, name, given);

for (const [name, table] of tables) {
  test(`tables: ${name}: the page's reader and writer give the program's bytes and reports`, async () => {
    const expected = nativeTable(table);
    const computed = await onPage('computeTable', table);
    assert.equal(computed.output, expected.output);
    assert.deepEqual(computed.reports, expected.reports);
    // Row by row, the same figures and the same reports.
    const read = await onPage('tableRows', table);
    assert.deepEqual(read.reports, expected.reports);
    assert.deepEqual(read.rows.flatMap((row) => row.reports), expected.reports.filter((line) => !/header/.test(line)));
    // Each row's figures are the form's for its six entries; a row without them says why.
    const byForm = await suite.page.evaluate(async (rows) => {
      const calculator = await window.magePower.calculator;
      return rows.map(({ entries }) => {
        const numbers = entries.map((entry) => calculator.read(entry)?.number ?? null);
        return numbers.includes(null) ? null : calculator.figures(numbers).slice(0, 2);
      });
    }, read.rows);
    for (const [index, row] of read.rows.entries()) {
      if (row.figures === null) assert.notDeepEqual(row.reports, [], `line ${row.line}`);
      else assert.deepEqual(row.figures, byForm[index], `line ${row.line}`);
    }
  });
}

test('tables: tableOf writes each mage as a row that reads back as it was', async () => {
  const mages = [
    { name: 'Ann, "the" grey', entries: ['100000', '1', '1', '1', '1', '1'] },
    { name: 'line\nbreak\ttab', entries: [' 5k ', '+2', '-0', '007', '1', '2'] },
    { name: '', entries: ['1', '2', '3', '4', '5', '6'] },
  ];
  for (const separator of [',', '\t']) {
    const table = await onPage('tableOf', mages, separator);
    assert.ok(table.startsWith(separator === ',' ? `${header}\n` : `${header.replaceAll(',', '\t')}\n`));
    const read = await onPage('tableRows', table);
    assert.deepEqual(read.rows.map(({ name, entries }) => ({ name, entries })), mages, JSON.stringify(separator));
    assert.equal((await onPage('computeTable', table)).output, nativeTable(table).output);
  }
});
