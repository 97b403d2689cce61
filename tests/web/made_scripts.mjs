// SPDX-License-Identifier: GPL-2.0-or-later
// Loads the page scripts that the browser build made from the program's C++
// (its constants, and the picture-fit and key rules as WebAssembly), from
// its build tree beside the built files in VEXA_WEB_DIST.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { runInThisContext } from 'node:vm';

// They come first in the page too, so their names are global, as keys.js
// and touch.js expect; loaded once. Gives the picture fit.
export function loadMadeScripts() {
  const dir = join(dirname(process.env.VEXA_WEB_DIST), 'platform', 'web');
  if (globalThis.vexaPageRules) return { vexaFitPicture: globalThis.vexaFitPicture };
  for (const made of ['page_constants.js', 'page_rules.js']) {
    runInThisContext(readFileSync(join(dir, made), 'utf8'), { filename: made });
  }
  return { vexaFitPicture: globalThis.vexaFitPicture };
}
