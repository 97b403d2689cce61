// SPDX-License-Identifier: GPL-2.0-or-later
// The page's pure helpers: key events to PC key codes, and picture fitting.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { vexaTranslateKey, vexaFitPicture } = require('../../platform/web/keys.js');

const press = (code, key, mods = {}) => vexaTranslateKey({ code, key, ...mods });

test('keys become the PC codes the game reads, and the browser keeps none it would act on', () => {
  const cases = [
    // code, key, modifiers, queued bytes, browser default stopped
    ['Enter', 'Enter', {}, [13], true],
    ['NumpadEnter', 'Enter', {}, [13], true],
    ['Tab', 'Tab', {}, [9], true],
    ['Tab', 'Tab', { shiftKey: true }, [9], true],
    ['Escape', 'Escape', {}, [27], true],
    ['Backspace', 'Backspace', {}, [8], true],
    ['Space', ' ', {}, [32], true],
    ['ArrowUp', 'ArrowUp', {}, [0, 72], true],
    ['ArrowDown', 'ArrowDown', {}, [0, 80], true],
    ['ArrowLeft', 'ArrowLeft', { altKey: true }, [0, 75], true],
    ['ArrowRight', 'ArrowRight', {}, [0, 77], true],
    ['Home', 'Home', {}, [0, 71], true],
    ['End', 'End', {}, [0, 79], true],
    ['PageUp', 'PageUp', {}, [0, 73], true],
    ['PageDown', 'PageDown', {}, [0, 81], true],
    ['Insert', 'Insert', {}, [0, 82], true],
    ['Delete', 'Delete', {}, [0, 83], true],
    ['F1', 'F1', {}, [0, 59], true],
    ['F10', 'F10', {}, [0, 68], true],
    ['F11', 'F11', {}, [0, 133], true],
    ['F12', 'F12', {}, [0, 134], true],
    // The keypad with Num Lock off gives the cursor keys, with it on digits.
    ['Numpad8', 'ArrowUp', {}, [0, 72], true],
    ['Numpad0', 'Insert', {}, [0, 82], true],
    ['Numpad8', '8', {}, [56], true],
    // Printing keys give the typed character, whatever the layout's key.
    ['KeyQ', 'a', {}, [97], true],
    ['KeyA', 'A', { shiftKey: true }, [65], true],
    ['Digit2', '@', { altKey: true }, [64], true],
    ['KeyE', '\u00e9', {}, [130], true],
    ['KeyU', '\u00fc', {}, [129], true],
    // No code-page-437 byte: the key only goes down.
    ['KeyE', '\u20ac', {}, [], true],
    // Ctrl with a letter is a control code and leaves the browser's shortcut alone.
    ['KeyR', 'r', { ctrlKey: true }, [18], false],
    ['KeyC', 'C', { ctrlKey: true, shiftKey: true }, [3], false],
    ['Equal', '=', { ctrlKey: true }, [61], false],
    // Modifiers alone count as a key going down and queue nothing.
    ['ShiftLeft', 'Shift', {}, [], true],
    ['ControlRight', 'Control', {}, [], true],
    ['AltLeft', 'Alt', {}, [], true],
    ['CapsLock', 'CapsLock', {}, [], true],
    ['Quote', 'Dead', {}, [], true],
    ['ContextMenu', 'ContextMenu', {}, [], false],
  ];
  for (const [code, key, mods, bytes, prevent] of cases) {
    assert.deepEqual(press(code, key, mods), { bytes, prevent }, `${code} / ${JSON.stringify(key)}`);
  }
});

test('the picture is centred at the largest whole scale that fits, in device pixels', () => {
  const cases = [
    // view width, height, device pixel ratio -> width, height, left, top (CSS pixels)
    [640, 480, 1, 640, 480, 0, 0],
    [1920, 1080, 1, 1280, 960, 320, 60],
    [1300, 1000, 1, 1280, 960, 10, 20],
    [1279, 959, 1, 640, 480, 319.5, 239.5],
    // HiDPI: whole device pixels per picture pixel.
    [1280, 720, 2, 960, 720, 160, 0],
    [800, 600, 1.5, 640 / 1.5, 320, 400 - 320 / 1.5, 140],
    [1000, 800, 1.5, 1280 / 1.5, 640, 500 - 640 / 1.5, 80],
    // Smaller than the picture: scaled down to fit, aspect kept.
    [320, 480, 1, 320, 240, 0, 120],
    [400, 200, 1, 266.6666666666667, 200, 66.66666666666666, 0],
  ];
  for (const [vw, vh, dpr, width, height, left, top] of cases) {
    const fit = vexaFitPicture(vw, vh, dpr);
    const label = `${vw}x${vh}@${dpr}`;
    for (const [name, want] of Object.entries({ width, height, left, top })) {
      assert.ok(Math.abs(fit[name] - want) < 1e-9, `${label} ${name}: ${fit[name]} != ${want}`);
    }
  }
});
