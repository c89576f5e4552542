// A static server of a page's folder on 127.0.0.1, for the offline suite and the page
// benchmark. Each file goes with its type and the headers that `headers(etag)` gives, and
// a request that names the ETag it was given gets "not modified"; it is gzipped where
// the browser accepts it, with `gzip`; `change(file, body)` may rewrite it. `sent` lists
// each file sent whole: [file, bytes sent, bytes before gzip].
import { createHash } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join } from 'node:path';
import { gzipSync } from 'node:zlib';

const types = {
  '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.txt': 'text/plain',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png',
};

export async function serveFolder(folder, { headers = () => ({}), gzip = false, change = (file, body) => body } = {}) {
  const sent = [];
  const server = createServer(async (request, response) => {
    let body;
    let file;
    try {
      const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
      file = path === '/' ? 'index.html' : path.slice(1);
      // The folder's own files, none beside or below it.
      if (file.includes('/') || file.startsWith('.')) throw new Error('outside the folder');
      body = change(file, await readFile(join(folder, file)));
    } catch {
      response.writeHead(404).end();
      return;
    }
    const etag = `"${createHash('sha256').update(body).digest('hex')}"`;
    const own = { 'Content-Type': types[extname(file)] ?? 'application/octet-stream', ...headers(etag) };
    if (own.ETag && request.headers['if-none-match'] === etag) {
      response.writeHead(304, own).end();
      return;
    }
    let sending = body;
    if (gzip && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
      sending = gzipSync(body, { level: 9 });
      own['Content-Encoding'] = 'gzip';
    }
    sent.push([file, sending.length, body.length]);
    response.writeHead(200, own).end(sending);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    sent,
    close() {
      server.closeAllConnections();
      return new Promise((done) => server.close(done));
    },
  };
}
