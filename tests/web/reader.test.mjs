// SPDX-License-Identifier: GPL-2.0-or-later
// The page for a screen reader, as Chromium's accessibility tree gives it to
// one: a game started and played several turns with the keyboard alone,
// each step read from the tree's live region and held against the picture
// the game drew (the dice line, the panel, the cells), never against the
// code that wrote the words; the board as text against every cell and
// savings digit on the board; the page's parts named.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { openGame, readScreen, waitFor } from './browser_helpers.mjs';
import { cellColour, chromiumForTests, keyWaits, readRow, reference, waitForKeyWait } from './game_screen.mjs';

const chromium = chromiumForTests();

// The tree's nodes, each with its children and its text; the log's entries
// in order, each its paragraphs' text parted by a line end.
async function readTree(cdp) {
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const text = (node) => (node.role?.value === 'StaticText' ? node.name.value
    : (node.childIds || []).map((id) => byId.get(id)).filter(Boolean).map(text).join(''));
  const paragraphs = (node) => node.role?.value === 'paragraph' ? [text(node)]
    : (node.childIds || []).flatMap((id) => paragraphs(byId.get(id)));
  const find = (role, name) => nodes.find((n) => !n.ignored && n.role?.value === role && (name === undefined || n.name?.value === name));
  const log = find('log');
  const said = log ? log.childIds.map((id) => paragraphs(byId.get(id)).join('\n')) : [];
  return { nodes, find, said, paragraphs };
}

// Waits until the log's last entry is a new one that `check` takes; gives all.
async function waitForSaid(cdp, count, check, what) {
  let said = [];
  await waitFor(async () => {
    said = (await readTree(cdp)).said;
    return said.length > count && check(said[said.length - 1]);
  }, 20000, () => `${what}: the log ends ${JSON.stringify(said.slice(-3))}`);
  return said;
}

// What the picture shows on the panel: move, mover, scores and the dice.
function panel(screen) {
  const [move, mover, two] = [22, 24, 26].map((row) => readRow(screen, row));
  const m = /Zet\s*:\s*(\d+)/.exec(move);
  const p = /Speler\s*:\s*(\d).*1 :\s*(\d+)/.exec(mover);
  const d = /Teerlingen\s*:\s*(\d)\s*-\s*(\d).*2 :\s*(\d+)/.exec(two);
  assert.ok(m && p && d, `the panel: ${move} | ${mover} | ${two}`);
  return { move: +m[1], mover: +p[1], scores: [+p[2], +d[3]], dice: [+d[1], +d[2]] };
}

// A cell's state on the picture, and a savings digit (0 for none).
const shownCell = (screen, s, r, c) => ({ 0: 'vrij', 2: 'bezet', 12: 'geblokkeerd' })[cellColour(screen, s, r, c)];
function shownBalance(screen, q, r, c) {
  const g = reference.squares[q - 1];
  const ch = readRow(screen, g.textRow + r - 1)[g.textColumn + 2 * (c - 1) - 1];
  // A digit's character cell covers the grid there; without one the grid
  // lines through it read as no character.
  return /[1-6]/.test(ch) ? Number(ch) : 0;
}

// The board as the text tells it, checked cell by cell against the picture.
function assertBoardText(text, screen) {
  const squares = text.split('\n').filter((line) => line.startsWith('Speelvak'));
  assert.equal(squares.length, 6, text);
  for (const line of squares) {
    const s = Number(/^Speelvak (\d)/.exec(line)[1]);
    const rows = new Map([...line.matchAll(/Rij (\d): ([a-z, ]+)\./g)].map((m) => [Number(m[1]), m[2].split(', ')]));
    const counts = { bezet: 0, geblokkeerd: 0, vrij: 0 };
    for (let r = 1; r <= 6; r++) {
      for (let c = 1; c <= 6; c++) {
        const shown = shownCell(screen, s, r, c);
        counts[shown]++;
        assert.equal(rows.has(r) ? rows.get(r)[c - 1] : 'vrij', shown, `square ${s} row ${r} column ${c}: ${line}`);
      }
    }
    assert.match(line, new RegExp(`^Speelvak ${s}: ${counts.bezet} bezet, ${counts.geblokkeerd} geblokkeerd, ${counts.vrij} vrij\\.`));
  }
  // Savings square 1 is player 1's (square 8 on the board), 2 player 2's (7).
  for (const [p, q] of [[1, 8], [2, 7]]) {
    const line = text.split('\n').find((l) => l.startsWith(`Spaarvak ${p}:`));
    const told = new Map([...line.matchAll(/lijn (\d) van speelvak (\d): (\d)/g)].map((m) => [`${m[2]},${m[1]}`, Number(m[3])]));
    for (let s = 1; s <= 6; s++) {
      for (let l = 1; l <= 6; l++) {
        const [r, c] = p === 1 ? [s, l] : [l, s];
        assert.equal(told.get(`${s},${l}`) ?? 0, shownBalance(screen, q, r, c), `savings of player ${p}, square ${s}, line ${l}`);
      }
    }
  }
}

test('a screen reader hears the start, the rules, every turn and the board, and plays by keys alone', async () => {
  const page = await openGame(chromium.browser, chromium.server);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Accessibility.enable');
  let tree = await readTree(cdp);
  // The page's parts, named; the log speaks as lines are added.
  assert.ok(tree.find('heading', 'VEXA, het bordspel met teerlingen'), 'the heading');
  assert.ok(tree.find('application', 'Het speelveld van VEXA, als beeld; wat er gebeurt, staat in het verloop'), 'the picture');
  assert.ok(tree.find('log', 'Verloop van het spel'), 'the log');
  assert.ok(tree.find('button', 'Bord voorlezen (Control+punt)'), 'the board button');
  assert.ok(tree.find('button', 'Laatste melding herhalen (Control+komma)'), 'the repeat button');
  assert.ok(tree.find('region', 'Het bord als tekst'), 'the board region');
  // The start screen's words as the picture shows them, and Control+. says
  // them again without starting the game.
  const start = await readScreen(page);
  let said = await waitForSaid(cdp, 0, (s) => s.includes('1 twee spelers. 2 tegen de computer.'), 'the start screen');
  for (const row of [15, 17, 19, 21]) {
    // The frame's sides read as no character.
    const shown = readRow(start, row).replace(/^[? ]+|[? ]+$/g, '').replace(/ +/g, ' ');
    assert.ok(said.at(-1).includes(shown), `row ${row} ${JSON.stringify(shown)}: ${said.at(-1)}`);
  }
  // The choice in yellow, which the picture shows by its colour alone.
  assert.ok(said.at(-1).endsWith('Een andere toets kiest: 1 twee spelers. Control+punt leest dit opnieuw voor.'), said.at(-1));
  await page.keyboard.press('Control+Period');
  said = await waitForSaid(cdp, said.length, (s) => s === said.at(-1), 'the start screen again');
  assert.equal(await page.evaluate(() => window.vexaState.phase), 'start');

  // Two players; rules page 1 in full, its title as the picture has it.
  await page.keyboard.press('Digit1');
  said = await waitForSaid(cdp, said.length, (s) => s.startsWith('Spelregels, bladzijde 1 van 6.\n'), 'rules page 1');
  assert.ok(said.at(-1).includes(readRow(await readScreen(page), 3).trim()), said.at(-1));
  assert.ok(said.at(-1).endsWith('\nEen toets: de volgende bladzijde. ESC: naar het spel.'), said.at(-1));
  await page.waitForFunction(() => window.vexaState.waitingForKey || window.vexaTones.length > 0);
  let waits = await keyWaits(page);
  await page.keyboard.press('Escape');
  await waitForKeyWait(page, waits);
  said = await waitForSaid(cdp, said.length, (s) => s.startsWith('Zet 216,'), 'the first turn');
  assert.ok(said.at(-2).startsWith('Het spel begint. Speler 1 speelt de kolommen'), said.at(-2));

  let screen = await readScreen(page);
  const swapped = { 1: false, 2: false };
  // Three turns, and more until each player has swapped once: doubles
  // (a sixth of the rolls) give the mover another turn, and a double
  // cannot swap.
  for (let turn = 1; turn <= 3 || (!(swapped[1] && swapped[2]) && turn <= 12); turn++) {
    // The turn as told, and as the panel shows it.
    const shown = panel(screen);
    const told = /^Zet (\d+), speler (\d) is aan zet\. Teerlingen: speelvak (\d), lijn (\d)[.,]/.exec(said.at(-1));
    assert.ok(told, `turn ${turn}: ${said.at(-1)}`);
    assert.deepEqual([+told[1], +told[2], +told[3], +told[4]], [shown.move, shown.mover, ...shown.dice], `turn ${turn}: ${said.at(-1)}`);
    const p = shown.mover;
    const double = shown.dice[0] === shown.dice[1];
    assert.equal(said.at(-1).includes('dubbel: een extra beurt'), double, said.at(-1));
    if (!double) {
      assert.ok(said.at(-1).endsWith(`${p === 1 ? 'RETURN' : 'TAB'} bevestigt; een andere toets wisselt naar speelvak ${shown.dice[1]}, lijn ${shown.dice[0]}.`), said.at(-1));
    }
    if (!double && !swapped[p]) {
      swapped[p] = true;
      waits = await keyWaits(page);
      await page.keyboard.press('KeyT');
      await waitForKeyWait(page, waits);
      said = await waitForSaid(cdp, said.length, (s) => s.startsWith('Gewisseld:'), `turn ${turn}: the swap`);
      screen = await readScreen(page);
      const after = panel(screen).dice;
      assert.deepEqual(after, [shown.dice[1], shown.dice[0]], 'the picture swapped');
      assert.equal(said.at(-1), `Gewisseld: speelvak ${after[0]}, lijn ${after[1]}. ${p === 1 ? 'RETURN' : 'TAB'} bevestigt; ` +
        `een andere toets wisselt terug naar speelvak ${after[1]}, lijn ${after[0]}.`);
    }
    // The board as text, asked for at the choice: the game takes no key.
    if (turn === 3) {
      // Control alone goes down as a key without a code, which the choice
      // passes over; the dot with it reaches nothing of the game.
      waits = await keyWaits(page);
      await page.keyboard.down('Control');
      await waitForKeyWait(page, waits);
      waits = await keyWaits(page);
      await page.keyboard.press('Period');
      said = await waitForSaid(cdp, said.length, (s) => s.startsWith('Het bord.\n'), 'the board as text');
      assertBoardText(said.at(-1), screen);
      // Control+, says the last line again.
      await page.keyboard.press('Comma');
      await page.keyboard.up('Control');
      const board = said.at(-1);
      said = await waitForSaid(cdp, said.length, (s) => s === board, 'the last line again');
      assert.equal(await keyWaits(page), waits, 'Control+. or Control+, reached the game');
      assert.deepEqual(panel(await readScreen(page)).dice, panel(screen).dice, 'Control+. swapped');
    }
    const before = screen;
    waits = await keyWaits(page);
    await page.keyboard.press(p === 1 ? 'Enter' : 'Tab');
    await waitForKeyWait(page, waits);
    said = await waitForSaid(cdp, said.length, (s) => s.startsWith('Zet '), `turn ${turn}: the next turn`);
    screen = await readScreen(page);
    // Where the piece went: the one cell that was free and is not now.
    const taken = [];
    for (let s = 1; s <= 6; s++) {
      for (let r = 1; r <= 6; r++) {
        for (let c = 1; c <= 6; c++) {
          if (shownCell(before, s, r, c) === 'vrij' && shownCell(screen, s, r, c) !== 'vrij') taken.push([s, r, c]);
        }
      }
    }
    assert.equal(taken.length, 1, `turn ${turn}: cells taken ${JSON.stringify(taken)}`);
    const next = panel(screen);
    assert.equal(said.at(-2), `Speler ${p} zet een stuk in speelvak ${taken[0][0]}, rij ${taken[0][1]}, kolom ${taken[0][2]}. ` +
      `Stand: speler 1 ${next.scores[0]}, speler 2 ${next.scores[1]}.`);
  }
  assert.ok(swapped[1] && swapped[2], 'both players swapped');

  // The stop question, declined with a key that then swaps.
  const dice = panel(screen).dice;
  await page.keyboard.press('Escape');
  said = await waitForSaid(cdp, said.length, (s) => s.startsWith('Stoppen? SPACE stopt het spel;'), 'the stop question');
  waits = await keyWaits(page);
  await page.keyboard.press('KeyQ');
  await waitForKeyWait(page, waits);
  said = await waitForSaid(cdp, said.length, (s) => s.startsWith(dice[0] === dice[1] ? 'Dubbel' : 'Gewisseld'), 'declined');
  assert.equal(said.at(-2), 'Niet gestopt.');
  tree = await readTree(cdp);
  // The board region holds the board as text, for reading at leisure.
  const region = tree.find('region', 'Het bord als tekst');
  assertBoardText(tree.paragraphs(region).join('\n'), await readScreen(page));
  // Once the program says any key ends the game (the totals' wait, which the
  // narrator tests reach), Control+. goes to the game and reads nothing.
  await page.evaluate(() => Module.vexaReader.tell('anykey', ''));
  waits = await keyWaits(page);
  await page.keyboard.down('Control');
  await waitForKeyWait(page, waits);
  waits = await keyWaits(page);
  const count = (await readTree(cdp)).said.length;
  await page.keyboard.press('Period');
  await waitForKeyWait(page, waits);
  await page.keyboard.up('Control');
  assert.equal((await readTree(cdp)).said.length, count, 'Control+. was read as the board');
  await page.close();
});

test('in English the page and its start are English, and the page says so', async () => {
  const page = await openGame(chromium.browser, chromium.server, { query: '?lang=en' });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Accessibility.enable');
  const said = await waitForSaid(cdp, 0, (s) => s.includes('1 two players.'), 'the English start screen');
  assert.ok(said.at(-1).endsWith('Ctrl+Period reads this again.'), said.at(-1));
  const tree = await readTree(cdp);
  assert.ok(tree.find('heading', 'VEXA, the dice board game'), 'the heading');
  assert.ok(tree.find('button', 'Read the board (Ctrl+Period)'), 'the board button');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  await page.close();
});
