// SPDX-License-Identifier: GPL-2.0-or-later
// The browser build as an installable app that plays offline: the manifest
// and its icons as Chromium reads them, a game that starts after the first
// visit with no network, and a new build's files replacing the cached ones.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { gameUrl, waitFor } from './browser_helpers.mjs';
import { chromiumForTests, waitForPage1 } from './game_screen.mjs';
import { serveStatic } from './static_server.mjs';


const chromium = chromiumForTests();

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
  const context = await chromium.browser.newContext();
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

test('the service worker keeps every file of the build', () => {
  const dist = process.env.VEXA_WEB_DIST;
  const worker = readFileSync(join(dist, 'sw.js'), 'utf8');
  const kept = JSON.parse(/var FILES = (\[.*\]);/.exec(worker)[1].replace(/'/g, '"'));
  const files = readdirSync(dist).filter((name) => name !== 'sw.js').map((name) => (name === 'index.html' ? './' : name));
  assert.deepEqual([...kept].sort(), files.sort());
});

test('after a first visit the game starts with no network', async () => {
  const context = await chromium.browser.newContext();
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
    const context = await chromium.browser.newContext();
    const { page, caches: before } = await firstVisit(context, url);
    assert.equal(before.length, 1, `one cache: ${before}`);

    // The next build: another page and so another worker version.
    const marker = '<meta name="vexa-test-build" content="2">';
    const index = readFileSync(join(build, 'index.html'), 'utf8');
    writeFileSync(join(build, 'index.html'), index.replace('<title>', `${marker}\n<title>`));
    const worker = readFileSync(join(build, 'sw.js'), 'utf8');
    const version = /var CACHE = '(vexa-[0-9a-f]+)'/.exec(worker)[1];
    writeFileSync(join(build, 'sw.js'), worker.replace(version, `${version}2`));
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
