// SPDX-License-Identifier: GPL-2.0-or-later
// The browser build as an installable app that plays offline: the manifest
// and its icons as Chromium reads them, a first visit that fetches each file
// once, a game that starts after it with no network, a new build's files
// replacing the cached ones, and a kept file that went bad.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { gameUrl, kTestLocale, waitFor } from './browser_helpers.mjs';
import { chromiumForTests, waitForPage1 } from './game_screen.mjs';
import { serveStatic } from './static_server.mjs';


const chromium = chromiumForTests();
const dist = process.env.VEXA_WEB_DIST;

// The files the worker keeps, by name ('./' is the page), with the SHA-256
// the build wrote beside each.
function keptFiles(dir) {
  const worker = readFileSync(join(dir, 'sw.js'), 'utf8');
  return new Map(JSON.parse(/var FILES = new Map\((\[.*\])\);/.exec(worker)[1].replace(/'/g, '"')));
}
const onDisk = (dir, name) => readFileSync(join(dir, name === './' ? 'index.html' : name));
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// A copy of the build on a server of its own, which counts the bodies it
// sends: path -> sizes, one for each whole answer (a 304 sends none).
async function serveCopy(t) {
  const dir = mkdtempSync(join(tmpdir(), 'vexa-web-'));
  cpSync(dist, dir, { recursive: true });
  const server = await serveStatic(dir);
  const sent = new Map();
  server.on('request', (request, response) => {
    response.on('finish', () => {
      if (request.method !== 'GET' || response.statusCode !== 200) return;
      const path = new URL(request.url, 'http://localhost').pathname;
      const size = statSync(join(dir, path === '/' ? 'index.html' : path)).size;
      sent.set(path, [...(sent.get(path) ?? []), size]);
    });
  });
  t.after(() => {
    server.close();
    rmSync(dir, { recursive: true, force: true });
  });
  return { dir, server, sent };
}

// What the worker's cache holds, by file name, as SHA-256 sums.
function cachedSums(page, cacheName) {
  return page.evaluate(async (name) => {
    const cache = await caches.open(name);
    const out = {};
    for (const request of await cache.keys()) {
      const body = await (await cache.match(request)).arrayBuffer();
      const sum = [...new Uint8Array(await crypto.subtle.digest('SHA-256', body))];
      const file = new URL(request.url).pathname.slice(1) || './';
      out[file] = sum.map((b) => b.toString(16).padStart(2, '0')).join('');
    }
    return out;
  }, cacheName);
}

// The page once its service worker has kept every file; the worker's cache names.
async function firstVisit(context, url) {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.vexaState && window.vexaState.phase === 'start', null, { timeout: 20000 });
  const caches = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    await new Promise((done) => {
      if (registration.active.state === 'activated') done();
      else registration.active.addEventListener('statechange', done);
    });
    return caches.keys();
  });
  return { page, caches };
}

async function reloadToStart(page) {
  await page.reload();
  await page.waitForFunction(() => window.vexaState && window.vexaState.phase === 'start', null, { timeout: 20000 });
}

test('the manifest makes the page installable: its name, icons in the sizes asked for, colours, landscape', async () => {
  const context = await chromium.browser.newContext({ locale: kTestLocale });
  const { page } = await firstVisit(context, gameUrl(chromium.server));
  const cdp = await context.newCDPSession(page);
  const { errors, data } = await cdp.send('Page.getAppManifest');
  assert.deepEqual(errors, [], 'the manifest parses');
  const manifest = JSON.parse(data);
  assert.deepEqual(
    [manifest.name, manifest.short_name, manifest.lang, manifest.display, manifest.orientation, manifest.background_color, manifest.theme_color],
    ['VEXA', 'VEXA', 'nl', 'fullscreen', 'landscape', '#000000', '#000000']);
  // The test's browser contexts are incognito, where Chromium installs
  // nothing; that is the only thing it may hold against the page.
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors.map((e) => e.errorId).filter((id) => id !== 'in-incognito'), [],
    'Chromium would install it');
  // Each icon is there, at the size it claims; the PNG header gives it.
  for (const icon of manifest.icons) {
    const response = await page.request.get(new URL(icon.src, gameUrl(chromium.server)).href);
    assert.equal(response.status(), 200, icon.src);
    const body = await response.body();
    if (icon.type !== 'image/png') continue;
    const [w, h] = icon.sizes.split('x').map(Number);
    assert.deepEqual([body.readUInt32BE(16), body.readUInt32BE(20)], [w, h], `${icon.src} is ${icon.sizes}`);
  }
  assert.deepEqual(manifest.icons.map((i) => i.sizes).filter((s) => s !== 'any'), ['192x192', '512x512']);
  await context.close();
});

test('the service worker keeps every file of the build, each with its own SHA-256', () => {
  const kept = keptFiles(dist);
  // The broker's keys are a deployment's to put beside the page, and a game
  // with someone far away needs the network anyway: left to it.
  assert.ok(readdirSync(dist).includes('broker-keys.json'));
  const files = readdirSync(dist).filter((name) => name !== 'sw.js' && name !== 'broker-keys.json')
    .map((name) => (name === 'index.html' ? './' : name));
  assert.deepEqual([...kept.keys()].sort(), files.sort());
  for (const [name, sum] of kept) assert.equal(sum, sha256(onDisk(dist, name)), name);
});

test('a first visit fetches each file once: the worker keeps what the page has just loaded', async (t) => {
  const { dir, server, sent } = await serveCopy(t);
  const context = await chromium.browser.newContext({ locale: kTestLocale });
  t.after(() => context.close());
  const { page, caches: names } = await firstVisit(context, gameUrl(server));
  // Each of the build's files whole, and no more than once.
  const twice = [...sent].filter(([, sizes]) => sizes.length > 1).map(([path, sizes]) => `${path} ${sizes.join('+')} B`);
  assert.deepEqual(twice, [], 'sent more than once');
  assert.deepEqual(await cachedSums(page, names[0]), Object.fromEntries(keptFiles(dir)), 'the cache holds the build');
  const total = [...sent.values()].flat().reduce((a, b) => a + b, 0);
  t.diagnostic(`first visit: ${total} B in ${sent.size} files`);
});

test('the worker keeps no file the build did not make: a server holding another file keeps it from installing', async (t) => {
  const { dir, server } = await serveCopy(t);
  // A deploy caught halfway: this build's worker, another program file.
  writeFileSync(join(dir, 'vexa.js'), `${readFileSync(join(dir, 'vexa.js'), 'utf8')}\n// another build\n`);
  const context = await chromium.browser.newContext({ locale: kTestLocale });
  t.after(() => context.close());
  const page = await context.newPage();
  await page.goto(gameUrl(server));
  const outcome = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.register('sw.js');
    const worker = registration.installing || registration.waiting || registration.active;
    await new Promise((done) => {
      const settled = () => worker.state === 'activated' || worker.state === 'redundant';
      if (settled()) done();
      else worker.addEventListener('statechange', () => settled() && done());
    });
    const names = await caches.keys();
    const held = [];
    for (const name of names) held.push(...(await (await caches.open(name)).keys()).map((r) => r.url));
    return { state: worker.state, held };
  });
  assert.deepEqual(outcome, { state: 'redundant', held: [] });
});

test('after a first visit the game starts with no network', async () => {
  const context = await chromium.browser.newContext({ locale: kTestLocale });
  const { page } = await firstVisit(context, gameUrl(chromium.server) + '?touch=1');
  await context.setOffline(true);
  await reloadToStart(page);
  // Truly offline: what the worker does not keep cannot be fetched.
  assert.equal(await page.evaluate(() => fetch('not-kept.txt').then(() => 'fetched', () => 'failed')), 'failed');
  await page.keyboard.press('KeyX');
  await waitForPage1(page);
  await context.close();
});

test('a new build replaces the cached files once the page that holds the old one has its program', async () => {
  const build = mkdtempSync(join(tmpdir(), 'vexa-web-'));
  cpSync(process.env.VEXA_WEB_DIST, build, { recursive: true });
  const buildServer = await serveStatic(build);
  try {
    const url = gameUrl(buildServer);
    const context = await chromium.browser.newContext({ locale: kTestLocale });
    const { page, caches: before } = await firstVisit(context, url);
    assert.equal(before.length, 1, `one cache: ${before}`);

    // The next build: another page and so another worker version.
    const marker = '<meta name="vexa-test-build" content="2">';
    const index = readFileSync(join(build, 'index.html'), 'utf8');
    writeFileSync(join(build, 'index.html'), index.replace('<title>', `${marker}\n<title>`));
    const worker = readFileSync(join(build, 'sw.js'), 'utf8');
    const version = /var CACHE = '(vexa-[0-9a-f]+)'/.exec(worker)[1];
    const pageSum = keptFiles(build).get('./');
    writeFileSync(join(build, 'sw.js'),
      worker.replace(version, `${version}2`).replace(pageSum, sha256(onDisk(build, './'))));
    const isNew = () => page.evaluate(() => document.querySelector('meta[name="vexa-test-build"]') !== null);

    // This load still runs the old build whole, from the cache; its page
    // then lets the new worker take over, which drops the old cache.
    await reloadToStart(page);
    assert.equal(await isNew(), false, 'the kept build, not half of each');
    await waitFor(async () => {
      const names = await page.evaluate(() => caches.keys());
      return names.length === 1 && names[0] === `${version}2`;
    }, 20000, () => 'the new worker never took over');

    await reloadToStart(page);
    assert.equal(await isNew(), true, 'the new build after the next load');
    await context.setOffline(true);
    await reloadToStart(page);
    assert.equal(await isNew(), true, 'the new build, offline too');
    await page.keyboard.press('KeyX');
    await waitForPage1(page);
    await context.close();
  } finally {
    buildServer.close();
    rmSync(build, { recursive: true, force: true });
  }
});

// The damage: the kept file cut to its first half (a program file that
// does not compile, a page without its script).
async function damage(page, cacheName, name) {
  await page.evaluate(async ([cacheName, name]) => {
    const cache = await caches.open(cacheName);
    const url = new URL(name, location.href).href;
    const good = await cache.match(url);
    const body = await good.arrayBuffer();
    await cache.put(url, new Response(body.slice(0, body.byteLength >> 1), { headers: good.headers }));
  }, [cacheName, name]);
}

test('a kept file that went bad is fetched afresh; with no network the page says it cannot start and retries', async (t) => {
  for (const name of ['vexa.wasm', 'vexa.js', './']) {
    const { dir, server, sent } = await serveCopy(t);
    const url = gameUrl(server);
    const context = await chromium.browser.newContext({ locale: kTestLocale });
    const { page, caches: [cacheName] } = await firstVisit(context, url);
    const path = name === './' ? '/' : `/${name}`;

    // Online: the page starts and the cache holds the good file again.
    await damage(page, cacheName, name);
    const before = (sent.get(path) ?? []).length;
    await reloadToStart(page);
    assert.equal((await cachedSums(page, cacheName))[name], sha256(onDisk(dir, name)), `${name} kept again`);
    assert.ok(sent.get(path).length <= before + 1, `${name}: fetched at most once more`);
    await page.keyboard.press('KeyX');
    await waitForPage1(page);

    // Offline: a notice in Dutch and a button that tries again, which starts
    // the game once the network is back.
    await damage(page, cacheName, name);
    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => /VEXA kon niet starten\./.test(document.getElementById('notice')?.innerText),
      null, { timeout: 20000 }).catch(async () => {
      throw new Error(`${name}: no notice, the page shows "${await page.evaluate(() => document.body.innerText)}"`);
    });
    const notice = await page.evaluate(() => ({
      text: document.getElementById('notice').innerText,
      focused: document.activeElement.textContent,
    }));
    assert.match(notice.text, /^VEXA kon niet starten\.\s*Opnieuw proberen$/, name);
    assert.equal(notice.focused, 'Opnieuw proberen', name);
    await context.setOffline(false);
    await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
    await page.waitForFunction(() => window.vexaState?.phase === 'start', null, { timeout: 20000 });
    assert.equal((await cachedSums(page, cacheName))[name], sha256(onDisk(dir, name)), `${name} kept again after the retry`);
    await context.close();
  }
});
