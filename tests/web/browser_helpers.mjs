// SPDX-License-Identifier: GPL-2.0-or-later
// Shared by the browser tests and the measurement script: headless Chromium
// from the system, the built files on a loopback server, and reading the
// canvas back as colour numbers.
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';
import { join } from 'node:path';

// playwright-core lives outside the source tree, in the node_modules that
// npm ci made in VEXA_NODE_MODULES (a build directory).
const modules = process.env.VEXA_NODE_MODULES;
if (!modules) throw new Error('VEXA_NODE_MODULES is not set: the folder holding node_modules/playwright-core');
const { chromium } = createRequire(join(modules, 'package.json'))('playwright-core');

import { serveStatic } from './static_server.mjs';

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

// The browser's language in a test, unless it asks for another: Dutch, as
// the page speaks the browser's language.
export const kTestLocale = 'nl-BE';

export function gameUrl(server) {
  return `http://127.0.0.1:${server.address().port}/`;
}

// Installed in the page before its own script when a test listens to it:
// the page's AudioContext is made here, at load, with a recorder on the
// audio thread between what the page plays and the speakers, and the page
// gets that context when it asks for one. window.__audio collects the
// samples in blocks, in audio order; `ready` once the recorder runs.
function recordAudioOutput() {
  const recorder = `registerProcessor('vexa-recorder', class extends AudioWorkletProcessor {
    process(inputs) {
      const channel = inputs[0][0];
      this.port.postMessage(channel ? channel.slice() : new Float32Array(128));
      return true;
    }
  });`;
  const context = new window.AudioContext();
  const speakers = context.destination;
  const mix = new GainNode(context);
  mix.connect(speakers);
  Object.defineProperty(context, 'destination', { get: () => mix });
  window.__audio = { context, rate: context.sampleRate, blocks: [], ready: false };
  const recorderUrl = URL.createObjectURL(new Blob([recorder], { type: 'text/javascript' }));
  context.audioWorklet.addModule(recorderUrl).then(() => {
    const tap = new AudioWorkletNode(context, 'vexa-recorder');
    tap.port.onmessage = (ev) => window.__audio.blocks.push(ev.data);
    mix.connect(tap);
    tap.connect(speakers);  // its output is silent; this keeps it rendered
    window.__audio.ready = true;
  });
  window.AudioContext = function AudioContext() {
    return context;
  };
}

// Installed in the page before its own script: every audio context the
// page makes tells its state as it changes, with the number of tone parts
// the page had scheduled by then, on the console; so the test learns it
// without running a script in the page (which would count as a gesture of
// the player's and let the sound start).
function watchSoundState() {
  const Context = window.AudioContext;
  window.AudioContext = function AudioContext(...args) {
    const context = new Context(...args);
    const tell = () => console.log(`vexa-test: sound ${context.state} after ${window.vexaTones?.length ?? 0} tones`);
    context.addEventListener('statechange', tell);
    tell();
    return context;
  };
}

// A fresh page in a context of its own, on the start screen; `start:
// 'click'` also clicks it away; `recordAudio` records what the page plays
// (see recordAudioOutput), `watchSound` has it tell the sound's state (see
// watchSoundState); `touch` makes it a phone's or tablet's page
// (touch events, a mobile viewport); `query` goes on the address. Until the
// start the test runs no script in the page: that would count as a gesture
// of the player's and let sound start before it.
export async function openGame(browser, server,
  { start = null, viewport = { width: 1300, height: 1000 }, recordAudio = false, watchSound = false, touch = false, query = '',
    locale = kTestLocale } = {}) {
  const context = await browser.newContext({ viewport, locale, ...(touch ? { hasTouch: true, isMobile: true } : {}) });
  const page = await context.newPage();
  // Its context goes with it; after the browser, there is nothing to close.
  page.on('close', () => context.close().catch(() => {}));
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.addInitScript(() => {
    // What the page did with the last key, seen after its own handler.
    window.addEventListener('keydown', (ev) => {
      window.__lastKeyDown = { key: ev.key, prevented: ev.defaultPrevented };
    });
  });
  if (recordAudio) await page.addInitScript(recordAudioOutput);
  if (watchSound) await page.addInitScript(watchSoundState);
  await page.addInitScript(() => {
    const ready = setInterval(() => {
      if (window.vexaState?.phase !== 'start' || (window.__audio && !window.__audio.ready)) return;
      clearInterval(ready);
      console.log('vexa-test: on the start screen');
    }, 50);
  });
  const onStartScreen = page.waitForEvent('console', {
    predicate: (message) => message.text() === 'vexa-test: on the start screen',
    timeout: 20000,
  });
  await page.goto(gameUrl(server) + query);
  await onStartScreen;
  if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
  if (start === 'click') {
    const box = await page.locator('#screen').boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  }
  return page;
}

// The canvas as 640 x 480 colour numbers, by the program's palette as the
// page script carries it (made from the C++ one); 255 for a colour outside it.
export async function readScreen(page) {
  const encoded = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const index = new Map(VEXA_PALETTE.map((css, i) => [parseInt(css.slice(1), 16), i]));
    const out = new Uint8Array(canvas.width * canvas.height);
    for (let i = 0; i < out.length; i++) {
      const rgb = (rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2];
      out[i] = index.has(rgb) ? index.get(rgb) : 255;
    }
    let text = '';
    for (let i = 0; i < out.length; i += 0x8000) text += String.fromCharCode.apply(null, out.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return new Uint8Array(Buffer.from(encoded, 'base64'));
}

// What the recorder has so far: the sample rate and the samples.
export async function readAudio(page) {
  const { rate, encoded } = await page.evaluate(() => {
    const { rate, blocks } = window.__audio;
    const all = new Float32Array(blocks.length * 128);
    blocks.forEach((block, i) => all.set(block, i * 128));
    const bytes = new Uint8Array(all.buffer);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return { rate, encoded: btoa(text) };
  });
  const bytes = Buffer.from(encoded, 'base64');
  return { rate, samples: new Float32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4) };
}

// The tones in a recording: each stretch of sound between silences of at
// least 2 ms, with its start and length in seconds and its pitch in hertz
// from the rising zero crossings.
export function tonesIn({ rate, samples }) {
  const quiet = 1e-4;
  const minGap = Math.round(0.002 * rate);
  const tones = [];
  let i = 0;
  while (i < samples.length) {
    while (i < samples.length && Math.abs(samples[i]) <= quiet) i++;
    if (i >= samples.length) break;
    const begin = i;
    let end = i;
    let silent = 0;
    for (; i < samples.length && silent < minGap; i++) {
      if (Math.abs(samples[i]) <= quiet) {
        silent++;
      } else {
        silent = 0;
        end = i + 1;
      }
    }
    if (silent < minGap) break;  // still sounding at the end of the recording
    const crossings = [];
    for (let k = begin + 1; k < end; k++) {
      if (samples[k - 1] < 0 && samples[k] >= 0) crossings.push(k - 1 + -samples[k - 1] / (samples[k] - samples[k - 1]));
    }
    const frequency = crossings.length > 1
      ? ((crossings.length - 1) * rate) / (crossings[crossings.length - 1] - crossings[0]) : 0;
    tones.push({ start: begin / rate, length: (end - begin) / rate, frequency });
  }
  return tones;
}

// Polls `check` until it gives true; fails after `timeoutMs` with `message()`.
// A TCP port on loopback that nothing listens on now, for a server a test starts.
export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

export async function waitFor(check, timeoutMs, message) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (await check()) return;
    if (Date.now() > end) throw new Error(message());
    await new Promise((done) => setTimeout(done, 100));
  }
}
