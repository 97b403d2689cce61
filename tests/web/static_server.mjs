// SPDX-License-Identifier: GPL-2.0-or-later
// A tiny static file server for the browser files, on the loopback address
// only; used by ./play-web, the browser tests and the measurement script.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// The file a request's path names under `base`, or the status that answers
// it: 400 for a path that is no path (a bad escape, a NUL), 403 outside `base`.
function fileFor(base, url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return { status: 400 };
  }
  if (path.includes('\0')) return { status: 400 };
  const file = normalize(join(base, path.endsWith('/') ? path + 'index.html' : path));
  if (file !== base && !file.startsWith(base + sep)) return { status: 403 };
  return { file };
}

// Whether an If-None-Match header names `tag`: a list of tags, weak ones
// included, or "*".
function matchesTag(header, tag) {
  if (!header) return false;
  return header.split(',').some((each) => {
    const one = each.trim();
    return one === '*' || one === tag || one === `W/${tag}`;
  });
}

// Serves `root` on 127.0.0.1:`port` (0: any free port); resolves to the server.
// Any page in the browser can send it requests, so none of them may stop it.
export function serveStatic(root, port = 0) {
  const base = resolve(root);
  const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    const { file, status } = fileFor(base, request.url);
    if (!file) {
      response.writeHead(status).end();
      return;
    }
    let body;
    try {
      body = await readFile(file);
    } catch {
      response.writeHead(404).end('not found');
      return;
    }
    // The browser keeps what it fetched and asks each time whether it is
    // still current (no-cache); the tag, from the contents, lets the answer
    // be "unchanged" without the file, also for the service worker, which
    // asks for the files the page has just loaded.
    const tag = `"${createHash('sha256').update(body).digest('base64url')}"`;
    const headers = { 'Cache-Control': 'no-cache', ETag: tag };
    if (matchesTag(request.headers['if-none-match'], tag)) {
      response.writeHead(304, headers).end();
      return;
    }
    response.writeHead(200, {
      ...headers,
      'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
      'Content-Length': body.length,
    });
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

// node static_server.mjs ROOT [PORT]: serves until stopped. Without a port,
// 8080, or any free one when that is taken.
if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [root = '.', port] = process.argv.slice(2);
  let server;
  try {
    server = await serveStatic(root, port === undefined ? 8080 : Number(port));
  } catch (error) {
    if (port !== undefined || error.code !== 'EADDRINUSE') throw error;
    server = await serveStatic(root, 0);
  }
  console.log(`VEXA: http://127.0.0.1:${server.address().port}/  (Ctrl+C stops)`);
}
