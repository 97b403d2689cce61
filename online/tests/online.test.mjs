// SPDX-License-Identifier: GPL-2.0-or-later
// A game with someone far away, in two Chromium contexts through a real
// NATS broker that the test starts on a free port: the invitation, the
// join by its link, turns by each player with both pictures equal after
// every move, keys of the wrong player, a third page, and bad messages.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { freePort, gameUrl, kTestLocale, openGame, readScreen, waitFor } from '../../tests/web/browser_helpers.mjs';
import { test } from '../../tests/web/shard.mjs';
import { assertDesktopShowsHost, kGameRows, startDesktop } from './desktop_helpers.mjs';
import {
  assertSamePictures, chromiumForTests, keyWaits, playTurns, readRow, skipIntroToBoard, waitForKeyWait,
} from '../../tests/web/game_screen.mjs';

const chromium = chromiumForTests();
const shots = process.env.VEXA_ONLINE_SHOTS;
const brokerConfig = new URL('../broker.conf', import.meta.url).pathname;

let broker;
let brokerPort;
let brokerTcpPort;  // the desktop's (libnats speaks TCP)
let brokerLog = '';
async function startBroker() {
  brokerLog = '';
  broker = spawn(process.env.VEXA_NATS_SERVER || 'nats-server', ['-c', brokerConfig, '-p', String(brokerTcpPort)], {
    env: { ...process.env, VEXA_BROKER_PORT: String(brokerPort) },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the broker did not start:\n${brokerLog}`)), 10000);
    broker.on('exit', (code) => reject(new Error(`the broker ended (${code}):\n${brokerLog}`)));
    broker.stderr.on('data', (chunk) => {
      brokerLog += chunk;
      if (brokerLog.includes('Server is ready')) {
        clearTimeout(timer);
        resolve();
      }
    });
  });
}
before(async () => {
  // A port found free may be taken by another test before the broker binds
  // it (hundreds run side by side): then again on others.
  for (let attempt = 1; ; attempt++) {
    brokerPort = await freePort();
    brokerTcpPort = await freePort();
    try {
      await startBroker();
      return;
    } catch (error) {
      broker.kill('SIGKILL');
      if (attempt === 5 || !/address already in use/.test(error.message)) throw error;
    }
  }
});
after(() => broker?.kill());

const online = (page) => page.evaluate(() => window.vexaState.online);
// Who moves, as the panel says.
async function mover(page) {
  const screen = await readScreen(page);
  return /Speler\s*:\s*(\d)/.exec([22, 23, 24, 25, 26, 27].map((r) => readRow(screen, r)).join('\n'))?.[1];
}

async function shot(page, name) {
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: join(shots, `${name}.png`) });
}

// A page that only shows the game: its own key waits never move, so a
// press there is followed by a wait for the inviting page's next key wait.
async function pressOn(page, key, host) {
  const waits = await keyWaits(host);
  await page.keyboard.press(key);
  await waitForKeyWait(host, waits);
}

function tell(page, name) {
  page.on('console', (m) => { if (/op afstand/.test(m.text())) console.log(`${name}: ${m.text()}`); });
}

async function invite(viewport) {
  const host = await openGame(chromium.browser, chromium.server,
    { query: `?broker=ws://127.0.0.1:${brokerPort}`, ...(viewport ? { viewport } : {}) });
  tell(host, 'host');
  await host.keyboard.press('Digit3');
  await host.waitForFunction(() => window.vexaState.online?.state === 'waiting', null, { timeout: 20000 });
  return host;
}

// `guestId`: the same player again, as a tab he had keeps his id.
async function joinBy(link, options = {}, guestId = null) {
  const context = await chromium.browser.newContext({ viewport: { width: 1300, height: 1000 }, locale: kTestLocale, ...options });
  const page = await context.newPage();
  tell(page, 'guest');
  page.on('close', () => context.close().catch(() => {}));
  if (guestId) await page.addInitScript((id) => sessionStorage.setItem('vexa-gast', id), guestId);
  await page.goto(link);
  return page;
}

test('an invitation, a join by its link, turns by each player on his own screen, the same picture on both after every move', async () => {
  const host = await invite();
  const { link } = await online(host);
  assert.match(link, /#spel=[A-Za-z0-9_-]{22}$/, 'the link carries 128 bits of secret');
  const notice = await host.locator('#notice').innerText();
  assert.match(notice, /Stuur deze link/);
  assert.match(notice, /Wachten tot je medespeler er is/);
  assert.ok(notice.includes(link), 'the link stands on the page');
  await shot(host, '1-host-waiting');

  const guest = await joinBy(link, { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  await guest.waitForFunction(() => window.vexaState.online?.state === 'playing', null, { timeout: 20000 });
  await host.waitForFunction(() => window.vexaState.online?.state === 'playing', null, { timeout: 20000 });
  assert.equal(await host.locator('#notice').isHidden(), true, 'the waiting notice goes once the friend is there');
  assert.equal(await host.evaluate(() => window.vexaState.players), 'speler 1: jij \u00b7 speler 2: op afstand');
  assert.equal(await guest.evaluate(() => window.vexaState.players), 'speler 1: op afstand \u00b7 speler 2: jij');

  await skipIntroToBoard(host);
  await assertSamePictures(host, guest, 'the board');
  await shot(host, '2-host-board');
  await shot(guest, '2-guest-board');

  let moves = 0;
  const sentBefore = (await online(host)).sentBytes;
  await playTurns(host, async (action, player) => {
    await assertSamePictures(host, guest, `before ${action} of player ${player}`);
    if (player === 1) {
      // The far one's keys in the inviter's choice, ESC too, do nothing.
      const before = await readScreen(host);
      for (const key of ['Tab', 'KeyX', 'Escape', 'Enter']) await guest.keyboard.press(key);
      await new Promise((done) => setTimeout(done, 400));
      assert.deepEqual(await readScreen(host), before, 'a key of the wrong player changes nothing');
    } else {
      const before = await readScreen(host);
      for (const key of ['Tab', 'ArrowLeft']) await host.keyboard.press(key);
      await new Promise((done) => setTimeout(done, 400));
      assert.deepEqual(await readScreen(host), before, 'the inviter\'s keys in the far one\'s choice change nothing');
    }
    if (action === 'confirm') moves++;
    const page = player === 1 ? host : guest;
    const key = action === 'swap' ? (player === 1 ? 'ArrowLeft' : 'KeyX') : (player === 1 ? 'Enter' : 'Tab');
    await pressOn(page, key, host);
    await assertSamePictures(host, guest, `after ${action} of player ${player}`);
  });
  const { sentBytes, sent } = await online(host);
  // A swap (x) redraws the dice at once; a confirm (Tab) first plays the move's cue.
  for (const [name, code] of [['swap', 120], ['confirm', 9]]) {
    const times = (await online(guest)).keyToPicture.filter((k) => k.key === code).map((k) => k.ms).sort((a, b) => a - b);
    if (times.length) console.log(`key to picture on the far screen, ${name}: ${times.length} keys, median ` +
      `${times[times.length >> 1].toFixed(1)} ms, slowest ${times[times.length - 1].toFixed(1)} ms`);
  }
  console.log(`moves ${moves}: ${sentBytes - sentBefore} bytes of pictures from the inviting side, ` +
    `${Math.round((sentBytes - sentBefore) / moves)} a move; ${sent} messages in all`);
  // The far phone's confirm button is player 2's only; player 1's acts for nobody there.
  const visibility = (page, action) => page.locator(`[data-action="${action}"]`).first()
    .evaluate((b) => getComputedStyle(b).visibility);
  assert.equal(await visibility(guest, 'confirm1'), 'hidden');
  assert.equal(await visibility(guest, 'confirm2'), 'visible');
  // The tunes sound on the far screen too: the same tones, in the same order.
  const tonesOf = (page) => page.evaluate(() => window.vexaTones.map((t) => [t.frequency, Math.round(t.length * 1e6)]));
  const [hostTonesBefore, guestTonesBefore] = [(await tonesOf(host)).length, (await tonesOf(guest)).length];
  const nextMover = await mover(host);
  await pressOn(nextMover === '1' ? host : guest, nextMover === '1' ? 'Enter' : 'Tab', host);
  await assertSamePictures(host, guest, 'the move whose tones are compared');
  const hostTones = (await tonesOf(host)).slice(hostTonesBefore);
  assert.ok(hostTones.length > 0, 'a move plays its cue');
  await waitFor(async () => (await tonesOf(guest)).length - guestTonesBefore >= hostTones.length, 5000,
    () => 'the far screen did not get the move\'s tones');
  assert.deepEqual((await tonesOf(guest)).slice(guestTonesBefore), hostTones);
  await shot(host, '3-host-turns');
  await shot(guest, '3-guest-turns');

  // The stop question, asked by the far one in his own turn: on both
  // screens; the inviter cannot answer it, the far one's no goes on.
  for (let i = 0; i < 6 && (await mover(host)) === '1'; i++) await pressOn(host, 'Enter', host);
  assert.equal(await mover(host), '2', 'the far one moves');
  await guest.keyboard.press('Escape');  // the question blinks: no wait for a key alone
  await waitFor(async () => /Stoppen/.test(readRow(await readScreen(guest), 28)), 10000,
    () => 'the stop question never stood on the far screen');
  await assertSamePictures(host, guest, 'the stop question');
  await shot(guest, '4-guest-stop-question');
  await shot(host, '4-host-stop-question');
  await host.keyboard.press('Space');
  await new Promise((done) => setTimeout(done, 400));
  assert.equal(await host.evaluate(() => window.vexaState.phase), 'running', 'the inviter does not answer the far one\'s question');
  await pressOn(guest, 'KeyX', host);  // no: the game goes on
  await waitFor(async () => !/Stoppen/.test(readRow(await readScreen(guest), 28)), 10000,
    () => 'the answer no left the question on the far screen');
  await assertSamePictures(host, guest, 'the answer no');

  assert.deepEqual((await online(host)).dropped, [], 'nothing dropped in a fair game');
  assert.deepEqual((await online(guest)).dropped, []);

  // A third page with the link is refused; one with another secret finds nobody.
  const third = await joinBy(link);
  await third.waitForFunction(() => window.vexaState.online?.state === 'refused', null, { timeout: 20000 });
  assert.match(await third.locator('#notice').innerText(), /twee spelers al/);
  const stranger = await joinBy(link.replace(/#spel=.*/, '#spel=AAAAAAAAAAAAAAAAAAAAAA'));
  // Connected, it asks and waits (a loaded machine takes its time to connect).
  await waitFor(async () => /Wachten op de speler die uitnodigde/.test(await stranger.locator('#notice').innerText()),
    20000, () => 'the stranger does not say it waits for the one who invited');
  assert.notEqual((await online(stranger)).state, 'playing');
  // The broker lets a page hear only its own game's other side: no other
  // game's, and no wildcard over the games.
  for (const wide of ['vexa.>', 'vexa.g.*.h']) {
    const refused = await stranger.evaluate((wide) => Module.vexaOnline.hearRaw(wide), wide);
    assert.match(refused, /permissions/i, `a wide subscription (${wide}) is refused by the broker`);
  }
  const gameOfLink = await host.evaluate(() => Module.vexaOnline.subject('h'));
  assert.match(await stranger.evaluate((s) => Module.vexaOnline.hearRaw(s), gameOfLink), /permissions/i,
    'another game\'s pictures are refused');

  // Bad messages from the far side: dropped and logged, the game goes on.
  // A key carries the guest's id and the nonce of the hello his tab was welcomed on.
  const me = await guest.evaluate(() => Module.vexaOnline.guestKeyPrefix());
  const pictureBefore = await readScreen(host);
  await guest.evaluate(async (me) => {
    const o = Module.vexaOnline;
    const id = me.slice(0, 8);
    const nonce = me.slice(8);
    o.publishUnsealed([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38]);
    await o.sendRaw('z', o.nextSequence(), [2, ...me, 9]);  // no such kind
    await o.sendRaw('k', o.nextSequence(), new Array(61000).fill(0));  // too large
    await o.sendRaw('k', 5, [2, ...me, 9]);  // old: out of order
    await o.sendRaw('k', o.nextSequence(), [1, ...me, 13]);  // player 1's key
    await o.sendRaw('k', o.nextSequence(), [2, 9, 9, 9, 9, 9, 9, 9, 9, ...nonce, 13]);  // not the guest's
    await o.sendRaw('k', o.nextSequence(), [2, ...id, 0, 0, 0, 0, 0, 0, 0, 0, 13]);  // another tab's
    await o.sendRaw('k', o.nextSequence(), [2, ...me, 5, 6]);  // two bytes, not an extended key
    await o.sendRaw('p', o.nextSequence(), [0, 0, 0, 0, 0, 1, 0, 1, 0]);  // a picture from the guest
  }, me);
  await host.waitForFunction(() => window.vexaState.online.dropped.length >= 9, null, { timeout: 10000 });
  const dropped = (await online(host)).dropped.join('\n');
  for (const why of [/niet verzegeld/, /soort "z"/, /grootte 6/, /volgorde 5 na/, /speler 1/, /wie niet meespeelt/,
    /ander venster/, /geen toets/, /soort "p"/]) {
    assert.match(dropped, why);
  }
  assert.deepEqual(await readScreen(host), pictureBefore, 'no bad message pressed a key');
  // The game goes on: the mover plays a move, and both screens follow.
  const next = await mover(host);
  await pressOn(next === '1' ? host : guest, next === '1' ? 'Enter' : 'Tab', host);
  await assertSamePictures(host, guest, 'the move after the bad messages');
  assert.equal((await online(host)).state, 'playing');

  // The broker goes away for some seconds mid-game, both connections with
  // it (Chromium's offline mode leaves an open WebSocket alone): back, the
  // far one sees the current picture and plays on.
  // Meanwhile both screens say they wait for the other.
  const gone = new Promise((done) => broker.once('exit', done));
  broker.kill();
  await gone;
  for (const [page, other] of [[host, 2], [guest, 1]]) {
    await page.waitForFunction(() => window.vexaState.online.waiting === true, null, { timeout: 10000 });
    assert.match(await page.locator('#notice').innerText(), new RegExp(`Wacht op speler ${other}`));
  }
  await shot(guest, '5-guest-waiting');
  await startBroker();
  for (const page of [host, guest]) {
    await page.waitForFunction(() => window.vexaState.online.reconnects >= 1, null, { timeout: 20000 });
    await page.waitForFunction(() => window.vexaState.online.waiting === false, null, { timeout: 10000 });
    assert.doesNotMatch(await page.locator('#notice').innerText(), /Wacht op/);
  }
  await assertSamePictures(host, guest, 'back after the broker came back');
  for (let i = 0; i < 6 && (await mover(host)) === '1'; i++) await pressOn(host, 'Enter', host);
  await pressOn(guest, 'Tab', host);
  await assertSamePictures(host, guest, 'the far one\'s move after the connection came back');

  // The far one reloads his page: the same tab takes its place again, sees
  // the game where it stood and plays on.
  await guest.reload();
  await guest.waitForFunction(() => window.vexaState.online?.state === 'playing', null, { timeout: 20000 });
  await assertSamePictures(host, guest, 'after the far page\'s reload');
  for (let i = 0; i < 6 && (await mover(host)) === '1'; i++) await pressOn(host, 'Enter', host);
  await pressOn(guest, 'Tab', host);
  await assertSamePictures(host, guest, 'the far one\'s move after his reload');
  assert.deepEqual((await online(host)).dropped.filter((why) => !/^(niet verzegeld|soort|grootte|volgorde 5 |toets)/.test(why)), [],
    'nothing dropped but the bad messages');

  // The inviting page reloads: its start screen offers the saved game (3),
  // which carries on where it stood with the same friend, who comes back
  // on his own.
  const standing = readRow(await readScreen(host), 22);
  await host.reload();
  await host.waitForFunction(() => window.vexaState.phase === 'start', null, { timeout: 20000 });
  await host.keyboard.press('Digit3');
  await host.waitForFunction(() => window.vexaState.online?.state === 'playing', null, { timeout: 30000 });
  await guest.waitForFunction(() => window.vexaState.online.waiting === false, null, { timeout: 20000 });
  await waitFor(async () => /Zet/.test(readRow(await readScreen(host), 22)), 20000, () => 'no board after the reload');
  assert.equal(readRow(await readScreen(host), 22), standing, 'the game where it stood');
  await assertSamePictures(host, guest, 'after the inviting page\'s reload');
  for (let i = 0; i < 6 && (await mover(host)) === '1'; i++) await pressOn(host, 'Enter', host);
  await pressOn(guest, 'Tab', host);
  await assertSamePictures(host, guest, 'the far one\'s move after the inviting page\'s reload');
  await shot(host, '6-host-after-reload');

  // The same player in a second tab (a duplicated tab keeps the first one's
  // id): the newest tab plays, the older one says so and presses nothing.
  const guestId = await guest.evaluate(() => sessionStorage.getItem('vexa-gast'));
  const twin = await guest.context().newPage();
  tell(twin, 'twin');
  await twin.addInitScript((id) => sessionStorage.setItem('vexa-gast', id), guestId);
  await twin.goto(link);
  await twin.waitForFunction(() => window.vexaState.online?.state === 'playing', null, { timeout: 20000 });
  await guest.waitForFunction(() => window.vexaState.online?.state === 'elsewhere', null, { timeout: 20000 });
  assert.match(await guest.locator('#notice').innerText(), /ander venster/);
  for (let i = 0; i < 6 && (await mover(host)) === '1'; i++) await pressOn(host, 'Enter', host);
  const beforeOld = await readScreen(host);
  await guest.keyboard.press('Tab');
  await new Promise((done) => setTimeout(done, 400));
  assert.deepEqual(await readScreen(host), beforeOld, 'the older tab\'s key does nothing');
  await pressOn(twin, 'Tab', host);
  await assertSamePictures(host, twin, 'the newer tab\'s move');
  for (const page of [host, guest, twin, third, stranger]) await page.close();
});

test('a desktop joins a page\'s game by its link: the same picture in its window after every move, its keys player 2\'s', async () => {
  const host = await invite();
  const { link } = await online(host);
  const state = mkdtempSync(join(tmpdir(), 'vexa-online-'));
  const args = [`--join=${link}`, `--broker=nats://127.0.0.1:${brokerTcpPort}`];
  let desktop = startDesktop(args, { VEXA_PLAYER_STATE: state });
  try {
    await desktopPlays(host, desktop);
    // The desktop program restarted: it takes its place again (its id is
    // kept in its state folder), sees the game where it stood and plays on.
    await host.waitForFunction(() => window.vexaState.online.waiting === true, null, { timeout: 10000 });
    assert.match(await host.locator('#notice').innerText(), /Wacht op speler 2/, 'the page waits for the desktop gone');
    desktop = startDesktop(args, { VEXA_PLAYER_STATE: state });
    assert.equal(await desktop.ready(), 'ready');
    await host.waitForFunction(() => window.vexaState.online.waiting === false, null, { timeout: 10000 });
    await assertDesktopShowsHost(host, desktop, 'after the desktop\'s restart');
    for (let i = 0; i < 6 && (await mover(host)) === '1'; i++) await pressOn(host, 'Enter', host);
    const waits = await keyWaits(host);
    await desktop.press('Tab');
    await waitForKeyWait(host, waits);
    await assertDesktopShowsHost(host, desktop, 'the desktop\'s move after its restart');
    assert.deepEqual((await online(host)).dropped, [], 'nothing dropped');
    // The page gone: the desktop keeps the picture and says on its bottom row that it waits.
    const bottom = (picture) => Buffer.from(picture.subarray(kGameRows)).toString('hex');
    const withPlayers = bottom(await desktop.look());
    const gamePart = (await desktop.look()).subarray(0, kGameRows);
    await host.close();
    await waitFor(async () => bottom(await desktop.look()) !== withPlayers, 15000,
      () => 'the desktop\'s bottom row did not change when the page went');
    assert.deepEqual((await desktop.look()).subarray(0, kGameRows), gamePart, 'the game\'s picture stays');
    await desktop.quit();
  } finally {
    desktop.kill();
    rmSync(state, { recursive: true, force: true });
  }
  await host.close();
});

async function desktopPlays(host, desktop) {
  assert.equal(await desktop.ready(), 'ready');
  await host.waitForFunction(() => window.vexaState.online?.state === 'playing', null, { timeout: 20000 });
  await skipIntroToBoard(host);
  await assertDesktopShowsHost(host, desktop, 'the board');

  // Two moves each, the desktop swapping once; its keys in the inviter's choice do nothing.
  let swapped = false;
  for (let move = 0; move < 4; move++) {
    const player = await mover(host);
    if (player === '1') {
      const before = await readScreen(host);
      await desktop.press('Tab', 'x');
      await new Promise((done) => setTimeout(done, 400));
      assert.deepEqual(await readScreen(host), before, 'the desktop\'s keys in the inviter\'s choice change nothing');
      await pressOn(host, 'Enter', host);
    } else {
      if (!swapped) {
        swapped = true;
        const waits = await keyWaits(host);
        await desktop.press('x');
        await waitForKeyWait(host, waits);
        await assertDesktopShowsHost(host, desktop, 'after the desktop\'s swap');
      }
      const waits = await keyWaits(host);
      await desktop.press('Tab');
      await waitForKeyWait(host, waits);
    }
    await assertDesktopShowsHost(host, desktop, `after move ${move + 1} (player ${player})`);
  }
  assert.ok(swapped, 'the desktop had a turn');
  assert.deepEqual((await online(host)).dropped, [], 'nothing dropped');
  assert.doesNotMatch(await desktop.stderr(), /genegeerd/, 'the desktop dropped nothing');
  await desktop.quit();
}

// One move on a desktop's game seen on a page: the mover's confirm, by the
// desktop (player 1) or on the page. No key waits to follow on the desktop:
// the mover read off the panel may still be the last one's, so a press that
// moves nothing is made again.
async function oneMove(guest, desktop, what) {
  const zet = readRow(await readScreen(guest), 22);
  let player;
  for (let tries = 0; tries < 4 && readRow(await readScreen(guest), 22) === zet; tries++) {
    player = await mover(guest);
    if (player === '1') await desktop.press('Return');
    else await guest.keyboard.press('Tab');
    await waitFor(async () => readRow(await readScreen(guest), 22) !== zet, 3000, () => '').catch(() => {});
  }
  assert.notEqual(readRow(await readScreen(guest), 22), zet, `${what} not shown on the page`);
  await assertDesktopShowsHost(guest, desktop, `after ${what} (player ${player})`);
}

// The desktop's two bottom rows, its own: what row 29 says.
const desktopRow29 = async (desktop) => readRow(await desktop.look(), 29).trim();

test('a desktop invites: a page joins by the link it prints, the same picture on both after every move, the tunes on the page too; '
  + 'restarted, it carries the game on with the same link; it says when it waits for the page', async () => {
  const page = `${gameUrl(chromium.server)}?broker=ws://127.0.0.1:${brokerPort}`;
  const args = [`--online=${page}`, `--broker=nats://127.0.0.1:${brokerTcpPort}`];
  const state = mkdtempSync(join(tmpdir(), 'vexa-online-'));
  let desktop = startDesktop(args, { VEXA_PLAYER_STATE: state });
  let guest = null;
  try {
    assert.equal(await desktop.ready(), 'ready');
    assert.equal(await desktop.line(), 'Stuur deze link naar wie met je speelt:');
    const link = await desktop.line();
    assert.match(link, /#spel=[A-Za-z0-9_-]{22}$/);
    assert.ok(link.startsWith(page), 'a link to the page asked for');
    guest = await joinBy(link);
    await guest.waitForFunction(() => window.vexaState.online?.state === 'playing', null, { timeout: 20000 });
    await desktop.press('Escape');  // the rules pages: to the board
    await waitFor(async () => /Zet/.test(readRow(await readScreen(guest), 22)), 10000, () => 'no board on the page');
    await assertDesktopShowsHost(guest, desktop, 'the board');
    assert.equal(await desktopRow29(desktop), 'speler 1: jij, speler 2: op afstand');
    const tonesBefore = (await guest.evaluate(() => window.vexaTones.length));
    for (let move = 0; move < 4; move++) await oneMove(guest, desktop, `move ${move + 1}`);
    const tones = await guest.evaluate((from) => window.vexaTones.slice(from).filter((t) => t.frequency > 0).length, tonesBefore);
    assert.ok(tones > 0, 'the moves\' cues came to the page');
    assert.deepEqual((await online(guest)).dropped, [], 'the page dropped nothing from the desktop');
    assert.doesNotMatch(await desktop.stderr(), /genegeerd/, 'the desktop dropped nothing');

    // Ended by a signal (as Ctrl+C) and started again: it says it carries
    // the game on with the link it gave, and the page, which waited, plays
    // on where the game stood.
    const standing = readRow(await readScreen(guest), 22);
    await desktop.quit();
    await guest.waitForFunction(() => window.vexaState.online.waiting === true, null, { timeout: 15000 });
    desktop = startDesktop(args, { VEXA_PLAYER_STATE: state });
    assert.equal(await desktop.ready(), 'ready');
    assert.equal(await desktop.line(), 'Je medespeler komt terug met de link die je stuurde:', await desktop.stderr());
    assert.equal(await desktop.line(), link, 'the same link');
    await guest.waitForFunction(() => window.vexaState.online.waiting === false, null, { timeout: 20000 });
    let row22 = '';
    await waitFor(async () => (row22 = readRow(await readScreen(guest), 22)) === standing, 15000,
      () => `not where the game stood: ${row22} for ${standing}`);
    await assertDesktopShowsHost(guest, desktop, 'after the desktop\'s restart');
    await oneMove(guest, desktop, 'the move after the desktop\'s restart');

    // The page gone: the desktop's row 29 says it waits, in the page's
    // words, until the same player is back.
    const guestId = await guest.evaluate(() => sessionStorage.getItem('vexa-gast'));
    await guest.close();
    let row29 = '';
    await waitFor(async () => (row29 = await desktopRow29(desktop)) === 'Wacht op speler 2 ... (niets meer gehoord)', 15000,
      () => `the desktop does not say it waits: "${row29}"`);
    guest = await joinBy(link, {}, guestId);
    await guest.waitForFunction(() => window.vexaState.online?.state === 'playing', null, { timeout: 20000 });
    await waitFor(async () => (row29 = await desktopRow29(desktop)) === 'speler 1: jij, speler 2: op afstand', 10000,
      () => `the desktop still says it waits: "${row29}"`);
    await assertDesktopShowsHost(guest, desktop, 'the same player back');
    await oneMove(guest, desktop, 'the move after the page came back');
    assert.doesNotMatch(await desktop.stderr(), /genegeerd/, 'the desktop dropped nothing');
    await desktop.quit();

    // --new: a new game with a new link.
    desktop = startDesktop([...args, '--new'], { VEXA_PLAYER_STATE: state });
    assert.equal(await desktop.ready(), 'ready');
    assert.equal(await desktop.line(), 'Stuur deze link naar wie met je speelt:');
    assert.notEqual(await desktop.line(), link, 'a new link');
    await desktop.quit();
  } finally {
    desktop.kill();
    await guest?.close();
    rmSync(state, { recursive: true, force: true });
  }
});
