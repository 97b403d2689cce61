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

const kServer = fileURLToPath(new URL('./static_server.mjs', import.meta.url));
const kPage = '<!doctype html><title>page</title>\n';

// Starts the server on a free port in a folder holding web/index.html and a
// file beside web/ that no request may reach.
async function startServer(t) {
  const dir = mkdtempSync(join(tmpdir(), 'vexa-static-'));
  mkdirSync(join(dir, 'web'));
  writeFileSync(join(dir, 'web', 'index.html'), kPage);
  writeFileSync(join(dir, 'secret.txt'), 'secret');
  const child = spawn(process.execPath, [kServer, join(dir, 'web'), '0'], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  t.after(() => {
    child.kill();
    rmSync(dir, { recursive: true, force: true });
  });
  const port = await new Promise((done, fail) => {
    let stdout = '';
    child.stdout.on('data', (chunk) => {
      stdout += chunk;
      const found = /127\.0\.0\.1:(\d+)\//.exec(stdout);
      if (found) done(Number(found[1]));
    });
    child.once('exit', (code) => fail(new Error(`server exited (${code}) before listening: ${stderr}`)));
  });
  return { port, child, dir, stderr: () => stderr };
}

// One request on a connection of its own; resolves to status, headers, body.
function fetchRaw(port, method, path, headers = {}) {
  return new Promise((done, fail) => {
    const req = request({ host: '127.0.0.1', port, method, path, headers, agent: false }, (res) => {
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
