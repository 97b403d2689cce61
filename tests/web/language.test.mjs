// SPDX-License-Identifier: GPL-2.0-or-later
// The page's language: ?lang=, else the one chosen on the start screen
// before, else the browser's, else Dutch; the start screen's L switches and
// the page keeps the choice.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { gameUrl, openGame, readScreen, waitFor } from './browser_helpers.mjs';
import { chromiumForTests, readRow, skipIntroToBoard } from './game_screen.mjs';

const chromium = chromiumForTests();

const kEnglish = { 7: "L  Nederlands", 15: "1  two players", 21: "press 1 to 3, or tap or click your choice;" };
const kDutch = { 7: "L  English", 15: "1  twee spelers", 21: "kies met 1, 2 of 3, of tik of klik erop;" };

async function assertStartScreen(page, rows, what) {
  let shown = '';
  await waitFor(async () => {
    const screen = await readScreen(page);
    shown = Object.keys(rows).map((row) => readRow(screen, Number(row)).trim()).join(' | ');
    return Object.entries(rows).every(([row, text]) => readRow(screen, Number(row)).includes(text));
  }, 20000, () => `${what}: ${shown}`);
}

// Waits for rules page 1's title on row 3.
async function assertTitle(page, title, what) {
  let shown = '';
  await waitFor(async () => (shown = readRow(await readScreen(page), 3).trim()) === title, 20000,
    () => `${what}: row 3 reads ${shown}`);
}

test('the address, then the browser, choose the language; the rules pages follow it', async () => {
  for (const [query, locale, rows, title] of [
    ['?lang=en', 'nl-BE', kEnglish, 'Welcome to VEXA!'],
    ['', 'en-US', kEnglish, 'Welcome to VEXA!'],
    ['?lang=nl', 'en-GB', kDutch, 'Welkom in VEXA !'],
    ['', 'de-DE', kDutch, 'Welkom in VEXA !'],
  ]) {
    const page = await openGame(chromium.browser, chromium.server, { query, locale });
    await assertStartScreen(page, rows, `${query} ${locale}`);
    await page.keyboard.press('Digit1');
    await assertTitle(page, title, `${query} ${locale}`);
    await page.close();
  }
});

test('L on the start screen switches the language, and the page keeps it for the next visit', async () => {
  const page = await openGame(chromium.browser, chromium.server, { locale: 'nl-BE' });
  await assertStartScreen(page, kDutch, 'first visit');
  await page.keyboard.press('KeyL');
  await assertStartScreen(page, kEnglish, 'after L');
  await page.reload();
  await assertStartScreen(page, kEnglish, 'after a reload');
  // A click on the language's row switches back.
  const box = await page.locator('#screen').boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + (box.height * 6.5) / 30);
  await assertStartScreen(page, kDutch, 'after a click on the row');
  await page.keyboard.press('Digit1');
  await assertTitle(page, 'Welkom in VEXA !', 'Dutch again');
  await page.close();
});

// The page's own words: its buttons, its language and manifest, and the
// notice at the end follow the language chosen on the start screen.
test("the touch buttons, the page's language, its manifest and the end notice follow the choice", async () => {
  const page = await openGame(chromium.browser, chromium.server, { locale: 'nl-BE', query: '?touch=1' });
  const words = () => page.evaluate(() => ({
    lang: document.documentElement.lang,
    manifest: document.querySelector('link[rel="manifest"]').getAttribute('href'),
    buttons: [...document.querySelectorAll('#pad1 button, #pad2 button')].map((b) => b.innerText.replace(/\s+/g, ' ').trim()),
  }));
  assert.deepEqual(await words(), {
    lang: 'nl',
    manifest: 'manifest.webmanifest',
    // The start screen's choices.
    buttons: ['Twee spelers hier samen', 'Tegen de computer jij begint', 'Volledig scherm', 'Kleurenblind', 'Niveau sterk', 'Wie begint jij',
      'Op afstand met een link'],
  });
  await page.keyboard.press('KeyL');
  await assertStartScreen(page, kEnglish, 'after L');
  assert.deepEqual(await words(), {
    lang: 'en',
    manifest: 'manifest-en.webmanifest',
    buttons: ['Two players here together', 'Against the computer you start', 'Full screen', 'Colour-blind', 'Level strong', 'Who starts you',
      'Far away by a link'],
  });
  const manifest = await page.evaluate(async () => (await fetch('manifest-en.webmanifest')).json());
  assert.deepEqual([manifest.lang, manifest.description],
    ['en', 'A board game with dice for two players, or alone against the computer.']);
  // A stop is said as a stop, in the chosen words.
  await page.keyboard.press('Digit1');
  await skipIntroToBoard(page);
  await page.keyboard.press('Escape');
  await waitFor(async () => readRow(await readScreen(page), 28).includes('Stop the game?'), 20000, () => 'no stop question');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => window.vexaState.phase === 'over', null, { timeout: 20000 });
  assert.deepEqual(await page.evaluate(() => [...document.getElementById('notice').children].map((e) => e.textContent)),
    ['The game was stopped.', 'New game']);
  await page.close();
});

// Before the program runs the page speaks from its own words: a program
// that never loads is said in the language asked for.
test('a program that cannot load is said in the language the address asks for', async () => {
  const context = await chromium.browser.newContext({ locale: 'nl-BE' });
  const page = await context.newPage();
  await page.route('**/vexa.wasm', (route) => route.abort('connectionreset'));
  await page.goto(gameUrl(chromium.server) + '?lang=en');
  await page.waitForFunction(() => window.vexaState?.phase === 'failed', null, { timeout: 20000 });
  assert.deepEqual(await page.evaluate(() => ({
    lang: document.documentElement.lang,
    notice: [...document.getElementById('notice').children].map((e) => e.textContent),
  })), { lang: 'en', notice: ['VEXA could not start.', 'Try again'] });
  await context.close();
});

// The words about a game far away follow the page's language too: a
// broker that does not answer (a port nobody listens on) and a link that
// is not right.
test('a game far away is said in the language the address asks for', async () => {
  const page = await openGame(chromium.browser, chromium.server, { query: '?lang=en&broker=ws://127.0.0.1:9' });
  await page.keyboard.press('Digit3');
  await page.waitForFunction(() => window.vexaState?.online?.state === 'failed', null, { timeout: 20000 });
  assert.deepEqual(await page.evaluate(() => [...document.getElementById('notice').children].map((e) => e.textContent)),
    ['No connection to the server for playing far apart.Try again']);
  await page.goto(gameUrl(chromium.server) + '?lang=en#spel=not-a-secret');
  await page.waitForFunction(() => window.vexaState?.online?.state === 'refused', null, { timeout: 20000 });
  assert.deepEqual(await page.evaluate(() => [...document.getElementById('notice').children].map((e) => e.textContent)),
    ['This link is not right: ask your friend for a new one.']);
  await page.close();
});
