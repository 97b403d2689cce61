// SPDX-License-Identifier: GPL-2.0-or-later
// The page half of the browser backend: canvas, key events, sleeping,
// WebAudio tones, the start gesture and the game-over notice (the layout
// and the touch buttons are in touch.js). The C++ half
// (web_backend.cpp) calls these through Module.vexaPage.

// The page's words in its language (words.js); Dutch without them.
function vexaSay(context, dutch, values) {
  return typeof vexaWords !== 'undefined' ? vexaWords.say(context, dutch, values) : dutch;
}

Module.vexaPage = (function () {
  var say = vexaSay;
  // Longest single sleep; setTimeout fires at once for delays past 2^31 ms.
  var LONGEST_SLEEP_MS = 1 << 30;
  // Peak level of the square wave, as on the desktop, and its edge ramp.
  var PEAK = 0.25;
  var RAMP = 0.0015;
  // How far ahead of the audio clock a tune starts, so its first edge is
  // never already past when the audio thread takes it.
  var LEAD = 0.02;
  // The same for a context that is not running yet (the first tune, or one
  // that wakes the resting sound): as it starts it renders its whole output
  // queue at once (some 32 ms in Chromium), before parts queued just now can
  // join it, so they start past that burst instead of in it, cut short.
  var STARTING_LEAD = 0.07;

  var canvas = document.getElementById('screen');
  var picture = canvas.getContext('2d', { alpha: false });
  // Between whole scales the picture is shown through this canvas, `step`
  // times as large, drawn from the picture nearest-neighbour (touch.js says
  // when); the browser scales it smoothly to its place.
  var stepped = document.getElementById('view');
  var steppedPicture = null;
  var step = 0;
  function drawStepped(x, y, w, h) {
    if (step) steppedPicture.drawImage(canvas, x, y, w, h, x * step, y * step, w * step, h * step);
  }
  var notice = document.getElementById('notice');
  var image = null;
  var clockStart = 0;
  // Presses not yet taken by the program, each with its seat (0 here, 2 far
  // away); [] is a key without a code.
  var keys = [];
  // Where the keys of a page that only shows another's game go instead.
  var keySink = null;
  var wake = null;
  var heldStartKey = null;
  var startResolve = null;
  // What the address asks for (?computer=, ?level=). A Map answers only
  // its own names; a plain object would also answer 'constructor' or
  // 'toString'. A value it does not know is said on the start screen, and
  // the game starts as without it.
  var address = new URLSearchParams(location.search);
  var addressNotes = [];
  function fromAddress(name, values, otherwise) {
    var value = address.get(name);
    if (value === null) return otherwise;
    if (values.has(value)) return values.get(value);
    addressNotes.push(say('page: notices', 'Onbekend in het adres: {1} (bekend: {2}).',
      [name + '=' + value, Array.from(values.keys()).join(', ')]));
    return otherwise;
  }
  var offeredComputer = fromAddress('computer', new Map([['1', 1], ['2', 2], ['both', 3]]), 0);
  var offeredLevel = fromAddress('level', new Map([['makkelijk', 0], ['normaal', 1], ['sterk', 2]]), -1);
  var players = document.getElementById('players');
  var audio = null;
  var audioOffset = 0;  // audio clock minus program clock, in seconds
  var audioBusyUntil = 0;  // audio time at which the queued parts end
  var audioRestTimer = 0;
  // The audio thread costs CPU even when silent, so the sound rests this long
  // after the last tone and wakes for the next tune.
  var AUDIO_REST_MS = 3000;
  var audioResting = false;
  var sounding = [];

  // What the tests and the measurement script read.
  var status = (window.vexaState = {
    phase: 'loading',
    waitingForKey: false,
    keyWaits: 0,  // waits that only a key can end, begun so far
    scriptMs: performance.now(),
    firstPictureMs: null,
    presents: 0,
  });
  // What the game lets the players do now (app/page_moments.h): touch.js
  // shows its buttons and taps, the end notice says how the game ended.
  var moment = null;
  // "Nieuw spel" at the totals: the game's last key is pressed, then the page
  // starts anew once the game has ended itself.
  var againWhenOver = false;
  var tones = (window.vexaTones = []);
  var silences = (window.vexaSilences = []);

  function wakeUp() {
    if (wake) wake();
  }

  function queueKey(bytes, seat) {
    if (keySink) {
      if (bytes.length) keySink(bytes);
      return;
    }
    keys.push({ bytes: bytes, seat: seat || 0 });
    wakeUp();
  }

  // The players line follows the picture wherever the layout puts it.
  function placePlayers() {
    if (players.hidden) return;
    var box = canvas.getBoundingClientRect();
    players.style.left = box.left + box.width / 2 + 'px';
    var rows = VEXA_SCREEN.rows;
    players.style.top = box.top + (box.height * (rows - 1)) / rows + 'px';
    players.style.fontSize = Math.max(9, Math.min(16, (box.height / rows) * 0.75)) + 'px';
  }
  window.addEventListener('resize', function () {
    requestAnimationFrame(placePlayers);
  });
  if (window.ResizeObserver) new ResizeObserver(placePlayers).observe(canvas);

  // The start press as the program reads it: the character a key gives
  // (0 for none) and the picture's text row a click or tap points at (0
  // off the picture: a touch button beside it points at no row).
  function keyPress(ev) {
    return { key: ev.key.length === 1 ? ev.key.charCodeAt(0) : 0, row: 0 };
  }
  function pointPress(ev) {
    // A start button gives its choice's key (touch.js).
    var button = ev.target.closest && ev.target.closest('[data-start-key]');
    if (button) return { key: Number(button.dataset.startKey), row: 0, column: 0 };
    if (ev.target !== canvas) return { key: 0, row: 0, column: 0 };
    var box = canvas.getBoundingClientRect();
    return {
      key: 0,
      row: Math.floor(((ev.clientY - box.top) / box.height) * VEXA_SCREEN.rows) + 1,
      column: Math.floor(((ev.clientX - box.left) / box.width) * VEXA_SCREEN.columns) + 1,
    };
  }

  function begin(code, press) {
    heldStartKey = code;
    status.phase = 'running';
    notice.hidden = true;
    // Sound may only start inside the player's gesture.
    var Context = window.AudioContext || window.webkitAudioContext;
    // A start press that only changed a setting came before: its sound stays.
    if (audio) audio.resume();
    else if (Context) {
      try {
        audio = new Context();
        audio.resume();
      } catch (e) {
        audio = null;
      }
    }
    if (startResolve) startResolve(press);
    startResolve = null;
  }

  // Some presses (ESC among them) do not let a page start its sound; the
  // next one that does opens it.
  function wakeAudio() {
    if (audio && audio.state === 'suspended') audio.resume();
  }
  function wakeAudioOnGesture() {
    if (!audioResting) wakeAudio();
  }

  function restAudioWhenDone() {
    clearTimeout(audioRestTimer);
    var left = Math.max(0, audioBusyUntil - audio.currentTime) * 1000;
    audioRestTimer = setTimeout(function () {
      if (audio.currentTime < audioBusyUntil) {
        restAudioWhenDone();
      } else if (audio.state === 'running') {
        audioResting = true;
        audio.suspend();
      }
    }, left + AUDIO_REST_MS);
  }

  window.addEventListener('keydown', function (ev) {
    // Before the start and after the end the page's own keys work (Tab and
    // Enter on the new-game button).
    if (status.phase !== 'start' && status.phase !== 'running') return;
    if (vexaBrowserKey(ev)) return;
    var key = vexaTranslateKey(ev);
    if (key.prevent) ev.preventDefault();
    if (status.phase === 'start') {
      if (!ev.repeat) begin(ev.code, keyPress(ev));
      return;
    }
    wakeAudioOnGesture();
    // The start key held down repeats; those repeats are still the start press.
    if (ev.repeat && ev.code === heldStartKey) return;
    queueKey(key.bytes);
  }, true);
  window.addEventListener('keyup', function (ev) {
    if (ev.code === heldStartKey) heldStartKey = null;
  }, true);
  // Where a click or tap points is read before anything else sees the
  // press: the first tap on a touch screen moves the picture.
  var pointed = null;
  window.addEventListener('pointerdown', function (ev) {
    if (status.phase === 'start') pointed = pointPress(ev);
  }, true);
  window.addEventListener('pointerdown', function (ev) {
    if (status.phase === 'start') begin(null, pointed);
    else wakeAudioOnGesture();
  });
  // A touch lets the page start its sound only as it ends.
  window.addEventListener('pointerup', wakeAudioOnGesture);
  // A page that cannot run the program (no WebAssembly, a missing or
  // damaged file, a fault) says so instead of staying on the loading notice:
  // before the start screen it could not start, and trying again may help.
  // The runtime may report one failure more than once.
  Module.onAbort = function (what) {
    if (status.phase === 'failed') return;
    if (status.phase === 'loading' && window.vexaCannotStart) {
      console.error('VEXA:', String(what || 'abort'));
      window.vexaCannotStart();
      return;
    }
    Module.vexaPage.finished(1, String(what || 'abort'));
  };
  // The runtime leaves a program file that the network did not deliver at
  // all as a rejected promise that no one handles.
  window.addEventListener('unhandledrejection', function (ev) {
    if (status.phase === 'loading') Module.onAbort(ev.reason);
  });

  function stopAt(node, at) {
    node.gain.gain.cancelScheduledValues(at);
    node.gain.gain.setValueAtTime(node.gain.gain.value, at);
    node.gain.gain.linearRampToValueAtTime(0, at + RAMP);
    try {
      node.osc.stop(at + RAMP);
    } catch (e) {
      // Already ended.
    }
  }

  // The notice line at the end: how it ended, and a new game. `over`: the
  // program has ended; before that the button ends it with a key first.
  function showEnd(words, over) {
    notice.textContent = '';
    var text = document.createElement('span');
    text.textContent = words;
    var again = document.createElement('button');
    again.type = 'button';
    again.textContent = say('page: notices', 'Nieuw spel');
    again.addEventListener('click', function () {
      if (status.phase === 'over') {
        location.reload();
      } else {
        againWhenOver = true;
        queueKey([13]);
      }
    });
    notice.appendChild(text);
    notice.appendChild(again);
    notice.hidden = false;
    if (over) again.focus();
  }

  return {
    // Where the touch buttons put their keys: the keyboard's queue.
    queueKey: queueKey,
    // The stepped canvas at `by` times the picture's size, or none (0).
    showStepped: function (by) {
      stepped.hidden = !by;
      if (by === step) return;
      step = by;
      stepped.width = 640 * (step || 1);
      stepped.height = 480 * (step || 1);
      steppedPicture = step ? stepped.getContext('2d', { alpha: false }) : null;
      if (!step) return;
      // A new size clears the canvas and its settings.
      steppedPicture.imageSmoothingEnabled = false;
      drawStepped(0, 0, 640, 480);
    },
    startClock: function () {
      var day = new Date();
      clockStart = performance.now();
      return ((day.getHours() * 60 + day.getMinutes()) * 60 + day.getSeconds()) * 1000 + day.getMilliseconds();
    },
    nowMs: function () {
      return performance.now() - clockStart;
    },
    present: function (rgba, x, y, w, h) {
      if (!image || image.data.buffer !== HEAPU8.buffer) {
        var size = VEXA_SCREEN.width * VEXA_SCREEN.height * 4;
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, size), VEXA_SCREEN.width, VEXA_SCREEN.height);
      }
      picture.putImageData(image, 0, 0, x, y, w, h);
      drawStepped(x, y, w, h);
      status.presents++;
      Module.vexaOnline.presented(rgba, x, y, w, h);
      if (status.firstPictureMs === null) status.firstPictureMs = performance.now();
    },
    // The key's length, with its seat times 256; -1 for a key without a code.
    takeKey: function (out) {
      if (keys.length === 0) return 0;
      var key = keys.shift();
      if (key.bytes.length === 0) return -1;
      HEAPU8.set(key.bytes, out);
      return key.bytes.length | (key.seat << 8);
    },
    setKeySink: function (sink) {
      keySink = sink;
    },
    // An area of another page's picture, as `present` draws one of this one's.
    showArea: function (area, x, y) {
      picture.putImageData(area, x, y);
      drawStepped(x, y, area.width, area.height);
      status.presents++;
    },
    // Resolves after `ms` (negative: never) or as soon as a key arrives.
    sleep: function (ms) {
      return new Promise(function (resolve) {
        var timer = 0;
        status.waitingForKey = ms < 0;
        if (ms < 0) status.keyWaits++;
        // The totals are on the picture and wait for a key.
        if (ms < 0 && moment && moment.kind === 'last' && notice.hidden) showEnd(moment.end, false);
        wake = function () {
          wake = null;
          if (timer) clearTimeout(timer);
          status.waitingForKey = false;
          resolve();
        };
        if (keys.length) wake();
        else if (ms >= 0) timer = setTimeout(wake, Math.min(Math.ceil(ms), LONGEST_SLEEP_MS));
      });
    },
    // Resolves to the start press ({key, row}: see keyPress and pointPress);
    // which choice it makes is the program's to say.
    waitForStart: function () {
      status.phase = 'start';
      // The notice line says what the address asked for in vain, until the start.
      notice.replaceChildren();
      addressNotes.forEach(function (note) {
        var line = document.createElement('div');
        var text = document.createElement('span');
        text.textContent = note;
        line.appendChild(text);
        notice.appendChild(line);
      });
      notice.hidden = addressNotes.length === 0;
      return new Promise(function (resolve) {
        startResolve = resolve;
      });
    },
    offeredComputer: function () {
      return offeredComputer;
    },
    offeredLevel: function () {
      return offeredLevel;
    },
    // Who plays whom, on the picture's bottom rows and in the title; nothing for two people.
    showPlayers: function (text) {
      status.players = text;
      players.textContent = text;
      players.hidden = !text;
      placePlayers();
      if (text) document.title = 'VEXA \u2014 ' + text;
    },
    playTones: function (parts, count) {
      var base = parts >> 3;
      var list = [];
      for (var i = 0; i < count; i++) {
        list.push({ start: HEAPF64[base + 3 * i] / VEXA_PIT_HZ, length: HEAPF64[base + 3 * i + 1] / VEXA_PIT_HZ,
          frequency: HEAPF64[base + 3 * i + 2] });
      }
      Module.vexaOnline.tones(list, (performance.now() - clockStart) / 1000);
      this.playParts(list);
    },
    // Tone parts ({start, length, frequency}, seconds on the program clock):
    // the program's own, or those another page's sent here.
    playParts: function (list) {
      var nowSeconds = (performance.now() - clockStart) / 1000;
      var aligned = false;
      // The clock of a resting context stands still until it runs again, so
      // the tune keeps its shape and starts once the sound is back.
      audioResting = false;
      var lead = audio && audio.state !== 'running' ? STARTING_LEAD : LEAD;
      wakeAudio();
      if (audio && audio.currentTime >= audioBusyUntil) {
        // Nothing queued: tie the program clock to the audio clock afresh, as
        // the desktop does while silent. While parts are queued the tie
        // stays, so a tune queued behind another joins it without a gap.
        audioOffset = audio.currentTime + lead - nowSeconds;
        aligned = true;
      }
      for (var i = 0; i < list.length; i++) {
        var start = list[i].start;
        var length = list[i].length;
        var frequency = list[i].frequency;
        var tone = { start: start, length: length, frequency: frequency, audioStart: null };
        tones.push(tone);
        if (!audio) continue;
        if (aligned) {
          // A first part due already (the page was held up on the way here)
          // moves the tune later instead of cutting it short, as on the desktop.
          aligned = false;
          audioOffset += Math.max(0, audio.currentTime + lead - (start + audioOffset));
        }
        var end = start + length + audioOffset;
        audioBusyUntil = Math.max(audioBusyUntil, end);
        if (frequency <= 0) continue;
        // Only a part queued behind others can be due already (the audio
        // clock drifts from the program's): it sounds what is left of it.
        var at = Math.max(start + audioOffset, audio.currentTime);
        if (end <= at) continue;
        var osc = audio.createOscillator();
        var gain = audio.createGain();
        osc.type = 'square';
        osc.frequency.value = frequency;
        // The fades of a very short tone take half of it each, as on the desktop.
        var ramp = Math.min(RAMP, (end - at) / 2);
        gain.gain.setValueAtTime(0, at);
        gain.gain.linearRampToValueAtTime(PEAK, at + ramp);
        gain.gain.setValueAtTime(PEAK, end - ramp);
        gain.gain.linearRampToValueAtTime(0, end);
        osc.connect(gain);
        gain.connect(audio.destination);
        osc.start(at);
        osc.stop(end);
        var node = { osc: osc, gain: gain };
        sounding.push(node);
        osc.onended = function () {
          sounding.splice(sounding.indexOf(this), 1);
          this.gain.disconnect();
        }.bind(node);
        tone.audioStart = at;
      }
      if (audio) restAudioWhenDone();
    },
    silence: function () {
      Module.vexaOnline.silenced();
      silences.push((performance.now() - clockStart) / 1000);
      if (!audio) return;
      var at = audio.currentTime;
      audioBusyUntil = 0;
      sounding.forEach(function (node) {
        stopAt(node, at);
      });
      restAudioWhenDone();
    },
    moment: function (m) {
      moment = status.moment = m;
      window.dispatchEvent(new CustomEvent('vexa-moment', { detail: m }));
    },
    // `error` is the fault's own text (often English, from the runtime): it
    // goes to the console, the player reads a notice in the page's words.
    // `stopped`: the players stopped the game before its end.
    finished: function (exitStatus, error, stopped) {
      if (error) console.error('VEXA:', error);
      Module.vexaOnline.finished(exitStatus);
      status.phase = 'over';
      status.exitStatus = exitStatus;
      status.waitingForKey = false;
      if (againWhenOver && !error) {
        location.reload();
        return;
      }
      // The moment's words (the winner, or the stop) are the program's own,
      // in its language.
      var ended = !error && moment && moment.end;
      showEnd(ended || say('page: notices',
        error ? 'Er ging iets mis: VEXA is gestopt.' : stopped ? 'Het spel is gestopt.' : 'Het spel is afgelopen.'), true);
    },
  };
})();
