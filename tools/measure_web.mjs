// SPDX-License-Identifier: GPL-2.0-or-later
// Prints what the browser build costs: file sizes raw and gzipped, the bytes
// a first visit fetches, the time from navigation to the first picture, and
// the CPU the page uses while the program waits for a key. Figures only; nothing here passes or fails.
// Usage: node tools/measure_web.mjs DIST [LOADS] [SECONDS] (tools/measure-web
// installs the browser tests' packages it needs first)
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { gameUrl, launchChromium, openGame } from '../tests/web/browser_helpers.mjs';
import { serveStatic } from '../tests/web/static_server.mjs';

const [dist, loadsArg = '10', secondsArg = '10'] = process.argv.slice(2);
if (!dist) {
  console.error('usage: node tools/measure_web.mjs DIST [LOADS] [SECONDS]');
  process.exit(2);
}
const loads = Number(loadsArg);
const windowSeconds = Number(secondsArg);

function sizes() {
  console.log(`Files in ${dist} (gzip -9):`);
  let raw = 0;
  let packed = 0;
  for (const name of readdirSync(dist).sort()) {
    const path = join(dist, name);
    if (!statSync(path).isFile()) continue;
    const body = readFileSync(path);
    const gz = gzipSync(body, { level: 9 }).length;
    raw += body.length;
    packed += gz;
    console.log(`  ${name.padEnd(20)} ${String(body.length).padStart(8)} B raw ${String(gz).padStart(8)} B gzip`);
  }
  console.log(`  ${'total'.padEnd(20)} ${String(raw).padStart(8)} B raw ${String(packed).padStart(8)} B gzip` +
    ` (${(packed / 1024).toFixed(1)} KiB)`);
}

// What the server sends on a first visit, in a browser that has never seen
// the page, until the service worker holds the build: every whole answer,
// raw and as gzip -9 would send it.
async function firstVisitBytes(browser) {
  const server = await serveStatic(dist);
  const bodies = [];
  server.on('request', (request, response) => {
    response.on('finish', () => {
      if (request.method !== 'GET' || response.statusCode !== 200) return;
      const path = new URL(request.url, 'http://localhost').pathname;
      bodies.push({ path, body: readFileSync(join(dist, path === '/' ? 'index.html' : path)) });
    });
  });
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    await page.goto(gameUrl(server));
    await page.waitForFunction(() => window.vexaState && window.vexaState.phase === 'start', null, { timeout: 20000 });
    await page.evaluate(async () => {
      if (!('serviceWorker' in navigator)) return;
      const registration = await navigator.serviceWorker.ready;
      await new Promise((done) => {
        if (registration.active.state === 'activated') done();
        else registration.active.addEventListener('statechange', done);
      });
    });
  } finally {
    await context.close();
    server.close();
  }
  const raw = bodies.reduce((sum, { body }) => sum + body.length, 0);
  const packed = bodies.reduce((sum, { body }) => sum + gzipSync(body, { level: 9 }).length, 0);
  const counts = new Map();
  for (const { path } of bodies) counts.set(path, (counts.get(path) || 0) + 1);
  const again = [...counts].filter(([, n]) => n > 1).map(([path, n]) => `${path} x${n}`);
  console.log('First visit, until the service worker keeps the build:');
  console.log(`  ${bodies.length} files sent, ${raw} B raw, ${packed} B gzip (${(packed / 1024).toFixed(1)} KiB);` +
    ` sent more than once: ${again.length ? again.join(', ') : 'none'}`);
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const summary = (values) =>
  `min ${Math.min(...values).toFixed(1)}  median ${median(values).toFixed(1)}  max ${Math.max(...values).toFixed(1)} ms`;

// Milliseconds from navigation start to the first picture on the canvas.
async function firstPicture(browser, server) {
  const times = [];
  const loaded = [];
  for (let i = 0; i < loads; i++) {
    const page = await openGame(browser, server);
    const t = await page.evaluate(() => ({
      picture: window.vexaState.firstPictureMs,
      loaded: performance.getEntriesByType('navigation')[0].loadEventEnd,
    }));
    times.push(t.picture);
    loaded.push(t.loaded);
    await page.close();
  }
  console.log(`First picture after navigation start, ${loads} loads (the first in a fresh browser):`);
  console.log(`  first load ${times[0].toFixed(1)} ms; all loads: ${summary(times)}`);
  console.log(`  load event for comparison: ${summary(loaded)}`);
}

// CPU seconds of Chromium's processes, by process type.
async function processCpu(cdp) {
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  const byType = {};
  for (const p of processInfo) byType[p.type] = (byType[p.type] || 0) + p.cpuTime;
  byType.all = processInfo.reduce((sum, p) => sum + p.cpuTime, 0);
  return byType;
}

async function mainThreadSeconds(session) {
  const { metrics } = await session.send('Performance.getMetrics');
  const get = (name) => metrics.find((m) => m.name === name)?.value ?? 0;
  return { task: get('TaskDuration'), script: get('ScriptDuration') };
}

// CPU over `windowSeconds` while the page sits in the state `enter` led to.
async function idleCpu(browser, cdp, label, page) {
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  // Past the last tune and the few seconds the sound runs on after it.
  await page.waitForTimeout(5000);
  const cpu0 = await processCpu(cdp);
  const main0 = await mainThreadSeconds(session);
  const wall0 = Date.now();
  await page.waitForTimeout(windowSeconds * 1000);
  const wall = (Date.now() - wall0) / 1000;
  const cpu1 = await processCpu(cdp);
  const main1 = await mainThreadSeconds(session);
  const pct = (seconds) => `${((100 * seconds) / wall).toFixed(2)} %`;
  console.log(`  ${label.padEnd(44)} renderer ${pct((cpu1.renderer || 0) - (cpu0.renderer || 0)).padStart(8)}` +
    `  all Chromium ${pct(cpu1.all - cpu0.all).padStart(8)}` +
    `  page main thread busy ${pct(main1.task - main0.task).padStart(8)} (script ${pct(main1.script - main0.script)})`);
  await session.detach();
}

sizes();
const { browser, server } = await launchChromium(dist);
try {
  await firstVisitBytes(browser);
  await firstPicture(browser, server);

  const cdp = await browser.newBrowserCDPSession();
  console.log(`CPU while waiting, over ${windowSeconds} s each (share of one core):`);
  {
    const page = await browser.newPage();
    await page.goto('about:blank');
    await idleCpu(browser, cdp, 'empty page, for comparison', page);
    await page.close();
  }
  {
    const page = await openGame(browser, server);
    await idleCpu(browser, cdp, 'start screen (waits for a key)', page);
    await page.keyboard.press('KeyX');
    await page.waitForFunction(() => window.vexaTones.length >= 18, null, { timeout: 20000 });
    await idleCpu(browser, cdp, 'rules page 1 (prompt blinks twice a second)', page);
    const waits = await page.evaluate(() => window.vexaState.keyWaits);
    await page.keyboard.press('Escape');
    await page.waitForFunction((n) => window.vexaState.keyWaits > n, waits, { timeout: 20000 });
    await idleCpu(browser, cdp, 'board, player to choose (waits for a key)', page);
    await page.close();
  }
  console.log(`(served from ${gameUrl(server)})`);
} finally {
  await browser.close();
  server.close();
}
