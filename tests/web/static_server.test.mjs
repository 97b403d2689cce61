// SPDX-License-Identifier: GPL-2.0-or-later
// The static server behind ./play-web, run as ./play-web runs it: a request
// it cannot serve gets its answer and the next request is served; a file the
// browser holds already is confirmed without being sent again.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { lanAddresses } from './static_server.mjs';

const kServer = fileURLToPath(new URL('./static_server.mjs', import.meta.url));
const kPage = '<!doctype html><title>page</title>\n';

// Starts the server on a free port in a folder holding web/index.html and a
// file beside web/ that no request may reach.
async function startServer(t, extra = []) {
  const dir = mkdtempSync(join(tmpdir(), 'vexa-static-'));
  mkdirSync(join(dir, 'web'));
  writeFileSync(join(dir, 'web', 'index.html'), kPage);
  writeFileSync(join(dir, 'secret.txt'), 'secret');
  const child = spawn(process.execPath, [kServer, join(dir, 'web'), '0', ...extra], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  t.after(() => {
    child.kill();
    rmSync(dir, { recursive: true, force: true });
  });
  let stdout = '';
  const port = await new Promise((done, fail) => {
    child.stdout.on('data', (chunk) => {
      stdout += chunk;
      const found = /127\.0\.0\.1:(\d+)\//.exec(stdout);
      if (found) done(Number(found[1]));
    });
    child.once('exit', (code) => fail(new Error(`server exited (${code}) before listening: ${stderr}`)));
  });
  return { port, child, dir, stderr: () => stderr, stdout: () => stdout };
}

// One request on a connection of its own; resolves to status, headers, body.
function fetchRaw(port, method, path, headers = {}, host = '127.0.0.1') {
  return new Promise((done, fail) => {
    const req = request({ host, port, method, path, headers, agent: false }, (res) => {
      let body = '';
      res.setEncoding('utf8');
      res.on('data', (chunk) => { body += chunk; });
      res.on('end', () => done({ status: res.statusCode, headers: res.headers, body }));
    });
    req.on('error', fail);
    req.end();
  });
}

test('a request the server cannot serve is answered and the next one is served', async (t) => {
  const server = await startServer(t);
  const cases = [
    // method, path, status
    ['GET', '/%', 400],
    ['GET', '/%zz', 400],
    ['GET', '/%FF', 400],
    ['GET', '/%C0%AF', 400],
    ['GET', '/index.html%', 400],
    ['GET', '/index.html%00', 400],
    ['GET', '//', 400],
    ['GET', '/..%2fsecret.txt', 403],
    ['GET', '/nothing.js', 404],
    ['POST', '/index.html', 405],
    ['PUT', '/index.html', 405],
    ['DELETE', '/', 405],
    ['OPTIONS', '/', 405],
  ];
  for (const [method, path, status] of cases) {
    const bad = await fetchRaw(server.port, method, path);
    assert.equal(bad.status, status, `${method} ${path}`);
    if (status === 405) assert.equal(bad.headers.allow, 'GET, HEAD', `${method} ${path}`);
    const good = await fetchRaw(server.port, 'GET', '/');
    assert.equal(good.status, 200, `GET / after ${method} ${path}`);
    assert.equal(good.body, kPage, `GET / after ${method} ${path}`);
  }
  assert.equal(server.child.exitCode, null, server.stderr());
  assert.equal(server.stderr(), '');
});

test('GET and HEAD get the file, HEAD without its body', async (t) => {
  const server = await startServer(t);
  const get = await fetchRaw(server.port, 'GET', '/index.html');
  assert.equal(get.status, 200);
  assert.equal(get.headers['content-type'], 'text/html; charset=utf-8');
  assert.equal(get.body, kPage);
  const head = await fetchRaw(server.port, 'HEAD', '/index.html');
  assert.equal(head.status, 200);
  assert.equal(head.headers['content-type'], 'text/html; charset=utf-8');
  assert.equal(head.headers['content-length'], String(Buffer.byteLength(kPage)));
  assert.equal(head.body, '');
});

test('a file the browser holds is confirmed by its tag without its body, and a changed file gets a new tag', async (t) => {
  const server = await startServer(t);
  const first = await fetchRaw(server.port, 'GET', '/index.html');
  const tag = first.headers.etag;
  assert.match(tag, /^"[\w-]+"$/);
  assert.equal(first.headers['cache-control'], 'no-cache');
  for (const [ifNoneMatch, status] of [
    [tag, 304],
    [`W/${tag}`, 304],
    [`"other", ${tag}`, 304],
    ['*', 304],
    ['"other"', 200],
    ['', 200],
  ]) {
    for (const method of ['GET', 'HEAD']) {
      const answer = await fetchRaw(server.port, method, '/index.html', ifNoneMatch ? { 'If-None-Match': ifNoneMatch } : {});
      assert.equal(answer.status, status, `${method} If-None-Match: ${ifNoneMatch}`);
      assert.equal(answer.headers.etag, tag, `${method} If-None-Match: ${ifNoneMatch}`);
      assert.equal(answer.body, status === 200 && method === 'GET' ? kPage : '', `${method} If-None-Match: ${ifNoneMatch}`);
    }
  }
  // The same size and second, other contents: the tag follows the contents.
  writeFileSync(join(server.dir, 'web', 'index.html'), kPage.replace('page', 'PAGE'));
  const changed = await fetchRaw(server.port, 'GET', '/index.html', { 'If-None-Match': tag });
  assert.equal(changed.status, 200);
  assert.equal(changed.body, kPage.replace('page', 'PAGE'));
  assert.notEqual(changed.headers.etag, tag);
});

test('with --lan it serves the local network and prints each address there and a QR code for the first', async (t) => {
  const addresses = lanAddresses();
  if (addresses.length === 0) {
    t.skip('this machine is on no local network');
    return;
  }
  const server = await startServer(t, ['--lan']);
  await waitForText(server, 'on the local network');
  // The QR code follows the addresses; its rows are block characters.
  const qrRows = () => server.stdout().split('\n').filter((row) => /^[\u2580-\u259f ]{20,}$/.test(row)).length;
  const deadline = Date.now() + 5000;
  while (qrRows() < 12 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 50));
  const out = server.stdout();
  for (const address of addresses) assert.match(out, new RegExp(`VEXA on the local network: http://${address.replace(/\./g, '\\.')}:${server.port}/`));
  assert.ok(qrRows() >= 12, `no QR code: ${out}`);
  const page = await fetchRaw(server.port, 'GET', '/', {}, addresses[0]);
  assert.equal(page.status, 200);
  assert.equal(page.body, kPage);
  // Without --lan only 127.0.0.1 answers.
  const plain = await startServer(t);
  await assert.rejects(fetchRaw(plain.port, 'GET', '/', {}, addresses[0]));
});

async function waitForText(server, text) {
  const deadline = Date.now() + 5000;
  while (!server.stdout().includes(text)) {
    if (Date.now() > deadline) throw new Error(`never printed "${text}": ${server.stdout()}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}
