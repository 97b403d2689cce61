// SPDX-License-Identifier: GPL-2.0-or-later
// The page's "Kleurenblind" button: a black cross in every blocked cell, so
// that it differs from a piece by more than its colour. It keeps the choice
// in the browser's storage, where the program reads it as a game begins
// (app/page_look.cpp); it is no key for the game.

if (typeof window !== 'undefined') {
  (function () {
    var KEY = 'vexa.colour-blind';
    function kept() {
      try {
        return window.localStorage.getItem(KEY) === 'on';
      } catch (e) {
        return false;
      }
    }
    var button = document.createElement('button');
    button.type = 'button';
    button.id = 'colours';
    button.tabIndex = -1;  // the keyboard's TAB belongs to the game
    // Its words in the page's language (context "page: colour-blind
    // button"), again when it changes; the name stays the same whatever the
    // corner shows beside it while on.
    function say(dutch) {
      return typeof vexaSay === 'function' ? vexaSay('page: colour-blind button', dutch) : dutch;
    }
    function word() {
      button.textContent = say('Kleurenblind');
      button.setAttribute('aria-label', button.textContent);
      button.title = say('Een zwart kruis in elk geblokkeerd vakje, vanaf het begin van een spel');
      button.setAttribute('aria-description', button.title);
    }
    word();
    if (typeof vexaWords !== 'undefined') vexaWords.onSpeak(word);
    function show(on) {
      button.setAttribute('aria-pressed', on ? 'true' : 'false');
    }
    show(kept());
    // Neither a start nor a key for the game.
    button.addEventListener('pointerdown', function (ev) {
      ev.stopPropagation();
    });
    button.addEventListener('click', function () {
      var on = button.getAttribute('aria-pressed') !== 'true';
      try {
        window.localStorage.setItem(KEY, on ? 'on' : 'off');
      } catch (e) {
        // A browser that refuses its storage: this page still shows the choice.
      }
      show(on);
    });
    // With the touch buttons, under player 1's (beside the full-screen
    // button); otherwise in the page's top left corner.
    function place() {
      var pad = document.getElementById('pad1');
      var home = document.documentElement.classList.contains('touch') && pad ? pad : document.body;
      if (button.parentNode !== home) home.appendChild(button);
    }
    place();
    new MutationObserver(place).observe(document.documentElement, { attributes: true, attributeFilter: ['class'] });
  })();
}
