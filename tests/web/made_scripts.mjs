// SPDX-License-Identifier: GPL-2.0-or-later
// Loads the page scripts that the browser build made from the desktop's C++
// (the key tables and the picture fit), from its build tree beside the
// built files in VEXA_WEB_DIST.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { runInThisContext } from 'node:vm';

// They come first in the page too, so their names are global, as keys.js
// and touch.js expect. Gives the picture fit.
export function loadMadeScripts() {
  const dir = join(dirname(process.env.VEXA_WEB_DIST), 'platform', 'web');
  for (const made of ['page_tables.js', 'picture_fit.js']) {
    runInThisContext(readFileSync(join(dir, made), 'utf8'), { filename: made });
  }
  return { vexaFitPicture: globalThis.vexaFitPicture };
}
