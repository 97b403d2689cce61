// SPDX-License-Identifier: GPL-2.0-or-later
// node:test's `test`, for a file that CTest runs in shards side by side:
// VEXA_TEST_SHARD=i/n runs every n-th test from the i-th (by their order in
// the file) and skips the rest, so each test runs in exactly one shard
// whatever is added or renamed. Unset: every test.
import { test as nodeTest } from 'node:test';

const [shard, shards] = (process.env.VEXA_TEST_SHARD || '1/1').split('/').map(Number);
if (!(shards >= 1 && shard >= 1 && shard <= shards)) {
  throw new Error(`VEXA_TEST_SHARD must be i/n with 1 <= i <= n, not '${process.env.VEXA_TEST_SHARD}'`);
}
let declared = 0;

export function test(name, fn) {
  const mine = declared++ % shards === shard - 1;
  return nodeTest(name, { skip: mine ? false : `in shard ${((declared - 1) % shards) + 1} of ${shards}` }, fn);
}
