// SPDX-License-Identifier: GPL-2.0-or-later
// Shared by the browser tests and the measurement script: headless Chromium
// from the system, the built files on a loopback server, and reading the
// canvas back as colour numbers.
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

import { serveStatic } from './static_server.mjs';

// The 16 colours exactly as the console defines them, 0xRRGGBB.
export const kPalette = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];

export function findChromium() {
  if (process.env.VEXA_CHROMIUM) return process.env.VEXA_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // Not on PATH under this name.
    }
  }
  throw new Error('chromium is not installed (Debian package "chromium")');
}

export async function launchChromium(dist) {
  const server = await serveStatic(dist);
  const browser = await chromium.launch({
    executablePath: findChromium(),
    // Root cannot use Chromium's sandbox; everyone else keeps it.
    chromiumSandbox: process.getuid() !== 0,
    args: [
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
    ],
  });
  return { browser, server };
}

export function gameUrl(server) {
  return `http://127.0.0.1:${server.address().port}/`;
}

// A fresh page on the start screen; `start: 'click'` also clicks it away.
export async function openGame(browser, server, { start = null, viewport = { width: 1300, height: 1000 } } = {}) {
  const page = await browser.newPage({ viewport });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.addInitScript(() => {
    // What the page did with the last key, seen after its own handler.
    window.addEventListener('keydown', (ev) => {
      window.__lastKeyDown = { key: ev.key, prevented: ev.defaultPrevented };
    });
  });
  await page.goto(gameUrl(server));
  await page.waitForFunction(() => window.vexaState && window.vexaState.phase === 'start', null, { timeout: 20000 });
  if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
  if (start === 'click') {
    const box = await page.locator('#screen').boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  }
  return page;
}

// The canvas as 640 x 480 colour numbers; 255 for a colour outside the palette.
export async function readScreen(page) {
  const encoded = await page.evaluate((palette) => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const index = new Map(palette.map((rgb, i) => [rgb, i]));
    const out = new Uint8Array(canvas.width * canvas.height);
    for (let i = 0; i < out.length; i++) {
      const rgb = (rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2];
      out[i] = index.has(rgb) ? index.get(rgb) : 255;
    }
    let text = '';
    for (let i = 0; i < out.length; i += 0x8000) text += String.fromCharCode.apply(null, out.subarray(i, i + 0x8000));
    return btoa(text);
  }, kPalette);
  return new Uint8Array(Buffer.from(encoded, 'base64'));
}

// Polls `check` until it gives true; fails after `timeoutMs` with `message()`.
export async function waitFor(check, timeoutMs, message) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (await check()) return;
    if (Date.now() > end) throw new Error(message());
    await new Promise((done) => setTimeout(done, 100));
  }
}
