// SPDX-License-Identifier: GPL-2.0-or-later
// The page keeps the game in its own storage after every move: a reload
// mid-game offers it on the start screen and carries it on where it stood,
// with two people and against the computer; the last finished games stand
// under the start screen's frame.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { openGame, readScreen, waitFor } from './browser_helpers.mjs';
import { cellColour, chromiumForTests, keyWaits, readRow, skipIntroToBoard, waitForKeyWait } from './game_screen.mjs';

const chromium = chromiumForTests();

const panelOf = (screen) => {
  const panel = [22, 23, 24, 25, 26, 27].map((r) => readRow(screen, r)).join('\n');
  return {
    move: Number(/Zet\s*:\s*(\d+)/.exec(panel)[1]),
    player: Number(/Speler\s*:\s*(\d)/.exec(panel)[1]),
    scores: /1 :\s*(\d+)[\s\S]*2 :\s*(\d+)/.exec(panel).slice(1).map(Number),
  };
};

const cellsOf = (screen) => {
  const cells = [];
  for (let s = 1; s <= 6; s++) for (let r = 1; r <= 6; r++) for (let c = 1; c <= 6; c++) cells.push(cellColour(screen, s, r, c));
  return cells;
};

test('a reload mid-game offers the saved game on the start screen and carries it on where it stood, also against the computer', async () => {
  const computer = 'speler 1: jij, speler 2: de computer (makkelijk)';
  for (const [query, start, players] of [['', 'Digit1', ''], ['?level=makkelijk', 'Digit2', computer]]) {
    const page = await openGame(chromium.browser, chromium.server, { query });
    await page.keyboard.press(start);
    await skipIntroToBoard(page);
    // Player 1 confirms his moves (and player 2 his, with two people).
    let panel;
    for (let moves = 0; moves < 8; moves++) {
      panel = panelOf(await readScreen(page));
      const waits = await keyWaits(page);
      await page.keyboard.press(panel.player === 1 ? 'Enter' : 'Tab');
      await waitForKeyWait(page, waits);
    }
    const before = await readScreen(page);
    panel = panelOf(before);
    assert.ok(panel.move < 216 - 4, `${query}: moves were made (${panel.move})`);
    assert.match(await page.evaluate(() => window.localStorage.getItem('vexa.save')), /^[0-9a-f]+$/);

    await page.reload();
    let offer;
    await waitFor(async () => {
      offer = await readScreen(page);
      return readRow(offer, 13).includes('3  verder met het bewaarde spel');
    }, 20000, () => `no third choice on the start screen: ${readRow(offer, 13)}`);
    assert.match(readRow(offer, 29), new RegExp(`Bewaard spel, nog ${panel.move} zetten: ${panel.scores[0]} - ${panel.scores[1]}`));
    await page.keyboard.press('Digit3');
    await page.waitForFunction(() => window.vexaState.phase === 'running' && window.vexaState.waitingForKey, null, { timeout: 20000 });
    const after = await readScreen(page);
    assert.deepEqual(cellsOf(after), cellsOf(before), `${query}: every play cell as it stood`);
    for (let row = 1; row <= 19; row++) {
      // The savings squares and their digits, as they stood.
      assert.equal(readRow(after, row).slice(60), readRow(before, row).slice(60), `${query}: row ${row} of the savings`);
    }
    const resumed = panelOf(after);
    assert.deepEqual([resumed.move, resumed.player, resumed.scores], [panel.move, panel.player, panel.scores], `${query}: the panel as it stood`);
    const label = await page.evaluate(() => (document.getElementById('players').hidden ? '' : document.getElementById('players').textContent));
    assert.equal(label, players, `${query}: the same players`);
    await page.close();
  }
});

// CRC-32 (IEEE), as the results' lines carry it.
function crc32(text) {
  let crc = 0xffffffff;
  for (let i = 0; i < text.length; i++) {
    crc ^= text.charCodeAt(i);
    for (let k = 0; k < 8; k++) crc = crc & 1 ? 0xedb88320 ^ (crc >>> 1) : crc >>> 1;
  }
  return ((crc ^ 0xffffffff) >>> 0).toString(16).padStart(8, '0');
}

test('the start screen shows the last finished games, newest first, and leaves a damaged line out', async () => {
  const line = (when, seats, level, totals) => {
    const body = `vexa-result 1 ${when} ${seats} ${level} ${totals.join(' ')}`;
    return `${body} ${crc32(body)}\n`;
  };
  const history = line(1798261200, 0, 2, [120, 98, 36]) + 'vexa-result 1 garbage\n' + line(1798264800, 2, 1, [77, 140, 30]);
  const page = await openGame(chromium.browser, chromium.server);
  await page.evaluate((text) => window.localStorage.setItem('vexa.results', text), history);
  await page.reload();
  let screen;
  await waitFor(async () => {
    screen = await readScreen(page);
    return readRow(screen, 24).includes('laatste uitslagen');
  }, 20000, () => `no results under the frame: ${readRow(screen, 24)}`);
  assert.match(readRow(screen, 25), /speler 2: computer \(normaal\)\s+77 - 140, bank  30/);
  assert.match(readRow(screen, 26), /twee spelers\s+120 -  98, bank  36/);
  assert.equal(readRow(screen, 27).trim(), '');
  // Nothing to carry on: the two choices as always.
  assert.ok(!readRow(screen, 13).includes('verder'), readRow(screen, 13));
  await page.close();
});

test('a game stopped with ESC and SPACE leaves nothing to carry on', async () => {
  const page = await openGame(chromium.browser, chromium.server);
  await page.keyboard.press('Digit1');
  await skipIntroToBoard(page);
  const waits = await keyWaits(page);
  await page.keyboard.press('Enter');
  await waitForKeyWait(page, waits);
  assert.ok(await page.evaluate(() => window.localStorage.getItem('vexa.save')));
  await page.keyboard.press('Escape');
  await page.waitForTimeout(700);
  await page.keyboard.press('Space');
  await page.waitForFunction(() => window.vexaState.phase === 'over', null, { timeout: 20000 });
  assert.equal(await page.evaluate(() => window.localStorage.getItem('vexa.save')), null);
  await page.close();
});
