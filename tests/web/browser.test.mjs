// SPDX-License-Identifier: GPL-2.0-or-later
// The browser build played in headless Chromium: where the picture sits,
// the rules page against the headless backend's picture, the intro tune as
// the page plays it, keys into the game, moves on the board, the end of the
// game, and a page whose program cannot load.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { gameUrl, launchChromium, openGame, readAudio, readScreen, tonesIn, waitFor } from './browser_helpers.mjs';
import { serveStatic } from './static_server.mjs';

const dist = process.env.VEXA_WEB_DIST;
const reference = JSON.parse(readFileSync(process.env.VEXA_WEB_REFERENCE, 'utf8'));
const kWidth = 640;
const kHeight = 480;

const decode = (text) => new Uint8Array(Buffer.from(text, 'base64'));
const page1 = reference.page1.map(decode);
const freshBoard = decode(reference.board);
const glyphs = decode(reference.glyphs);

let browser;
let server;

before(async () => {
  ({ browser, server } = await launchChromium(dist));
});

after(async () => {
  await browser?.close();
  server?.close();
});

// Pixels that differ, with the first few for the message.
function differences(screen, expected, keep = () => true) {
  let count = 0;
  const first = [];
  for (let i = 0; i < kWidth * kHeight; i++) {
    if (screen[i] === expected[i] || !keep(i, screen[i], expected[i])) continue;
    if (first.length < 5) first.push(`(${i % kWidth},${Math.floor(i / kWidth)}) ${screen[i]}!=${expected[i]}`);
    count++;
  }
  return { count, first };
}

// A text row as the console font shows it: each 8 x 16 cell matched to the glyph
// whose set pixels are the cell's non-black ones.
function readRow(screen, row) {
  let text = '';
  for (let column = 0; column < 80; column++) {
    const bits = [];
    for (let y = 0; y < 16; y++) {
      let byte = 0;
      for (let x = 0; x < 8; x++) {
        if (screen[(16 * (row - 1) + y) * kWidth + 8 * column + x] !== 0) byte |= 0x80 >> x;
      }
      bits.push(byte);
    }
    let found = '?';
    for (let ch = 32; ch < 127; ch++) {
      if (bits.every((b, y) => glyphs[ch * 16 + y] === b)) {
        found = String.fromCharCode(ch);
        break;
      }
    }
    text += found;
  }
  return text;
}

// The board (text rows 1-19) and the rows from `firstFixedRow` down are as
// the headless backend drew them; only the yellow choice mark may stand
// where the reference is black. The status panel and dice line change.
function boardDifferences(screen, firstFixedRow = 28) {
  return differences(screen, freshBoard, (i, shown, want) => {
    const row = Math.floor(i / kWidth / 16) + 1;
    if (row > 19 && row < firstFixedRow) return false;
    return !(want === 0 && shown === 14);
  });
}

function cellColour(screen, square, row, column) {
  const g = reference.squares[square - 1];
  const x = Math.floor(g.originX + (column - 1) * reference.cellWidth + reference.cellWidth / 2);
  const y = Math.floor(g.originY + (row - 1) * reference.cellHeight + reference.cellHeight / 2);
  return screen[y * kWidth + x];
}

function waitForKeyWait(page, after) {
  return page.waitForFunction((n) => window.vexaState.keyWaits > n, after, { timeout: 30000 });
}

const keyWaits = (page) => page.evaluate(() => window.vexaState.keyWaits);

// Equal temperament in whole hertz: octave n's A is 440 * 2^(n - 2).
function pitch(octave, name) {
  const fromA = { C: -9, D: -7, E: -5, F: -4, G: -2, A: 0, B: 2 }[name];
  return Math.round(440 * 2 ** (octave - 2 + fromA / 12));
}

test('the start screen asks in Dutch for a key or a click; the picture sits centred at a whole scale with crisp pixels', async () => {
  const page = await openGame(browser, server, { viewport: { width: 1300, height: 1000 } });
  const start = await readScreen(page);
  for (const [row, text] of [[12, 'VEXA'], [17, 'druk op een toets of klik'], [18, 'om te beginnen']]) {
    assert.match(readRow(start, row), new RegExp(` ${text} `), `start screen row ${row}`);
  }
  const placed = () => page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return {
      box: [box.left, box.top, box.width, box.height],
      pixels: [canvas.width, canvas.height],
      rendering: getComputedStyle(canvas).imageRendering,
    };
  });
  assert.equal(await page.evaluate(() => document.compatMode), 'CSS1Compat', 'the page lays out in standards mode');
  assert.deepEqual(await placed(), { box: [10, 20, 1280, 960], pixels: [640, 480], rendering: 'pixelated' });
  await page.setViewportSize({ width: 700, height: 500 });
  await waitFor(async () => (await placed()).box[2] === 640, 20000, () => 'the picture kept its size after a resize');
  assert.deepEqual((await placed()).box, [30, 10, 640, 480]);
  await page.close();
});

test('rules page 1 equals the headless picture, the start key stays out, the tunes sound as scheduled', async () => {
  const page = await openGame(browser, server, { recordAudio: true });
  await page.keyboard.press('KeyX');
  let last = { count: -1 };
  await waitFor(async () => {
    const screen = await readScreen(page);
    last = page1.map((p) => differences(screen, p)).sort((a, b) => a.count - b.count)[0];
    return last.count === 0;
  }, 20000, () => `page 1 never matched: ${last.count} pixels differ, ${last.first.join(' ')}`);

  // Had the start key reached the game it would turn the page at the first
  // poll, half a second into the blinking; it must stay through several,
  // showing the prompt in both its colours.
  const stayAtLeast = Date.now() + 1800;
  const seen = new Set();
  await waitFor(async () => {
    const screen = await readScreen(page);
    const match = page1.findIndex((p) => differences(screen, p).count === 0);
    assert.ok(match >= 0, 'page 1 left the screen without a key');
    seen.add(match);
    return seen.size === 2 && Date.now() >= stayAtLeast;
  }, 20000, () => `the prompt never blinked: ${seen.size} of its colours seen`);

  // The tune as the console scheduled it.
  const tones = await page.evaluate(() => window.vexaTones);
  const notes = tones.filter((t) => t.frequency > 0);
  const tune = 'CDEFGFEDC'.split('').map((n) => pitch(3, n)).concat('BAGFGAB'.split('').map((n) => pitch(2, n)), [pitch(3, 'C')]);
  assert.deepEqual(notes.slice(0, 17).map((t) => t.frequency), tune);
  assert.equal(notes[17].frequency, pitch(4, 'D'), 'the page cue follows the tune');
  // Length 21 at tempo 120: 84.1 ms sounding, a new note every 94.4 ms.
  for (let i = 0; i < 17; i++) {
    assert.ok(Math.abs(notes[i].length - 0.0841) < 0.0001, `note ${i + 1} sounds ${notes[i].length} s`);
    if (i > 0) {
      const step = notes[i].start - notes[i - 1].start;
      assert.ok(Math.abs(step - 0.0944) < 0.0001, `note ${i + 1} starts ${step} s after the one before`);
    }
  }

  // The tune as WebAudio played it: the same pitches, lengths and steps in
  // the recorded output.
  let heard = [];
  await waitFor(async () => {
    heard = tonesIn(await readAudio(page));
    return heard.length >= 18;
  }, 30000, () => `${heard.length} tones heard: ${JSON.stringify(heard.map((t) => Math.round(t.frequency)))}`);
  const described = (t) => `${t.frequency.toFixed(1)} Hz for ${(1000 * t.length).toFixed(1)} ms`;
  for (let i = 0; i < 18; i++) {
    const want = i < 17 ? tune[i] : pitch(4, 'D');
    assert.ok(Math.abs(heard[i].frequency - want) < 1, `tone ${i + 1} heard at ${described(heard[i])}, not ${want} Hz`);
    if (i >= 17) continue;
    assert.ok(Math.abs(heard[i].length - 0.0841) < 0.0015, `tone ${i + 1} heard at ${described(heard[i])}`);
    if (i > 0) {
      const step = heard[i].start - heard[i - 1].start;
      assert.ok(Math.abs(step - 0.0944) < 0.0015, `tone ${i + 1} heard ${step} s after the one before`);
    }
  }

  // On the board the sound rests while the player thinks; the cue of the
  // next roll still sounds in full, as scheduled.
  let waits = await keyWaits(page);
  await page.keyboard.press('Escape');
  await waitForKeyWait(page, waits);
  await page.waitForFunction(() => window.__audio.context.state === 'suspended', null, { timeout: 30000 });
  const heardBefore = tonesIn(await readAudio(page)).length;
  const scheduledBefore = (await page.evaluate(() => window.vexaTones)).length;
  const panel = await readScreen(page);
  const mover = /Speler\s*:\s*(\d)/.exec([22, 23, 24, 25, 26, 27].map((r) => readRow(panel, r)).join('\n'));
  assert.ok(mover, 'the panel names the mover');
  waits = await keyWaits(page);
  await page.keyboard.press(mover[1] === '1' ? 'Enter' : 'Tab');
  await waitForKeyWait(page, waits);
  const cue = (await page.evaluate(() => window.vexaTones)).slice(scheduledBefore).filter((t) => t.frequency > 0);
  assert.ok(cue.length > 0, 'the next roll has a cue');
  await waitFor(async () => {
    heard = tonesIn(await readAudio(page)).slice(heardBefore);
    return heard.length >= cue.length;
  }, 30000, () => `${heard.length} of the cue's ${cue.length} tones heard after the rest`);
  cue.forEach((want, i) => {
    assert.ok(Math.abs(heard[i].frequency - want.frequency) < 1 && Math.abs(heard[i].length - want.length) < 0.0015,
      `cue tone ${i + 1} heard at ${described(heard[i])}, scheduled ${want.frequency} Hz for ${1000 * want.length} ms`);
  });
  await page.close();
});

test('a click starts, ESC leads to the board, and turns fill the cells the dice line names', async () => {
  const page = await openGame(browser, server, { start: 'click' });
  await page.waitForFunction(() => window.vexaTones.length > 0, null, { timeout: 20000 });
  let waits = await keyWaits(page);
  await page.keyboard.press('Escape');
  await waitForKeyWait(page, waits);

  let screen = await readScreen(page);
  const board = boardDifferences(screen);
  assert.equal(board.count, 0, `the board differs from the headless one: ${board.first.join(' ')}`);

  const cells = new Map();  // "square,row,column" -> occupied
  const occupied = (s, r, c) => cells.get(`${s},${r},${c}`) === true;
  let player = 1;
  let toggled = { 1: false, 2: false };
  const moves = { 1: 0, 2: 0 };
  for (let turn = 1; turn <= 12 && (moves[1] < 3 || moves[2] < 3); turn++) {
    screen = await readScreen(page);
    const panel = [22, 23, 24, 25, 26, 27].map((r) => readRow(screen, r)).join('\n');
    const shownPlayer = /Speler\s*:\s*(\d)/.exec(panel);
    assert.ok(shownPlayer, `no player on the panel:\n${panel}`);
    assert.equal(Number(shownPlayer[1]), player, `turn ${turn}: the panel names the mover`);
    let dice = /Teerlingen\s*:\s*(\d)\s*-\s*(\d)/.exec(readRow(screen, 26));
    assert.ok(dice, `no dice line: ${readRow(screen, 26)}`);
    let [square, line] = [Number(dice[1]), Number(dice[2])];

    if (square !== line && !toggled[player]) {
      // Any key other than the mover's own swaps square and line: an
      // extended key for player 1, a character for player 2.
      toggled[player] = true;
      waits = await keyWaits(page);
      await page.keyboard.press(player === 1 ? 'ArrowLeft' : 'KeyX');
      await waitForKeyWait(page, waits);
      screen = await readScreen(page);
      dice = /Teerlingen\s*:\s*(\d)\s*-\s*(\d)/.exec(readRow(screen, 26));
      assert.deepEqual([Number(dice[1]), Number(dice[2])], [line, square], `turn ${turn}: the toggle swaps`);
      [square, line] = [line, square];
    }

    // Where the piece lands: player 1 walks column `line` from the bottom
    // up, player 2 row `line` from the left; occupied cells are passed.
    const walk = [1, 2, 3, 4, 5, 6].map((k) => (player === 1 ? [7 - k, line] : [line, k]));
    const [row, column] = walk.find(([r, c]) => !occupied(square, r, c));
    cells.set(`${square},${row},${column}`, true);
    const full = [1, 2, 3, 4, 5, 6].every((k) => occupied(square, row, k)) ||
      [1, 2, 3, 4, 5, 6].every((k) => occupied(square, k, column)) ||
      [1, 2, 3, 4, 5, 6].every((s) => occupied(s, row, column));

    waits = await keyWaits(page);
    if (player === 2) {
      await page.evaluate(() => {
        window.__focusBefore = document.activeElement;
      });
    }
    await page.keyboard.press(player === 1 ? 'Enter' : 'Tab');
    if (player === 2) {
      const focus = await page.evaluate(() => ({
        same: document.activeElement === window.__focusBefore,
        prevented: window.__lastKeyDown.key === 'Tab' && window.__lastKeyDown.prevented,
        scrolled: window.scrollX !== 0 || window.scrollY !== 0,
      }));
      assert.deepEqual(focus, { same: true, prevented: true, scrolled: false }, 'Tab stays in the game');
    }
    await waitForKeyWait(page, waits);
    if (full) break;  // a blocked line repaints more than this model knows

    screen = await readScreen(page);
    for (let s = 1; s <= 6; s++) {
      for (let r = 1; r <= 6; r++) {
        for (let c = 1; c <= 6; c++) {
          const want = occupied(s, r, c) ? 2 : 0;
          assert.equal(cellColour(screen, s, r, c), want, `turn ${turn}: cell ${s},${r},${c} after ${square}-${line}`);
        }
      }
    }
    moves[player]++;
    if (square !== line) player = 3 - player;  // a double gives another turn
  }
  assert.ok(moves[1] >= 1 && moves[2] >= 1, `both players moved: ${JSON.stringify(moves)}`);
  await page.close();
});

test('stopping ends the game: the notice offers a new game and the last screen stays', async () => {
  const page = await openGame(browser, server);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.vexaTones.length > 0, null, { timeout: 20000 });
  let waits = await keyWaits(page);
  await page.keyboard.press('Escape');
  await waitForKeyWait(page, waits);
  const instruction = readRow(await readScreen(page), 28);
  await page.keyboard.press('Escape');
  // The stop question blinks where the instruction line stood.
  await waitFor(async () => readRow(await readScreen(page), 28) !== instruction, 20000, () => 'no stop question');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => window.vexaState.phase === 'over', null, { timeout: 20000 });

  const notice = await page.evaluate(() => ({
    text: document.getElementById('notice').innerText,
    visible: !document.getElementById('notice').hidden,
    status: window.vexaState.exitStatus,
  }));
  assert.ok(notice.visible);
  assert.match(notice.text, /Het spel is afgelopen/);
  assert.match(notice.text, /Nieuw spel/);
  assert.equal(notice.status, 0);
  // Row 28 now holds the stop question.
  const board = boardDifferences(await readScreen(page), 29);
  assert.equal(board.count, 0, `the last screen is gone: ${board.first.join(' ')}`);

  // The new-game button has the focus and takes Enter like any button.
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Nieuw spel');
  await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
  await page.waitForFunction(() => window.vexaState && window.vexaState.phase === 'start', null, { timeout: 20000 });
  await page.close();
});

test('a page whose program cannot load says so instead of staying on the loading notice', async () => {
  const broken = mkdtempSync(join(tmpdir(), 'vexa-web-'));
  for (const name of ['index.html', 'vexa.js']) copyFileSync(join(dist, name), join(broken, name));
  const brokenServer = await serveStatic(broken);
  try {
    const page = await browser.newPage();
    const logged = [];
    page.on('console', (message) => {
      if (message.type() === 'error') logged.push(message.text());
    });
    await page.goto(gameUrl(brokenServer));
    await page.waitForFunction(() => window.vexaState.phase === 'over', null, { timeout: 20000 });
    // The player reads Dutch only; the runtime's own words go to the console.
    const notice = await page.evaluate(() => document.getElementById('notice').innerText);
    assert.match(notice, /^Er ging iets mis: VEXA is gestopt\.\s*Nieuw spel$/);
    assert.ok(logged.some((text) => /^VEXA: \S/.test(text)), `no detail on the console: ${logged.join(' | ')}`);
    await page.close();
  } finally {
    brokenServer.close();
    rmSync(broken, { recursive: true, force: true });
  }
});
