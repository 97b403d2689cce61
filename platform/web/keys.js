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

function vexaAltGraph(ev) {
  return typeof ev.getModifierState === 'function' && ev.getModifierState('AltGraph');
}

// Which of a key's codes the modifiers held choose, as the tables name
// them: Alt over Ctrl (Ctrl+Alt+Tab is Alt+Tab, as on a PC); AltGr is Alt
// where it types no character; Meta types what the layout gives.
function vexaHeld(ev) {
  if (ev.metaKey) return 'typed';
  if (ev.altKey || vexaAltGraph(ev)) return 'alt';
  if (ev.ctrlKey) return 'ctrl';
  return ev.shiftKey ? 'shift' : 'plain';
}

// The row of the key that the keypad key `code` is with Num Lock off.
function vexaKeypadRow(code) {
  for (var name in VEXA_PC_KEYS) {
    if (VEXA_PC_KEYS[name].keypad === code) return VEXA_PC_KEYS[name];
  }
  return undefined;
}

// What a key going down means, with Shift, Ctrl and Alt as a PC's keyboard
// gives them: `bytes` to queue (empty: the key only counts as going down,
// like Shift), and whether to stop the browser's own handling. Ctrl or Meta
// with a character leaves the browser's shortcuts working.
function vexaTranslateKey(ev) {
  var key = ev.key || '';
  var chars = Array.from(key);
  var held = vexaHeld(ev);
  var column = held === 'typed' ? 'plain' : held;
  var byCode = VEXA_PC_KEYS[ev.code];
  var byKey = VEXA_PC_KEYS[key];
  // A key without a character by the physical key, else a control
  // character by its meaning.
  if (byCode) return { bytes: byCode[column].slice(), prevent: true };
  if (chars.length !== 1 && byKey && !vexaExtended(byKey.plain)) return { bytes: byKey[column].slice(), prevent: true };
  var keypad = vexaKeypadRow(ev.code);
  if (keypad) {
    // Ctrl gives the cursor key's code whatever Num Lock says; Alt and keypad
    // digits make a character by its number on a PC, which is left out.
    if (held === 'ctrl') return { bytes: keypad.ctrl.slice(), prevent: true };
    if (held === 'alt') return { bytes: [], prevent: true };
    // Num Lock off names the key's second meaning in KeyboardEvent.key.
    if (chars.length !== 1) return { bytes: byKey ? byKey.plain.slice() : [], prevent: true };
  }
  var typing = VEXA_PC_TYPING_KEYS[ev.code];
  var letterKey = /^Key[A-Z]$/.test(ev.code);
  if (held === 'ctrl' && (chars.length === 1 || typing)) {
    // Ctrl with a letter: the layout's letter, else the one in the key's place.
    if (chars.length === 1 && /^[a-z]$/i.test(key)) {
      return { bytes: [key.toLowerCase().charCodeAt(0) - 96], prevent: false };
    }
    if (letterKey) return { bytes: [ev.code.charCodeAt(3) - 64], prevent: false };
    return { bytes: typing ? typing.ctrl.slice() : [], prevent: false };
  }
  // AltGr types the character the layout puts on the key.
  if (held === 'alt' && chars.length === 1 && vexaAltGraph(ev)) {
    var typed = vexaCp437(key);
    return { bytes: typed >= 0 ? [typed] : [], prevent: !ev.ctrlKey };
  }
  if (held === 'alt' && (chars.length === 1 || typing)) {
    return { bytes: typing ? typing.alt.slice() : [], prevent: true };
  }
  if (chars.length === 1) {
    var code = vexaCp437(key);
    return { bytes: code >= 0 ? [code] : [], prevent: !(ev.ctrlKey || ev.metaKey) };
  }
  // Modifiers, dead keys and keys the PC does not have: down, nothing queued.
  return { bytes: [], prevent: VEXA_MODIFIERS.indexOf(key) >= 0 || key === 'Dead' };
}

if (typeof module !== 'undefined' && typeof window === 'undefined') {
  module.exports = { vexaTranslateKey: vexaTranslateKey, vexaCp437: vexaCp437 };
}
