// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop program in the far-away browser tests: vexa in an Xvfb of its
// own (online_desktop_player), its window's picture read back from X.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

import { readScreen, waitFor } from '../../tests/web/browser_helpers.mjs';

export function startDesktop(args, env = {}) {
  const child = spawn(process.env.VEXA_DESKTOP_PLAYER, args, { stdio: ['pipe', 'pipe', 'inherit'], env: { ...process.env, ...env } });
  const lines = createInterface({ input: child.stdout });
  const waiting = [];
  const heard = [];
  lines.on('line', (line) => (waiting.length ? waiting.shift()(line) : heard.push(line)));
  const next = () => new Promise((resolve) => (heard.length ? resolve(heard.shift()) : waiting.push(resolve)));
  const ask = async (command) => {
    child.stdin.write(`${command}\n`);
    return next();
  };
  return {
    ready: next,
    press: async (...keys) => assert.equal(await ask(`press ${keys.join(' ')}`), 'pressed'),
    look: async () => {
      const answer = await ask('look');
      return answer.startsWith('picture ') ? new Uint8Array(Buffer.from(answer.slice(8), 'base64url')) : null;
    },
    stderr: async () => Buffer.from((await ask('stderr')).slice(7), 'base64url').toString(),
    line: async () => (await ask('line')).replace(/^line /, ''),
    quit: () => {
      if (child.exitCode !== null) return Promise.resolve();
      child.stdin.end('quit\n');
      return new Promise((done) => child.on('exit', done));
    },
    // Its stdin closed, the tool ends and takes vexa and its Xvfb with it;
    // a signal would leave them behind.
    kill: () => {
      if (child.exitCode !== null) return;
      child.stdin.end();
      setTimeout(() => child.kill(), 5000).unref();
    },
  };
}

// The game's 28 rows: the two bottom ones are each screen's own (who plays whom).
export const kGameRows = 28 * 16 * 640;
export async function assertDesktopShowsHost(host, desktop, when) {
  let differing = -1;
  await waitFor(async () => {
    const [a, b] = [await readScreen(host), await desktop.look()];
    if (!b) return false;
    differing = 0;
    for (let i = 0; i < kGameRows; i++) if (a[i] !== b[i]) differing++;
    return differing === 0;
  }, 10000, () => `${when}: ${differing} pixels differ between the page and the desktop window`);
}

