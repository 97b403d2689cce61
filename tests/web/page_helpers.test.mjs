// SPDX-License-Identifier: GPL-2.0-or-later
// The page's pure helpers: key events to PC key codes, picture fitting, and
// the touch layout of picture and buttons. The key tables and the picture
// fit are the ones the browser build made from the desktop's C++.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

import { loadMadeScripts } from './made_scripts.mjs';

const { vexaFitPicture } = loadMadeScripts();
const require = createRequire(import.meta.url);
const { vexaTranslateKey } = require('../../platform/web/keys.js');
const { vexaBrowserKey } = require('../../platform/web/browser_keys.js');
const { vexaPlaceTouch, vexaShowing, vexaTapKeys, VEXA_TOUCH_BUTTONS } = require('../../platform/web/touch.js');

const press = (code, key, mods = {}) => vexaTranslateKey({ code, key, ...mods });

test('keys with Shift, Ctrl and Alt give the codes the desktop gives for them', () => {
  // The list the desktop's keymap test reads, written out with the reference.
  const cases = JSON.parse(readFileSync(process.env.VEXA_WEB_REFERENCE, 'utf8')).keyCases;
  assert.ok(cases.length > 0);
  for (const { code, key, shiftKey, ctrlKey, altKey, bytes } of cases) {
    assert.deepEqual(press(code, key, { shiftKey, ctrlKey, altKey }).bytes, bytes,
      `${code} / ${JSON.stringify(key)} shift ${shiftKey} ctrl ${ctrlKey} alt ${altKey}`);
  }
});

test('keys become the PC codes the game reads, and the browser keeps none it would act on', () => {
  const cases = [
    // code, key, modifiers, queued bytes, browser default stopped
    ['Enter', 'Enter', {}, [13], true],
    ['NumpadEnter', 'Enter', {}, [13], true],
    ['Tab', 'Tab', {}, [9], true],
    ['Tab', 'Tab', { shiftKey: true }, [0, 15], true],
    ['Escape', 'Escape', {}, [27], true],
    ['Backspace', 'Backspace', {}, [8], true],
    ['Space', ' ', {}, [32], true],
    ['ArrowUp', 'ArrowUp', {}, [0, 72], true],
    ['ArrowDown', 'ArrowDown', {}, [0, 80], true],
    ['ArrowLeft', 'ArrowLeft', { altKey: true }, [0, 155], true],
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
    // AltGr types what the layout gives: with Ctrl and Alt on Windows, alone elsewhere.
    ['Digit2', '@', { ctrlKey: true, altKey: true, getModifierState: (m) => m === 'AltGraph' }, [64], false],
    ['Digit2', '@', { altKey: true, getModifierState: (m) => m === 'AltGraph' }, [64], true],
    ['KeyQ', '@', { getModifierState: (m) => m === 'AltGraph' }, [64], true],
    // AltGr with a key that types nothing is Alt, as on a PC.
    ['Tab', 'Tab', { getModifierState: (m) => m === 'AltGraph' }, [0, 165], true],
    ['Enter', 'Enter', { getModifierState: (m) => m === 'AltGraph' }, [0, 28], true],
    ['Escape', 'Escape', { ctrlKey: true, altKey: true, getModifierState: (m) => m === 'AltGraph' }, [0, 1], true],
    ['ArrowDown', 'ArrowDown', { getModifierState: (m) => m === 'AltGraph' }, [0, 160], true],
    ['KeyE', '\u00e9', {}, [130], true],
    ['KeyU', '\u00fc', {}, [129], true],
    ['Space', '\u00a0', { getModifierState: (m) => m === 'AltGraph' }, [255], true],
    // No code-page-437 byte: the key only goes down.
    ['KeyE', '\u20ac', {}, [], true],
    // Ctrl with a letter is a control code and leaves the browser's shortcut alone.
    ['KeyR', 'r', { ctrlKey: true }, [18], false],
    ['KeyC', 'C', { ctrlKey: true, shiftKey: true }, [3], false],
    // Ctrl with a key that makes no control character: the key only goes down.
    ['Equal', '=', { ctrlKey: true }, [], false],
    // Alt+Enter is the PC's code here; on the desktop it switches full screen.
    ['Enter', 'Enter', { altKey: true }, [0, 28], true],
    ['NumpadEnter', 'Enter', { altKey: true }, [0, 166], true],
    // Alt with a letter by the key's place, also where a Mac's Option makes another character.
    ['KeyE', 'Dead', { altKey: true }, [0, 18], true],
    ['KeyA', '\u00e5', { altKey: true }, [0, 30], true],
    // Ctrl with a letter of another script: the letter in the key's place.
    ['KeyQ', '\u0439', { ctrlKey: true }, [17], false],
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

test('the picture fills the view at 4:3, or with whole multiples only sits at the largest whole scale, in device pixels', () => {
  const cases = [
    // whole, view width, height, device pixel ratio -> width, height, left, top (CSS pixels), step
    [false, 640, 480, 1, 640, 480, 0, 0, 1],
    [false, 1920, 1080, 1, 1440, 1080, 240, 0, 3],
    [false, 1366, 768, 1, 1024, 768, 171, 0, 3],
    [false, 1300, 1000, 1, 1300, 975, 0, 12.5, 3],
    [false, 1280, 720, 2, 960, 720, 160, 0, 3],
    [false, 360, 640, 3, 360, 270, 0, 185, 3],
    [false, 320, 480, 1, 320, 240, 0, 120, 0],
    [true, 640, 480, 1, 640, 480, 0, 0, 1],
    [true, 1920, 1080, 1, 1280, 960, 320, 60, 2],
    [true, 1300, 1000, 1, 1280, 960, 10, 20, 2],
    [true, 1279, 959, 1, 640, 480, 319.5, 239.5, 1],
    [true, 1366, 768, 1, 640, 480, 363, 144, 1],
    // HiDPI: whole device pixels per picture pixel.
    [true, 1280, 720, 2, 960, 720, 160, 0, 3],
    [true, 800, 600, 1.5, 640 / 1.5, 320, 400 - 320 / 1.5, 140, 1],
    [true, 1000, 800, 1.5, 1280 / 1.5, 640, 500 - 640 / 1.5, 80, 2],
    // Smaller than the picture: scaled down to fit, aspect kept.
    [true, 320, 480, 1, 320, 240, 0, 120, 0],
    [true, 400, 200, 1, 266.6666666666667, 200, 66.66666666666666, 0, 0],
  ];
  for (const [whole, vw, vh, dpr, width, height, left, top, step] of cases) {
    const fit = vexaFitPicture(vw, vh, dpr, whole);
    const label = `${whole ? 'whole ' : ''}${vw}x${vh}@${dpr}`;
    for (const [name, want] of Object.entries({ width, height, left, top, step })) {
      assert.ok(Math.abs(fit[name] - want) < 1e-9, `${label} ${name}: ${fit[name]} != ${want}`);
    }
  }
});

test('touch layout: picture beside or under the buttons, filling its area, or with whole multiples at a whole scale on a tablet', () => {
  const near = (a, b) => a.length === b.length && a.every((v, i) => Math.abs(v - b[i]) < 1e-9);
  const filling = [
    // view width, height, dpr -> beside, picture [width, height, left, top], the two groups [left, top, width, height]
    [740, 360, 1, true, [480, 360, 130, 0], [[0, 0, 130, 360], [610, 0, 130, 360]]],
    [360, 640, 1, false, [360, 270, 0, 0], [[0, 270, 180, 370], [180, 270, 180, 370]]],
    // A tablet: 1.25 either way, beside in a wide view.
    [1024, 768, 1, true, [800, 600, 112, 84], [[0, 0, 112, 768], [912, 0, 112, 768]]],
    [768, 1024, 2, false, [768, 576, 0, 0], [[0, 576, 384, 448], [384, 576, 384, 448]]],
  ];
  for (const [vw, vh, dpr, beside, picture, groups] of filling) {
    const place = vexaPlaceTouch(vw, vh, dpr, vexaFitPicture, false);
    const p = place.picture;
    const label = `${vw}x${vh}@${dpr}`;
    assert.equal(place.beside, beside, `${label} beside`);
    assert.ok(near([p.width, p.height, p.left, p.top], picture), `${label} picture ${JSON.stringify(p)}`);
    place.groups.forEach((g, i) => assert.ok(near([g.left, g.top, g.width, g.height], groups[i]), `${label} group ${i + 1} ${JSON.stringify(g)}`));
  }

  const cases = [
    // The same with whole multiples only (?integer=1).
    [740, 360, 1, true, [480, 360, 130, 0], [[0, 0, 130, 360], [610, 0, 130, 360]]],
    [360, 640, 1, false, [360, 270, 0, 0], [[0, 270, 180, 370], [180, 270, 180, 370]]],
    [1024, 768, 1, true, [640, 480, 192, 144], [[0, 0, 192, 768], [832, 0, 192, 768]]],
    // A tablet upright at two device pixels per CSS pixel: 2 x under it.
    [768, 1024, 2, false, [640, 480, 64, 0], [[0, 480, 384, 544], [384, 480, 384, 544]]],
    // A phone's whole scale would be two thirds of what fits: it fills, on whole device pixels.
    [915, 412, 2.625, true, [412 * 4 / 3, 412, 480 / 2.625, 0], [[0, 0, 480 / 2.625, 412], [480 / 2.625 + 412 * 4 / 3, 0, 915 - 480 / 2.625 - 412 * 4 / 3, 412]]],
    [412, 915, 2.625, false, [412, 309, 0, 0], [[0, 309, 541 / 2.625, 606], [541 / 2.625, 309, 412 - 541 / 2.625, 606]]],
    // Equal either way: beside in a wide view.
    [1280, 800, 1, true, [640, 480, 320, 160], [[0, 0, 320, 800], [960, 0, 320, 800]]],
  ];
  for (const [vw, vh, dpr, beside, picture, groups] of cases) {
    const place = vexaPlaceTouch(vw, vh, dpr, vexaFitPicture, true);
    const p = place.picture;
    const label = `${vw}x${vh}@${dpr}`;
    assert.equal(place.beside, beside, `${label} beside`);
    assert.ok(near([p.width, p.height, p.left, p.top], picture), `${label} picture ${JSON.stringify(p)}`);
    place.groups.forEach((g, i) => assert.ok(near([g.left, g.top, g.width, g.height], groups[i]), `${label} group ${i + 1} ${JSON.stringify(g)}`));
  }

  // Every view from a small phone to a large screen: all on screen, the
  // buttons clear of the picture with their room, 4:3, offsets on device
  // pixels; filling its area, or with whole multiples only whole device
  // pixels per picture pixel wherever that gives at least one CSS pixel per
  // picture pixel.
  for (const whole of [false, true]) {
  for (const dpr of [1, 1.5, 2, 2.625, 3]) {
    for (let vw = 320; vw <= 1600; vw += 37) {
      for (let vh = 320; vh <= 1600; vh += 41) {
        const { beside, picture: p, groups } = vexaPlaceTouch(vw, vh, dpr, vexaFitPicture, whole);
        const label = `${whole ? 'whole ' : ''}${vw}x${vh}@${dpr}`;
        const boxes = [p, ...groups];
        assert.ok(boxes.every((b) => b.left >= 0 && b.top >= 0 && b.left + b.width <= vw + 1e-9 && b.top + b.height <= vh + 1e-9), `${label} on screen`);
        assert.ok(Math.abs(p.width * 3 - p.height * 4) < 1e-9 && p.width > 0, `${label} 4:3`);
        assert.ok(groups.every((g) => (beside ? g.width >= 112 - 1 && g.top === 0 && g.height === vh : g.height >= 168 && g.top === p.height)), `${label} room for the buttons`);
        assert.ok(groups.every((g) => g.left >= p.left + p.width - 1e-9 || g.left + g.width <= p.left + 1e-9 || g.top >= p.top + p.height - 1e-9), `${label} buttons beside or under`);
        for (const v of [p.left * dpr, p.top * dpr]) assert.ok(Math.abs(v - Math.round(v)) < 1e-6, `${label} offset on a device pixel`);
        const scale = (p.width * dpr) / 640;
        if (!whole) {
          const area = beside ? [vw - 2 * 112, vh] : [vw, vh - 168];
          assert.ok(Math.abs(p.width - area[0]) < 1e-9 || Math.abs(p.height - area[1]) < 1e-9, `${label} fills its area`);
        } else if (Math.abs(scale - Math.round(scale)) > 1e-9) {
          // Between whole scales only where the whole one below has less.
          assert.ok(Math.floor(scale) < dpr, `${label} at ${scale} device pixels, not at the whole ${Math.floor(scale)}`);
        }
      }
    }
  }
  }
});

test('the picture is crisp at whole scales, stepped between them, smooth below one', () => {
  const cases = [
    // CSS width, step, dpr -> the stepped canvas's step (0: none), the picture canvas's image-rendering
    [640, 1, 1, 0, 'pixelated'],
    [1280, 2, 1, 0, 'pixelated'],
    [320, 1, 2, 0, 'pixelated'],
    [1024, 3, 1, 3, 'auto'],  // 1.6 device pixels per picture pixel
    [412 * 4 / 3, 3, 2.625, 3, 'auto'],  // 2.25
    [480, 0, 1, 0, 'auto'],
    [360, 0, 1.5, 0, 'auto'],
  ];
  for (const [width, step, dpr, stepped, rendering] of cases) {
    assert.deepEqual(vexaShowing({ width, step }, dpr), { step: stepped, rendering }, `${width}@${dpr}`);
  }
});

test('the touch buttons give the keyboard codes for RETURN, TAB, ESC, SPACE and one other key', () => {
  const codes = Object.fromEntries(VEXA_TOUCH_BUTTONS.map(([, action, , , key]) => [action, vexaTranslateKey(key).bytes]));
  assert.deepEqual(codes, { stop: [27], swap: [119], confirm1: [13], yes: [32], confirm2: [9] });
});

test('a tap on the picture presses the keys of the moment\'s target under it, and nothing elsewhere', () => {
  const moment = { targets: [[290, 7, 147, 136, [13]], [138, 183, 147, 136, [116]]] };
  for (const [x, y, keys] of [
    [300, 50, [13]], [290, 7, [13]], [436.9, 142.9, [13]], [437, 50, null], [200, 250, [116]], [20, 20, null], [600, 400, null],
  ]) assert.deepEqual(vexaTapKeys(moment, x, y), keys, `${x},${y}`);
  assert.equal(vexaTapKeys(null, 300, 50), null, 'no moment: no target');
  assert.equal(vexaTapKeys({ targets: [] }, 300, 50), null, 'a moment without targets');
});

test('the browser keeps full screen, its developer tools, reloading, back and forward; the game keeps the rest', () => {
  const key = (code, mods = '') => ({ code, shiftKey: mods.includes('S'), ctrlKey: mods.includes('C'), altKey: mods.includes('A'), metaKey: mods.includes('M') });
  const browsers = [key('F11'), key('F12'), key('F5'), key('F5', 'S'), key('F5', 'C'), key('ArrowLeft', 'A'), key('ArrowRight', 'A'),
    key('Home', 'A'), key('KeyI', 'CS'), key('KeyJ', 'CS'), key('KeyC', 'CS')];
  const games = [key('F1'), key('F6'), key('F10'), key('ArrowLeft'), key('ArrowLeft', 'C'), key('ArrowLeft', 'CA'), key('ArrowUp', 'A'),
    key('Home'), key('KeyI', 'C'), key('KeyC', 'C'), key('Enter'), key('Tab'), key('Escape'), key('Space'), key('KeyW'), key('Digit1')];
  for (const k of browsers) assert.equal(vexaBrowserKey(k), true, JSON.stringify(k));
  for (const k of games) assert.equal(vexaBrowserKey(k), false, JSON.stringify(k));
});
