// SPDX-License-Identifier: GPL-2.0-or-later
// The browser build on a phone or tablet, in headless Chromium with touch
// events, at the screen size VEXA_TOUCH_VIEW (for example 360x640): where
// the picture and the buttons go, that nothing scrolls, zooms or opens a
// menu, and a game played by taps alone, with the canvas as the headless
// backend drew it. VEXA_TOUCH_SHOTS, when set, is a folder for screenshots.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';

import { openGame, readScreen, waitFor } from './browser_helpers.mjs';
import { loadMadeScripts } from './made_scripts.mjs';
import {
  assertPage1Stays, boardDifferences, chromiumForTests, keyWaits, playTurns, readRow, waitForKeyWait, waitForPage1,
} from './game_screen.mjs';

const require = createRequire(import.meta.url);
const { vexaFitPicture } = loadMadeScripts();
const { vexaPlaceTouch } = require('../../platform/web/touch.js');

const [width, height] = process.env.VEXA_TOUCH_VIEW.split('x').map(Number);
const viewport = { width, height };
const kind = width < height ? 'portrait' : height < 480 ? 'landscape' : 'tablet';
const shots = process.env.VEXA_TOUCH_SHOTS;

const chromium = chromiumForTests();

async function shot(page, moment) {
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: join(shots, `${width}x${height}-${moment}.png`) });
}

// Where everything is on the page, in CSS pixels.
function measure(page) {
  return page.evaluate(() => {
    const box = (el) => {
      const r = el.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    };
    const canvas = document.getElementById('screen');
    const root = document.documentElement;
    return {
      view: [innerWidth, innerHeight],
      scroll: [root.scrollWidth, root.scrollHeight, document.body.scrollWidth, document.body.scrollHeight],
      canvas: box(canvas),
      full: box(document.getElementById('full')),
      rendering: getComputedStyle(canvas).imageRendering,
      // The canvas that shows the picture between whole scales: its step.
      stepped: document.getElementById('view').hidden ? 0 : document.getElementById('view').width / 640,
      buttons: [...document.querySelectorAll('.pad button:not(#full):not(#colours)')].map((b) => ({
        group: b.parentElement.id,
        action: b.dataset.action,
        text: b.innerText.replace(/\s+/g, ' '),
        colour: getComputedStyle(b).color,
        box: box(b),
        shown: getComputedStyle(b).visibility === 'visible' && !b.parentElement.hidden,
      })),
    };
  });
}

const overlaps = (a, b) =>
  a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
const centre = (b) => [b.left + b.width / 2, b.top + b.height / 2];

// All on screen, nothing to scroll, thumb-sized buttons clear of the picture.
function assertFits(m, label) {
  const [vw, vh] = m.view;
  assert.deepEqual(m.scroll, [vw, vh, vw, vh], `${label}: the page is as large as the screen`);
  const inside = (b) => b.left >= 0 && b.top >= 0 && b.left + b.width <= vw + 1e-6 && b.top + b.height <= vh + 1e-6;
  assert.ok(inside(m.canvas), `${label}: the picture is on screen: ${JSON.stringify(m.canvas)}`);
  // Layout rounds to 1/64 of a CSS pixel.
  assert.ok(Math.abs(m.canvas.width * 3 - m.canvas.height * 4) < 0.1, `${label}: the picture is 4:3`);
  for (const b of m.buttons) {
    assert.ok(inside(b.box) && !overlaps(b.box, m.canvas), `${label}: ${b.action} on screen beside the picture`);
    assert.ok(Math.min(b.box.width, b.box.height) >= 48, `${label}: ${b.action} is thumb-sized: ${JSON.stringify(b.box)}`);
  }
}

test(`${kind} ${width} x ${height}: picture and buttons fit, in Dutch and the players' colours; no scroll, zoom or menu; a turn re-fits at once`, async () => {
  const page = await openGame(chromium.browser, chromium.server, { touch: true, viewport });
  const m = await measure(page);
  assertFits(m, 'at load');
  // The full-screen button on the page, clear of the picture.
  const f = m.full;
  assert.ok(f.width > 0 && f.left >= 0 && f.top >= 0 && f.left + f.width <= width && f.top + f.height <= height, 'the full-screen button on the page');
  assert.ok(f.left >= m.canvas.left + m.canvas.width || f.left + f.width <= m.canvas.left || f.top >= m.canvas.top + m.canvas.height ||
    f.top + f.height <= m.canvas.top, `the full-screen button over the picture: ${JSON.stringify(f)}`);
  const expected = {
    // The picture across the full width, the buttons under it.
    portrait: { canvas: { left: 0, top: 0, width: 360, height: 270 }, rendering: 'auto', stepped: 0 },
    // The full height, a column of buttons each side.
    landscape: { canvas: { left: 130, top: 0, width: 480, height: 360 }, rendering: 'auto', stepped: 0 },
    // As large as the room beside the buttons allows, 1.25 device pixels per
    // picture pixel: stepped to 5, then smoothly to its size.
    tablet: { canvas: { left: 112, top: 84, width: 800, height: 600 }, rendering: 'auto', stepped: 5 },
  }[kind];
  assert.deepEqual({ canvas: m.canvas, rendering: m.rendering, stepped: m.stepped }, expected);
  const where = (b) => {
    if (kind === 'portrait') return b.box.top >= m.canvas.top + m.canvas.height ? 'under' : 'not under';
    if (b.box.left + b.box.width <= m.canvas.left) return 'left';
    return b.box.left >= m.canvas.left + m.canvas.width ? 'right' : 'over';
  };
  const sides = kind === 'portrait' ? ['under', 'under'] : ['left', 'right'];
  assert.deepEqual(m.buttons.map((b) => [b.group, b.action, b.text, b.colour, where(b), b.shown]), [
    ['pad1', 'stop', 'Stop ESC', 'rgb(255, 85, 85)', sides[0], true],
    ['pad1', 'swap', 'Wissel andere toets', 'rgb(170, 170, 170)', sides[0], true],
    ['pad1', 'confirm1', 'Bevestig sp. 1 \u00b7 RETURN', 'rgb(85, 255, 255)', sides[0], true],
    ['pad2', 'yes', 'Ja SPACE', 'rgb(85, 85, 255)', sides[1], true],
    ['pad2', 'swap', 'Wissel andere toets', 'rgb(170, 170, 170)', sides[1], true],
    ['pad2', 'confirm2', 'Bevestig sp. 2 \u00b7 TAB', 'rgb(255, 85, 255)', sides[1], true],
  ]);

  // Asked to keep them away, the page shows no buttons and places the
  // picture as for a keyboard.
  const plain = await openGame(chromium.browser, chromium.server, { touch: true, viewport, query: '?touch=0' });
  const without = await measure(plain);
  assert.deepEqual(without.buttons.map((b) => b.shown || b.box.width > 0), m.buttons.map(() => false), '?touch=0: no buttons');
  const { width: fw, height: fh, left: fl, top: ft } = vexaFitPicture(width, height, 1);
  assert.deepEqual(without.canvas, { left: fl, top: ft, width: fw, height: fh }, '?touch=0: the picture as for a keyboard');
  await plain.close();

  // A long press asks for the menu; the page keeps it closed.
  const menus = await page.evaluate(() => ['#screen', '#pad1 button', '#pad2 button'].map((selector) =>
    document.querySelector(selector).dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true }))));
  assert.deepEqual(menus, [false, false, false], 'no menu on the picture or the buttons');

  // A swipe over the buttons and a pinch on the picture move nothing.
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  const [bx, by] = centre(m.buttons[1].box);
  await touch('touchStart', [{ x: bx, y: by }]);
  for (let i = 1; i <= 10; i++) await touch('touchMove', [{ x: bx, y: Math.max(1, by - 25 * i) }]);
  await touch('touchEnd', []);
  const [px, py] = centre(m.canvas);
  await touch('touchStart', [{ x: px - 20, y: py, id: 0 }, { x: px + 20, y: py, id: 1 }]);
  for (let i = 1; i <= 10; i++) await touch('touchMove', [{ x: px - 20 - 8 * i, y: py, id: 0 }, { x: px + 20 + 8 * i, y: py, id: 1 }]);
  await touch('touchEnd', []);
  const moved = () => page.evaluate(() => [scrollX, scrollY, visualViewport.scale, visualViewport.offsetLeft, visualViewport.offsetTop]);
  // Two frames for the gestures to take effect, if they did.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  assert.deepEqual(await moved(), [0, 0, 1, 0, 0], 'no scroll and no zoom');

  // Turning the device: laid out anew before the next frame, and back.
  for (const [w, h] of [[height, width], [width, height]]) {
    await page.setViewportSize({ width: w, height: h });
    const turned = await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      done({ left: r.left, top: r.top, width: r.width, height: r.height });
    })));
    const { left, top, width: pw, height: ph } = vexaPlaceTouch(w, h, 1, vexaFitPicture, false).picture;
    assert.deepEqual(turned, { left, top, width: pw, height: ph }, `turned to ${w} x ${h}`);
    assertFits(await measure(page), `turned to ${w} x ${h}`);
  }
  await page.close();
});

test(`${kind} ${width} x ${height}: a game by taps alone: sound from the first tap, pages turned and skipped, turns swapped and confirmed for both players, the stop question answered no and yes`, async () => {
  const page = await openGame(chromium.browser, chromium.server, { touch: true, viewport, watchSound: true });
  await shot(page, 'start');
  // The first tap starts the game and its sound, wherever it lands: the
  // picture or a button. Until the sound runs the test runs no script in
  // the page, which would count as another gesture.
  const place = vexaPlaceTouch(width, height, 1, vexaFitPicture, false);
  const firstTap = { portrait: place.picture, landscape: place.groups[0], tablet: place.groups[1] }[kind];
  const soundOn = page.waitForEvent('console', {
    predicate: (msg) => msg.text().startsWith('vexa-test: sound running'),
    timeout: 20000,
  });
  await page.touchscreen.tap(...centre(firstTap));
  // The tap itself lets the sound run, not the tune after the intro (the
  // first page's cue wakes the sound too, when a later script has counted
  // as a gesture): the intro tune is heard as the first page opens.
  const started = /after (\d+) tones/.exec((await soundOn).text());
  await page.waitForFunction(() => window.vexaTones.filter((t) => t.frequency > 0).length >= 18, null, { timeout: 20000 });
  const tones = await page.evaluate(() => window.vexaTones);
  const notes = tones.map((t, i) => [t, i]).filter(([t]) => t.frequency > 0);
  // Octave 3's C (440 Hz * 2 ^ (1 - 9 / 12)) opens the intro tune; the page
  // cue is the 18th note.
  assert.ok(Math.abs(notes[0][0].frequency - 523) < 1, `the intro tune: ${JSON.stringify(notes[0][0])}`);
  assert.ok(Number(started[1]) <= notes[17][1],
    `the sound ran only after ${started[1]} tone parts, with the page cue (part ${notes[17][1] + 1})`);

  // Page 1 as the headless backend drew it, and the start tap stays out.
  await waitForPage1(page);
  await assertPage1Stays(page, 0);
  await shot(page, 'rules');

  // A tap on the picture turns the page; Stop (ESC) skips the rest.
  for (const next of [2, 3]) {
    await page.tap('#screen');
    await waitFor(async () => new RegExp(` ${next} /6`).test(readRow(await readScreen(page), 1)), 20000,
      () => `page ${next} never came`);
  }
  let waits = await keyWaits(page);
  await page.tap('#pad1 [data-action="stop"]');
  await waitForKeyWait(page, waits);
  const board = boardDifferences(await readScreen(page));
  assert.equal(board.count, 0, `the board differs from the headless one: ${board.first.join(' ')}`);

  // Each player taps the buttons on his own side.
  await playTurns(page, (action, player) =>
    page.tap(`#pad${player} [data-action="${action === 'swap' ? 'swap' : `confirm${player}`}"]`));
  await shot(page, 'board');

  // The stop question, answered no (any other key) and then yes.
  const instruction = readRow(await readScreen(page), 28);
  const asked = async () => readRow(await readScreen(page), 28) !== instruction;
  await page.tap('#pad1 [data-action="stop"]');
  await waitFor(asked, 20000, () => 'no stop question');
  await shot(page, 'question');
  waits = await keyWaits(page);
  await page.tap('#pad2 [data-action="swap"]');
  await waitForKeyWait(page, waits);
  assert.equal(readRow(await readScreen(page), 28), instruction, 'no brings the instruction line back');
  assert.equal(await page.evaluate(() => window.vexaState.phase), 'running');
  await page.tap('#pad1 [data-action="stop"]');
  await waitFor(asked, 20000, () => 'no stop question the second time');
  await page.tap('#pad2 [data-action="yes"]');
  await page.waitForFunction(() => window.vexaState.phase === 'over', null, { timeout: 20000 });
  assert.equal(await page.evaluate(() => window.vexaState.exitStatus), 0);

  // The notice takes the buttons' place, and a tap on it starts anew.
  const m = await measure(page);
  assert.ok(m.buttons.every((b) => !b.shown), 'the buttons make way for the notice');
  await shot(page, 'over');
  await Promise.all([page.waitForNavigation(), page.tap('#notice button')]);
  await page.waitForFunction(() => window.vexaState && window.vexaState.phase === 'start', null, { timeout: 20000 });
  await page.close();
});

test(`${kind} ${width} x ${height}: against the computer: a tap on a choice's row chooses, a button beside the rows takes the offered game; who plays whom stands clear of the buttons`, async () => {
  const computer = 'speler 1: jij, speler 2: de computer (sterk)';
  // The two players' row 15, the computer's row 17, as the start screen shows them.
  const rowAt = (box, row) => box.top + (box.height * (row - 0.5)) / 30;
  for (const [query, tap, players] of [
    ['', 'picture row 17', computer],
    ['?computer=2', 'picture row 15', ''],
    ['?computer=2', 'button at row 15', computer],
  ]) {
    const page = await openGame(chromium.browser, chromium.server, { touch: true, viewport, query });
    const before = await measure(page);
    const row = Number(tap.split(' ').pop());
    const swap = before.buttons[1].box;
    const [x, y] = tap.startsWith('picture')
      ? [centre(before.canvas)[0], rowAt(before.canvas, row)]
      : [centre(swap)[0], kind === 'portrait' ? centre(swap)[1] : rowAt(before.canvas, row)];
    await page.touchscreen.tap(x, y);
    await page.waitForFunction(() => window.vexaState.phase === 'running', null, { timeout: 20000 });
    const label = await page.evaluate(() => window.vexaState.players);
    assert.equal(label, players, `${query} ${tap}`);
    if (players) {
      await page.waitForFunction(() => !document.getElementById('players').hidden);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(done)));
      const m = await measure(page);
      assertFits(m, `${query} ${tap}`);
      const line = await page.evaluate(() => {
        const el = document.getElementById('players');
        const r = el.getBoundingClientRect();
        return { box: { left: r.left, top: r.top, width: r.width, height: r.height }, whole: el.scrollWidth <= el.clientWidth };
      });
      const [vw, vh] = m.view;
      assert.ok(line.box.left >= 0 && line.box.top >= 0 && line.box.left + line.box.width <= vw && line.box.top + line.box.height <= vh,
        `the players line is on screen: ${JSON.stringify(line.box)}`);
      assert.ok(m.buttons.every((b) => !overlaps(line.box, b.box)), `the players line covers no button: ${JSON.stringify(line.box)}`);
      assert.ok(line.whole, 'the players line shows whole');
      await shot(page, 'computer');
    }
    await page.close();
  }
});
