// SPDX-License-Identifier: GPL-2.0-or-later
// A tiny static file server for the browser files, on the loopback address
// only; used by ./play-web, the browser tests and the measurement script.
import { createHash } from 'node:crypto';
import { spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { networkInterfaces } from 'node:os';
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

// Serves `root` on 127.0.0.1:`port` (0: any free port), or with `host`
// '0.0.0.0' on every network the machine is on; resolves to the server.
// Any page in the browser can send it requests, so none of them may stop it.
export function serveStatic(root, port = 0, host = '127.0.0.1') {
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
    server.listen(port, host, () => done(server));
  });
}

// The machine's addresses on its local networks (IPv4, not loopback).
export function lanAddresses() {
  return Object.values(networkInterfaces()).flat().filter((a) => a.family === 'IPv4' && !a.internal).map((a) => a.address);
}

// node static_server.mjs ROOT [PORT] [--lan]: serves until stopped. Without
// a port, 8080, or any free one when that is taken. With --lan on the local
// network too: it prints each address there and, for the first, a QR code
// (by qrencode) that a phone's camera opens.
if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const args = process.argv.slice(2);
  const lan = args.includes('--lan');
  const [root = '.', port] = args.filter((a) => a !== '--lan');
  const host = lan ? '0.0.0.0' : '127.0.0.1';
  let server;
  try {
    server = await serveStatic(root, port === undefined ? 8080 : Number(port), host);
  } catch (error) {
    if (port !== undefined || error.code !== 'EADDRINUSE') throw error;
    server = await serveStatic(root, 0, host);
  }
  const at = server.address().port;
  console.log(`VEXA: http://127.0.0.1:${at}/  (Ctrl+C stops)`);
  if (lan) {
    const addresses = lanAddresses();
    if (addresses.length === 0) console.log('VEXA: this machine is on no local network');
    for (const address of addresses) console.log(`VEXA on the local network: http://${address}:${at}/`);
    if (addresses.length > 0) {
      const qr = spawnSync('qrencode', ['-t', 'UTF8', '-m', '2', `http://${addresses[0]}:${at}/`], { encoding: 'utf8' });
      if (qr.status === 0) console.log(qr.stdout);
      else console.log('VEXA: no QR code (qrencode is not installed)');
    }
  }
}
