// SPDX-License-Identifier: GPL-2.0-or-later
// Browser key events to PC key codes. The desktop's own C++ decides
// (platform/web/page_keys.cpp, in the page's small WebAssembly module made
// into page_rules.js); this only hands it the event.

// What a key going down gives: `bytes` to queue (empty: the key only counts
// as going down, like Shift), and whether to stop the browser's own handling.
function vexaTranslateKey(ev) {
  var altGraph = typeof ev.getModifierState === 'function' && ev.getModifierState('AltGraph');
  var modifiers = (ev.shiftKey ? 1 : 0) | (ev.ctrlKey ? 2 : 0) | (ev.altKey ? 4 : 0) | (altGraph ? 8 : 0) |
    (ev.metaKey ? 16 : 0);
  return vexaPageRules.translateKey(ev.code || '', ev.key || '', modifiers);
}

if (typeof module !== 'undefined' && typeof window === 'undefined') {
  module.exports = { vexaTranslateKey: vexaTranslateKey };
}
