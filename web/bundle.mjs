// Bundles one of the page's entry modules with everything it imports into one classic
// script, minified: browsers refuse module scripts from file:// addresses, and the page
// must open from disk. Usage: node web/bundle.mjs ENTRY OUTPUT
import { build } from 'esbuild';

const [entry, output] = process.argv.slice(2);
if (!entry || !output) {
  console.error('usage: node web/bundle.mjs ENTRY OUTPUT');
  process.exit(2);
}
await build({
  entryPoints: [entry],
  outfile: output,
  bundle: true,
  format: 'iife',
  minify: true,
  // What the page is written in, as it is: no browser that runs the page's WebAssembly
  // needs it rewritten.
  target: 'esnext',
  legalComments: 'none',
  logLevel: 'warning',
});
