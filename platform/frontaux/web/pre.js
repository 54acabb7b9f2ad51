// Run before the program, in its module: where the program finds its files and settings. In a
// page, page.js hands the pictures (fonduFichiers) and the address's FONDU_* settings
// (fonduReglages: name and value pairs, each a string of UTF-8 bytes, one character a byte);
// under Node (a headless run), the current folder is the program's and FONDU_* come from the
// environment. The settings that would have the machine write files or bytes a page cannot
// show are named in one line and left out; the run goes on.
var SousNode = typeof process === 'object' && !!process.versions && !!process.versions.node;
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // The runtime copies the environment one character a byte: a value given as its UTF-8 bytes
  // reaches the program as those bytes.
  function Octets(texte) {
    var octets = new TextEncoder().encode(texte), s = '';
    for (var i = 0; i < octets.length; i++) s += String.fromCharCode(octets[i]);
    return s;
  }
  var reglages = Module['fonduReglages'] || [];
  if (SousNode) {
    FS.mkdir('/hote');
    FS.mount(NODEFS, { root: process.cwd() }, '/hote');
    FS.chdir('/hote');
    reglages = Object.keys(process.env).filter(function (nom) { return /^fondu_/i.test(nom); })
      .map(function (nom) { return [Octets(nom), Octets(process.env[nom])]; });
    if (process.env['NO_COLOR'] !== undefined) ENV['NO_COLOR'] = process.env['NO_COLOR'];
    // The runtime calls every standard stream a terminal: colours only where one is.
    if (!process.stderr.isTTY) ENV['NO_COLOR'] = '1';
  } else {
    ENV['NO_COLOR'] = '1';  // the page's list is no terminal
  }
  var inutiles = [];
  reglages.forEach(function (r) {
    var nom = r[0], valeur = r[1];
    if ((nom === 'FONDU_CAPTURES' || nom === 'FONDU_FILM') && valeur !== '') inutiles.push(nom);
    else if (nom === 'FONDU_SORTIE' && valeur === 'cp437') inutiles.push('FONDU_SORTIE=cp437');
    else ENV[nom] = valeur;
  });
  if (inutiles.length)
    err('demofondu: not used here, which writes no files and shows the output as UTF-8 (Save film and Save ' +
        'screenshot download them): ' + inutiles.join(', '));
  // Headless in a page: the run goes on, and nothing says why the screen stays black but this.
  var ecran = reglages.filter(function (r) { return r[0] === 'FONDU_ECRAN'; }).pop();
  if (!SousNode && ecran && /^(aucun|none)$/i.test(ecran[1]))
    err('demofondu: FONDU_ECRAN=' + ecran[1] + ': nothing is shown on the page, the demo runs headless');
  var fichiers = Module['fonduFichiers'] || {};
  Object.keys(fichiers).forEach(function (nom) { FS.writeFile(nom, fichiers[nom]); });
});
// The runtime would fetch the module by its file name, which Node's fetch refuses: read it.
if (SousNode) Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
