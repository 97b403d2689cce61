// SPDX-License-Identifier: GPL-2.0-or-later
// The page's "Kleurenblind" button: a button by name and state for screen
// readers, no start and no key for the game; what it chose is kept across
// a reload and crosses the blocked cells of the game that begins; a value
// in the storage the page does not know gives the colours alone and one
// warning on the console.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { openGame, readScreen, waitFor } from './browser_helpers.mjs';
import { chromiumForTests, differences, kWidth, readRow, reference } from './game_screen.mjs';

const chromium = chromiumForTests();
const decode = (text) => new Uint8Array(Buffer.from(text, 'base64'));
const boards = { colours: decode(reference.blockedGame.colours), marked: decode(reference.blockedGame.marked) };

// Carries the saved game on from the start screen and waits until the
// board (text rows 1-19) is the headless one in `look`; the yellow choice
// mark may stand where it is black.
async function assertCarriedOnIn(page, look, what) {
  let offer;
  await waitFor(async () => readRow((offer = await readScreen(page)), 13).includes('3  verder met het bewaarde spel'),
    20000, () => `${what}: no saved game offered: ${readRow(offer, 13)}`);
  await page.keyboard.press('Digit3');
  let found;
  await waitFor(async () => {
    found = differences(await readScreen(page), boards[look], (i, shown, want) =>
      Math.floor(i / kWidth) < 19 * 16 && !(want === 0 && shown === 14));
    return found.count === 0;
  }, 20000, () => `${what}: ${found.count} board pixels differ from the ${look} look: ${found.first.join(' ')}`);
}

test('the button is named and pressed or not, starts nothing, is kept across a reload and crosses the blocked cells; an unknown kept value gives colours and one warning; its words follow the page\'s language', async () => {
  const page = await openGame(chromium.browser, chromium.server, { viewport: { width: 1366, height: 768 } });
  const warnings = [];
  page.on('console', (message) => {
    if (message.type() === 'warning' && message.text().includes('vexa.colour-blind')) warnings.push(message.text());
  });
  const button = page.getByRole('button', { name: 'Kleurenblind' });
  assert.equal(await button.getAttribute('aria-pressed'), 'false');
  await button.click();
  assert.equal(await button.getAttribute('aria-pressed'), 'true');
  assert.equal(await page.evaluate(() => window.vexaState.phase), 'start', 'the click started no game');
  assert.equal(await page.evaluate(() => window.localStorage.getItem('vexa.colour-blind')), 'on');

  await page.evaluate((save) => window.localStorage.setItem('vexa.save', save), reference.blockedGame.save);
  await page.reload();
  assert.equal(await button.getAttribute('aria-pressed'), 'true', 'kept across the reload');
  await assertCarriedOnIn(page, 'marked', 'kept on');

  // Off again, and kept so.
  await page.evaluate((save) => window.localStorage.setItem('vexa.save', save), reference.blockedGame.save);
  await page.reload();
  await button.click();
  assert.equal(await page.evaluate(() => window.localStorage.getItem('vexa.colour-blind')), 'off');
  await page.reload();
  assert.equal(await button.getAttribute('aria-pressed'), 'false', 'off across the reload');
  await assertCarriedOnIn(page, 'colours', 'off');
  assert.deepEqual(warnings, []);

  await page.evaluate((save) => {
    window.localStorage.setItem('vexa.save', save);
    window.localStorage.setItem('vexa.colour-blind', 'ja');
  }, reference.blockedGame.save);
  await page.reload();
  assert.equal(await button.getAttribute('aria-pressed'), 'false');
  await assertCarriedOnIn(page, 'colours', 'an unknown value');
  assert.equal(warnings.length, 1, warnings.join('\n'));
  await page.close();

  // In the page's language.
  const english = await openGame(chromium.browser, chromium.server, { query: '?lang=en' });
  assert.equal(await english.getByRole('button', { name: 'Colour-blind' }).getAttribute('aria-pressed'), 'false');
  await english.close();
});
