// SPDX-License-Identifier: GPL-2.0-or-later
// The broker's own rules for games with someone far away, spoken to in
// its plain protocol over TCP (no client library that could refuse first):
// what each side of a game may send and hear, that a client of one game
// reaches nothing of another's, the logins, the limits; and that the
// configurations for the internet parse and the unit file is sound.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const natsServer = process.env.VEXA_NATS_SERVER || 'nats-server';
const online = new URL('..', import.meta.url).pathname;

// The page's nkeys (nats.ws carries them) and the loopback keys it logs in with.
const { nkeys } = await import(join(process.env.VEXA_WEB_DIST || join(online, '../build-web/web'), 'nats.js'));
const keys = JSON.parse(readFileSync(join(online, 'loopback/broker-keys.json'), 'utf8'));
const text = (s) => new TextEncoder().encode(s);
const base64Url = (bytes) => Buffer.from(bytes).toString('base64url');

// A user JWT as the page makes one: for `user`'s key, signed by the role key
// of side 'h' or 'g' (or any `signer`); `nats` adds to its claims.
function userJwt(side, user, { signer, name = 'vexa-page', nats = {} } = {}) {
  const role = signer || nkeys.fromSeed(text(side === 'h' ? keys.host : keys.guest));
  const part = (value) => base64Url(text(JSON.stringify(value)));
  const head = `${part({ typ: 'JWT', alg: 'ed25519-nkey' })}.${part({
    iat: Math.floor(Date.now() / 1000), iss: role.getPublicKey(), name, sub: user.getPublicKey(),
    nats: { type: 'user', issuer_account: keys.account, version: 2, ...nats },
  })}`;
  return `${head}.${base64Url(role.sign(text(head)))}`;
}
// A game: its user key (the page's comes from the link's secret) and subjects.
function newGame() {
  const user = nkeys.createUser();
  return { user, subject: `vexa.g.${user.getPublicKey()}` };
}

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
// `side` logs in as that side of `game` ('h' the inviting side, 'g' the
// other), with `jwt` in place of the page's and the nonce signed by
// `signer` (the game's user key unless said; null: not signed); no side:
// no credentials at all.
async function login(side, game, { jwt, signer } = {}) {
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
      else if (line.startsWith('INFO ')) client.info = JSON.parse(line.slice(5));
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
  client.sync = async (before = '') => {
    const want = client.pongs + 1;
    socket.write(`${before}PING\r\n`);
    await until(() => client.pongs >= want || client.closed);
  };
  client.ended = () => until(() => client.closed);
  client.close = () => socket.destroy();
  await until(() => client.info || client.closed);
  const credentials = {};
  if (side) {
    credentials.jwt = jwt || userJwt(side, game.user);
    const by = signer === undefined ? game.user : signer;
    if (by && client.info.nonce) credentials.sig = base64Url(by.sign(text(client.info.nonce)));
  }
  // One write: a broker that refuses the login closes at once, and bytes
  // it had not read yet (a PING sent after) would turn its close into a
  // reset that can take its error line with it.
  await client.sync(`CONNECT ${JSON.stringify({ verbose: false, pedantic: false, protocol: 1, ...credentials })}\r\n`);
  return client;
}

const { subject: game, ...ours } = newGame();
const { subject: other, ...theirs } = newGame();

test('each side may send only its own kind of message and hear only the other side\'s: the broker refuses the rest', async () => {
  const host = await login('h', ours);
  const guest = await login('g', ours);
  const onlooker = await login('g', ours);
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
    [guest, `${other}.g`, 'a key to another game'],
    [host, `${other}.h`, 'a picture to another game'],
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

  // Heard where that side may not: refused, every wildcard among them.
  const refusedHearing = [
    [guest, 'vexa.>', 'every game'],
    [guest, '>', 'everything'],
    [guest, 'vexa.g.*.*', 'both sides of every game'],
    [guest, 'vexa.g.*.h', 'every game\'s pictures'],
    [host, 'vexa.g.*.g', 'every game\'s keys'],
    [host, 'vexa.g.>', 'every game, by the inviting side'],
    [guest, `${game}.g`, 'the keys of the one who joined, by the one who joined'],
    [guest, `${game}.*`, 'both sides of a game'],
    [guest, `${game}.>`, 'all of a game'],
    [host, `${game}.h`, 'the pictures, by the inviting side'],
    [guest, `${other}.h`, 'another game\'s pictures'],
    [host, `${other}.g`, 'another game\'s keys'],
    [guest, `${other}.*`, 'both sides of another game'],
    [guest, '$SYS.>', 'the broker\'s own events'],
    [guest, '_INBOX.>', 'replies'],
  ];
  for (const [client, subject, what] of refusedHearing) {
    client.errors.length = 0;
    client.subscribe(subject);
    await client.sync();
    assert.match(client.errors.join(), /Permissions Violation for Subscription/, `${what} (${subject})`);
  }

  // A client of another game, or one whose user is named like a wildcard
  // (the name is the minter's to choose; the subjects follow the key), hears
  // nothing of this one, whatever it asks for.
  const stranger = await login('g', theirs);
  const wildName = await login('g', theirs, { jwt: userJwt('g', theirs.user, { name: '*' }) });
  const wildHost = await login('h', theirs, { jwt: userJwt('h', theirs.user, { name: '>' }) });
  for (const [client, subject] of [[stranger, `${game}.h`], [stranger, 'vexa.g.*.h'], [stranger, `${other}.>`],
    [wildName, 'vexa.g.*.h'], [wildName, `${game}.h`], [wildHost, 'vexa.g.*.g'], [wildHost, `${game}.g`]]) {
    client.errors.length = 0;
    client.subscribe(subject);
    await client.sync();
    assert.match(client.errors.join(), /Permissions Violation for Subscription/, subject);
  }
  stranger.subscribe(`${other}.h`);
  await stranger.sync();
  host.publish(`${game}.h`, 'this game\'s picture');
  await host.sync();
  await new Promise((done) => setTimeout(done, 100));
  assert.deepEqual([stranger, wildName, wildHost].map((c) => c.messages), [[], [], []], 'another game\'s clients heard this one');
  for (const client of [host, guest, onlooker, stranger, wildName, wildHost]) client.close();
});

test('nobody gets in without a user of the game signed by a role key, and a client is held to the limits', async () => {
  const stranger = nkeys.createAccount();
  const refused = [
    [null, {}, 'no credentials'],
    ['g', { signer: null }, 'a JWT without the nonce signed: not holding the game\'s key'],
    ['g', { signer: theirs.user }, 'the nonce signed by another game\'s key'],
    ['g', { jwt: userJwt('g', ours.user, { signer: stranger }) }, 'a user signed by a key that is no role key'],
    ['g', { jwt: userJwt('g', ours.user, { nats: { pub: { allow: ['>'] }, sub: { allow: ['>'] } } }) },
      'a user that asks for permissions of its own'],
    ['g', { jwt: userJwt('g', ours.user, { nats: { bearer_token: true } }), signer: null }, 'a bearer user'],
    ['g', { jwt: userJwt('g', ours.user, { nats: { issuer_account: stranger.getPublicKey() } }) }, 'another account'],
    ['g', { jwt: userJwt('g', ours.user).replace(/.(.{9})$/, (all, rest) => (all[0] === 'A' ? 'B' : 'A') + rest) },
      'a damaged signature'],
  ];
  for (const [side, how, what] of refused) {
    const client = await login(side, ours, how);
    assert.match(client.errors.join(), /Authorization Violation/, what);
    assert.equal(client.closed, true, `${what}: the connection is closed`);
  }

  // A message larger than max_payload: refused and the connection closed,
  // so a flood of big ones ends at the first.
  const big = await login('g', ours);
  big.send(`PUB ${game}.g 65537\r\n`);  // refused on its size alone, before its bytes
  await big.ended();
  assert.equal(big.closed, true);
  // Its error line comes first, though a loaded broker may close before it is written.
  assert.ok(big.errors.every((line) => /Maximum Payload/.test(line)), big.errors.join());
  const fits = await login('g', ours);
  fits.publish(`${game}.g`, 'x'.repeat(65536));
  await fits.sync();
  assert.deepEqual(fits.errors, [], 'the largest message that fits passes');

  // A page needs one subscription; four are allowed, a fifth is not.
  const many = await login('g', ours);
  for (let i = 0; i < 5; i++) many.subscribe(`${game}.h`);
  await many.sync();
  assert.match(many.errors.join(), /Maximum Subscriptions/i);

  // A line far longer than a client's login.
  const long = await login('g', ours);
  long.send(`PUB vexa.g.${'a'.repeat(2100)}.g 1\r\nx\r\n`);
  await long.sync();
  assert.match(long.errors.join(), /Maximum Control Line/i);
  for (const client of [fits, many, long]) client.close();
});

test('the internet\'s configurations parse with a deployment\'s keys that vexa_broker_keys made, and the unit file is sound', (t) => {
  // The repository's configurations beside keys of their own, as a deployment has them.
  const site = mkdtempSync(join(tmpdir(), 'vexa-site-'));
  t.after(() => rmSync(site, { recursive: true, force: true }));
  mkdirSync(join(site, 'deploy'));
  for (const file of ['broker-rules.conf', 'deploy/behind-proxy.conf', 'deploy/tls.conf']) {
    cpSync(join(online, file), join(site, file));
  }
  const check = (file, env, root = site) =>
    spawnSync(natsServer, ['-t', '-c', join(root, file)], { env: { ...process.env, ...env }, encoding: 'utf8' });
  const valid = (file, env, root) => {
    const run = check(file, env, root);
    assert.equal(run.status, 0, `${file}: ${run.stdout}${run.stderr}`);
  };
  const node = { VEXA_NODE: 'vexa-1', VEXA_ROUTE_PASSWORD: 'route-secret' };
  assert.notEqual(check('deploy/behind-proxy.conf', { ...node, VEXA_ROUTES: '' }).status, 0,
    'no node starts without the deployment\'s keys');
  if (!process.env.VEXA_BROKER_KEYS_TOOL) return t.skip('no vexa_broker_keys (VEXA_BROKER_KEYS_TOOL)');
  execFileSync(process.env.VEXA_BROKER_KEYS_TOOL, [join(site, 'deploy/keys')], { stdio: 'ignore' });
  const made = JSON.parse(readFileSync(join(site, 'deploy/keys/broker-keys.json'), 'utf8'));
  assert.notEqual(made.host, keys.host, 'new keys, not the loopback ones');
  assert.doesNotMatch(readFileSync(join(site, 'deploy/keys/broker-keys.conf'), 'utf8'), /\bS[OAU][A-Z2-7]{50,}/,
    'no private key for the broker');

  valid('broker.conf', { VEXA_BROKER_PORT: '4223' }, online);
  valid('deploy/behind-proxy.conf', { ...node, VEXA_ROUTES: '' });
  valid('deploy/behind-proxy.conf', { ...node,
    VEXA_ROUTES: '"nats://vexa-route:route-secret@10.0.0.2:6222","nats://vexa-route:route-secret@10.0.0.3:6222"' });
  assert.notEqual(check('deploy/behind-proxy.conf', { VEXA_NODE: 'vexa-1', VEXA_ROUTES: '' }).status, 0,
    'no node starts without the routes\' password');
  // With a certificate of its own: the broker reads the files when it checks.
  execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
    '-days', '1', '-subj', '/CN=localhost', '-keyout', join(site, 'key.pem'), '-out', join(site, 'cert.pem')], { stdio: 'ignore' });
  valid('deploy/tls.conf', { VEXA_TLS_CERT: join(site, 'cert.pem'), VEXA_TLS_KEY: join(site, 'key.pem') });
  assert.notEqual(check('deploy/tls.conf', { VEXA_TLS_CERT: '/nonexistent/cert.pem', VEXA_TLS_KEY: '/nonexistent/key.pem' }).status,
    0, 'a missing certificate is found by the check');

  const analyze = spawnSync('systemd-analyze', ['--version']);
  if (analyze.error) return t.skip('no systemd-analyze here');
  const verify = spawnSync('systemd-analyze', ['verify', join(online, 'deploy/vexa-broker.service')], { encoding: 'utf8' });
  assert.equal(verify.status, 0, verify.stderr);
  assert.equal(verify.stderr.trim(), '', 'no warning about the unit');
});
