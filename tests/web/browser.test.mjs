// SPDX-License-Identifier: GPL-2.0-or-later
// The browser build played in headless Chromium: where the picture sits,
// the rules page against the headless backend's picture, the intro tune as
// the page plays it, keys into the game, moves on the board, the end of the
// game, and a page whose program cannot load.
import { test } from './shard.mjs';
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { gameUrl, openGame, readAudio, readScreen, tonesIn, waitFor } from './browser_helpers.mjs';
import {
  assertPage1Stays, boardDifferences, chromiumForTests, differences, kHeight, keyWaits, kRows, kWidth, playTurns, readRow, reference,
  skipIntroToBoard, waitForKeyWait, waitForPage1,
} from './game_screen.mjs';
import { readPng } from './png.mjs';
import { serveStatic } from './static_server.mjs';

const dist = process.env.VEXA_WEB_DIST;

const chromium = chromiumForTests();

// Equal temperament in whole hertz: octave n's A is 440 * 2^(n - 2).
function pitch(octave, name) {
  const fromA = { C: -9, D: -7, E: -5, F: -4, G: -2, A: 0, B: 2 }[name];
  return Math.round(440 * 2 ** (octave - 2 + fromA / 12));
}

// Where the picture canvas is, its own pixels, how it is drawn, and the
// step of the canvas that shows it between whole scales (0: none).
function placed(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const view = document.getElementById('view');
    const box = canvas.getBoundingClientRect();
    return {
      box: [box.left, box.top, box.width, box.height],
      pixels: [canvas.width, canvas.height],
      rendering: getComputedStyle(canvas).imageRendering,
      stepped: view.hidden ? 0 : view.width / 640,
    };
  });
}

test('the start screen asks in Dutch for a key or a click; the picture fills the view at 4:3, crisp at a whole scale', async () => {
  const page = await openGame(chromium.browser, chromium.server, { viewport: { width: 1300, height: 1000 } });
  const start = await readScreen(page);
  for (const [row, text] of [[10, 'VEXA'], [15, '1  twee spelers'], [17, '2  tegen de computer'],
    [19, '3  met iemand op afstand'], [21, 'kies met 1, 2 of 3, of tik of klik erop;'], [22, 'RETURN kiest de gele keuze']]) {
    assert.match(readRow(start, row), new RegExp(` ${text} `), `start screen row ${row}`);
  }
  assert.equal(await page.evaluate(() => document.compatMode), 'CSS1Compat', 'the page lays out in standards mode');
  // 2.03 device pixels per picture pixel: stepped to 3, then smoothly, on a whole pixel.
  assert.deepEqual(await placed(page), { box: [0, 13, 1300, 975], pixels: [640, 480], rendering: 'auto', stepped: 3 });
  await page.setViewportSize({ width: 1280, height: 960 });
  await waitFor(async () => (await placed(page)).box[2] === 1280, 20000, () => 'the picture kept its size after a resize');
  assert.deepEqual(await placed(page), { box: [0, 0, 1280, 960], pixels: [640, 480], rendering: 'pixelated', stepped: 0 });
  await page.close();
});

test('the picture is sharp: at whole scales each picture pixel one block, at 1.6 each one\'s centre in its own colour and a grid line one solid colour', async () => {
  const views = [
    // viewport, address, device pixels per picture pixel
    [{ width: 1366, height: 768 }, '', 1.6],
    [{ width: 1366, height: 768 }, '?integer=1', 1],
    [{ width: 1280, height: 960 }, '', 2],
  ];
  for (const [viewport, query, scale] of views) {
    const label = `${viewport.width} x ${viewport.height}${query}`;
    const page = await openGame(chromium.browser, chromium.server, { viewport, query });
    await page.keyboard.press('KeyX');
    await skipIntroToBoard(page);
    const { box } = await placed(page);
    assert.ok(Math.abs(box[2] / 640 - scale) < 1e-9, `${label}: ${box[2] / 640} per picture pixel`);
    if (scale !== 1) assert.ok(box[2] === viewport.width || box[3] === viewport.height, `${label}: fills the view`);
    const palette = await page.evaluate(() => VEXA_PALETTE.map((css) => parseInt(css.slice(1), 16)));
    const colours = await readScreen(page);
    // The full-screen and colour-blind buttons are the page's, over the picture's corners when there is no margin.
    await page.evaluate(() => { for (const id of ['full', 'colours']) document.getElementById(id).style.visibility = 'hidden'; });
    const shot = readPng(await page.screenshot());
    const whole = Number.isInteger(scale);
    for (let py = 0; py < 480; py++) {
      for (let px = 0; px < 640; px++) {
        const want = palette[colours[py * 640 + px]];
        const x0 = box[0] + Math.floor((px + 0.5) * scale);
        const y0 = box[1] + Math.floor((py + 0.5) * scale);
        const block = whole ? [...Array(scale * scale).keys()].map((i) => [box[0] + px * scale + (i % scale), box[1] + py * scale + Math.floor(i / scale)]) : [[x0, y0]];
        for (const [x, y] of block) {
          const got = shot.at(x, y);
          if (got !== want) assert.fail(`${label}: picture pixel (${px}, ${py}) shows ${got.toString(16)} at (${x}, ${y}), not ${want.toString(16)}`);
        }
      }
    }
    // A grid line: the board's first vertical run of 12 picture pixels of one
    // colour between others; the screen column through its centres is that
    // colour all along.
    let line = null;
    for (let px = 1; px < 639 && !line; px++) {
      for (let py = 0; py + 12 < 480 && !line; py++) {
        const c = colours[py * 640 + px];
        if (c === 0) continue;
        let run = 0;
        while (py + run < 480 && colours[(py + run) * 640 + px] === c && colours[(py + run) * 640 + px - 1] !== c &&
          colours[(py + run) * 640 + px + 1] !== c) run++;
        if (run >= 12) line = { px, py, run, c };
      }
    }
    assert.ok(line, `${label}: no grid line on the board`);
    const x = box[0] + Math.floor((line.px + 0.5) * scale);
    const seen = new Set();
    for (let y = Math.ceil(box[1] + (line.py + 1) * scale); y < box[1] + (line.py + line.run - 1) * scale; y++) seen.add(shot.at(x, y));
    assert.deepEqual([...seen], [palette[line.c]], `${label}: the grid line at picture column ${line.px}`);
    // Between whole scales the edges are smooth: colours between the palette's.
    if (!whole) {
      let between = 0;
      for (let sx = box[0]; sx < box[0] + box[2]; sx++) between += palette.includes(shot.at(sx, box[1] + 100)) ? 0 : 1;
      assert.ok(between > 0, `${label}: no smooth step`);
    }
    await page.close();
  }
});

test('the browser keeps its own keys (F11, F12, F5, Alt+Left), a button makes the page full screen, a mouse click turns a rules page', async () => {
  const page = await openGame(chromium.browser, chromium.server);
  // The full-screen button starts no game.
  await page.click('#full');
  await waitFor(() => page.evaluate(() => document.fullscreenElement !== null), 10000, () => 'the page never went full screen');
  assert.equal(await page.evaluate(() => document.getElementById('full').textContent), 'Venster');
  assert.equal(await page.evaluate(() => window.vexaState.phase), 'start', 'the button started the game');
  await page.click('#full');
  await waitFor(() => page.evaluate(() => document.fullscreenElement === null), 10000, () => 'the page stayed full screen');

  await page.keyboard.press('KeyX');
  await waitForPage1(page);
  // Each goes to the browser, unstopped, and the game does not see it: page 1 stays.
  const before = await keyWaits(page);
  for (const key of ['F11', 'F12', 'F5', 'Alt+ArrowLeft', 'Alt+ArrowRight']) {
    // Dispatched to the page alone: a real F5 or Alt+Left would leave it.
    const prevented = await page.evaluate((k) => {
      const [mod, code] = k.includes('+') ? k.split('+') : [null, k];
      const ev = new KeyboardEvent('keydown', { code, key: code, altKey: mod === 'Alt', bubbles: true, cancelable: true });
      return !window.dispatchEvent(ev);
    }, key);
    assert.equal(prevented, false, `${key} stopped`);
  }
  await assertPage1Stays(page, 1200);
  assert.equal(await keyWaits(page), before, 'a browser key reached the game');
  // A real F11 press, too.
  await page.keyboard.press('F11');
  assert.deepEqual(await page.evaluate(() => window.__lastKeyDown), { key: 'F11', prevented: false });
  await assertPage1Stays(page, 600);

  // A click on the picture turns the page, as a tap does.
  await page.mouse.click(650, 500);
  await waitFor(async () => {
    const screen = await readScreen(page);
    return reference.page1.every((p) => differences(screen, p).count > 1000);
  }, 20000, () => 'the click did not turn page 1');
  await page.close();
});

test('rules page 1 equals the headless picture, the start key stays out, the tunes sound as scheduled', async () => {
  const page = await openGame(chromium.browser, chromium.server, { recordAudio: true });
  await page.keyboard.press('KeyX');
  await waitForPage1(page);

  // The start key stays out: page 1 stays through several polls.
  await assertPage1Stays(page, 1800);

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
  const page = await openGame(chromium.browser, chromium.server, { start: 'click' });
  await skipIntroToBoard(page);

  const screen = await readScreen(page);
  const board = boardDifferences(screen);
  assert.equal(board.count, 0, `the board differs from the headless one: ${board.first.join(' ')}`);

  // Any key other than the mover's own swaps square and line: an extended
  // key for player 1, a character for player 2, and first the mover's
  // confirm key with a modifier, Alt+Esc and the two with Ctrl+Alt, which a
  // PC gives as other keys (Alt goes over Ctrl): four swaps back and forth,
  // no move, no stop question. Tab stays in the game.
  const dice = async () => /Teerlingen\s*:\s*(\d)\s*-\s*(\d)/.exec(readRow(await readScreen(page), 26)).slice(1);
  await playTurns(page, async (action, player) => {
    if (action === 'swap') {
      const before = await dice();
      const modified = player === 1 ? ['Control+Enter', 'Alt+Escape', 'Control+Alt+Enter', 'Control+Alt+Escape']
        : ['Shift+Tab', 'Alt+Escape', 'Control+Alt+Tab', 'Control+Alt+Escape'];
      for (const key of modified) {
        const waits = await keyWaits(page);
        const shown = await dice();
        await page.keyboard.press(key);
        await waitForKeyWait(page, waits);
        assert.deepEqual(await dice(), [shown[1], shown[0]], `${key} swaps for player ${player}`);
      }
      assert.deepEqual(await dice(), before);
      return page.keyboard.press(player === 1 ? 'ArrowLeft' : 'KeyX');
    }
    if (player === 1) return page.keyboard.press('Enter');
    await page.evaluate(() => {
      window.__focusBefore = document.activeElement;
    });
    await page.keyboard.press('Tab');
    const focus = await page.evaluate(() => ({
      same: document.activeElement === window.__focusBefore,
      prevented: window.__lastKeyDown.key === 'Tab' && window.__lastKeyDown.prevented,
      scrolled: window.scrollX !== 0 || window.scrollY !== 0,
    }));
    assert.deepEqual(focus, { same: true, prevented: true, scrolled: false }, 'Tab stays in the game');
  });
  await page.close();
});

test('keys with Shift, Ctrl and Alt give in the page the codes the desktop gives for them', async () => {
  // The list the desktop's keymap test reads, as key events in the page.
  const page = await openGame(chromium.browser, chromium.server);
  const cases = reference.keyCases;
  assert.ok(cases.length > 0);
  const given = await page.evaluate((list) => list.map(({ code, key, shiftKey, ctrlKey, altKey }) =>
    vexaTranslateKey(new KeyboardEvent('keydown', { code, key, shiftKey, ctrlKey, altKey })).bytes), cases);
  cases.forEach(({ code, key, shiftKey, ctrlKey, altKey, bytes }, i) => assert.deepEqual(given[i], bytes,
    `${code} / ${JSON.stringify(key)} shift ${shiftKey} ctrl ${ctrlKey} alt ${altKey}`));
  // AltGr is Alt where the layout types nothing, and types where it does.
  const altGraph = await page.evaluate(() => [['Tab', 'Tab'], ['Escape', 'Escape'], ['Enter', 'Enter'], ['Digit2', '@']]
    .map(([code, key]) => vexaTranslateKey(new KeyboardEvent('keydown', { code, key, modifierAltGraph: true })).bytes));
  assert.deepEqual(altGraph, [[0, 165], [0, 1], [0, 28], [64]]);
  await page.close();
});

// The one colour of the ink on a text row inside the start screen's frame,
// -1 without ink, -2 for several.
function inkOf(screen, row) {
  const colours = new Set();
  const cell = kHeight / kRows;
  for (let y = cell * (row - 1); y < cell * row; y++) {
    for (let x = 144; x < 496; x++) if (screen[y * kWidth + x] !== 0) colours.add(screen[y * kWidth + x]);
  }
  return colours.size === 0 ? -1 : colours.size === 1 ? [...colours][0] : -2;
}

const panelOf = (screen) => {
  const panel = [22, 23, 24, 25, 26, 27].map((r) => readRow(screen, r)).join('\n');
  return { move: Number(/Zet\s*:\s*(\d+)/.exec(panel)[1]), player: Number(/Speler\s*:\s*(\d)/.exec(panel)[1]) };
};

test('the start screen offers two players or the computer by key, click and address; the computer then plays player 2 by itself', async () => {
  // Which choice is yellow (taken by any other key), with and without the address.
  for (const [query, yellowRow, greyRow] of [['', 15, 17], ['?computer=2', 17, 15]]) {
    const page = await openGame(chromium.browser, chromium.server, { query });
    const start = await readScreen(page);
    assert.equal(inkOf(start, yellowRow), 14, `${query}: row ${yellowRow} is the choice any key takes`);
    assert.equal(inkOf(start, greyRow), 7, `${query}: row ${greyRow} is the other choice`);
    await page.close();
  }
  // Each way to choose, and whom it gives the computer.
  const computer = 'speler 1: jij, speler 2: de computer (sterk)';
  for (const [query, how, players] of [
    ['', 'Digit1', ''], ['', 'Digit2', computer], ['', 'click row 17', computer], ['', 'click row 15', ''],
    ['?computer=2', 'KeyX', computer], ['?computer=2', 'Digit1', ''],
    ['?computer=1&level=normaal', 'KeyX', 'speler 1: de computer (normaal), speler 2: jij'],
    // On a phone held upright, with the touch pads under the picture.
    ['', 'tap row 17', computer], ['', 'tap row 15', ''],
    // The level (N, or a click left of the middle of row 18) and who begins
    // (B, or a click right of it), each showing the screen again; either
    // makes the computer the yellow choice.
    ['', 'keys KeyN KeyB Digit2', 'speler 1: de computer (makkelijk), speler 2: jij'],
    ['?level=makkelijk', 'keys KeyN KeyN Enter', 'speler 1: jij, speler 2: de computer (sterk)'],
    ['', 'click row 18 left, right, right, then Enter', 'speler 1: jij, speler 2: de computer (makkelijk)'],
  ]) {
    const tap = how.startsWith('tap');
    const page = await openGame(chromium.browser, chromium.server,
      { query, touch: tap, ...(tap ? { viewport: { width: 360, height: 640 } } : {}) });
    const settingsRow = async (column) => {
      const box = await page.locator('#screen').boundingBox();
      const presents = await page.evaluate(() => window.vexaState.presents);
      await page.mouse.click(box.x + (box.width * (column - 0.5)) / 80, box.y + (box.height * 17.5) / kRows);
      await page.waitForFunction((n) => window.vexaState.phase === 'start' && window.vexaState.presents > n, presents);
    };
    if (how.startsWith('keys')) {
      for (const key of how.split(' ').slice(1)) {
        const presents = await page.evaluate(() => window.vexaState.presents);
        await page.keyboard.press(key);
        if (key === 'KeyN' || key === 'KeyB') {
          await page.waitForFunction((n) => window.vexaState.phase === 'start' && window.vexaState.presents > n, presents);
        }
      }
    } else if (how.startsWith('click row 18')) {
      for (const column of [30, 50, 50]) await settingsRow(column);
      await page.keyboard.press('Enter');
    } else if (how.startsWith('click') || how.startsWith('tap')) {
      const row = Number(how.split(' ')[2]);
      const box = await page.locator('#screen').boundingBox();
      const [x, y] = [box.x + box.width / 2, box.y + (box.height * (row - 0.5)) / kRows];
      if (how.startsWith('tap')) await page.touchscreen.tap(x, y);
      else await page.mouse.click(x, y);
    } else {
      await page.keyboard.press(how);
    }
    await page.waitForFunction(() => window.vexaState.phase === 'running', null, { timeout: 20000 });
    const shown = await page.evaluate(() => ({
      label: document.getElementById('players').hidden ? '' : document.getElementById('players').textContent,
      title: document.title,
    }));
    assert.deepEqual(shown, { label: players, title: players ? `VEXA \u2014 ${players}` : 'VEXA' }, `${query} ${how}`);
    if (players) {
      // On the picture's two bottom rows, which the game leaves black, in text rows.
      const rows = await page.evaluate(() => {
        const picture = document.getElementById('screen').getBoundingClientRect();
        const line = document.getElementById('players').getBoundingClientRect();
        return [line.top, line.bottom].map((y) => ((y - picture.top) / picture.height) * VEXA_SCREEN.rows);
      });
      assert.ok(rows[0] >= kRows - 2 && rows[1] <= kRows, `the players line stands on rows ${rows.join(' to ')}`);
    }
    await page.close();
  }

  // Against the computer: the person confirms player 1's moves, player 2's
  // turns play themselves.
  const page = await openGame(chromium.browser, chromium.server);
  await page.keyboard.press('Digit2');
  await skipIntroToBoard(page);
  let computerMoves = 0;
  for (let step = 0; step < 12 && computerMoves < 2; step++) {
    const before = panelOf(await readScreen(page));
    assert.equal(before.player, 1, 'the person waits only for his own turns');
    const waits = await keyWaits(page);
    await page.keyboard.press('Enter');
    await waitForKeyWait(page, waits);
    const after = panelOf(await readScreen(page));
    // After a double player 1 moves again; otherwise player 2 moved meanwhile.
    if (after.move < before.move - 1) computerMoves += before.move - 1 - after.move;
  }
  assert.ok(computerMoves >= 2, `the computer moved: ${computerMoves}`);
  await page.close();
});

test('values the address names but the page does not know are refused on the start screen, and the game starts as without them', async () => {
  const computerNote = (value) => `Onbekend in het adres: computer=${value} (bekend: 1, 2, both).`;
  const levelNote = (value) => `Onbekend in het adres: level=${value} (bekend: makkelijk, normaal, sterk).`;
  // The address, the row any other key takes, whom that gives the computer, the lines shown.
  for (const [query, yellowRow, players, notes] of [
    // Names every object answers, and plainly unknown ones.
    ...['constructor', '__proto__', 'toString', 'hasOwnProperty', '3', ''].map((value) =>
      [`?computer=${value}`, 15, '', [computerNote(value)]]),
    ['?computer=2&level=constructor', 17, 'speler 1: jij, speler 2: de computer (sterk)', [levelNote('constructor')]],
    ['?computer=1&level=__proto__', 17, 'speler 1: de computer (sterk), speler 2: jij', [levelNote('__proto__')]],
    ['?computer=valueOf&level=toString', 15, '', [computerNote('valueOf'), levelNote('toString')]],
    ['?computer=both&level=normaal', 17, 'speler 1 en 2: de computer (normaal)', []],
  ]) {
    const page = await openGame(chromium.browser, chromium.server, { query });
    const start = await readScreen(page);
    assert.equal(inkOf(start, yellowRow), 14, `${query}: row ${yellowRow} is the choice any key takes`);
    assert.equal(inkOf(start, 32 - yellowRow), 7, `${query}: row ${32 - yellowRow} is the other choice`);
    const shown = await page.evaluate(() => {
      const notice = document.getElementById('notice');
      return notice.hidden ? [] : [...notice.children].map((line) => line.textContent);
    });
    assert.deepEqual(shown, notes, `${query}: the notice line`);
    await page.keyboard.press('KeyX');
    await page.waitForFunction(() => window.vexaState.phase === 'running', null, { timeout: 20000 });
    const after = await page.evaluate(() => ({
      players: window.vexaState.players,
      notice: document.getElementById('notice').hidden,
    }));
    assert.deepEqual(after, { players, notice: true }, `${query}: after the start`);
    await page.close();
  }
});

test('stopping ends the game: the notice says it was stopped, offers a new game, and the last screen stays', async () => {
  const page = await openGame(chromium.browser, chromium.server);
  await page.keyboard.press('Enter');
  await skipIntroToBoard(page);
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
  assert.match(notice.text, /Het spel is gestopt\./);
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

test('a page whose program cannot load says it cannot start, and its button tries again', async () => {
  // Which of the program's files does not arrive, how, and whether the
  // runtime has words of its own for the console (a missing script runs nothing).
  for (const [missing, how, detail] of [
    ['vexa.wasm', 'not on the server', true],
    ['vexa.js', 'not on the server', false],
    ['vexa.wasm', 'the connection fails', true],
  ]) {
    const broken = mkdtempSync(join(tmpdir(), 'vexa-web-'));
    for (const name of ['index.html', 'vexa.js', 'vexa.wasm']) {
      if (name !== missing || how !== 'not on the server') copyFileSync(join(dist, name), join(broken, name));
    }
    const brokenServer = await serveStatic(broken);
    try {
      const page = await chromium.browser.newPage();
      const logged = [];
      page.on('console', (message) => {
        if (message.type() === 'error') logged.push(message.text());
      });
      if (how === 'the connection fails') await page.route(`**/${missing}`, (route) => route.abort('connectionreset'));
      await page.goto(gameUrl(brokenServer));
      await page.waitForFunction(() => window.vexaState?.phase === 'failed', null, { timeout: 20000 });
      // The player reads Dutch only; the runtime's own words go to the console.
      const notice = await page.evaluate(() => ({
        text: document.getElementById('notice').innerText,
        focused: document.activeElement.textContent,
      }));
      assert.match(notice.text, /^VEXA kon niet starten\.\s*Opnieuw proberen$/, `${missing} ${how}`);
      assert.equal(notice.focused, 'Opnieuw proberen', `${missing} ${how}`);
      if (detail) assert.ok(logged.some((text) => /^VEXA: \S/.test(text)), `no detail on the console: ${logged.join(' | ')}`);
      // The file is back: the button starts the game.
      copyFileSync(join(dist, missing), join(broken, missing));
      await page.unrouteAll();
      await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
      await page.waitForFunction(() => window.vexaState?.phase === 'start', null, { timeout: 20000 });
      await page.close();
    } finally {
      brokenServer.close();
      rmSync(broken, { recursive: true, force: true });
    }
  }
});
