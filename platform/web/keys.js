// SPDX-License-Identifier: GPL-2.0-or-later
// Pure page helpers shared by the page and its tests: browser key events to
// PC key codes.

// The PC key table and code page 437 (VEXA_PC_KEYS, VEXA_CP437) come from
// the desktop's own tables, written out at build time.
var VEXA_MODIFIERS = ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'CapsLock', 'NumLock'];

// The code-page-437 byte of a typed character, or -1.
function vexaCp437(ch) {
  var byte = VEXA_CP437[ch.codePointAt(0)];
  return byte !== undefined ? byte : -1;
}

function vexaExtended(bytes) {
  return bytes[0] === 0;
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
  var byCode = VEXA_PC_KEYS[ev.code];
  var byKey = VEXA_PC_KEYS[key];
  // A control character by the physical key, else by its meaning; an
  // extended key by the physical key.
  if (byCode && !vexaExtended(byCode.plain)) return { bytes: byCode.plain.slice(), prevent: true };
  if (byKey && !vexaExtended(byKey.plain)) return { bytes: byKey.plain.slice(), prevent: true };
  if (byCode) return { bytes: byCode.plain.slice(), prevent: true };
  // The keypad with Num Lock off names its second meaning in KeyboardEvent.key.
  if (/^Numpad/.test(ev.code) && byKey && byKey.keypad) return { bytes: byKey.plain.slice(), prevent: true };
  // Modifiers, dead keys and keys the PC does not have: down, nothing queued.
  return { bytes: [], prevent: VEXA_MODIFIERS.indexOf(key) >= 0 || key === 'Dead' };
}

if (typeof module !== 'undefined' && typeof window === 'undefined') {
  module.exports = { vexaTranslateKey: vexaTranslateKey, vexaCp437: vexaCp437 };
}
