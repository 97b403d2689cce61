// SPDX-License-Identifier: GPL-2.0-or-later
// The browser tests' view of the game: one Chromium per test file, the
// headless backend's pictures, text rows and cells read back from the
// canvas, and whole turns played with whatever presses the keys (keyboard
// or taps), checked cell by cell.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before } from 'node:test';

import { launchChromium, readScreen, waitFor } from './browser_helpers.mjs';
import { loadMadeScripts } from './made_scripts.mjs';

// Chromium and the built files' server for the tests of one file: filled
// in before the first test, closed after the last.
export function chromiumForTests() {
  const shared = {};
  before(async () => {
    Object.assign(shared, await launchChromium(process.env.VEXA_WEB_DIST));
  });
  after(async () => {
    await shared.browser?.close();
    shared.server?.close();
  });
  return shared;
}

// The screen's size and text grid, the program's own.
loadMadeScripts();
export const { width: kWidth, height: kHeight, rows: kRows, columns: kColumns } = globalThis.VEXA_SCREEN;

const decode = (text) => new Uint8Array(Buffer.from(text, 'base64'));
const raw = JSON.parse(readFileSync(process.env.VEXA_WEB_REFERENCE, 'utf8'));
// What the headless backend drew: both blink states of rules page 1, the
// fresh board, the font and the squares' geometry.
export const reference = {
  ...raw,
  page1: raw.page1.map(decode),
  board: decode(raw.board),
  glyphs: decode(raw.glyphs),
};

// Pixels that differ, with the first few for the message.
export function differences(screen, expected, keep = () => true) {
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
export function readRow(screen, row) {
  let text = '';
  const [w, h] = [kWidth / kColumns, kHeight / kRows];
  for (let column = 0; column < kColumns; column++) {
    const bits = [];
    for (let y = 0; y < h; y++) {
      let byte = 0;
      for (let x = 0; x < w; x++) {
        if (screen[(h * (row - 1) + y) * kWidth + w * column + x] !== 0) byte |= 0x80 >> x;
      }
      bits.push(byte);
    }
    let found = '?';
    for (let ch = 32; ch < 127; ch++) {
      if (bits.every((b, y) => reference.glyphs[ch * h + y] === b)) {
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
export function boardDifferences(screen, firstFixedRow = 28) {
  return differences(screen, reference.board, (i, shown, want) => {
    const row = Math.floor((i / kWidth / kHeight) * kRows) + 1;
    if (row > 19 && row < firstFixedRow) return false;
    return !(want === 0 && shown === 14);
  });
}

export function cellColour(screen, square, row, column) {
  const g = reference.squares[square - 1];
  const x = Math.floor(g.originX + (column - 1) * reference.cellWidth + reference.cellWidth / 2);
  const y = Math.floor(g.originY + (row - 1) * reference.cellHeight + reference.cellHeight / 2);
  return screen[y * kWidth + x];
}

export function waitForKeyWait(page, after) {
  return page.waitForFunction((n) => window.vexaState.keyWaits > n, after, { timeout: 30000 });
}

export const keyWaits = (page) => page.evaluate(() => window.vexaState.keyWaits);

// Once the intro sounds, ESC skips it; resolves when the board waits for a key.
export async function skipIntroToBoard(page) {
  await page.waitForFunction(() => window.vexaTones.length > 0, null, { timeout: 20000 });
  const waits = await keyWaits(page);
  await page.keyboard.press('Escape');
  await waitForKeyWait(page, waits);
}

// Waits until the canvas shows rules page 1 as the headless backend drew it.
export async function waitForPage1(page) {
  let last = { count: -1 };
  await waitFor(async () => {
    const screen = await readScreen(page);
    last = reference.page1.map((p) => differences(screen, p)).sort((a, b) => a.count - b.count)[0];
    return last.count === 0;
  }, 20000, () => `page 1 never matched: ${last.count} pixels differ, ${last.first.join(' ')}`);
}

// Rules page 1 stays at least `stayMs` and shows the prompt in both its
// colours. Had the press that started the game reached it, it would turn
// the page at the first poll, half a second into the blinking.
export async function assertPage1Stays(page, stayMs) {
  const stayAtLeast = Date.now() + stayMs;
  const seen = new Set();
  await waitFor(async () => {
    const screen = await readScreen(page);
    const match = reference.page1.findIndex((p) => differences(screen, p).count === 0);
    assert.ok(match >= 0, 'page 1 left the screen without a key');
    seen.add(match);
    return seen.size === 2 && Date.now() >= stayAtLeast;
  }, 20000, () => `the prompt never blinked: ${seen.size} of its colours seen`);
}

// Plays turns from the freshly drawn board until each player has moved
// three times (or a full line ends the model): each player swaps once when
// the dice differ, and every turn is confirmed with the mover's own key.
// `press(action, player)` gives the key, action 'swap' or 'confirm'; each
// must end in a new wait for a key. After each move every cell is checked.
export async function playTurns(page, press) {
  const cells = new Map();  // "square,row,column" -> occupied
  const occupied = (s, r, c) => cells.get(`${s},${r},${c}`) === true;
  let player = 1;
  const toggled = { 1: false, 2: false };
  const moves = { 1: 0, 2: 0 };
  let waits;
  let screen;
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
      toggled[player] = true;
      waits = await keyWaits(page);
      await press('swap', player);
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
    await press('confirm', player);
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
  assert.ok(moves[1] >= 1 && moves[2] >= 1 && toggled[1] && toggled[2],
    `both players moved and swapped: ${JSON.stringify({ moves, toggled })}`);
}

// Both canvases show the same picture, once the last changes have crossed.
export async function assertSamePictures(host, guest, when) {
  let differing = -1;
  await waitFor(async () => {
    const [a, b] = [await readScreen(host), await readScreen(guest)];
    differing = 0;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) differing++;
    return differing === 0;
  }, 10000, () => `${when}: ${differing} pixels differ between the two screens`);
}
