// SPDX-License-Identifier: GPL-2.0-or-later
// Where the picture and the touch buttons go on the screen, and the buttons
// themselves: each queues a key as the keyboard would, so the game cannot
// tell a tap from a press.

// Thumb room the buttons need at least: a column each side of the picture,
// or a band under it.
var VEXA_PAD_SIDE = 112;
var VEXA_PAD_UNDER = 168;

// The buttons, top to bottom in their group (0: player 1's side, left or
// left half; 1: player 2's). Each presses a key as a key event would give it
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
// A tap on the picture: any key, where the game waits for one.
var VEXA_TAP_KEY = { code: 'KeyW', key: 'w' };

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
    // The widest label, in characters, sets the buttons' font size.
    var widest = 8;

    VEXA_TOUCH_BUTTONS.forEach(function (b) {
      var button = document.createElement('button');
      button.type = 'button';
      button.tabIndex = -1;  // the keyboard's TAB belongs to the game
      button.dataset.action = b[1];
      button.style.color = button.style.borderColor = VEXA_PALETTE[b[5]];
      var label = document.createElement('b');
      var key = document.createElement('small');
      wording.push(function () {
        label.textContent = say(b[2]);
        key.textContent = say(b[3]);
        widest = Math.max(widest, label.textContent.length);
      });
      button.appendChild(label);
      button.appendChild(key);
      var bytes = bytesOf(b[4]);
      button.addEventListener('pointerdown', function (ev) {
        // No focus, no text selection, no mouse events after a touch.
        ev.preventDefault();
        button.classList.add('down');
        // At the start the page's own handler takes the tap as the start.
        if (state.phase === 'running') Module.vexaPage.queueKey(bytes);
      });
      ['pointerup', 'pointercancel', 'pointerleave'].forEach(function (name) {
        button.addEventListener(name, function () {
          button.classList.remove('down');
        });
      });
      groups[b[0]].appendChild(button);
    });

    var tapBytes = bytesOf(VEXA_TAP_KEY);
    canvas.addEventListener('pointerdown', function (ev) {
      if (ev.pointerType !== 'mouse' && asked !== '0' && !shown) {
        shown = true;
        layout();
      }
      // A tap, or a click of the mouse's main button, as the start screen says.
      var click = ev.pointerType === 'mouse' && ev.button === 0;
      if ((shown || click) && state.phase === 'running') Module.vexaPage.queueKey(tapBytes);
    });

    // Full screen at a click, where the browser can; the key F11 is the browser's own too.
    if (document.fullscreenEnabled) {
      var full = document.createElement('button');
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
      groups.forEach(function (group, i) {
        group.hidden = !shown;
        if (!shown) return;
        var box = place.groups[i];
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
  module.exports = { vexaPlaceTouch: vexaPlaceTouch, vexaShowing: vexaShowing, VEXA_TOUCH_BUTTONS: VEXA_TOUCH_BUTTONS };
}
