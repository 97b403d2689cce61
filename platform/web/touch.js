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
// is the any-other-key that swaps square and line. Colours are palette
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

// How the browser should scale the picture: crisp from one device pixel per
// picture pixel up; below that smoothly, so that no one-pixel line drops out.
function vexaRendering(width, dpr) {
  return (width * (dpr > 0 ? dpr : 1)) / VEXA_SCREEN.width >= 1 - 1e-9 ? 'pixelated' : 'auto';
}

// Where the picture and the two button groups go in a view of cssWidth x
// cssHeight CSS pixels at `dpr`, given the page's picture fit. Beside the
// picture or under it, whichever leaves the larger picture (a tie: beside in
// a wide view). In its area the picture takes the whole-number scale of
// `fitPicture` when that gives at least one CSS pixel per picture pixel (a
// tablet); otherwise (a phone) a whole scale would leave it needlessly small,
// and it gets as large as the area allows. Everything in CSS pixels, offsets
// on whole device pixels.
function vexaPlaceTouch(cssWidth, cssHeight, dpr, fitPicture) {
  var ratio = dpr > 0 ? dpr : 1;
  function inArea(w, h) {
    if (w <= 0 || h <= 0) return { width: 0, height: 0 };
    var fit = fitPicture(w, h, ratio);
    if (fit.width >= VEXA_SCREEN.width) return fit;
    var s = Math.min(w / VEXA_SCREEN.width, h / VEXA_SCREEN.height);
    return { width: VEXA_SCREEN.width * s, height: VEXA_SCREEN.height * s };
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
    var state = window.vexaState;
    var asked = new URLSearchParams(location.search).get('touch');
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

    VEXA_TOUCH_BUTTONS.forEach(function (b) {
      var button = document.createElement('button');
      button.type = 'button';
      button.tabIndex = -1;  // the keyboard's TAB belongs to the game
      button.dataset.action = b[1];
      button.style.color = button.style.borderColor = VEXA_PALETTE[b[5]];
      var label = document.createElement('b');
      label.textContent = b[2];
      var key = document.createElement('small');
      key.textContent = b[3];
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
      if (shown && state.phase === 'running') Module.vexaPage.queueKey(tapBytes);
    });
    // A long press opens no menu over the game.
    document.addEventListener('contextmenu', function (ev) {
      if (shown) ev.preventDefault();
    });

    function layout() {
      var dpr = window.devicePixelRatio || 1;
      var place = shown ? vexaPlaceTouch(window.innerWidth, window.innerHeight, dpr, vexaFitPicture) : null;
      var fit = place ? place.picture : vexaFitPicture(window.innerWidth, window.innerHeight, dpr);
      canvas.style.width = fit.width + 'px';
      canvas.style.height = fit.height + 'px';
      canvas.style.left = fit.left + 'px';
      canvas.style.top = fit.top + 'px';
      canvas.style.imageRendering = vexaRendering(fit.width, dpr);
      document.documentElement.classList.toggle('touch', shown);
      groups.forEach(function (group, i) {
        group.hidden = !shown;
        if (!shown) return;
        var box = place.groups[i];
        group.className = 'pad ' + (place.beside ? 'beside' : 'under');
        group.style.left = box.left + 'px';
        group.style.top = box.top + 'px';
        group.style.width = box.width + 'px';
        group.style.height = box.height + 'px';
        // "Bevestig" is the widest label: 4.8 em of monospace.
        var inner = Math.min(240, box.width - 16) - 8;
        group.style.fontSize = Math.max(10, Math.min(22, inner / 4.8)) + 'px';
      });
    }
    // A turn of the device is a resize; it re-fits before the next frame.
    window.addEventListener('resize', layout);
    window.addEventListener('orientationchange', layout);
    layout();
  })();
}

if (typeof module !== 'undefined' && typeof window === 'undefined') {
  module.exports = { vexaPlaceTouch: vexaPlaceTouch, vexaRendering: vexaRendering, VEXA_TOUCH_BUTTONS: VEXA_TOUCH_BUTTONS };
}
