// SPDX-License-Identifier: GPL-2.0-or-later
// A game with someone far away through a cluster of three brokers (real
// nats-server nodes, routed on loopback, each with its WebSocket port):
// both pages know all three; the node the far page is on is killed
// mid-game, right before the far one's key, and later (that node back)
// the inviting page's, and the game goes on with no key and no move lost;
// then the same with a desktop program (vexa --join, knowing all three by
// their TCP ports) in place of the far page.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';

import { freePort, kTestLocale, openGame, waitFor } from '../../tests/web/browser_helpers.mjs';
import { assertSamePictures, chromiumForTests, playTurns, skipIntroToBoard } from '../../tests/web/game_screen.mjs';
import { assertDesktopShowsHost, startDesktop } from './desktop_helpers.mjs';

const chromium = chromiumForTests();
const brokerConfig = new URL('../broker.conf', import.meta.url).pathname;

// Three nodes on the repository's configuration (its users and limits),
// with the cluster's routes given on the command line.
const nodes = [];
let routes = '';
function startNode(node) {
  return new Promise((resolve, reject) => {
    const i = nodes.indexOf(node);
    Object.assign(node, { log: '', ready: false, gone: false });
    node.process = spawn(process.env.VEXA_NATS_SERVER || 'nats-server', ['-c', brokerConfig,
      '--name', `vexa-${i + 1}`, '--cluster_name', 'vexa', '--cluster', `nats://127.0.0.1:${node.route}`, '--routes', routes,
      '-p', String(node.tcp), '-m', String(node.monitor)], {
      env: { ...process.env, VEXA_BROKER_PORT: String(node.ws) },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    const timer = setTimeout(() => reject(new Error(`node ${i + 1} did not join its cluster:\n${node.log}`)), 10000);
    node.process.on('exit', (code) => {
      node.gone = true;
      if (!node.ready) reject(new Error(`node ${i + 1} ended (${code}):\n${node.log}`));
    });
    node.process.stderr.on('data', (chunk) => {
      node.log += chunk;
      // Ready, and routed to both others.
      if (!node.ready && node.log.includes('Server is ready') &&
          (node.log.match(/Route connection created/g) || []).length >= 2) {
        node.ready = true;
        clearTimeout(timer);
        resolve();
      }
    });
  });
}
async function startCluster() {
  // A port found free may be taken by another test before a node binds it
  // (hundreds run side by side): then the three again, on other ports.
  for (let attempt = 1; ; attempt++) {
    nodes.length = 0;
    // Each with its WebSocket port (the pages'), its TCP port (the desktop's)
    // and its monitoring port (which says who is connected to it).
    for (let i = 0; i < 3; i++) nodes.push({ ws: await freePort(), route: await freePort(), tcp: await freePort(), monitor: await freePort() });
    routes = nodes.map((node) => `nats://127.0.0.1:${node.route}`).join(',');
    try {
      await Promise.all(nodes.map(startNode));
      return;
    } catch (error) {
      await Promise.all(nodes.filter((node) => !node.gone).map(killNode));
      if (attempt === 5 || !/address already in use/.test(error.message)) throw error;
    }
  }
}
async function killNode(node) {
  const gone = new Promise((done) => node.process.once('exit', done));
  node.process.kill('SIGKILL');
  await gone;
}
before(startCluster);
after(() => nodes.forEach((node) => node.process.kill()));

const online = (page) => page.evaluate(() => window.vexaState.online);
// The living node the desktop program is connected to, by its monitoring port.
async function nodeOfDesktop() {
  for (const node of nodes.filter((n) => !n.gone)) {
    const connections = await (await fetch(`http://127.0.0.1:${node.monitor}/connz`)).json();
    if (connections.connections?.some((c) => c.name === 'vexa-desktop')) return node;
  }
  return null;
}
async function nodeOf(page) {
  const { server } = await online(page);
  return nodes.find((node) => server?.endsWith(`:${node.ws}`));
}

test('a broker node of three killed mid-game, the far page\'s own, later the inviting page\'s: the game goes on, no key and no move lost', async () => {
  const servers = nodes.map((node) => `ws://127.0.0.1:${node.ws}`).join(',');
  const host = await openGame(chromium.browser, chromium.server, { query: `?broker=${servers}` });
  await host.keyboard.press('Digit3');
  await host.waitForFunction(() => window.vexaState.online?.state === 'waiting', null, { timeout: 20000 });
  const { link } = await online(host);
  const context = await chromium.browser.newContext({ viewport: { width: 1300, height: 1000 }, locale: kTestLocale });
  const guest = await context.newPage();
  await guest.goto(link);  // the link carries the list of nodes
  for (const page of [host, guest]) {
    await page.waitForFunction(() => window.vexaState.online?.state === 'playing', null, { timeout: 20000 });
  }
  await skipIntroToBoard(host);
  await assertSamePictures(host, guest, 'the board');

  // Killed, each right before a key of the far one's: first the far page's
  // node (its key goes into a dying connection), then, with that node back,
  // the inviting page's (the key reaches a node that routes it to a dead one).
  const killed = [];
  let guestKeys = 0;
  // Each press must bring the game's next wait for a key: a key lost in the
  // fail-over never does, and playTurns checks every cell after every move.
  await playTurns(host, async (action, player) => {
    await assertSamePictures(host, guest, `before ${action} of player ${player}`);
    if (player === 2 && (++guestKeys === 2 || guestKeys === 4)) {
      if (killed.length === 1) await startNode(killed[0]);
      const [hostNode, guestNode] = [await nodeOf(host), await nodeOf(guest)];
      const victim = killed.length === 0 ? guestNode : hostNode;
      assert.ok(victim, `each page is on one of the nodes: ${(await online(host)).server}, ${(await online(guest)).server}`);
      await killNode(victim);
      killed.push(victim);
      console.log(`inviting page on node ${nodes.indexOf(hostNode) + 1}, far page on node ${nodes.indexOf(guestNode) + 1}: ` +
        `node ${nodes.indexOf(victim) + 1} killed; the far page's key follows at once`);
    }
    const page = player === 1 ? host : guest;
    const key = action === 'swap' ? (player === 1 ? 'ArrowLeft' : 'KeyX') : (player === 1 ? 'Enter' : 'Tab');
    await page.keyboard.press(key);
    await assertSamePictures(host, guest, `after ${action} of player ${player}`);
  });
  assert.equal(killed.length, 2, 'two nodes were killed mid-game, one at a time');
  for (const [name, page] of [['inviting', host], ['far', guest]]) {
    const now = await nodeOf(page);
    assert.ok(now && !now.gone, `each page is on a living node: ${(await online(page)).server}`);
    console.log(`${name} page now on node ${nodes.indexOf(now) + 1}, ${(await online(page)).reconnects || 0} reconnects`);
  }
  assert.deepEqual((await online(host)).dropped, [], 'nothing dropped by the inviting page');
  await context.close();
  await host.close();
});

test('the same with a desktop that joined: its node killed right before its key, later the inviting page\'s: no key and no move lost', async () => {
  // All three nodes again (the test before left one dead).
  await Promise.all(nodes.filter((node) => node.gone).map(startNode));
  const servers = nodes.map((node) => `ws://127.0.0.1:${node.ws}`).join(',');
  const host = await openGame(chromium.browser, chromium.server, { query: `?broker=${servers}` });
  await host.keyboard.press('Digit3');
  await host.waitForFunction(() => window.vexaState.online?.state === 'waiting', null, { timeout: 20000 });
  const { link } = await online(host);
  const brokers = nodes.map((node) => `nats://127.0.0.1:${node.tcp}`).join(',');
  const desktop = startDesktop([`--join=${link}`, `--broker=${brokers}`]);
  try {
    assert.equal(await desktop.ready(), 'ready');
    await host.waitForFunction(() => window.vexaState.online?.state === 'playing', null, { timeout: 20000 });
    await skipIntroToBoard(host);
    await assertDesktopShowsHost(host, desktop, 'the board');
    const killed = [];
    let desktopKeys = 0;
    await playTurns(host, async (action, player) => {
      await assertDesktopShowsHost(host, desktop, `before ${action} of player ${player}`);
      if (player === 2 && (++desktopKeys === 2 || desktopKeys === 4)) {
        if (killed.length === 1) await startNode(killed[0]);
        const victim = killed.length === 0 ? await nodeOfDesktop() : await nodeOf(host);
        assert.ok(victim, 'the desktop and the page are each on one of the nodes');
        await killNode(victim);
        killed.push(victim);
        console.log(`node ${nodes.indexOf(victim) + 1} killed (${killed.length === 1 ? 'the desktop\'s' : 'the inviting page\'s'}); ` +
          'the desktop\'s key follows at once');
      }
      if (player === 1) await host.keyboard.press(action === 'swap' ? 'ArrowLeft' : 'Enter');
      else await desktop.press(action === 'swap' ? 'x' : 'Tab');
    });
    assert.equal(killed.length, 2, 'two nodes were killed mid-game, one at a time');
    await assertDesktopShowsHost(host, desktop, 'the last move');
    const now = await nodeOfDesktop();
    assert.ok(now, 'the desktop is on a living node');
    console.log(`desktop now on node ${nodes.indexOf(now) + 1}`);
    assert.deepEqual((await online(host)).dropped, [], 'nothing dropped by the inviting page');
    await desktop.quit();
  } finally {
    desktop.kill();
  }
  await host.close();
});
