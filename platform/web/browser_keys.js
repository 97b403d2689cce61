// SPDX-License-Identifier: GPL-2.0-or-later
// The browser's own keys, which the page leaves to the browser: the game
// names only RETURN, TAB, ESC, SPACE, 1 and 2 and takes any other key as
// "another key", so it needs none of these, while each is the browser's way
// to full screen, its developer tools, reloading, or back and forward. They
// neither reach the game nor are stopped. The other function keys stay the
// game's as on the desktop: in the browser they would move the focus away
// (F6, F10) or open something over the game (F1, F3, F7).
function vexaBrowserKey(ev) {
  if (ev.code === 'F11' || ev.code === 'F12' || ev.code === 'F5') return true;
  // Back, forward, home.
  if (ev.altKey && !ev.ctrlKey && !ev.metaKey && (ev.code === 'ArrowLeft' || ev.code === 'ArrowRight' || ev.code === 'Home')) {
    return true;
  }
  // The developer tools by Ctrl+Shift+I, J or C.
  if (ev.ctrlKey && ev.shiftKey && !ev.altKey && (ev.code === 'KeyI' || ev.code === 'KeyJ' || ev.code === 'KeyC')) return true;
  return false;
}

if (typeof module !== 'undefined' && typeof window === 'undefined') {
  module.exports = { vexaBrowserKey: vexaBrowserKey };
}
