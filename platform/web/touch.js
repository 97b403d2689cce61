// SPDX-License-Identifier: GPL-2.0-or-later
// Where the picture and the touch buttons go on the screen, and the buttons
// themselves: each queues a key as the keyboard would, so the game cannot
// tell a tap from a press.

// Thumb room the buttons need at least: a column each side of the picture,
// or a band under it.
var VEXA_PAD_SIDE = 112;
var VEXA_PAD_UNDER = 168;

// The buttons of a page the program tells no moments (the one that shows
// another page's game), top to bottom in their group (0: player 1's side,
// left or left half; 1: player 2's); otherwise each moment brings its own
// (app/page_moments.h). Each presses a key as a key event would give it
// to the keyboard's translation, so both give the same PC codes. "Wissel"
// is the any-other-key that swaps square and line. The words are Dutch, the
// page's catalogues give them in its language (context "page: touch buttons"). Colours are palette
// numbers (VEXA_PALETTE, the program's own).
var VEXA_TOUCH_BUTTONS = [
  // group, action, label, the key it stands for, the key pressed, colour
  [0, 'stop', 'Stop', 'ESC', { code: 'Escape', key: 'Escape' }, 12],
  [0, 'swap', 'Wissel', 'andere toets', { code: 'KeyW', key: 'w' }, 7],
  [0, 'confirm1', 'Bevestig', 'sp. 1 \u00b7 RETURN', { code: 'Enter', key: 'Enter' }, 11],
  [1, 'yes', 'Ja', 'SPACE', { code: 'Space', key: ' ' }, 9],
  [1, 'swap', 'Wissel', 'andere toets', { code: 'KeyW', key: 'w' }, 7],
  [1, 'confirm2', 'Bevestig', 'sp. 2 \u00b7 TAB', { code: 'Tab', key: 'Tab' }, 13],
];
// A tap on the picture: any key, where the game waits for one (a page that
// is told no moments: the one that shows another page's game).
var VEXA_TAP_KEY = { code: 'KeyW', key: 'w' };

// The keys a tap at picture pixel (x, y) presses: those of the moment's
// first target there (app/page_moments.h), none elsewhere.
function vexaTapKeys(moment, x, y) {
  var targets = (moment && moment.targets) || [];
  for (var i = 0; i < targets.length; i++) {
    var t = targets[i];
    if (x >= t[0] && x < t[0] + t[2] && y >= t[1] && y < t[1] + t[3]) return t[4];
  }
  return null;
}

// How the page shows a picture placed by `fit` at `dpr`: at a whole number
// of device pixels per picture pixel the picture canvas itself, crisp; below
// one device pixel per picture pixel the same canvas, smoothly, so that no
// one-pixel line drops out; in between through a canvas `step` times the
// picture's size, drawn nearest-neighbour, which the browser scales smoothly
// to the final size (step 0: no such canvas).
function vexaShowing(fit, dpr) {
  var scale = (fit.width * (dpr > 0 ? dpr : 1)) / 640;
  if (!(fit.step >= 1)) return { step: 0, rendering: 'auto' };
  if (Math.abs(scale - fit.step) < 1e-6) return { step: 0, rendering: 'pixelated' };
  return { step: fit.step, rendering: 'auto' };
}

// Where the picture and the two button groups go in a view of cssWidth x
// cssHeight CSS pixels at `dpr`, given the page's picture fit. Beside the
// picture or under it, whichever leaves the larger picture (a tie: beside in
// a wide view). In its area the picture is as large as fits at 4:3, or with
// `whole` at the whole-number scale of `fitPicture` when that gives at
// least one CSS pixel per picture pixel (a tablet; on a phone a whole scale
// would leave it needlessly small, and it fills the area). Everything in CSS
// pixels, offsets on whole device pixels.
function vexaPlaceTouch(cssWidth, cssHeight, dpr, fitPicture, whole) {
  var ratio = dpr > 0 ? dpr : 1;
  function inArea(w, h) {
    if (w <= 0 || h <= 0) return { width: 0, height: 0, step: 0 };
    var fit = fitPicture(w, h, ratio, whole);
    if (!whole || fit.width >= 640) return fit;
    return fitPicture(w, h, ratio, false);
  }
  var snap = function (v) {
    return Math.round(v * ratio) / ratio;
  };
  var side = inArea(cssWidth - 2 * VEXA_PAD_SIDE, cssHeight);
  var under = inArea(cssWidth, cssHeight - VEXA_PAD_UNDER);
  var beside = side.width > under.width || (side.width === under.width && cssWidth >= cssHeight);
  var pic = beside ? side : under;
  var left = snap((cssWidth - pic.width) / 2);
  var picture = {
    width: pic.width,
    height: pic.height,
    left: left,
    top: beside ? snap((cssHeight - pic.height) / 2) : 0,
    step: pic.step,
  };
  var groups;
  if (beside) {
    var right = left + pic.width;
    groups = [
      { left: 0, top: 0, width: left, height: cssHeight },
      { left: right, top: 0, width: cssWidth - right, height: cssHeight },
    ];
  } else {
    var half = snap(cssWidth / 2);
    var below = { top: pic.height, height: cssHeight - pic.height };
    groups = [
      { left: 0, top: below.top, width: half, height: below.height },
      { left: half, top: below.top, width: cssWidth - half, height: below.height },
    ];
  }
  return { beside: beside, picture: picture, groups: groups };
}

if (typeof window !== 'undefined') {
  (function () {
    var canvas = document.getElementById('screen');
    var view = document.getElementById('view');
    var state = window.vexaState;
    var address = new URLSearchParams(location.search);
    var asked = address.get('touch');
    // ?integer=1: whole multiples of the picture only, as on the desktop.
    var whole = address.get('integer') === '1';
    // On a touch screen, on request (?touch=1), or from the first tap on;
    // ?touch=0 keeps them away.
    var shown = asked === '1' || (asked !== '0' && window.matchMedia('(pointer: coarse)').matches);
    var groups = [0, 1].map(function (i) {
      var group = document.createElement('div');
      group.className = 'pad';
      group.id = 'pad' + (i + 1);
      document.body.appendChild(group);
      return group;
    });

    function bytesOf(key) {
      return vexaTranslateKey(key).bytes;
    }

    // The buttons' words in the page's language, again when it changes.
    function say(dutch) {
      return typeof vexaSay === 'function' ? vexaSay('page: touch buttons', dutch) : dutch;
    }
    var wording = [];
    function word() {
      widest = 0;
      wording.forEach(function (relabel) {
        relabel();
      });
    }
    if (typeof vexaWords !== 'undefined') vexaWords.onSpeak(function () {
      word();
      layout();
    });
    // The widest label (its longest word), in characters, sets the buttons' font size.
    var widest = 8;

    // A button that presses `keys` (each a byte list) in order; `words()`
    // gives its label and the line under it, again when the language changes.
    function makeButton(action, words, keys, colour) {
      var button = document.createElement('button');
      button.type = 'button';
      button.tabIndex = -1;  // the keyboard's TAB belongs to the game
      button.dataset.action = action;
      button.style.color = button.style.borderColor = VEXA_PALETTE[colour];
      var label = document.createElement('b');
      var key = document.createElement('small');
      button.relabel = function () {
        var text = words();
        label.textContent = text[0];
        key.textContent = text[1];
        // A label wraps between its words: the longest word must fit.
        label.textContent.split(' ').forEach(function (word) {
          widest = Math.max(widest, word.length);
        });
      };
      button.relabel();
      button.appendChild(label);
      button.appendChild(key);
      button.addEventListener('pointerdown', function (ev) {
        // No focus, no text selection, no mouse events after a touch.
        ev.preventDefault();
        button.classList.add('down');
        // At the start the page's own handler takes the tap as the start.
        if (state.phase === 'running') keys.forEach(function (bytes) {
          Module.vexaPage.queueKey(bytes);
        });
      });
      ['pointerup', 'pointercancel', 'pointerleave'].forEach(function (name) {
        button.addEventListener(name, function () {
          button.classList.remove('down');
        });
      });
      return button;
    }
    VEXA_TOUCH_BUTTONS.forEach(function (b) {
      var button = makeButton(b[1], function () {
        return [say(b[2]), say(b[3])];
      }, [bytesOf(b[4])], b[5]);
      wording.push(button.relabel);
      groups[b[0]].appendChild(button);
    });

    // On a phone held upright: under the picture, the hint to turn it and,
    // on a rules page, the page's text at a size that reads.
    var turn = document.createElement('div');
    turn.id = 'turn';
    turn.style.cssText = 'position:fixed;left:0;right:0;text-align:center;font:13px/20px sans-serif;color:#55ffff;' +
      'pointer-events:none';
    var reading = document.createElement('div');
    reading.id = 'rules-text';
    reading.style.cssText = 'position:fixed;box-sizing:border-box;padding:4px 12px;overflow-y:auto;touch-action:pan-y;' +
      'font:15px/1.35 sans-serif;color:#aaaaaa;background:#000;border-top:1px solid #00aaaa;border-bottom:1px solid #00aaaa';
    document.body.appendChild(turn);
    document.body.appendChild(reading);

    // Once the program tells the moments, the buttons are the moment's own
    // and a tap on the picture presses only where a target is.
    var moment = null;
    window.addEventListener('vexa-moment', function (ev) {
      moment = ev.detail;
      groups.forEach(function (group) {
        // The game's buttons; the page's own (full screen, colour-blind) stay.
        Array.prototype.slice.call(group.querySelectorAll('button[data-action]')).forEach(function (b) {
          group.removeChild(b);
          wording = wording.filter(function (relabel) {
            return relabel !== b.relabel;
          });
        });
      });
      // The moment's words are the program's, in its language.
      widest = 0;
      moment.buttons.forEach(function (b) {
        var keys = [];
        for (var i = 0; i < b[4].length; i++) keys.push([b[4][i]]);
        var button = makeButton(b[1], function () {
          return [b[2], b[3]];
        }, keys, b[5]);
        // On the start screen the page hands its key over as the start press.
        if (moment.kind === 'start') button.dataset.startKey = b[4][0];
        var group = groups[b[0]];
        group.insertBefore(button, group.querySelector('button:not([data-action])'));
      });
      document.documentElement.dataset.moment = moment.kind;
      turn.textContent = moment.turn || '';
      // A rules page's text, in paragraphs that wrap to the room they get.
      reading.replaceChildren();
      (moment.text || '').split('\n\n').forEach(function (paragraph) {
        var p = document.createElement('p');
        p.textContent = paragraph.replace(/\s*\n\s*/g, ' ').trim();
        p.style.margin = '0 0 0.6em';
        reading.appendChild(p);
      });
      reading.scrollTop = 0;
      layout();
    });

    var tapBytes = bytesOf(VEXA_TAP_KEY);
    canvas.addEventListener('pointerdown', function (ev) {
      if (ev.pointerType !== 'mouse' && asked !== '0' && !shown) {
        shown = true;
        layout();
      }
      // A tap, or a click of the mouse's main button, as the start screen says.
      var click = ev.pointerType === 'mouse' && ev.button === 0;
      if (!(shown || click) || state.phase !== 'running') return;
      if (!moment) {
        Module.vexaPage.queueKey(tapBytes);
        return;
      }
      var box = canvas.getBoundingClientRect();
      var keys = vexaTapKeys(moment, ((ev.clientX - box.left) / box.width) * 640, ((ev.clientY - box.top) / box.height) * 480);
      if (keys) keys.forEach(function (key) {
        Module.vexaPage.queueKey([key]);
      });
    });

    // Full screen at a click, where the browser can; the key F11 is the browser's own too.
    var full = null;
    if (document.fullscreenEnabled) {
      full = document.createElement('button');
      full.type = 'button';
      full.id = 'full';
      full.tabIndex = -1;  // the keyboard's TAB belongs to the game
      var label = function () {
        full.textContent = say(document.fullscreenElement ? 'Venster' : 'Volledig scherm');
      };
      wording.push(label);
      // Neither a start nor a key for the game.
      full.addEventListener('pointerdown', function (ev) {
        ev.stopPropagation();
      });
      full.addEventListener('click', function () {
        if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
        else document.documentElement.requestFullscreen().catch(function () {});
      });
      document.addEventListener('fullscreenchange', label);
    }
    word();
    // A long press opens no menu over the game.
    document.addEventListener('contextmenu', function (ev) {
      if (shown) ev.preventDefault();
    });

    function layout() {
      var dpr = window.devicePixelRatio || 1;
      var place = shown ? vexaPlaceTouch(window.innerWidth, window.innerHeight, dpr, vexaFitPicture, whole) : null;
      var fit = place ? place.picture : vexaFitPicture(window.innerWidth, window.innerHeight, dpr, whole);
      // On whole device pixels, so that the picture's edge is not smeared.
      fit.left = Math.round(fit.left * dpr) / dpr;
      fit.top = Math.round(fit.top * dpr) / dpr;
      var showing = vexaShowing(fit, dpr);
      [canvas, view].forEach(function (c) {
        c.style.width = fit.width + 'px';
        c.style.height = fit.height + 'px';
        c.style.left = fit.left + 'px';
        c.style.top = fit.top + 'px';
      });
      canvas.style.imageRendering = showing.rendering;
      // The picture canvas stays on top, unseen, for the taps.
      canvas.style.opacity = showing.step ? '0' : '';
      Module.vexaPage.showStepped(showing.step);
      document.documentElement.classList.toggle('touch', shown);
      // With the touch buttons, under player 1's, where it covers neither
      // the picture nor a button; otherwise in the page's top right corner.
      var home = shown ? groups[0] : document.body;
      if (full && full.parentNode !== home) home.appendChild(full);
      // Upright: the hint (a line) and a rules page's text (most of what is
      // left) come between the picture and the buttons.
      var upright = shown && !place.beside && window.innerHeight > window.innerWidth;
      var below = upright ? place.groups[0].top : 0;
      turn.hidden = !upright || !turn.textContent;
      var hintRoom = turn.hidden ? 0 : 24;
      turn.style.top = below + 2 + 'px';
      var text = upright && reading.childNodes.length > 0 && reading.textContent.trim() !== '';
      reading.hidden = !text;
      // The buttons keep room for one thumb-sized row and the page's own small ones.
      var textRoom = text ? Math.max(0, window.innerHeight - below - hintRoom - 180) : 0;
      reading.style.left = '0px';
      reading.style.width = window.innerWidth + 'px';
      reading.style.top = below + hintRoom + 'px';
      reading.style.height = textRoom + 'px';
      groups.forEach(function (group, i) {
        group.hidden = !shown;
        if (!shown) return;
        var box = Object.assign({}, place.groups[i]);
        if (upright) {
          box.top += hintRoom + textRoom;
          box.height -= hintRoom + textRoom;
        }
        group.className = 'pad ' + (place.beside ? 'beside' : 'under');
        group.style.left = box.left + 'px';
        group.style.top = box.top + 'px';
        group.style.width = box.width + 'px';
        group.style.height = box.height + 'px';
        // The widest label ("Bevestig": 4.8 em of monospace) fits.
        var inner = Math.min(240, box.width - 16) - 8;
        group.style.fontSize = Math.max(10, Math.min(22, inner / (0.6 * widest))) + 'px';
      });
    }
    // A turn of the device is a resize; it re-fits before the next frame.
    window.addEventListener('resize', layout);
    window.addEventListener('orientationchange', layout);
    layout();
  })();
}

if (typeof module !== 'undefined' && typeof window === 'undefined') {
  module.exports = {
    vexaPlaceTouch: vexaPlaceTouch, vexaShowing: vexaShowing, vexaTapKeys: vexaTapKeys, VEXA_TOUCH_BUTTONS: VEXA_TOUCH_BUTTONS,
  };
}
