// SPDX-License-Identifier: GPL-2.0-or-later
// The broker's own rules for games with someone far away, spoken to in
// its plain protocol over TCP (no client library that could refuse first):
// what each side's user may send and hear, the logins, the limits; and
// that the configurations for the internet parse and the unit file is sound.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const natsServer = process.env.VEXA_NATS_SERVER || 'nats-server';
const online = new URL('..', import.meta.url).pathname;

let broker;
let port;
before(async () => {
  broker = spawn(natsServer, ['-c', join(online, 'broker.conf')], {
    env: { ...process.env, VEXA_BROKER_PORT: '-1' },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let log = '';
  port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the broker did not start:\n${log}`)), 10000);
    broker.on('exit', (code) => reject(new Error(`the broker ended (${code}):\n${log}`)));
    broker.stderr.on('data', (chunk) => {
      log += chunk;
      const listening = /client connections on 127\.0\.0\.1:(\d+)/.exec(log);
      if (listening && log.includes('Server is ready')) {
        clearTimeout(timer);
        resolve(Number(listening[1]));
      }
    });
  });
});
after(() => broker?.kill());

// A client in the broker's text protocol: what it is sent (messages,
// errors) is collected, and sync() waits for the broker to have handled
// everything sent before it.
async function login(user, pass = 'vexa') {
  const socket = connect(port, '127.0.0.1');
  const client = { messages: [], errors: [], closed: false, buffer: Buffer.alloc(0), pongs: 0, sids: 0 };
  let wake = () => {};
  socket.on('data', (chunk) => {
    client.buffer = Buffer.concat([client.buffer, chunk]);
    for (;;) {
      const end = client.buffer.indexOf('\r\n');
      if (end < 0) break;
      const line = client.buffer.subarray(0, end).toString('latin1');
      if (line.startsWith('MSG ')) {
        const parts = line.split(' ');
        const size = Number(parts[parts.length - 1]);
        if (client.buffer.length < end + 2 + size + 2) break;
        client.messages.push({ subject: parts[1], data: client.buffer.subarray(end + 2, end + 2 + size).toString('latin1') });
        client.buffer = client.buffer.subarray(end + 2 + size + 2);
        continue;
      }
      client.buffer = client.buffer.subarray(end + 2);
      if (line === 'PING') socket.write('PONG\r\n');
      else if (line === 'PONG') client.pongs++;
      else if (line.startsWith('-ERR')) client.errors.push(line);
      else if (line.startsWith('INFO ')) client.info = true;
    }
    wake();
  });
  socket.on('close', () => {
    client.closed = true;
    wake();
  });
  socket.on('error', () => {});
  const until = (check) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no answer from the broker; errors: ${client.errors}`)), 5000);
    wake = () => {
      if (check()) {
        clearTimeout(timer);
        resolve();
      }
    };
    wake();
  });
  client.send = (text) => socket.write(text);
  client.publish = (subject, data) => socket.write(`PUB ${subject} ${Buffer.byteLength(data, 'latin1')}\r\n${data}\r\n`);
  client.subscribe = (subject) => socket.write(`SUB ${subject} ${++client.sids}\r\n`);
  client.sync = async () => {
    const want = client.pongs + 1;
    socket.write('PING\r\n');
    await until(() => client.pongs >= want || client.closed);
  };
  client.ended = () => until(() => client.closed);
  client.close = () => socket.destroy();
  await until(() => client.info || client.closed);
  const credentials = user ? { user, pass } : {};
  socket.write(`CONNECT ${JSON.stringify({ verbose: false, pedantic: false, protocol: 1, ...credentials })}\r\n`);
  await client.sync();
  return client;
}

const game = 'vexa.g.0123456789abcdef0123456789abcdef';
const other = 'vexa.g.fedcba9876543210fedcba9876543210';

test('each side may send only its own kind of message and hear only the other side\'s: the broker refuses the rest', async () => {
  const host = await login('vexa-host');
  const guest = await login('vexa-guest');
  const onlooker = await login('vexa-guest');
  assert.deepEqual([host.errors, guest.errors], [[], []], 'both log in');
  host.subscribe(`${game}.g`);
  guest.subscribe(`${game}.h`);
  onlooker.subscribe(`${game}.h`);
  await Promise.all([host.sync(), guest.sync(), onlooker.sync()]);

  // What a game needs passes: keys to the inviting side, pictures to the other.
  guest.publish(`${game}.g`, 'key');
  host.publish(`${game}.h`, 'picture');
  await Promise.all([host.sync(), guest.sync()]);
  await new Promise((done) => setTimeout(done, 100));
  assert.deepEqual(host.messages.map((m) => m.data), ['key']);
  assert.deepEqual(guest.messages.map((m) => m.data), ['picture']);

  // Sent where that side may not: refused, and nobody hears it.
  const refusedSends = [
    [guest, `${game}.h`, 'a picture from the one who joined'],
    [host, `${game}.g`, 'a key from the inviting side'],
    [guest, '$SYS.REQ.SERVER.PING', 'the broker\'s own requests'],
    [host, '$JS.API.INFO', 'JetStream'],
    [guest, '_INBOX.abc', 'a reply subject'],
    [guest, `${game}.x`, 'a third kind of subject'],
    [host, 'vexa.g.h', 'a subject without a game'],
  ];
  for (const [client, subject, what] of refusedSends) {
    client.errors.length = 0;
    client.publish(subject, 'forged');
    await client.sync();
    assert.match(client.errors.join(), /Permissions Violation for Publish/, `${what} (${subject})`);
    assert.equal(client.closed, false, 'a refused message costs only that message');
  }
  await new Promise((done) => setTimeout(done, 100));
  assert.deepEqual(onlooker.messages.map((m) => m.data), ['picture'], 'nothing refused reached a listener');
  assert.deepEqual(host.messages.map((m) => m.data), ['key']);

  // Heard where that side may not: refused.
  const refusedHearing = [
    [guest, 'vexa.>', 'every game'],
    [guest, '>', 'everything'],
    [guest, 'vexa.g.*.*', 'both sides of every game'],
    [guest, `${game}.g`, 'the keys of the one who joined, by the one who joined'],
    [guest, `${game}.*`, 'both sides of a game'],
    [host, `${game}.h`, 'the pictures, by the inviting side'],
    [host, 'vexa.g.>', 'every game, by the inviting side'],
    [guest, '$SYS.>', 'the broker\'s own events'],
    [guest, '_INBOX.>', 'replies'],
  ];
  for (const [client, subject, what] of refusedHearing) {
    client.errors.length = 0;
    client.subscribe(subject);
    await client.sync();
    assert.match(client.errors.join(), /Permissions Violation for Subscription/, `${what} (${subject})`);
  }

  // What 2.9 from a config file does not hold: one side of every game at
  // once. A guest hears other games' pictures (sealed: nothing to read),
  // and so learns their names. The seal, not the broker, keeps them.
  onlooker.errors.length = 0;
  onlooker.subscribe('vexa.g.*.h');
  await onlooker.sync();
  assert.deepEqual(onlooker.errors, []);
  host.publish(`${other}.h`, 'another game\'s picture');
  await host.sync();
  await new Promise((done) => setTimeout(done, 100));
  assert.ok(onlooker.messages.some((m) => m.subject === `${other}.h`), 'known gap: a wide subscription on one side');
  for (const client of [host, guest, onlooker]) client.close();
});

test('nobody gets in without a user of the game, and a client is held to the limits', async () => {
  for (const [user, pass, what] of [[null, null, 'no user'], ['vexa-host', 'wrong', 'a wrong password'],
    ['vexa', 'vexa', 'a user that does not exist']]) {
    const client = await login(user, pass);
    assert.match(client.errors.join(), /Authorization Violation/, what);
    assert.equal(client.closed, true, `${what}: the connection is closed`);
  }

  // A message larger than max_payload: refused and the connection closed,
  // so a flood of big ones ends at the first.
  const big = await login('vexa-guest');
  big.send(`PUB ${game}.g 65537\r\n`);  // refused on its size alone, before its bytes
  await big.ended();
  assert.match(big.errors.join(), /Maximum Payload/);
  assert.equal(big.closed, true);
  const fits = await login('vexa-guest');
  fits.publish(`${game}.g`, 'x'.repeat(65536));
  await fits.sync();
  assert.deepEqual(fits.errors, [], 'the largest message that fits passes');

  // A page needs one subscription; four are allowed, a fifth is not.
  const many = await login('vexa-guest');
  for (let i = 0; i < 5; i++) many.subscribe(`vexa.g.${String(i).repeat(32)}.h`);
  await many.sync();
  assert.match(many.errors.join(), /Maximum Subscriptions/i);

  // A subject far longer than a game's.
  const long = await login('vexa-guest');
  long.send(`PUB vexa.g.${'a'.repeat(400)}.g 1\r\nx\r\n`);
  await long.sync();
  assert.match(long.errors.join(), /Maximum Control Line/i);
  for (const client of [fits, many, long]) client.close();
});

test('the internet\'s configurations parse, and the unit file is sound', (t) => {
  const valid = (file, env) => {
    const run = spawnSync(natsServer, ['-t', '-c', join(online, file)], { env: { ...process.env, ...env }, encoding: 'utf8' });
    assert.equal(run.status, 0, `${file}: ${run.stdout}${run.stderr}`);
  };
  valid('broker.conf', { VEXA_BROKER_PORT: '4223' });
  const node = { VEXA_NODE: 'vexa-1', VEXA_ROUTE_PASSWORD: 'route-secret' };
  valid('deploy/behind-proxy.conf', { ...node, VEXA_ROUTES: '' });
  valid('deploy/behind-proxy.conf', { ...node,
    VEXA_ROUTES: '"nats://vexa-route:route-secret@10.0.0.2:6222","nats://vexa-route:route-secret@10.0.0.3:6222"' });
  const open = spawnSync(natsServer, ['-t', '-c', join(online, 'deploy/behind-proxy.conf')], {
    env: { ...process.env, VEXA_NODE: 'vexa-1', VEXA_ROUTES: '' }, encoding: 'utf8' });
  assert.notEqual(open.status, 0, 'no node starts without the routes\' password');
  // With a certificate of its own: the broker reads the files when it checks.
  const dir = mkdtempSync(join(tmpdir(), 'vexa-tls-'));
  try {
    execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
      '-days', '1', '-subj', '/CN=localhost', '-keyout', join(dir, 'key.pem'), '-out', join(dir, 'cert.pem')], { stdio: 'ignore' });
    valid('deploy/tls.conf', { VEXA_TLS_CERT: join(dir, 'cert.pem'), VEXA_TLS_KEY: join(dir, 'key.pem') });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  const broken = spawnSync(natsServer, ['-t', '-c', join(online, 'deploy/tls.conf')], {
    env: { ...process.env, VEXA_TLS_CERT: '/nonexistent/cert.pem', VEXA_TLS_KEY: '/nonexistent/key.pem' }, encoding: 'utf8' });
  assert.notEqual(broken.status, 0, 'a missing certificate is found by the check');

  const analyze = spawnSync('systemd-analyze', ['--version']);
  if (analyze.error) return t.skip('no systemd-analyze here');
  const verify = spawnSync('systemd-analyze', ['verify', join(online, 'deploy/vexa-broker.service')], { encoding: 'utf8' });
  assert.equal(verify.status, 0, verify.stderr);
  assert.equal(verify.stderr.trim(), '', 'no warning about the unit');
});
