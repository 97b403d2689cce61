// SPDX-License-Identifier: GPL-2.0-or-later
// Offline play: registers the service worker that keeps this build's files,
// and lets the worker of a newer build take over once this page holds its
// program, so that the next load is the new build, whole.

if ('serviceWorker' in navigator && window.isSecureContext) {
  window.addEventListener('load', function () {
    function takeOver(worker) {
      // A page still loading could get half its files from the new build.
      if (window.vexaState.phase === 'loading') {
        setTimeout(takeOver, 250, worker);
      } else {
        worker.postMessage('take-over');
      }
    }
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      if (registration.waiting) takeOver(registration.waiting);
      registration.addEventListener('updatefound', function () {
        var worker = registration.installing;
        worker.addEventListener('statechange', function () {
          if (worker.state === 'installed' && navigator.serviceWorker.controller) takeOver(worker);
        });
      });
    }, function () {
      // No worker (a server without sw.js): the game plays online only.
    });
  });
}
