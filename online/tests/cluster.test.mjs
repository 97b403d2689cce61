// SPDX-License-Identifier: GPL-2.0-or-later
// A game with someone far away through a cluster of three brokers (real
// nats-server nodes, routed on loopback, each with its WebSocket port):
// both pages know all three; the node the far page is on is killed
// mid-game, right before the far one's key, and the game goes on with
// no key and no move lost.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';

import { openGame, readScreen, waitFor } from '../../tests/web/browser_helpers.mjs';
import { chromiumForTests, playTurns, skipIntroToBoard } from '../../tests/web/game_screen.mjs';

const chromium = chromiumForTests();
const brokerConfig = new URL('../broker.conf', import.meta.url).pathname;

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Three nodes on the repository's configuration (its users and limits),
// with the cluster's routes given on the command line.
const nodes = [];
async function startCluster() {
  const ports = [];
  for (let i = 0; i < 3; i++) ports.push({ ws: await freePort(), route: await freePort() });
  const routes = ports.map((p) => `nats://127.0.0.1:${p.route}`).join(',');
  await Promise.all(ports.map((p, i) => new Promise((resolve, reject) => {
    const node = { ...p, log: '', ready: false };
    node.process = spawn(process.env.VEXA_NATS_SERVER || 'nats-server', ['-c', brokerConfig,
      '--name', `vexa-${i + 1}`, '--cluster_name', 'vexa', '--cluster', `nats://127.0.0.1:${p.route}`, '--routes', routes], {
      env: { ...process.env, VEXA_BROKER_PORT: String(p.ws) },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    nodes.push(node);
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
  })));
}
before(startCluster);
after(() => nodes.forEach((node) => node.process.kill()));

const online = (page) => page.evaluate(() => window.vexaState.online);
async function nodeOf(page) {
  const { server } = await online(page);
  return nodes.find((node) => server?.endsWith(`:${node.ws}`));
}

async function assertSamePictures(host, guest, when) {
  let differing = -1;
  await waitFor(async () => {
    const [a, b] = [await readScreen(host), await readScreen(guest)];
    differing = 0;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) differing++;
    return differing === 0;
  }, 10000, () => `${when}: ${differing} pixels differ between the two screens`);
}

test('a broker node of three killed mid-game, the far page\'s own: the game goes on, no key and no move lost', async () => {
  const servers = nodes.map((node) => `ws://127.0.0.1:${node.ws}`).join(',');
  const host = await openGame(chromium.browser, chromium.server, { query: `?broker=${servers}` });
  await host.keyboard.press('Digit3');
  await host.waitForFunction(() => window.vexaState.online?.state === 'waiting', null, { timeout: 20000 });
  const { link } = await online(host);
  const context = await chromium.browser.newContext({ viewport: { width: 1300, height: 1000 } });
  const guest = await context.newPage();
  await guest.goto(link);  // the link carries the list of nodes
  for (const page of [host, guest]) {
    await page.waitForFunction(() => window.vexaState.online?.state === 'playing', null, { timeout: 20000 });
  }
  await skipIntroToBoard(host);
  await assertSamePictures(host, guest, 'the board');

  let killed = null;
  let guestKeys = 0;
  // Each press must bring the game's next wait for a key: a key lost in the
  // fail-over never does, and playTurns checks every cell after every move.
  await playTurns(host, async (action, player) => {
    await assertSamePictures(host, guest, `before ${action} of player ${player}`);
    if (player === 2 && !killed && ++guestKeys === 2) {
      killed = await nodeOf(guest);
      assert.ok(killed, `the far page is on one of the nodes: ${(await online(guest)).server}`);
      const gone = new Promise((done) => killed.process.once('exit', done));
      const hostNode = await nodeOf(host);
      killed.process.kill('SIGKILL');
      await gone;
      console.log(`inviting page on node ${nodes.indexOf(hostNode) + 1}, far page on node ${nodes.indexOf(killed) + 1}: ` +
        `node ${nodes.indexOf(killed) + 1} killed; the far page's key follows at once`);
    }
    const page = player === 1 ? host : guest;
    const key = action === 'swap' ? (player === 1 ? 'ArrowLeft' : 'KeyX') : (player === 1 ? 'Enter' : 'Tab');
    await page.keyboard.press(key);
    await assertSamePictures(host, guest, `after ${action} of player ${player}`);
  });
  assert.ok(killed, 'a node was killed mid-game');
  for (const [name, page] of [['inviting', host], ['far', guest]]) {
    const now = await nodeOf(page);
    assert.ok(now && now !== killed, `each page is on a living node: ${(await online(page)).server}`);
    console.log(`${name} page now on node ${nodes.indexOf(now) + 1}, ${(await online(page)).reconnects || 0} reconnects`);
  }
  assert.deepEqual((await online(host)).dropped, [], 'nothing dropped by the inviting page');
  await context.close();
  await host.close();
});
