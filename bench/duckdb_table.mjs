// What `mage-power --csv` does, in DuckDB: reads a comma-separated table with a header
// from standard input and writes it to standard output with two columns more, base
// power and army power, in the program's 32-bit arithmetic. The table benchmark
// (table_bench.cpp) runs it beside the program, as one of the tools a user might pick.
//
// The columns are found by name, as the program finds them; every cell is read as text
// (all_varchar), so that the other columns and the six entries themselves come out as
// they went in, not as DuckDB would write a number or a date it had guessed. The sums
// are done in BIGINT, which holds them exactly, and each result keeps the low 32 bits,
// read as signed, as the program's wrapping arithmetic gives; each entry is wrapped the
// same way first, as the program reads a number too large for 32 bits. An entry that
// is not a whole number fails the run: the program's more lenient reading (`5k` as 5)
// is not copied.
//
// Usage: node bench/duckdb_table.mjs < table.csv > with-power.csv
//        node bench/duckdb_table.mjs --probe
// --probe only loads DuckDB and prints its version. Without the npm package
// @duckdb/node-api (package.json names it; `npm ci` at the top of the repository
// installs it from the lock) either exits with status 3 and says so on standard error,
// so that the benchmark can tell a missing package from a failing one.

const packageName = '@duckdb/node-api';
const absentStatus = 3;

let duckdb;
try {
  duckdb = await import(packageName);
} catch (error) {
  if (error?.code === 'ERR_MODULE_NOT_FOUND' && String(error.message).includes(`'${packageName}'`)) {
    process.stderr.write(`duckdb_table.mjs: ${packageName} is not installed\n`);
    process.exit(absentStatus);
  }
  throw error;
}

const instance = await duckdb.DuckDBInstance.create(':memory:');
const connection = await instance.connect();

if (process.argv[2] === '--probe') {
  const reader = await connection.runAndReadAll('SELECT version()');
  process.stdout.write(`DuckDB ${reader.getRows()[0][0]}\n`);
  process.exit(0);
}

// The low 32 bits of a BIGINT, as a signed figure.
await connection.run(
  'CREATE MACRO wrap32(value) AS ((value + 2147483648) & 4294967295) - 2147483648');
await connection.run('CREATE MACRO entry(cell) AS wrap32(CAST(cell AS BIGINT))');
// Unwrapped: the army power is the net power less this, wrapped once at the end.
await connection.run(`CREATE MACRO base_sum(acres, forts, spell, barriers, allies) AS
  entry(acres) * 1000 + entry(forts) * 19360 + entry(spell) * 1000
  + entry(barriers) * 3960 + entry(allies) * 10000`);

await connection.run(`COPY (
  SELECT *,
    wrap32(base_sum(acres, forts, "spell level", barriers, allies)) AS "base power",
    wrap32(entry("net power") - base_sum(acres, forts, "spell level", barriers, allies)) AS "army power"
  FROM read_csv('/dev/stdin', header = true, delim = ',', quote = '"', escape = '"', all_varchar = true)
) TO '/dev/stdout' (FORMAT csv, HEADER true, DELIMITER ',')`);
