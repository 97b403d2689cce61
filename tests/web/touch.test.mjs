// SPDX-License-Identifier: GPL-2.0-or-later
// The browser build on a phone or tablet, in headless Chromium with touch
// events, at the screen size VEXA_TOUCH_VIEW (for example 360x640), or with
// a mouse when VEXA_TOUCH_MOUSE is set: where the picture and the buttons
// go, that nothing scrolls, zooms or opens a menu, a game played by taps
// alone (on the squares and on the buttons that fit each moment), with the
// canvas as the headless backend drew it, the computer's level and who
// begins, and the winner named at the end. VEXA_TOUCH_SHOTS, when set, is a
// folder for screenshots.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';

import { openGame, readScreen, waitFor } from './browser_helpers.mjs';
import { loadMadeScripts } from './made_scripts.mjs';
import {
  assertPage1Stays, boardDifferences, chromiumForTests, differences, keyWaits, playTurns, readRow, reference, waitForKeyWait,
  waitForPage1,
} from './game_screen.mjs';

const require = createRequire(import.meta.url);
const { vexaFitPicture } = loadMadeScripts();
const { vexaPlaceTouch } = require('../../platform/web/touch.js');

const [width, height] = process.env.VEXA_TOUCH_VIEW.split('x').map(Number);
const viewport = { width, height };
const mouse = Boolean(process.env.VEXA_TOUCH_MOUSE);
const kind = mouse ? 'mouse' : width < height ? 'portrait' : height < 480 ? 'landscape' : 'tablet';
const touchOnly = { skip: mouse && 'the touch layout is for touch screens' };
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

test(`${kind} ${width} x ${height}: picture and buttons fit, in Dutch and the players' colours; no scroll, zoom or menu; a turn re-fits at once`, touchOnly, async () => {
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
  // The start screen's choices, each saying what it gives.
  assert.deepEqual(m.buttons.map((b) => [b.group, b.action, b.text, b.colour, where(b), b.shown]), [
    ['pad1', 'two', 'Twee spelers hier samen', 'rgb(85, 255, 255)', sides[0], true],
    ['pad1', 'computer', 'Tegen de computer jij begint', 'rgb(255, 85, 255)', sides[0], true],
    ['pad2', 'level', 'Niveau sterk', 'rgb(0, 170, 170)', sides[1], true],
    ['pad2', 'beginner', 'Wie begint jij', 'rgb(0, 170, 170)', sides[1], true],
    ['pad2', 'far', 'Op afstand met een link', 'rgb(170, 170, 170)', sides[1], true],
  ]);
  // Upright, a hint to turn the phone, between the picture and the buttons.
  const hint = await page.evaluate(() => {
    const el = document.getElementById('turn');
    const r = el.getBoundingClientRect();
    return { shown: !el.hidden, text: el.textContent, box: { left: r.left, top: r.top, width: r.width, height: r.height } };
  });
  assert.equal(hint.shown, kind === 'portrait', 'the hint to turn the phone only upright');
  if (hint.shown) {
    assert.equal(hint.text, 'Draai je telefoon voor een groter beeld.');
    assert.ok(!overlaps(hint.box, m.canvas) && m.buttons.every((b) => !overlaps(hint.box, b.box)), 'the hint covers nothing');
  }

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


// The moment the page was told last, and its buttons as shown.
const momentOf = (page) => page.evaluate(() => ({
  kind: window.vexaState.moment?.kind,
  targets: window.vexaState.moment?.targets ?? [],
  buttons: [...document.querySelectorAll('.pad button[data-action]')]
    .filter((b) => getComputedStyle(b).visibility === 'visible' && !b.parentElement.hidden)
    .map((b) => `${b.parentElement.id} ${b.dataset.action}: ${b.innerText.replace(/\s+/g, ' ')}`),
}));
const waitForMoment = (page, kind) =>
  page.waitForFunction((k) => window.vexaState.moment?.kind === k, kind, { timeout: 30000 });

// A tap (or a click) at picture pixel (x, y).
async function tapPicture(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  const [cx, cy] = [box.x + (x * box.width) / 640, box.y + (y * box.height) / 480];
  if (mouse) await page.mouse.click(cx, cy);
  else await page.touchscreen.tap(cx, cy);
}
// A tap in the middle of the moment's target that presses `key`.
async function tapTarget(page, key) {
  const { targets } = await momentOf(page);
  const target = targets.find((t) => t[4].length === 1 && t[4][0] === key);
  assert.ok(target, `no target for key ${key}: ${JSON.stringify(targets)}`);
  await tapPicture(page, target[0] + target[2] / 2, target[1] + target[3] / 2);
}
const tapButton = (page, selector) => (mouse ? page.click(selector) : page.tap(selector));

test(`${kind} ${width} x ${height}: a game by taps alone: the start, pages turned and skipped, the squares tapped, only the mover's buttons, the stop question answered no (nothing changes) and yes`, async () => {
  const page = await openGame(chromium.browser, chromium.server, { touch: !mouse, viewport, watchSound: !mouse });
  await shot(page, 'start');
  if (!mouse) {
    // The first tap starts the game and its sound: on a button, or on the
    // picture off the choices (the yellow one). Until the sound runs the test
    // runs no script in the page, which would count as another gesture.
    const place = vexaPlaceTouch(width, height, 1, vexaFitPicture, false);
    const soundOn = page.waitForEvent('console', {
      predicate: (msg) => msg.text().startsWith('vexa-test: sound running'),
      timeout: 20000,
    });
    if (kind === 'portrait') await page.touchscreen.tap(...centre(place.picture));
    else await page.tap('#pad1 [data-action="two"]');
    const started = /after (\d+) tones/.exec((await soundOn).text());
    await page.waitForFunction(() => window.vexaTones.filter((t) => t.frequency > 0).length >= 18, null, { timeout: 20000 });
    const tones = await page.evaluate(() => window.vexaTones);
    const notes = tones.map((t, i) => [t, i]).filter(([t]) => t.frequency > 0);
    // Octave 3's C (440 Hz * 2 ^ (1 - 9 / 12)) opens the intro tune; the page
    // cue is the 18th note.
    assert.ok(Math.abs(notes[0][0].frequency - 523) < 1, `the intro tune: ${JSON.stringify(notes[0][0])}`);
    assert.ok(Number(started[1]) <= notes[17][1],
      `the sound ran only after ${started[1]} tone parts, with the page cue (part ${notes[17][1] + 1})`);
  } else {
    await page.mouse.click(683, 100);
  }
  assert.equal(await page.evaluate(() => window.vexaState.players), '', 'two players');

  // Page 1 as the headless backend drew it, and the start tap stays out.
  await waitForPage1(page);
  await assertPage1Stays(page, 0);
  const pads = mouse ? [] : ['pad1 skip: Regels overslaan ESC', 'pad2 next: Verder pagina 1/6'];
  assert.deepEqual((await momentOf(page)).buttons, pads, 'a rules page: next and skip');
  // Upright, the page's text under the picture, large enough to read.
  const reading = () => page.evaluate(() => {
    const el = document.getElementById('rules-text');
    return el.hidden ? null : { text: el.textContent, size: parseFloat(getComputedStyle(el).fontSize) };
  });
  const text = await reading();
  if (kind === 'portrait') {
    assert.match(text.text, /^VEXA is een bordspel met teerlingen voor twee spelers\. Het speelveld/);
    assert.ok(text.size >= 14, `the rules text reads at ${text.size} px`);
  } else {
    assert.equal(text, null, 'the rules text only upright');
  }
  await shot(page, 'rules');

  // A tap on the picture turns the page, and so does "Verder"; "Regels
  // overslaan" (ESC) skips the rest.
  for (const next of [2, 3]) {
    if (next === 2 || mouse) await tapPicture(page, 320, 240);
    else await tapButton(page, '#pad2 [data-action="next"]');
    await waitFor(async () => new RegExp(` ${next} /6`).test(readRow(await readScreen(page), 1)), 20000,
      () => `page ${next} never came`);
  }
  if (kind === 'portrait') assert.notEqual((await reading()).text.slice(0, 40), text.text.slice(0, 40), 'the text follows the page');
  let waits = await keyWaits(page);
  if (mouse) await page.keyboard.press('Escape');
  else await tapButton(page, '#pad1 [data-action="skip"]');
  await waitForKeyWait(page, waits);
  const board = boardDifferences(await readScreen(page));
  assert.equal(board.count, 0, `the board differs from the headless one: ${board.first.join(' ')}`);

  // Only the mover's buttons, each saying what it does now; a tap elsewhere
  // on the picture (the panel, a savings square) does nothing.
  const choice = await momentOf(page);
  const dice = /Teerlingen\s*:\s*(\d)\s*-\s*(\d)/.exec(readRow(await readScreen(page), 26)).slice(1).map(Number);
  const expected = mouse ? [] : [
    'pad1 stop: Stop ESC',
    ...(dice[0] !== dice[1] ? [`pad1 swap: Wissel vak ${dice[1]}, kolom ${dice[0]}`] : []),
    `pad1 confirm: Bevestig vak ${dice[0]}, kolom ${dice[1]}`,
  ];
  assert.deepEqual(choice.buttons, expected, 'player 1 chooses');
  const before = await readScreen(page);
  waits = await keyWaits(page);
  for (const [x, y] of [[320, 400], [540, 60], [600, 470]]) await tapPicture(page, x, y);
  await page.waitForTimeout(600);
  assert.equal(await keyWaits(page), waits, 'a tap elsewhere reached the game');
  assert.equal(differences(await readScreen(page), before).count, 0, 'a tap elsewhere changed the picture');

  // Player 1 taps the squares, player 2 his buttons; each sees only his own.
  await playTurns(page, async (action, player) => {
    const shown = await momentOf(page);
    assert.ok(shown.buttons.every((b) => b.startsWith(`pad${player} `)), `only player ${player}'s buttons: ${shown.buttons}`);
    if (player === 1 || mouse) await tapTarget(page, action === 'swap' ? 116 : player === 1 ? 13 : 9);
    else await tapButton(page, `#pad${player} [data-action="${action}"]`);
  });
  await shot(page, 'board');

  // The stop question: yes and no on the mover's side; no leaves the board,
  // the dice and the mark as they were.
  const player = await page.evaluate(() => window.vexaState.moment.buttons[0][0] + 1);
  const instruction = readRow(await readScreen(page), 28);
  const asked = async () => readRow(await readScreen(page), 28) !== instruction;
  const untouched = await readScreen(page);
  if (mouse) await page.keyboard.press('Escape');
  else await tapButton(page, `#pad${player} [data-action="stop"]`);
  await waitFor(asked, 20000, () => 'no stop question');
  await waitForMoment(page, 'question');
  if (!mouse) {
    assert.deepEqual((await momentOf(page)).buttons,
      [`pad${player} yes: Ja, stoppen SPACE`, `pad${player} no: Nee, verder de keuze blijft`], 'the question: yes or no');
  }
  assert.deepEqual((await momentOf(page)).targets, [], 'no taps on the picture while the question stands');
  await shot(page, 'question');
  waits = await keyWaits(page);
  if (mouse) {
    await page.keyboard.press('KeyT');
    await page.keyboard.press('KeyT');
  } else {
    await tapButton(page, `#pad${player} [data-action="no"]`);
  }
  await waitForKeyWait(page, waits);
  const answered = differences(await readScreen(page), untouched);
  assert.equal(answered.count, 0, `"Nee" changed the picture: ${answered.first.join(' ')}`);
  assert.equal((await momentOf(page)).kind, 'choice');
  if (mouse) await page.keyboard.press('Escape');
  else await tapButton(page, `#pad${player} [data-action="stop"]`);
  await waitFor(asked, 20000, () => 'no stop question the second time');
  if (mouse) await page.keyboard.press('Space');
  else await tapButton(page, `#pad${player} [data-action="yes"]`);
  await page.waitForFunction(() => window.vexaState.phase === 'over', null, { timeout: 20000 });
  assert.equal(await page.evaluate(() => window.vexaState.exitStatus), 0);

  // The notice says so and takes the buttons' place; the question stays on
  // the picture as the game left it; a tap on the notice starts anew.
  const m = await measure(page);
  assert.ok(m.buttons.every((b) => !b.shown), 'the buttons make way for the notice');
  assert.match(await page.evaluate(() => document.getElementById('notice').innerText), /^Het spel is gestopt\.\s*Nieuw spel$/);
  assert.notEqual(readRow(await readScreen(page), 28), instruction, 'the picture as the game left it');
  await shot(page, 'over');
  await Promise.all([page.waitForNavigation(), tapButton(page, '#notice button')]);
  await page.waitForFunction(() => window.vexaState && window.vexaState.phase === 'start', null, { timeout: 20000 });
  await page.close();
});

test(`${kind} ${width} x ${height}: against the computer: level and who begins chosen by tap; nothing to press in the computer's turn, the person's own buttons in his; who plays whom stands clear of the buttons`, touchOnly, async () => {
  const page = await openGame(chromium.browser, chromium.server, { touch: true, viewport });
  // Each tap shows the start screen again with the new setting.
  for (const [action, label] of [['level', 'Niveau makkelijk'], ['level', 'Niveau normaal'], ['beginner', 'Wie begint de computer']]) {
    const presents = await page.evaluate(() => window.vexaState.presents);
    await page.tap(`#pad2 [data-action="${action}"]`);
    await page.waitForFunction((n) => window.vexaState.phase === 'start' && window.vexaState.presents > n, presents, { timeout: 20000 });
    assert.ok((await momentOf(page)).buttons.includes(`pad2 ${action}: ${label}`), `${action}: ${(await momentOf(page)).buttons}`);
  }
  assert.match(readRow(await readScreen(page), 18), /N {2}niveau: normaal +B {2}begint: computer/);
  assert.ok((await momentOf(page)).buttons.includes('pad1 computer: Tegen de computer de computer begint'));
  await page.tap('#pad1 [data-action="computer"]');
  await page.waitForFunction(() => window.vexaState.phase === 'running', null, { timeout: 20000 });
  const players = 'speler 1: de computer (normaal), speler 2: jij';
  assert.equal(await page.evaluate(() => window.vexaState.players), players);
  await waitForMoment(page, 'rules');
  await tapButton(page, '#pad1 [data-action="skip"]');
  // The computer's choice: no button at all; then the person's, on his side.
  await waitForMoment(page, 'choice');
  assert.deepEqual((await momentOf(page)).buttons, [], "nothing to press in the computer's turn");
  await page.waitForFunction(() => window.vexaState.moment?.kind === 'choice' && window.vexaState.moment.buttons.length > 0,
    null, { timeout: 30000 });
  const mine = (await momentOf(page)).buttons;
  assert.ok(mine.length >= 2 && mine.every((b) => b.startsWith('pad2 ')), `the person's buttons: ${mine}`);

  await page.waitForFunction(() => !document.getElementById('players').hidden);
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(done)));
  const m = await measure(page);
  assertFits(m, 'against the computer');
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
  await page.close();
});

test(`${kind} ${width} x ${height}: the last move by a tap: the page names the winner with the totals the picture shows, and the picture stays`, async () => {
  const page = await openGame(chromium.browser, chromium.server, { touch: !mouse, viewport });
  // A game one move from its end, carried on from the start screen.
  await page.evaluate((save) => window.localStorage.setItem('vexa.save', save), reference.nearEndSave);
  await page.reload();
  await page.waitForFunction(() => window.vexaState?.phase === 'start' && window.vexaState.moment?.kind === 'start', null, { timeout: 20000 });
  if (mouse) await page.keyboard.press('Digit3');
  else await tapButton(page, '#pad1 [data-action="carry-on"]');
  await waitForMoment(page, 'choice');
  await page.waitForFunction(() => window.vexaState.waitingForKey, null, { timeout: 20000 });
  const carried = await readScreen(page);
  const panel = [22, 23, 24, 25, 26, 27].map((r) => readRow(carried, r)).join('\n');
  assert.match(panel, /Zet\s*:\s*1\b/, 'the last move');
  const mover = await page.evaluate(() => window.vexaState.moment.targets[0][4][0]);
  await tapTarget(page, mover);
  await waitForMoment(page, 'last');
  await page.waitForFunction(() => !document.getElementById('notice').hidden, null, { timeout: 30000 });
  const screen = await readScreen(page);
  const total = (row) => Number(/Tot\. \d : *(-?\d+)/.exec(readRow(screen, row))[1]);
  const [one, two] = [total(25), total(27)];
  const words = one === two ? `Gelijkspel: ${one} tegen ${two}.`
    : `Speler ${one > two ? 1 : 2} wint met ${Math.max(one, two)} tegen ${Math.min(one, two)}.`;
  const notice = () => page.evaluate(() => document.getElementById('notice').innerText);
  assert.match(await notice(), new RegExp(`^${words.replace(/\./g, '\\.')}\\s*Nieuw spel$`));
  await shot(page, 'end');
  if (kind !== 'tablet') {
    // A key ends the game: the words and the totals stay.
    await page.keyboard.press('KeyX');
    await page.waitForFunction(() => window.vexaState.phase === 'over', null, { timeout: 20000 });
    assert.match(await notice(), new RegExp(`^${words.replace(/\./g, '\\.')}\\s*Nieuw spel$`));
    assert.equal(differences(await readScreen(page), screen).count, 0, 'the totals stay on the picture');
  }
  // "Nieuw spel" starts anew; before the end it ends the game with a key first.
  await Promise.all([page.waitForNavigation(), tapButton(page, '#notice button')]);
  await page.waitForFunction(() => window.vexaState?.phase === 'start', null, { timeout: 20000 });
  assert.equal(await page.evaluate(() => window.localStorage.getItem('vexa.save')), null, 'the finished game is not offered again');
  await page.close();
});
