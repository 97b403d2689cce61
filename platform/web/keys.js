// SPDX-License-Identifier: GPL-2.0-or-later
// Pure page helpers shared by the page and its tests: browser key events to
// PC key codes, and where the 640 x 480 picture goes in the window.

// Keys without a character, by physical key (KeyboardEvent.code): PC scan codes.
var VEXA_SCAN_CODES = {
  ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77,
  Home: 71, End: 79, PageUp: 73, PageDown: 81, Insert: 82, Delete: 83,
  F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
  F11: 133, F12: 134,
};
// The keypad with Num Lock off names its second meaning in KeyboardEvent.key.
var VEXA_KEYPAD_NAMES = {
  ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77,
  Home: 71, End: 79, PageUp: 73, PageDown: 81, Insert: 82, Delete: 83,
};
// Keys with a control character of their own.
var VEXA_CONTROL_CODES = { Enter: 13, NumpadEnter: 13, Tab: 9, Escape: 27, Backspace: 8 };
var VEXA_MODIFIERS = ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'CapsLock', 'NumLock'];
// Code page 437 from 128 to 175 and from 224 to 254, as Unicode; box drawing cannot be typed.
var VEXA_CP437_HIGH =
  '\u00C7\u00FC\u00E9\u00E2\u00E4\u00E0\u00E5\u00E7\u00EA\u00EB\u00E8\u00EF\u00EE\u00EC\u00C4\u00C5' +
  '\u00C9\u00E6\u00C6\u00F4\u00F6\u00F2\u00FB\u00F9\u00FF\u00D6\u00DC\u00A2\u00A3\u00A5\u20A7\u0192' +
  '\u00E1\u00ED\u00F3\u00FA\u00F1\u00D1\u00AA\u00BA\u00BF\u2310\u00AC\u00BD\u00BC\u00A1\u00AB\u00BB';
var VEXA_CP437_GREEK =
  '\u03B1\u00DF\u0393\u03C0\u03A3\u03C3\u00B5\u03C4\u03A6\u0398\u03A9\u03B4\u221E\u03C6\u03B5\u2229' +
  '\u2261\u00B1\u2265\u2264\u2320\u2321\u00F7\u2248\u00B0\u2219\u00B7\u221A\u207F\u00B2\u25A0';

// The code-page-437 byte of a typed character, or -1.
function vexaCp437(ch) {
  var c = ch.codePointAt(0);
  if (c >= 0x20 && c < 0x7f) return c;
  if (c === 0xb6) return 20;
  if (c === 0xa7) return 21;
  var i = VEXA_CP437_HIGH.indexOf(ch);
  if (i >= 0) return 128 + i;
  i = VEXA_CP437_GREEK.indexOf(ch);
  return i >= 0 ? 224 + i : -1;
}

// What a key going down means: `bytes` to queue (empty: the key only counts
// as going down, like Shift), and whether to stop the browser's own handling.
// Ctrl or Meta with a character leaves the browser's shortcuts working.
function vexaTranslateKey(ev) {
  var key = ev.key || '';
  var chars = Array.from(key);
  if (chars.length === 1) {
    if (ev.ctrlKey && !ev.altKey && !ev.metaKey && /^[a-z]$/i.test(key)) {
      return { bytes: [key.toLowerCase().charCodeAt(0) - 96], prevent: false };
    }
    var code = vexaCp437(key);
    return { bytes: code >= 0 ? [code] : [], prevent: !(ev.ctrlKey || ev.metaKey) };
  }
  if (VEXA_CONTROL_CODES[ev.code] !== undefined) return { bytes: [VEXA_CONTROL_CODES[ev.code]], prevent: true };
  if (VEXA_CONTROL_CODES[key] !== undefined) return { bytes: [VEXA_CONTROL_CODES[key]], prevent: true };
  if (VEXA_SCAN_CODES[ev.code] !== undefined) return { bytes: [0, VEXA_SCAN_CODES[ev.code]], prevent: true };
  if (/^Numpad/.test(ev.code) && VEXA_KEYPAD_NAMES[key] !== undefined) {
    return { bytes: [0, VEXA_KEYPAD_NAMES[key]], prevent: true };
  }
  // Modifiers, dead keys and keys the PC does not have: down, nothing queued.
  return { bytes: [], prevent: VEXA_MODIFIERS.indexOf(key) >= 0 || key === 'Dead' };
}

// Where the picture goes in a view of cssWidth x cssHeight CSS pixels at
// `dpr` device pixels per CSS pixel: the largest whole number of device
// pixels per picture pixel that fits, or scaled down to fit when even one
// does not; centred. Sizes and offsets in CSS pixels.
function vexaFitPicture(cssWidth, cssHeight, dpr) {
  var W = 640, H = 480;
  var ratio = dpr > 0 ? dpr : 1;
  var scale = Math.floor(Math.min((cssWidth * ratio) / W, (cssHeight * ratio) / H));
  var width, height;
  if (scale >= 1) {
    width = (W * scale) / ratio;
    height = (H * scale) / ratio;
  } else {
    var fit = Math.min(cssWidth / W, cssHeight / H);
    width = W * fit;
    height = H * fit;
  }
  return { width: width, height: height, left: (cssWidth - width) / 2, top: (cssHeight - height) / 2 };
}

if (typeof module !== 'undefined' && typeof window === 'undefined') {
  module.exports = { vexaTranslateKey: vexaTranslateKey, vexaFitPicture: vexaFitPicture, vexaCp437: vexaCp437 };
}
