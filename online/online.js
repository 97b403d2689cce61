// SPDX-License-Identifier: GPL-2.0-or-later
// Playing with someone far away, the page's half: the inviting page runs
// the one game and sends what changes on its picture; the page that opened
// the link draws those pictures and sends its keys, which the game takes
// as player 2's. Both speak to a NATS broker over WebSocket, on a game's
// two subjects (vexa.g.<game>.h from the inviting side, .g from the other).
//
// The link's secret (128 random bits, in the part after # that no server
// sees) gives both the game's name on the broker and the key that seals
// every message (AES-GCM, with the sender's side bound in), so whoever
// hears the subject without the link learns nothing and can press nothing.
// Every message that comes in is checked (size, seal, kind, player, order)
// and a bad one is dropped and logged, never acted on.
//
// A message: 12 bytes of seal nonce, then sealed: kind (1 byte), sequence
// number (8 bytes, float64, rising), body.
//   from the guest: 'h' hello (8-byte guest id, 8-byte nonce of this load
//     of the page), 'k' key (player, guest id, the nonce, the key's 1 or
//     2 bytes), 'a' still here (the guest id)
//   from the host: 'w' welcome (the guest id, the hello's nonce, then a
//     picture), 'p' picture, 'x' the game has its second player already
//     (the refused guest id), 'q' the game is over (its status), 'm' tones
//     (each three float64: start in seconds from now, length in seconds,
//     frequency), 's' silence, 'a' still here
// Each side says it is still here every ALIVE_EVERY_MS; heard from for no
// longer than GONE_AFTER_MS, or its own connection gone, a side says on
// its screen that it waits for the other.
// A picture: x, y, width, height (16 bits each), then the area's colour
// numbers in runs, one byte a run: (length - 1) << 4 | colour.

Module.vexaOnline = (function () {
  var page = Module.vexaPage;
  var status = window.vexaState;
  var SECRET_BYTES = 16;
  var LARGEST = 60000;  // below the broker's max_payload, above a whole picture
  var SMALLEST = 12 + 16 + 9;  // nonce, seal tag, kind and sequence number
  var HELLO_EVERY_MS = 2000;
  var ALIVE_EVERY_MS = 1000;
  var GONE_AFTER_MS = 3000;
  // Hellos from far away, each answered with the whole picture: a burst of
  // this many, then one a second.
  var HELLO_BURST = 5;
  // Tones a message carries at most (a tune is handed over in batches).
  var MOST_TONES = 256;
  // Keys from far away: a burst of this many, then this many a second.
  var KEY_BURST = 20;
  var KEYS_PER_SECOND = 20;
  // Keys sent this recently may have gone with a lost connection: sent
  // again (the inviting side takes each once) when it goes or after a welcome.
  var KEYS_AGAIN_MS = 3000;
  var KEYS_KEPT = 64;

  // keyToPicture: ms from a key sent here to the next picture drawn from the other side.
  var online = (status.online = {
    role: null, state: 'off', sent: 0, received: 0, sentBytes: 0, dropped: [], keyToPicture: [],
  });
  var keySentAt = 0;
  var keySent = 0;
  var address = new URLSearchParams(location.search);
  var fragment = new URLSearchParams(location.hash.slice(1));
  var joinSecret = fragment.get('spel');

  var nc = null;
  var game = null;  // { id, key, user, userSeed }
  var sequence = Date.now() * 1000;  // rises across reloads: an old message never passes for a new one
  var sendChain = Promise.resolve();
  var receiveChain = Promise.resolve();
  var lastFrom = 0;  // sequence number of the last message taken from the other side
  var lastKey = 0;  // the same for the far side's keys
  var keysTaken = [];  // the numbers of the last keys taken, to know one sent again

  // The broker: ?broker= on the address (one, or the nodes of a cluster
  // with commas between), else beside the page (behind the same host
  // under /broker where the page is https). With several the client goes
  // to another when the one it has goes away.
  function brokerUrls() {
    var asked = address.get('broker');
    if (asked) return asked.split(',').filter(Boolean);
    if (location.protocol === 'https:') return ['wss://' + location.host + '/broker'];
    return ['ws://' + (location.hostname || '127.0.0.1') + ':4223'];
  }

  function log(what) {
    console.warn('VEXA op afstand: ' + what);
  }
  function drop(why) {
    online.dropped.push(why);
    log('bericht genegeerd: ' + why);
  }

  function text(s) {
    return new TextEncoder().encode(s);
  }
  function toBase64Url(bytes) {
    var s = '';
    bytes.forEach(function (b) {
      s += String.fromCharCode(b);
    });
    return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64Url(s) {
    if (!/^[A-Za-z0-9_-]+$/.test(s)) return null;
    try {
      var raw = atob(s.replace(/-/g, '+').replace(/_/g, '/'));
      return Uint8Array.from(raw, function (c) {
        return c.charCodeAt(0);
      });
    } catch (e) {
      return null;
    }
  }
  function hex(buffer) {
    return Array.from(new Uint8Array(buffer), function (b) {
      return (b < 16 ? '0' : '') + b.toString(16);
    }).join('');
  }
  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  // NATS's text form of a key (nkeys): base32 of the bytes and their CRC-16/XMODEM.
  function nkeyText(bytes) {
    var crc = 0;
    bytes.forEach(function (b) {
      crc ^= b << 8;
      for (var i = 0; i < 8; i++) crc = crc & 0x8000 ? ((crc << 1) ^ 0x1021) & 0xffff : (crc << 1) & 0xffff;
    });
    var all = Array.from(bytes).concat([crc & 0xff, crc >> 8]);
    var alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';
    var out = '', buffer = 0, bits = 0;
    all.forEach(function (b) {
      buffer = ((buffer << 8) | b) & 0xffff;
      bits += 8;
      while (bits >= 5) {
        out += alphabet[(buffer >> (bits - 5)) & 31];
        bits -= 5;
      }
    });
    if (bits > 0) out += alphabet[(buffer << (5 - bits)) & 31];
    return out;
  }

  // The game's name, its sealing key and its user on the broker, all from
  // the secret. The user's key names the game's subjects, and the broker
  // lets a client use only those of the key it holds (broker-rules.conf):
  // both sides hold it, nobody without the link does.
  async function gameOf(secret) {
    var nats = await import('./nats.js');
    var base = await crypto.subtle.importKey('raw', secret, 'HKDF', false, ['deriveKey', 'deriveBits']);
    var salt = text('vexa op afstand 1');
    var id = await crypto.subtle.deriveBits({ name: 'HKDF', hash: 'SHA-256', salt: salt, info: text('spel') }, base, 128);
    var key = await crypto.subtle.deriveKey({ name: 'HKDF', hash: 'SHA-256', salt: salt, info: text('zegel') }, base,
      { name: 'AES-GCM', length: 128 }, false, ['encrypt', 'decrypt']);
    var raw = new Uint8Array(await crypto.subtle.deriveBits(
      { name: 'HKDF', hash: 'SHA-256', salt: salt, info: text('gebruiker') }, base, 256));
    // A user's seed: 'S' and 'U' in the first ten bits, then the private key.
    var seed = new Uint8Array(34);
    seed.set([18 << 3 | 20 >> 2, (20 << 3 & 31) << 3]);
    seed.set(raw, 2);
    var userSeed = text(nkeyText(seed));
    return { id: hex(id), key: key, userSeed: userSeed, user: nats.nkeys.fromSeed(userSeed).getPublicKey() };
  }
  function subject(side) {
    return 'vexa.g.' + game.user + '.' + side;
  }

  // The broker's login of this side of the game: a user JWT for the game's
  // user key, signed by this side's role key from the deployment's
  // broker-keys.json beside the page (what the broker trusts of it is in
  // its broker-keys.conf, which tools/broker_keys.cpp makes).
  async function loginOf(nats, side) {
    var answer = await fetch('broker-keys.json', { cache: 'no-cache' });
    if (!answer.ok) throw new Error('broker-keys.json: ' + answer.status);
    var keys = await answer.json();
    var role = nats.nkeys.fromSeed(text(side === 'h' ? keys.host : keys.guest));
    var json = function (value) {
      return toBase64Url(text(JSON.stringify(value)));
    };
    var head = json({ typ: 'JWT', alg: 'ed25519-nkey' }) + '.' + json({
      iat: Math.floor(Date.now() / 1000), iss: role.getPublicKey(), name: side === 'h' ? 'vexa-host' : 'vexa-guest',
      sub: game.user, nats: { type: 'user', issuer_account: keys.account, version: 2 },
    });
    return nats.jwtAuthenticator(head + '.' + toBase64Url(role.sign(text(head))), game.userSeed);
  }

  async function seal(side, kind, seq, body) {
    var plain = new Uint8Array(9 + body.length);
    plain[0] = kind.charCodeAt(0);
    new DataView(plain.buffer).setFloat64(1, seq);
    plain.set(body, 9);
    var nonce = crypto.getRandomValues(new Uint8Array(12));
    var sealed = new Uint8Array(await crypto.subtle.encrypt(
      { name: 'AES-GCM', iv: nonce, additionalData: text(side + game.id) }, game.key, plain));
    var out = new Uint8Array(12 + sealed.length);
    out.set(nonce);
    out.set(sealed, 12);
    return out;
  }

  // Sends in the order asked, though sealing takes its time; gives the
  // message's sequence number. `again` sends a message sent before, under
  // its own number.
  function send(side, kind, body, again) {
    var seq = again || ++sequence;
    sendChain = sendChain.then(async function () {
      var data = await seal(side, kind, seq, body);
      if (!nc || nc.isClosed()) return;
      nc.publish(subject(side), data);
      online.sent++;
      online.sentBytes += data.length;
    }).catch(function (e) {
      log('niet verzonden: ' + e);
    });
    return seq;
  }

  // A message from `side`: its kind, sequence number and body, or null
  // (dropped and logged) when it is not a sound one of that side's.
  async function open(side, data, kinds) {
    if (!(data instanceof Uint8Array) || data.length < SMALLEST || data.length > LARGEST) {
      drop('grootte ' + (data && data.length));
      return null;
    }
    var plain;
    try {
      plain = new Uint8Array(await crypto.subtle.decrypt(
        { name: 'AES-GCM', iv: data.subarray(0, 12), additionalData: text(side + game.id) }, game.key, data.subarray(12)));
    } catch (e) {
      drop('niet verzegeld met de sleutel van dit spel');
      return null;
    }
    var kind = String.fromCharCode(plain[0]);
    if (kinds.indexOf(kind) < 0) {
      drop('soort ' + JSON.stringify(kind));
      return null;
    }
    var seq = new DataView(plain.buffer).getFloat64(1);
    // Keys keep an order of their own: one sent again after a lost
    // connection (under its own number) may come after a later hello.
    var last = kind === 'k' ? lastKey : lastFrom;
    if (!(seq > last)) {
      if (kind === 'k' && keysTaken.indexOf(seq) >= 0) return null;  // sent again, and had come
      drop('volgorde ' + seq + ' na ' + last);
      return null;
    }
    return { kind: kind, seq: seq, body: plain.subarray(9) };
  }

  async function connectBroker() {
    var nats = await import('./nats.js');
    // The broker lets the inviting side send only pictures (.h) and hear
    // only keys (.g), the other side the other way round (broker-rules.conf).
    nc = await nats.connect({
      servers: brokerUrls(),
      authenticator: await loginOf(nats, online.role === 'host' ? 'h' : 'g'),
      name: 'vexa-page',
      reconnect: true,
      maxReconnectAttempts: -1,
      reconnectTimeWait: 1000,
      pingInterval: 10000,
    });
    online.state = 'connected';
    online.server = nc.getServer();
    (async function () {
      for await (var change of nc.status()) {
        if (change.type === 'pingTimer') continue;
        online.server = nc.getServer();
        if (change.type === 'reconnect') online.reconnects = (online.reconnects || 0) + 1;
        log('verbinding: ' + change.type + ' ' + (change.data || ''));
        connectionChanged(change.type);
        if (change.type === 'disconnect' && onDisconnect) onDisconnect();
        if (change.type === 'reconnect' && onReconnect) onReconnect();
      }
    })();
  }
  var onReconnect = null;
  var onDisconnect = null;

  function listen(side, handle) {
    // In the order they came, though opening them takes its time.
    function take(data) {
      receiveChain = receiveChain.then(function () {
        return handle(data);
      }).catch(function (e) {
        // A fault in handling one message costs that message only.
        drop('fout: ' + e);
      });
    }
    var subscription = nc.subscribe(subject(side));
    (async function () {
      for await (var message of subscription) {
        online.received++;
        take(message.data);
      }
    })();
  }

  // The notice line under the picture: lines of text and buttons.
  // The page's words about the game far away, in its language.
  function words(dutch, values) {
    return vexaSay('page: far away', dutch, values);
  }
  function say(lines) {
    var notice = document.getElementById('notice');
    notice.replaceChildren();
    lines.forEach(function (parts) {
      var line = document.createElement('div');
      parts.forEach(function (part) {
        if (typeof part === 'string') {
          var span = document.createElement('span');
          span.textContent = part;
          line.appendChild(span);
        } else {
          line.appendChild(part);
        }
      });
      notice.appendChild(line);
    });
    notice.hidden = lines.length === 0;
  }
  function button(label, onClick) {
    var b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    b.addEventListener('click', onClick);
    return b;
  }

  // Colour numbers of the page's palette by their canvas word.
  var colourOf = new Map(VEXA_PALETTE.map(function (css, i) {
    var rgb = parseInt(css.slice(1), 16);
    return [(0xFF000000 | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF)) >>> 0, i];
  }));
  var wordOf = VEXA_PALETTE.map(function (css) {
    var rgb = parseInt(css.slice(1), 16);
    return (0xFF000000 | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF)) >>> 0;
  });

  function encodePicture(rgba, x, y, w, h) {
    var words = new Uint32Array(HEAPU8.buffer, rgba, VEXA_SCREEN.width * VEXA_SCREEN.height);
    var runs = [];
    var colour = -1;
    var length = 0;
    for (var row = y; row < y + h; row++) {
      for (var i = row * VEXA_SCREEN.width + x, end = i + w; i < end; i++) {
        var c = colourOf.get(words[i]) || 0;
        if (c === colour && length < 16) {
          length++;
          continue;
        }
        if (length) runs.push(((length - 1) << 4) | colour);
        colour = c;
        length = 1;
      }
    }
    if (length) runs.push(((length - 1) << 4) | colour);
    var out = new Uint8Array(8 + runs.length);
    var view = new DataView(out.buffer);
    view.setUint16(0, x);
    view.setUint16(2, y);
    view.setUint16(4, w);
    view.setUint16(6, h);
    out.set(runs, 8);
    return out;
  }

  // Draws a picture message; false (nothing drawn) when it does not fit the screen.
  function drawPicture(body) {
    if (body.length < 8) return false;
    var view = new DataView(body.buffer, body.byteOffset, body.length);
    var x = view.getUint16(0), y = view.getUint16(2), w = view.getUint16(4), h = view.getUint16(6);
    if (w < 1 || h < 1 || x + w > VEXA_SCREEN.width || y + h > VEXA_SCREEN.height) return false;
    var image = new ImageData(w, h);
    var words = new Uint32Array(image.data.buffer);
    var at = 0;
    for (var i = 8; i < body.length; i++) {
      var length = (body[i] >> 4) + 1;
      if (at + length > words.length) return false;
      words.fill(wordOf[body[i] & 15], at, at + length);
      at += length;
    }
    if (at !== words.length) return false;
    page.showArea(image, x, y);
    return true;
  }

  // ---- Both sides: still here, and waiting for the other while he is not.
  var lastHeard = 0;
  var connectionGone = false;
  var otherGone = false;
  function heard() {
    lastHeard = performance.now();
    if (otherGone) checkOther();
  }
  // Says "wacht op" over whatever the notice line says while the other side
  // is gone, and takes it away when he is back.
  var otherPlayer = 0;
  var keptNotice = null;
  function checkOther() {
    var gone = connectionGone || performance.now() - lastHeard > GONE_AFTER_MS;
    if (gone === otherGone) return;
    otherGone = gone;
    online.waiting = gone;
    // The inviting page may be reloading: ask again until it answers.
    if (gone && online.role === 'guest') welcomed = false;
    var notice = document.getElementById('notice');
    if (gone) {
      keptNotice = Array.from(notice.childNodes);
      say([[words('Wacht op speler {1} \u2026 ({2})', [String(otherPlayer),
        connectionGone ? words('geen verbinding met de server') : words('niets meer gehoord')])]]);
    } else {
      notice.replaceChildren.apply(notice, keptNotice || []);
      notice.hidden = !keptNotice || keptNotice.length === 0;
      keptNotice = null;
    }
  }
  function keepAlive(side, other, body) {
    otherPlayer = other;
    lastHeard = performance.now();
    setInterval(function () {
      if (online.state === 'playing') send(side, 'a', body || new Uint8Array(0));
      if (online.state === 'playing' || otherGone) checkOther();
    }, ALIVE_EVERY_MS);
  }
  function connectionChanged(type) {
    if (type === 'disconnect') connectionGone = true;
    if (type === 'reconnect') connectionGone = false;
    if (otherPlayer) checkOther();
  }

  // The touch buttons that confirm for the other player act for nobody
  // here: each screen's confirm is its own player's (the rest, stop, swap
  // and yes, press this player's keys as they are).
  function onlyMyConfirm(player) {
    var style = document.createElement('style');
    style.textContent = '[data-action="confirm' + (3 - player) + '"] { visibility: hidden; }';
    document.head.appendChild(style);
  }

  // Tones as they cross: start (from now), length, frequency, float64 each.
  function encodeTones(parts, nowSeconds) {
    var out = new Uint8Array(24 * parts.length);
    var view = new DataView(out.buffer);
    parts.forEach(function (t, i) {
      view.setFloat64(24 * i, t.start - nowSeconds);
      view.setFloat64(24 * i + 8, t.length);
      view.setFloat64(24 * i + 16, t.frequency);
    });
    return out;
  }
  function tonesOf(body) {
    if (body.length === 0 || body.length % 24 !== 0 || body.length / 24 > MOST_TONES) return null;
    var view = new DataView(body.buffer, body.byteOffset, body.length);
    var parts = [];
    for (var at = 0; at < body.length; at += 24) {
      var t = { start: view.getFloat64(at), length: view.getFloat64(at + 8), frequency: view.getFloat64(at + 16) };
      if (!(t.start > -1 && t.start < 60 && t.length >= 0 && t.length < 60 && t.frequency >= 0 && t.frequency < 30000)) return null;
      parts.push(t);
    }
    return parts;
  }

  // ---- The inviting side: runs the game.
  var lastRgba = 0;
  var guest = null;  // the guest id that joined, once one did
  var guestNonce = null;  // the nonce of the hello last welcomed: only that tab's keys count
  var helloTokens = HELLO_BURST;
  var helloTokensAt = 0;
  var friendThere = null;
  var keyTokens = KEY_BURST;
  var keyTokensAt = 0;

  function fullPicture() {
    return encodePicture(lastRgba, 0, 0, VEXA_SCREEN.width, VEXA_SCREEN.height);
  }

  function welcome(who, nonce) {
    var picture = fullPicture();
    var body = new Uint8Array(16 + picture.length);
    body.set(who);
    body.set(nonce, 8);
    body.set(picture, 16);
    send('h', 'w', body);
  }

  async function fromGuest(data) {
    var message = await open('g', data, ['h', 'k', 'a']);
    if (!message) return;
    var body = message.body;
    if (message.kind === 'a') {
      if (!guest || body.length !== 8 || !sameBytes(body, guest)) return drop('nog hier van wie niet meespeelt');
      lastFrom = message.seq;
      heard();
      return;
    }
    if (message.kind === 'h') {
      if (body.length !== 16) return drop('hallo van ' + body.length + ' bytes');
      var who = body.slice(0, 8);
      if (guest && !sameBytes(guest, who)) {
        // Its numbers are its own: the order kept is the player's.
        send('h', 'x', who);
        return log('een derde wilde meespelen: geweigerd');
      }
      var at = performance.now();
      helloTokens = Math.min(HELLO_BURST, helloTokens + (at - helloTokensAt) / 1000);
      helloTokensAt = at;
      if (helloTokens < 1) return drop('te veel hallo\'s');
      helloTokens--;
      lastFrom = message.seq;
      var first = !guest;
      guest = who;
      // The tab of the guest welcomed last plays; another one's keys no longer count.
      guestNonce = body.slice(8, 16);
      online.state = 'playing';
      heard();
      welcome(who, guestNonce);
      if (first && friendThere) {
        say([]);
        friendThere(1);
        friendThere = null;
        onlyMyConfirm(1);
        keepAlive('h', 2);
      }
      return;
    }
    // A key: player 2's, from the guest's tab that was welcomed last, 1 or 2 bytes.
    if (!guest || body.length < 18 || body.length > 19) return drop('toets van ' + body.length + ' bytes');
    if (body[0] !== 2) return drop('toets van speler ' + body[0]);
    if (!sameBytes(body.subarray(1, 9), guest)) return drop('toets van wie niet meespeelt');
    if (!sameBytes(body.subarray(9, 17), guestNonce)) return drop('toets uit een ander venster');
    heard();
    var key = body.slice(17);
    if (key.length === 2 && key[0] !== 0) return drop('toets die geen toets is');
    lastKey = message.seq;
    keysTaken.push(message.seq);
    if (keysTaken.length > KEYS_KEPT) keysTaken.shift();
    var now = performance.now();
    keyTokens = Math.min(KEY_BURST, keyTokens + ((now - keyTokensAt) / 1000) * KEYS_PER_SECOND);
    keyTokensAt = now;
    if (keyTokens < 1) return drop('te veel toetsen');
    keyTokens--;
    page.queueKey(Array.from(key), 2);
  }

  // The game's keys from its secret and the broker's connection; on a
  // failure the page says so with a retry, and the caller waits for ever.
  async function joinBroker(secret) {
    try {
      game = await gameOf(secret);
      await connectBroker();
      return true;
    } catch (e) {
      log('geen verbinding: ' + e);
      online.state = 'failed';
      say([[words('Geen verbinding met de server voor spelen op afstand.'),
        button(words('Opnieuw proberen'), function () { location.reload(); })]]);
      return false;
    }
  }

  // The link of the game kept in the page's storage, beside the saved game
  // it belongs to: a reload carries that game on with the same friend.
  var KEPT = 'vexa-op-afstand';
  function keptSecret() {
    try {
      var secret = fromBase64Url(localStorage.getItem(KEPT) || '');
      return secret && secret.length === SECRET_BYTES ? secret : null;
    } catch (e) {
      return null;
    }
  }

  // `again`: the saved game carried on after a reload, with its link; the
  // friend's page asks again on its own until this one answers.
  async function invite(again) {
    online.role = 'host';
    var secret = again ? keptSecret() : null;
    if (!secret) secret = crypto.getRandomValues(new Uint8Array(SECRET_BYTES));
    try {
      localStorage.setItem(KEPT, toBase64Url(secret));
    } catch (e) {
      log('de link wordt niet bewaard: ' + e);
    }
    if (!(await joinBroker(secret))) return new Promise(function () {});
    listen('g', fromGuest);
    // Pictures sent as the connection went were lost, and with them maybe
    // keys on their way here: the whole picture again, with which the far
    // side sends its last keys again.
    onReconnect = function () {
      if (guest) welcome(guest, guestNonce);
    };
    var link = location.origin + location.pathname + location.search + '#spel=' + toBase64Url(secret);
    online.link = link;
    var share = navigator.share
      ? button(words('Delen'), function () {
        navigator.share({ title: 'VEXA', text: words('Speel VEXA met me:'), url: link }).catch(function () {});
      })
      : button(words('Kopieer de link'), function () {
        navigator.clipboard.writeText(link).then(function () {
          share.textContent = words('Gekopieerd');
        }, function () {
          share.textContent = words('Kopi\u00ebren lukte niet: kopieer hem zelf');
        });
      });
    var shown = document.createElement('span');
    shown.textContent = link;
    shown.style.userSelect = 'all';
    shown.style.pointerEvents = 'auto';
    shown.style.wordBreak = 'break-all';
    shown.style.display = 'inline-block';
    shown.style.maxWidth = '80vw';
    say([[words(again ? 'Je medespeler komt terug met de link die je stuurde:' : 'Stuur deze link naar wie met je speelt:')],
      [shown, share], [words(again ? 'Wachten tot je medespeler terug is \u2026' : 'Wachten tot je medespeler er is \u2026')]]);
    online.state = 'waiting';
    return new Promise(function (resolve) {
      friendThere = resolve;
    });
  }

  // ---- The joining side: shows the game's pictures, sends its keys.
  var me = null;
  var helloNonce = null;
  var welcomed = false;
  var everWelcomed = false;
  var ended = null;
  var helloTimer = 0;
  var keysSent = [];  // { seq, body, at } of the last ones

  function sendKeysAgain() {
    var since = performance.now() - KEYS_AGAIN_MS;
    keysSent = keysSent.filter(function (k) {
      return k.at >= since;
    });
    keysSent.forEach(function (k) {
      // Under the hello now welcomed (or about to be): the keys are this tab's.
      var body = k.body.slice();
      body.set(helloNonce, 9);
      send('g', 'k', body, k.seq);
    });
  }

  function hello() {
    if (online.state === 'elsewhere') return;
    // One nonce for this load of the page: a tab duplicated with its id
    // has another, and a welcome to it tells this one the other plays now.
    if (!helloNonce) helloNonce = crypto.getRandomValues(new Uint8Array(8));
    welcomed = false;
    var body = new Uint8Array(16);
    body.set(me);
    body.set(helloNonce, 8);
    send('g', 'h', body);
  }

  async function fromHost(data) {
    var message = await open('h', data, ['w', 'p', 'x', 'q', 'm', 's', 'a']);
    if (!message) return;
    var body = message.body;
    if (message.kind === 'x' || message.kind === 'w') {
      if (body.length < 8 || !sameBytes(body.subarray(0, 8), me)) return;  // another guest's answer
      lastFrom = message.seq;
      if (message.kind === 'x') {
        online.state = 'refused';
        clearInterval(helloTimer);
        return say([[words('Dit spel heeft zijn twee spelers al.')]]);
      }
      if (body.length < 16) return drop('welkom zonder hallo');
      if (!sameBytes(body.subarray(8, 16), helloNonce)) {
        // Before this load was welcomed: an answer to the page before a reload.
        if (!everWelcomed) return drop('welkom op een oude hallo');
        // Welcomed in another tab of this player: that one plays now.
        online.state = 'elsewhere';
        welcomed = false;
        clearInterval(helloTimer);
        return say([[words('Dit spel speel je nu in een ander venster.')]]);
      }
      if (!drawPicture(body.subarray(16))) return drop('welkom zonder passend beeld');
      welcomed = true;
      everWelcomed = true;
      online.state = 'playing';
      heard();
      say([]);
      sendKeysAgain();
      return;
    }
    // Before the welcome its own picture is not complete: what comes is not yet for us.
    if (!welcomed) return;
    heard();
    if (message.kind === 'a') {
      lastFrom = message.seq;
      return;
    }
    if (message.kind === 'm' || message.kind === 's') {
      if (message.kind === 's') {
        lastFrom = message.seq;
        return page.silence();
      }
      var parts = tonesOf(body);
      if (!parts) return drop('tonen die niet kloppen');
      lastFrom = message.seq;
      return page.playParts(parts.map(function (t) {
        return { start: page.nowMs() / 1000 + t.start, length: t.length, frequency: t.frequency };
      }));
    }
    if (message.kind === 'q') {
      lastFrom = message.seq;
      clearInterval(helloTimer);
      if (ended) ended(body.length === 1 ? body[0] : 0);
      ended = null;
      return;
    }
    if (!drawPicture(body)) return drop('beeld dat niet past');
    if (keySentAt) online.keyToPicture.push({ key: keySent, ms: performance.now() - keySentAt });
    keySentAt = 0;
    // A message lost between two pictures: ask for the whole picture again.
    if (message.seq !== lastFrom + 1) hello();
    lastFrom = message.seq;
  }

  async function join() {
    online.role = 'guest';
    status.phase = 'running';
    page.showPlayers(words('speler 1: op afstand \u00b7 speler 2: jij'));
    onlyMyConfirm(2);
    var secret = joinSecret ? fromBase64Url(joinSecret) : null;
    if (!secret || secret.length !== SECRET_BYTES) {
      online.state = 'refused';
      say([[words('Deze link klopt niet: vraag je medespeler om een nieuwe.')]]);
      return new Promise(function () {});
    }
    // The same tab keeps its place after a reload; another tab is someone else.
    var kept = sessionStorage.getItem('vexa-gast');
    me = kept ? fromBase64Url(kept) : null;
    if (!me || me.length !== 8) {
      me = crypto.getRandomValues(new Uint8Array(8));
      sessionStorage.setItem('vexa-gast', toBase64Url(me));
    }
    say([[words('Verbinden met het spel \u2026')]]);
    if (!(await joinBroker(secret))) return new Promise(function () {});
    listen('h', fromHost);
    page.setKeySink(function (bytes) {
      if (!everWelcomed || bytes.length < 1 || bytes.length > 2) return;
      if (online.state !== 'playing') return;
      var body = new Uint8Array(17 + bytes.length);
      body[0] = 2;
      body.set(me, 1);
      body.set(helloNonce, 9);
      body.set(bytes, 17);
      keysSent.push({ seq: send('g', 'k', body), body: body, at: performance.now() });
      if (keysSent.length > KEYS_KEPT) keysSent.shift();
      if (!keySentAt) {
        keySentAt = performance.now();
        keySent = bytes[bytes.length - 1];
      }
    });
    onReconnect = hello;
    keepAlive('g', 1, me);
    onDisconnect = sendKeysAgain;
    hello();
    // Until the inviting side answers (it may be reloading), ask again now and then.
    helloTimer = setInterval(function () {
      if (!welcomed && online.state !== 'refused' && online.state !== 'elsewhere') {
        // While the other side is gone, its "wacht op" notice says more.
        if (!otherGone) say([[words('Wachten op de speler die uitnodigde \u2026')]]);
        hello();
      }
    }, HELLO_EVERY_MS);
    return new Promise(function (resolve) {
      ended = resolve;
    });
  }

  return {
    // The address came from an invitation.
    joining: function () {
      return joinSecret !== null;
    },
    invite: invite,
    kept: function () {
      return keptSecret() !== null;
    },
    forget: function () {
      try {
        localStorage.removeItem(KEPT);
      } catch (e) {
        // Nothing kept, nothing to forget.
      }
    },
    join: join,
    // The inviting page drew an area of its picture.
    presented: function (rgba, x, y, w, h) {
      lastRgba = rgba;
      if (online.role === 'host' && guest) send('h', 'p', encodePicture(rgba, x, y, w, h));
    },
    // The inviting page's tones, on its program clock in seconds: the other page plays them too.
    tones: function (parts, nowSeconds) {
      if (online.role !== 'host' || !guest) return;
      for (var i = 0; i < parts.length; i += MOST_TONES) send('h', 'm', encodeTones(parts.slice(i, i + MOST_TONES), nowSeconds));
    },
    silenced: function () {
      if (online.role === 'host' && guest) send('h', 's', new Uint8Array(0));
    },
    finished: function (exitStatus) {
      if (online.role === 'host' && guest) send('h', 'q', Uint8Array.of(exitStatus & 255));
    },
    // For the tests: a message of any kind and number, sealed as this side.
    sendRaw: async function (kind, seq, body) {
      var side = online.role === 'host' ? 'h' : 'g';
      nc.publish(subject(side), await seal(side, kind, seq, Uint8Array.from(body)));
    },
    subject: function (side) {
      return subject(side);
    },
    // What the broker says to a subscription of this page's connection.
    hearRaw: async function (wanted) {
      try {
        for await (var m of nc.subscribe(wanted)) return 'heard ' + m.subject;
        return 'ended';
      } catch (e) {
        return String(e);
      }
    },
    publishUnsealed: function (bytes) {
      nc.publish(subject(online.role === 'host' ? 'h' : 'g'), Uint8Array.from(bytes));
    },
    guestId: function () {
      return me ? Array.from(me) : null;
    },
    // The id and the welcomed hello's nonce, as a key carries them.
    guestKeyPrefix: function () {
      return me && helloNonce ? Array.from(me).concat(Array.from(helloNonce)) : null;
    },
    nextSequence: function () {
      return ++sequence;
    },
  };
})();
