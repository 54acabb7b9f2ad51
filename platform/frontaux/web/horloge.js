// The page's clock, which the machine reads as the host's time (the steady clock of C++ and
// emscripten_get_now): the browser's clock less every stall web.cpp measured, so that after the
// browser stopped giving the page time the machine's clock goes on from where it stood.
mergeInto(LibraryManager.library, {
  $HorlogePage: { retenu: 0 },  // milliseconds of stalls left out
  emscripten_get_now__deps: ['$HorlogePage'],
  emscripten_get_now: function () { return performance.now() - HorlogePage.retenu; },
});
