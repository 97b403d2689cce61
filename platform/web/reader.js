// SPDX-License-Identifier: GPL-2.0-or-later
// The page for a screen reader: what the game shows, told in words in a
// live region (a log, read out as each line comes), the board as text, read
// on request, and the names of the page's own parts. The words come from
// the program (reader/narrator.cpp), in the page's language; this only puts
// them where a screen reader finds them. The picture stays as it is: all of
// it is out of sight.
//
// Control+. reads the board, Control+, repeats the last line. Both give the
// game no key at all (on a PC they have no code), so the page takes them
// only while the game would let them pass: never while the final totals
// wait for any key to end it.
Module.vexaReader = (function () {
  // Lines the log keeps: enough to read back a few turns.
  var KEPT = 40;

  function make(tag, id, attributes) {
    var node = document.createElement(tag);
    node.id = id;
    node.className = 'reader-only';
    Object.keys(attributes || {}).forEach(function (name) {
      node.setAttribute(name, attributes[name]);
    });
    return node;
  }
  var heading = make('h1', 'reader-heading');
  heading.textContent = 'VEXA';
  var log = make('div', 'reader-log', { role: 'log', 'aria-live': 'polite', 'aria-relevant': 'additions' });
  var board = make('section', 'reader-board');
  var readBoardButton = make('button', 'reader-read-board', { type: 'button' });
  var repeatButton = make('button', 'reader-repeat', { type: 'button' });
  var canvas = document.getElementById('screen');
  // The picture takes the game's keys; a screen reader passes them on to it.
  canvas.setAttribute('role', 'application');
  canvas.tabIndex = 0;
  document.body.insertBefore(heading, document.body.firstChild);
  [readBoardButton, repeatButton, log, board].forEach(function (node) {
    document.body.appendChild(node);
  });

  var lastSaid = '';
  var boardText = '';
  // The final totals' wait: any key ends the program.
  var anyKeyEnds = false;

  // Each line of `text` a paragraph of `into`.
  function paragraphs(into, text) {
    var block = document.createElement('div');
    text.split('\n').forEach(function (line) {
      var p = document.createElement('p');
      p.textContent = line;
      block.appendChild(p);
    });
    into.appendChild(block);
    return block;
  }
  function say(text) {
    // The picture takes the keys: with it in focus a screen reader passes
    // them on instead of reading the page by them.
    if (document.activeElement === document.body) canvas.focus({ preventScroll: true });
    lastSaid = text;
    paragraphs(log, text);
    while (log.childNodes.length > KEPT) log.removeChild(log.firstChild);
  }
  function readBoard() {
    say(boardText || lastSaid);
  }
  function repeat() {
    if (lastSaid) say(lastSaid);
  }
  readBoardButton.addEventListener('click', readBoard);
  repeatButton.addEventListener('click', repeat);

  // Registered before the page's own key handler (page.js), so a key taken
  // here goes no further.
  var MODIFIERS = ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS'];
  window.addEventListener('keydown', function (ev) {
    var phase = window.vexaState && window.vexaState.phase;
    // On the start screen a modifier alone chooses nothing: Control alone
    // is how a screen reader is hushed, and Control+. must get to its dot.
    if (phase === 'start' && MODIFIERS.indexOf(ev.key) >= 0) {
      ev.stopImmediatePropagation();
      return;
    }
    if (!ev.ctrlKey || ev.altKey || ev.metaKey || ev.shiftKey) return;
    var action = ev.code === 'Period' ? readBoard : ev.code === 'Comma' ? repeat : null;
    if (!action) return;
    if (phase === 'loading' || phase === 'failed') return;
    if (phase === 'running' && (anyKeyEnds || vexaTranslateKey(ev).bytes.length)) return;
    ev.preventDefault();
    ev.stopImmediatePropagation();
    if (!ev.repeat) action();
  }, true);

  var named = {
    lang: function (code) {
      document.documentElement.lang = code;
    },
    heading: function (text) {
      heading.textContent = text;
    },
    log: function (text) {
      log.setAttribute('aria-label', text);
    },
    boardName: function (text) {
      board.setAttribute('aria-label', text);
    },
    picture: function (text) {
      canvas.setAttribute('aria-label', text);
    },
    readBoard: function (text) {
      readBoardButton.textContent = text;
    },
    repeat: function (text) {
      repeatButton.textContent = text;
    },
  };

  return {
    // From the program: a line to speak, the board as text, that any key
    // now ends the game, or one of the page's words by name.
    tell: function (kind, text) {
      if (kind === 'say') {
        say(text);
      } else if (kind === 'board') {
        boardText = text;
        board.replaceChildren();
        paragraphs(board, text);
      } else if (kind === 'anykey') {
        anyKeyEnds = true;
      } else if (named[kind]) {
        named[kind](text);
      }
    },
  };
})();
