// The page in a real browser (headless Chromium): the whole demo played with keys, its morph's
// end compared pixel for pixel with a headless host run's first capture; sharp pixels counted on
// screenshots; fullscreen by the button and Alt+Enter; "Play again" with mouse clicks; the whole
// demo on a phone-sized touch screen with taps only; a stall during the morph (the main thread
// held, then the page frozen through the DevTools protocol); the pace choice; settings from the
// address checked as the host checks them (non-ASCII, NUL, '+', unknown names, the settings the
// page does not use); the page opened as a file; no failed request on load; the visitor's own
// pictures chosen and dropped (against the host program given the same files), a file that is no
// picture; the saved film (frame by frame against the host's FONDU_FILM) and screenshot; Tab
// through the controls during the morph; no WebAssembly; a coloured report screen against the
// host's capture of it; what the page ships beside it.
// Usage: node navigateur.mjs SITE PROGRAMME_HOTE   (exit 77: no browser here)
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { gunzipSync } from 'node:zlib';
import { GifReader } from 'omggif';
import { PNG } from 'pngjs';
import puppeteer, { KnownDevices } from 'puppeteer-core';

import { Lance, PasDeNavigateur, Sert, TrouveChromium } from './commun.mjs';

const [site, programme] = process.argv.slice(2, 4).map((c) => resolve(c));
// One part of the test (demo, rejouer, telephone, arrets, adresses, visiteur, sauvegardes, pannes), so that ctest runs them side by side; all of
// them without one.
const partie = process.argv[4];
const Partie = (nom) => !partie || partie === nom;
const chromium = TrouveChromium();
if (!chromium) {
  console.log('No Chromium here (neither CHROMIUM nor chromium on PATH): the browser test is skipped.');
  process.exit(PasDeNavigateur);
}

let echecs = 0, reussis = 0;
function Verifie(condition, quoi) {
  if (condition) reussis++;
  else echecs++;
  console.log(`${condition ? 'ok  ' : 'FAIL'} ${quoi}`);
}
const Pause = (ms) => new Promise((r) => setTimeout(r, ms));

// The host program headless on the site's pictures, with these settings on top of an
// environment cleared of FONDU_*: its exit code and its own lines ("demofondu: ...").
function Hote(reglages, captures) {
  const env = Object.fromEntries(Object.entries(process.env).filter(([n]) => !/^fondu_/i.test(n)));
  Object.assign(env, { FONDU_ECRAN: 'aucun' }, captures ? { FONDU_CAPTURES: captures } : {});
  // Values as bytes: a shell gives the program what printf makes of them.
  const affectations = Object.entries(reglages).map(([n, v]) => `${n}="$(printf '${v}')"`).join(' ');
  const r = spawnSync('sh', ['-c', `${affectations} exec "$0"`, programme], { cwd: site, env, encoding: 'latin1' });
  const lignes = r.stderr.split('\n').filter((l) => l.startsWith('demofondu: ') && !/no window can open here/.test(l));
  return { code: r.status, lignes: lignes.map((l) => Buffer.from(l, 'latin1').toString('utf8')) };
}

// The host program headless in dossier with these arguments and settings: its exit code.
function HoteDans(dossier, args, reglages) {
  const env = Object.fromEntries(Object.entries(process.env).filter(([n]) => !/^fondu_/i.test(n)));
  const r = spawnSync(programme, args, { cwd: dossier, env: { ...env, FONDU_ECRAN: 'aucun', ...reglages }, stdio: 'ignore' });
  return r.status;
}
// Whether an RGBA picture (the canvas's) shows a PNG file's pixels exactly: the count that differ.
function Differents(image, png) {
  if (image.largeur !== png.width || image.hauteur !== png.height) return Infinity;
  let n = 0;
  for (let i = 0; i < png.width * png.height; i++)
    for (let c = 0; c < 3; c++)
      if (image.rgba[4 * i + c] !== png.data[4 * i + c]) { n++; break; }
  return n;
}
// A GIF film's frames as the player shows them: [RGBA canvas after the frame, its delay in cs].
function Images(gif) {
  const lecteur = new GifReader(gif);
  const toile = new Uint8Array(lecteur.width * lecteur.height * 4);
  const images = [];
  for (let i = 0; i < lecteur.numFrames(); i++) {
    lecteur.decodeAndBlitFrameRGBA(i, toile);
    images.push({ pixels: Buffer.from(toile).toString('base64'), delai: lecteur.frameInfo(i).delay });
  }
  return images;
}
// Downloads of a page into a folder of its own; Attends(nom) resolves once that file is whole.
async function Telechargements(page) {
  const dossier = mkdtempSync(join(tmpdir(), 'fondu-telechargements-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dossier });
  return {
    dossier,
    async Attends(nom) {
      for (let k = 0; k < 200; k++) {
        if (existsSync(join(dossier, nom)) && !readdirSync(dossier).some((f) => f.endsWith('.crdownload'))) return readFileSync(join(dossier, nom));
        await Pause(50);
      }
      return null;
    },
    Ferme: () => rmSync(dossier, { recursive: true, force: true }),
  };
}
// A 320x200 picture with a distinct value in every channel, as a PNG file.
function ImageEssai(graine) {
  const png = new PNG({ width: 320, height: 200 });
  for (let y = 0; y < 200; y++)
    for (let x = 0; x < 320; x++) {
      const i = 4 * (y * 320 + x);
      png.data[i] = (x * graine + y) & 0xFF;
      png.data[i + 1] = (y * 3 + graine * 40) & 0xFF;
      png.data[i + 2] = ((x ^ y) * graine) & 0xFF;
      png.data[i + 3] = 255;
    }
  return PNG.sync.write(png);
}

// The host's first capture on the site's own pictures: the morph's end, indexed with the DAC.
const captures = mkdtempSync(join(tmpdir(), 'fondu-captures-'));
execFileSync(programme, [], { cwd: site, env: { ...process.env, FONDU_ECRAN: 'aucun', FONDU_CAPTURES: captures }, stdio: 'ignore' });
const attendue = PNG.sync.read(readFileSync(join(captures, '001-touche.png')));
rmSync(captures, { recursive: true, force: true });

const serveur = await Sert(site);
const navigateur = await Lance(puppeteer, chromium);
const limite = { timeout: 90000, polling: 50 };
// The same wait asked from here, a look every 200 ms: after pictures dropped on the page,
// Chromium left the page's own polling unserved in some runs while the page itself went on
// (its state, read from here, had long met the condition).
async function AttendsDeLoin(page, condition, { delai = limite.timeout } = {}) {
  for (const fin = Date.now() + delai; Date.now() < fin; await Pause(200))
    if (await page.evaluate(condition)) return true;
  return false;
}
// A visitor's choice of pictures, taken when a fresh machine powered on with them reaches the
// condition.
async function ChoixPris(page, action, condition, quoi) {
  const avant = await page.evaluate(() => window.fondu.allumages);
  const pris = `() => window.fondu.allumages > ${avant} && (${condition})()`;
  condition = new Function(`return (${pris})();`);
  await action();
  if (!(await AttendsDeLoin(page, condition))) {
    const etat = await page.evaluate(() => ({ allumages: window.fondu.allumages, attentes: window.fondu.attentes, etat: window.fondu.etat, images: window.fondu.images }));
    throw new Error(`${quoi}: waited ${limite.timeout} ms for a fresh machine and ${condition} (${JSON.stringify(etat)})`);
  }
}

// Every uncaught error of every page opened: any one fails the test.
const erreursPages = [];
// A new page at this address (relative to the site), its errors and failed requests noted;
// with suivi, every frame the page shows is logged.
async function Ouvre(requete = '', { suivi = false, appareil = null, taille = { width: 1000, height: 700 } } = {}) {
  const page = await navigateur.newPage();
  if (appareil) await page.emulate(appareil);
  else await page.setViewport(taille);
  page.erreurs = [];
  page.echecs = [];
  page.on('pageerror', (e) => {
    page.erreurs.push(e.message);
    erreursPages.push(`${requete || '/'}: ${e.message}`);
    console.log(`page error: ${e.message}`);
  });
  page.on('requestfailed', (r) => page.echecs.push(`${r.url()}: ${r.failure()?.errorText}`));
  page.on('response', (r) => { if (r.status() >= 400) page.echecs.push(`${r.url()}: ${r.status()}`); });
  // With it too, the time of every animation frame the browser gave the page.
  if (suivi) await page.evaluateOnNewDocument(() => {
    window.fonduSuivi = true;
    window.fonduAnimations = [];
    const Note = () => { window.fonduAnimations.push(performance.now()); requestAnimationFrame(Note); };
    requestAnimationFrame(Note);
  });
  await page.goto(`${serveur.adresse}${requete}`);
  return page;
}
const Attentes = (page, n) => page.waitForFunction((k) => window.fondu.attentes === k, limite, n);
const Fin = (page) => page.waitForFunction(() => window.fondu.etat === 'fin', limite);
const Ligne = (page) => page.$eval('#etat', (e) => e.textContent);
// A visitor's next tap or click comes once the double tap's 300 ms are over on the page's clock
// (a later one is only later: a busy machine cannot make it count twice).
const ApresDoubleTape = (page) => page.waitForFunction(() => {
  const t = window.fondu.tapes.at(-1);
  return !t || document.timeline.currentTime - t[0] > 320;
}, limite);

// Whether the canvas shows the host's 001-touche.png exactly.
async function MontreLaCapture(page) {
  const image = await page.evaluate(() => window.fondu.image());
  let differents = 0;
  for (let i = 0; i < attendue.width * attendue.height; i++)
    for (let c = 0; c < 3; c++)
      if (image.rgba[4 * i + c] !== attendue.data[4 * i + c]) { differents++; break; }
  return { juste: image.largeur === attendue.width && image.hauteur === attendue.height && differents === 0, differents };
}

// The colours of the canvas on a screenshot (a pixel in from each edge, which may straddle the
// page's background) that are not among the screen's own; and the stretch it is drawn at.
async function CouleursEtrangeres(page) {
  const propres = new Set();
  const image = await page.evaluate(() => window.fondu.image());
  for (let i = 0; i < image.rgba.length; i += 4) propres.add((image.rgba[i] << 16) | (image.rgba[i + 1] << 8) | image.rgba[i + 2]);
  const boite = await page.$eval('#ecran', (e) => { const r = e.getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; });
  const dpr = await page.evaluate(() => window.devicePixelRatio);
  const png = PNG.sync.read(Buffer.from(await page.screenshot({
    clip: { x: boite[0] + 1, y: boite[1] + 1, width: boite[2] - 2, height: boite[3] - 2 } })));
  const etrangeres = new Set();
  for (let i = 0; i < png.data.length; i += 4) {
    const c = (png.data[i] << 16) | (png.data[i + 1] << 8) | png.data[i + 2];
    if (!propres.has(c)) etrangeres.add(c);
  }
  return { etrangeres: etrangeres.size, propres: propres.size, etirement: (boite[2] * dpr / image.largeur).toFixed(3) };
}

// The frames a run showed during its morph (from the end of the pause before it to the key wait
// after it): [browser ms, machine µs, hash].
async function ImagesDuFondu(page) {
  return page.evaluate(() => {
    const e = window.fondu.etats;
    const fin = e.find((x) => x.etat === 'touche').ms;
    const debut = e.filter((x) => x.etat === 'travail' && x.ms <= fin).pop().ms;
    return window.fondu.suivi.filter(([ms]) => ms >= debut && ms <= fin);
  });
}
const Duree = (texte) => Number((/Durée : (\d+\.\d\d)s/.exec(texte) || [])[1]);

try {
  console.log(`Browser: ${await navigateur.version()}`);

  // The morph's frames and the duration of a run at the 386's pace, unstalled: the demo's part
  // measures them in the page; the other parts take the duration from the host program.
  let morphReference = null;
  let dureeReference = Duree(execFileSync(programme, [], {
    cwd: site, env: { ...process.env, FONDU_ECRAN: 'aucun', FONDU_VITESSE: '386' }, encoding: 'utf8' }));

  if (Partie('demo')) {
    // The whole demo with keys, at a size that needs a non-whole stretch.
    const page = await Ouvre('', { suivi: true });
    await Attentes(page, 1);
    const capture = await MontreLaCapture(page);
    Verifie(capture.juste, `the canvas shows the host's 001-touche.png exactly (${capture.differents} pixels differ)`);
    // Every animation frame draws the newest machine frame: two machine frames in a row left
    // undrawn only where the browser itself gave no animation frame while they were the newest.
    const dessin = await page.evaluate(() => {
      const e = window.fondu.etats;
      const fin = e.find((x) => x.etat === 'touche').ms;
      const debut = e.filter((x) => x.etat === 'travail' && x.ms <= fin).pop().ms;
      const images = window.fondu.suivi.filter(([ms]) => ms >= debut && ms <= fin);
      const dessinees = new Set(window.fondu.dessinees);
      const animations = window.fonduAnimations;
      let fautes = 0, excusees = 0;
      for (let k = 0; k + 2 < images.length; k++) {
        if (dessinees.has(images[k][1]) || dessinees.has(images[k + 1][1])) continue;
        if (animations.some((t) => t > images[k][0] && t < images[k + 2][0])) fautes++;
        else excusees++;
      }
      return { images: images.length, dessinees: images.filter((i) => dessinees.has(i[1])).length, fautes, excusees };
    });
    Verifie(dessin.fautes === 0 && dessin.dessinees * 2 >= dessin.images,
      `the morph's ${dessin.images} machine frames: ${dessin.dessinees} drawn, never two in a row undrawn while the browser drew ` +
      `(${dessin.fautes} such pairs; ${dessin.excusees} where the browser gave no animation frame)`);
    Verifie(/waits for a key: press any key or click the screen/.test(await Ligne(page)), 'the line under the canvas says the demo waits for a key');
    Verifie(await page.title() === 'DemoFondu: press a key', `the title says the wait (${await page.title()})`);
    const boite = await page.$eval('#ecran', (e) => [e.clientWidth, e.clientHeight]);
    Verifie(Math.abs(boite[0] * 3 - boite[1] * 4) <= 4, `the canvas is at the monitor's 4:3 shape (${boite[0]}x${boite[1]})`);
    let couleurs = await CouleursEtrangeres(page);
    Verifie(couleurs.etrangeres === 0 && couleurs.etirement % 1 !== 0,
      `mode 13h at a stretch of ${couleurs.etirement}: the screenshot shows only the screen's ${couleurs.propres} colours (${couleurs.etrangeres} others)`);
    Verifie(await page.evaluate(() => window.fondu.vitesse === '386' && document.getElementById('vitesse').value === '386'),
      'the pace choice shows the machine\'s pace, 386');
    Verifie(page.echecs.length === 0, `no request failed on load (${page.echecs.join('; ') || 'none'})`);
    const icone = await page.evaluate(() => fetch('favicon.ico').then(async (r) => [r.status, [...new Uint8Array(await r.arrayBuffer()).slice(0, 4)]]));
    Verifie(icone[0] === 200 && icone[1].join() === '0,0,1,0', `the page's icon is served (${icone[0]}, an ICO file)`);

    await page.keyboard.press('Enter');
    await Attentes(page, 2);
    const texte = await page.evaluate(() => window.fondu.texte());
    Verifie(/^Durée : \d+\.\d\ds$/m.test(texte), `the text screen shows the duration (${JSON.stringify(texte.trim())})`);
    dureeReference = Duree(texte);
    const ecranTexte = await page.evaluate(() => { const i = window.fondu.image(); return [i.largeur, i.hauteur]; });
    Verifie(ecranTexte[0] === 720 && ecranTexte[1] === 400, `the canvas shows the text screen (${ecranTexte.join('x')})`);
    Verifie((await page.evaluate(() => window.fondu.sortie)).some((l) => /^Durée : \d+\.\d\ds$/.test(l)),
      'the duration line reaches the page from standard output');
    Verifie(await page.$eval('#journal div', (e) => e.lang) === 'fr', 'the program\'s output is marked as French');
    Verifie(await page.$eval('#ecran', (e) => e.lang === 'fr' && /^Écran texte du PC : .*Durée/.test(e.getAttribute('aria-label'))),
      'the canvas describes the text screen in French');
    couleurs = await CouleursEtrangeres(page);
    Verifie(couleurs.etrangeres === 0 && couleurs.etirement % 1 !== 0,
      `the text screen at a stretch of ${couleurs.etirement}: only its ${couleurs.propres} colours (${couleurs.etrangeres} others)`);

    // Fullscreen: the button, then Alt+Enter back, neither of them a key for the demo.
    await page.click('#plein-ecran');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'cadre', limite);
    // The canvas is sized at the resize that follows: measured once it came (or after 5 s).
    await page.waitForFunction(() => {
      const c = document.getElementById('cadre').getBoundingClientRect(), e = document.getElementById('ecran').getBoundingClientRect();
      return Math.abs(e.width - c.width) <= 1 || Math.abs(e.height - c.height) <= 1;
    }, { timeout: 5000, polling: 50 }).catch(() => {});
    const plein = await page.evaluate(() => {
      const c = document.getElementById('cadre').getBoundingClientRect(), e = document.getElementById('ecran').getBoundingClientRect();
      return { c: [c.width, c.height], e: [e.x - c.x, e.y - c.y, e.width, e.height], fond: getComputedStyle(document.getElementById('cadre')).backgroundColor };
    });
    const [ex, ey, el, eh] = plein.e;
    Verifie(Math.abs(el * 3 - eh * 4) <= 4 && (Math.abs(el - plein.c[0]) <= 1 || Math.abs(eh - plein.c[1]) <= 1) &&
            Math.abs(2 * ex + el - plein.c[0]) <= 2 && Math.abs(2 * ey + eh - plein.c[1]) <= 2 && plein.fond === 'rgb(0, 0, 0)',
      `fullscreen: the canvas fills ${plein.c.join('x')} at 4:3, centred on black (${el.toFixed(0)}x${eh.toFixed(0)})`);
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await page.waitForFunction(() => !document.fullscreenElement, limite);
    await Pause(300);
    Verifie(await page.evaluate(() => window.fondu.etat === 'touche' && window.fondu.attentes === 2),
      'Alt+Enter leaves fullscreen and the demo still waits for its key');

    await page.keyboard.press('Space');
    await Fin(page);
    Verifie(await page.evaluate(() => window.fondu.code) === 0, 'the program ends with code 0');
    Verifie(/over \(exit code 0\)/.test(await Ligne(page)) && await page.title() === 'DemoFondu', 'the page says the demo is over');
    morphReference = await ImagesDuFondu(page);
    await page.close();
  }

  if (Partie('rejouer')) {
    // Play again, answered by mouse clicks on the screen, after a run at host speed whose key
    // waits clicks answered too (Play again keeps the address's settings).
    const page = await Ouvre('?FONDU_VITESSE=hote');
    await Attentes(page, 1);
    await page.click('#ecran');
    await Attentes(page, 2);
    await ApresDoubleTape(page);
    await page.click('#ecran');
    await Fin(page);
    Verifie(await page.$eval('#rejouer', (e) => !e.hidden), 'a Play again button is shown at the end');
    await page.click('#rejouer');
    await Attentes(page, 1);
    const encore = await MontreLaCapture(page);
    Verifie(await page.evaluate(() => window.fondu.allumages) === 2 && encore.juste,
      `Play again powers the machine on again: the morph ends on the same picture (${encore.differents} pixels differ)`);
    await page.click('#ecran');
    await Attentes(page, 2);
    // Its end in fullscreen: the end's line and Play again inside the fullscreen element.
    await page.click('#plein-ecran');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'cadre', limite);
    await ApresDoubleTape(page);
    await page.click('#ecran');
    await Fin(page);
    Verifie(await page.evaluate(() => window.fondu.code === 0 && window.fondu.sortie.filter((l) => /^Durée/.test(l)).length === 2),
      'the second run, answered by clicks, ends with code 0');
    const finPlein = await page.evaluate(() => {
      const f = document.getElementById('fin-plein'), b = document.getElementById('rejouer-plein').getBoundingClientRect();
      const c = document.fullscreenElement?.getBoundingClientRect();
      return { plein: document.fullscreenElement?.contains(f) ?? false, vu: getComputedStyle(f).display !== 'none' && !f.hidden,
               texte: document.getElementById('fin-texte').textContent,
               dedans: !!c && b.width > 0 && b.left >= c.left && b.right <= c.right && b.top >= c.top && b.bottom <= c.bottom,
               dessus: document.elementFromPoint(b.x + b.width / 2, b.y + b.height / 2)?.id };
    });
    Verifie(finPlein.plein && finPlein.vu && /^The demo is over/.test(finPlein.texte) && finPlein.dedans && finPlein.dessus === 'rejouer-plein',
      `in fullscreen the end shows "${finPlein.texte}" and Play again inside the fullscreen element (${finPlein.dessus} on top)`);
    await page.click('#rejouer-plein');
    await Attentes(page, 1);
    Verifie(await page.evaluate(() => window.fondu.allumages === 3 && document.fullscreenElement?.id === 'cadre' &&
                                      document.activeElement?.id === 'ecran'),
      'Play again in fullscreen powers the machine on again there, the keyboard the demo\'s');
    await page.close();
  }

  if (Partie('telephone')) {
    // A phone-sized touch screen, taps only.
    const telephone = await Ouvre('', { appareil: KnownDevices['Pixel 5'] });
    await Attentes(telephone, 1);
    Verifie(/press a key or tap the screen/.test(await Ligne(telephone)), 'on a touch screen the line says a tap answers');
    const largeurs = await telephone.evaluate(() => [document.getElementById('ecran').getBoundingClientRect().right, window.innerWidth,
                                                      document.documentElement.scrollWidth]);
    Verifie(largeurs[0] <= largeurs[1] && largeurs[2] <= largeurs[1], `the screen fits the phone's width (${largeurs.join(', ')})`);
    const couleurs = await CouleursEtrangeres(telephone);
    Verifie(couleurs.etrangeres === 0, `on the phone (stretch ${couleurs.etirement}) only the screen's colours (${couleurs.etrangeres} others)`);
    const Tape = async () => {
      const r = await telephone.$eval('#ecran', (e) => { const b = e.getBoundingClientRect(); return [b.x + b.width / 2, b.y + b.height / 2]; });
      await telephone.touchscreen.tap(r[0], r[1]);
    };
    // A double tap: the first tap answers the first key wait, the second (within 300 ms of it)
    // is not an answer to the next.
    await Tape();
    await Tape();
    await Attentes(telephone, 2);
    Verifie(/^Durée : /m.test(await telephone.evaluate(() => window.fondu.texte())), 'a tap answers the first key wait');
    await ApresDoubleTape(telephone);
    const double = await telephone.evaluate(() => ({ tapes: window.fondu.tapes, etat: window.fondu.etat, attentes: window.fondu.attentes }));
    const ecart = double.tapes.length === 2 ? double.tapes[1][0] - double.tapes[0][0] : NaN;
    if (ecart < 300)
      Verifie(!double.tapes[1][1] && double.etat === 'touche' && double.attentes === 2,
        `a double tap (${ecart.toFixed(0)} ms apart) answers one key wait, not both (${double.etat}, ${double.attentes} waits)`);
    else
      console.log(`skipped: the double tap's check (this machine sent its taps ${ecart} ms apart)`);
    await Tape();
    await Fin(telephone);
    Verifie(await telephone.evaluate(() => window.fondu.code) === 0, 'the whole demo is played with taps on a phone: code 0');
    await telephone.close();
  }

  if (Partie('arrets')) {
    // The unstalled run the stalled ones are held to, when the demo's part did not make it: it
    // plays beside them, in a page of its own.
    const temoin = morphReference ? Promise.resolve(morphReference) : (async () => {
      const page = await Ouvre('', { suivi: true });
      await Attentes(page, 1);
      const images = await ImagesDuFondu(page);
      await page.close();
      return images;
    })();
    // Stalls during the morph: the main thread held 2 s, and the page frozen 2 s. The machine's
    // clock goes on from where it stood: afterwards the machine's time and the browser's go on in
    // step (no catching up), every frame of the morph is shown, the duration is the same.
    const Stalls = {
      'the main thread held': (p) => p.evaluate(() => { const t = performance.now(); while (performance.now() - t < 2000); }),
      'the page frozen through the DevTools protocol': async (p) => {
        const cdp = await p.createCDPSession();
        await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
        await Pause(2000);
        await cdp.send('Page.setWebLifecycleState', { state: 'active' });
        await cdp.detach();
      },
    };
    // Each stall in a page of its own, side by side.
    await Promise.all(Object.entries(Stalls).map(async ([nom, Arrete]) => {
      const p = await Ouvre('', { suivi: true });
      await p.waitForFunction(() => window.fondu.etats.filter((e) => e.etat === 'pause').length === 2 &&
                                    window.fondu.etat === 'travail', limite);
      await Pause(2000);
      await Arrete(p);
      await Attentes(p, 1);
      const images = await ImagesDuFondu(p);
      const arrets = await p.evaluate(() => window.fondu.arrets);
      // Behind the machine after the stall: how far the browser's clock strays from the
      // machine's, frame by frame, from the first frame after it.
      const apres = images.findIndex((im, k) => k > 0 && im[0] - images[k - 1][0] > 1500);
      let ecart = Infinity, saut = 0;
      if (apres > 0) {
        ecart = 0;
        for (let k = apres; k < images.length; k++)
          ecart = Math.max(ecart, Math.abs((images[k][0] - images[apres][0]) - (images[k][1] - images[apres][1]) / 1000));
        saut = (images[apres][1] - images[apres - 1][1]) / 1000;
      }
      const reference = new Set((await temoin).map((i) => i[2]));
      const vues = new Set(images.map((i) => i[2]));
      const manquantes = [...reference].filter((h) => !vues.has(h)).length;
      await p.keyboard.press('Enter');
      await Attentes(p, 2);
      const duree = Duree(await p.evaluate(() => window.fondu.texte()));
      Verifie(arrets.some((ms) => ms > 1500), `${nom}: the page's clock left the stall out (${arrets.map((a) => a.toFixed(0)).join(', ')} ms)`);
      Verifie(apres > 0 && saut < 50 && ecart < 250,
        `${nom}: the machine's clock resumes where it stood (${saut.toFixed(1)} ms across the stall) and keeps the browser's pace after it (strays ${ecart.toFixed(0)} ms at most)`);
      // A host loaded by other tests may present a frame late now and then, and the machine's
      // clock then moves two frames in one; a jump across the 2 s stall would lose some 140.
      Verifie(manquantes <= 3 && Math.abs(duree - dureeReference) <= 0.06,
        `${nom}: every frame of the morph is shown (${manquantes} of ${reference.size} missing) and it lasts ${duree}s (${dureeReference}s unstalled)`);
      await p.close();
    }));
  }

  if (Partie('adresses')) {
    // Settings from the address, checked as the host checks them: the page's lines and exit code
    // are the host's for the same bytes in the environment.
    const Adresses = [
      // [address, the same settings for the host (printf formats)]
      ['?FONDU_VITESSE=%C4%B4%C4%B8%C4%B6', { FONDU_VITESSE: '\\304\\264\\304\\270\\304\\266' }],  // ĴĸĶ, not 486
      ['?FONDU_VITESSE=%C5%A8%C5%AF%C5%B4%C5%A5', { FONDU_VITESSE: '\\305\\250\\305\\257\\305\\264\\305\\245' }],  // ŨůŴť
      ['?FONDU_ASPECT=carr%C3%A9', { FONDU_ASPECT: 'carr\\303\\251' }],
      ['?FONDU_MEMOIRE=%E9', { FONDU_MEMOIRE: '\\351' }],  // a byte that is no UTF-8
      ['?FONDU_MEMOIRE=1+2', { FONDU_MEMOIRE: '1+2' }],  // '+' is a plus sign
      ['?FONDU_MEMOIRE=beaucoup', { FONDU_MEMOIRE: 'beaucoup' }],
      ['?FONDU_INCONNU=1&fondu_vitesse=hote', { FONDU_INCONNU: '1', fondu_vitesse: 'hote' }],
    ];
    await Promise.all(Adresses.map(async ([requete, reglages]) => {
      const hote = Hote(reglages);
      const p = await Ouvre(requete);
      await p.waitForFunction(() => window.fondu.etat === 'fin' || window.fondu.images > 0, limite);
      const code = await p.evaluate(() => window.fondu.etat === 'fin' ? window.fondu.code : 0);
      const lignes = await p.evaluate(() => window.fondu.erreurs.filter((l) => l.startsWith('demofondu: ')));
      Verifie(code === hote.code && JSON.stringify(lignes) === JSON.stringify(hote.lignes),
        `${requete}: as on the host (code ${code}, ${JSON.stringify(lignes)})`);
      await p.close();
    }));

    // What the host cannot be given: a NUL in a value, refused with the host's line and code.
    const nul = await Ouvre('?FONDU_VITESSE=hote%00junk');
    await Fin(nul);
    const ligneNul = await nul.evaluate(() => window.fondu.erreurs.join('\n'));
    Verifie(await nul.evaluate(() => window.fondu.code) === 255 &&
            ligneNul === "demofondu: FONDU_VITESSE='hote\\x00junk' is not usable: expected '386', '486' or 'hote' ('host')",
      `a NUL in a value is refused before the program starts (${JSON.stringify(ligneNul)})`);
    await nul.close();

    // The settings the page does not use: one line names them, the run goes on in UTF-8.
    const inutiles = await Ouvre('?FONDU_CAPTURES=c&FONDU_FILM=f.gif&FONDU_SORTIE=cp437&FONDU_VITESSE=hote' +
                                 '&FONDU_ATTENTES=instantanees&FONDU_TOUCHES=Entree,Entree');
    await Fin(inutiles);
    const r = await inutiles.evaluate(() => ({ code: window.fondu.code, erreurs: window.fondu.erreurs, sortie: window.fondu.sortie }));
    Verifie(r.code === 0 && r.erreurs.length === 1 && /FONDU_CAPTURES, FONDU_FILM, FONDU_SORTIE=cp437$/.test(r.erreurs[0]) &&
            r.sortie.some((l) => /^Durée : /.test(l)),
      `FONDU_CAPTURES, FONDU_FILM and FONDU_SORTIE=cp437 named as unused in one line, the run ends with 0 (${JSON.stringify(r.erreurs)})`);
    await inutiles.close();

    // The pace choice reloads the page with FONDU_VITESSE in the address, the rest kept.
    const choix = await Ouvre('?FONDU_MEMOIRE=600000&FONDU_TOUCHES=+&FONDU_VITESSE=386');
    await choix.waitForFunction(() => window.fondu.vitesse === '386', limite);
    await Promise.all([choix.waitForNavigation(), choix.select('#vitesse', '486')]);
    await choix.waitForFunction(() => window.fondu.vitesse === '486', limite);
    Verifie(new URL(choix.url()).search === '?FONDU_MEMOIRE=600000&FONDU_TOUCHES=+&FONDU_VITESSE=486' &&
            await choix.$eval('#vitesse', (e) => e.value) === '486',
      `the pace choice reloads at the 486's pace with the other settings kept (${new URL(choix.url()).search})`);
    await choix.close();

    // The pace keys: Ctrl+F12 mid-morph steps to the 486's pace (the title says it, the pace choice
    // follows, the morph ends sooner), twice more to host speed and no further; Ctrl+F11 during a
    // key wait steps back from the program's next access on. Neither reaches the program (the
    // wait stays) nor the browser (its default action is prevented).
    const cles = await Ouvre('');
    await cles.waitForFunction(() => window.fondu.etats.filter((e) => e.etat === 'pause').length === 2 &&
                                     window.fondu.etat === 'travail', limite);
    await cles.evaluate(() => {
      window.fonduEmpeches = [];
      window.addEventListener('keydown', (e) => { if (/^F1[12]$/.test(e.code)) window.fonduEmpeches.push(e.defaultPrevented); });
    });
    await Pause(1000);
    const Pas = async (touche) => {
      await cles.keyboard.down('Control');
      await cles.keyboard.press(touche);
      await cles.keyboard.up('Control');
    };
    const Montre = () => cles.evaluate(() => [document.title, window.fondu.vitesse, document.getElementById('vitesse').value, window.fondu.etat]);
    await Pas('F12');
    const titre486 = await cles.title();
    await cles.waitForFunction(() => window.fondu.vitesse === '486' && document.getElementById('vitesse').value === '486', limite);
    Verifie(titre486 === 'DemoFondu: 486', `Ctrl+F12 mid-morph: the title says the 486's pace ("${titre486}"), the pace choice follows`);
    await Pas('F12');
    await Pas('F12');
    await cles.waitForFunction(() => window.fondu.vitesse === 'hote', limite);
    const auBout = await Montre();
    Verifie(auBout[0] === 'DemoFondu: host speed' && auBout[2] === 'hote',
      `Ctrl+F12 twice more: host speed, and no further (${JSON.stringify(auBout)})`);
    await Attentes(cles, 1);
    await Pas('F11');
    await Pause(300);
    const pendant = await Montre();
    Verifie(JSON.stringify(pendant) === JSON.stringify(['DemoFondu: 486', 'hote', 'hote', 'touche']),
      `Ctrl+F11 during the key wait: the title says 486, the machine keeps its pace until the program goes on, the wait stays (${JSON.stringify(pendant)})`);
    await cles.keyboard.press('Enter');
    await Attentes(cles, 2);
    await cles.waitForFunction(() => window.fondu.vitesse === '486', limite);
    await cles.waitForFunction(() => document.title === 'DemoFondu: press a key', { timeout: 3000, polling: 50 }).catch(() => {});
    const dureeMixte = Duree(await cles.evaluate(() => window.fondu.texte()));
    Verifie(dureeMixte < dureeReference - 1 && await cles.title() === 'DemoFondu: press a key',
      `after it, the 486's pace and the title says the wait again; the morph took ${dureeMixte}s (${dureeReference}s at the 386's pace)`);
    const empeches = await cles.evaluate(() => window.fonduEmpeches);
    Verifie(empeches.length === 4 && empeches.every((e) => e), `the browser's own action for the pace keys is prevented (${JSON.stringify(empeches)})`);
    await cles.close();

    // Opened as a file: the line says it must be served, and how.
    const fichier = await navigateur.newPage();
    const erreursFichier = [];
    fichier.on('pageerror', (e) => erreursFichier.push(e.message));
    await fichier.goto(`file://${site}/index.html`);
    await Pause(500);
    const ditFichier = await Ligne(fichier);
    Verifie(/must be served/.test(ditFichier) && /tools\/web\.sh/.test(ditFichier) && erreursFichier.length === 0,
      `opened as a file, the page says how to serve it (${JSON.stringify(ditFichier.slice(0, 60))}...)`);
    await fichier.close();
  }
  if (Partie('visiteur')) {
    // The visitor's two pictures, already 320x200: the morph's end equals the host program's
    // first capture for the same two files given as arguments (the first is Aube).
    const dossier = mkdtempSync(join(tmpdir(), 'fondu-visiteur-'));
    writeFileSync(join(dossier, 'A.png'), ImageEssai(3));
    writeFileSync(join(dossier, 'B.png'), ImageEssai(7));
    writeFileSync(join(dossier, 'notes.txt'), 'not a picture\n');
    const captures = join(dossier, 'captures');
    const code = HoteDans(dossier, ['A.png', 'B.png'], { FONDU_CAPTURES: captures });
    const leurs = PNG.sync.read(readFileSync(join(captures, '001-touche.png')));
    Verifie(code === 0 && Differents({ largeur: 320, hauteur: 200, rgba: PNG.sync.read(readFileSync(join(captures, '001-touche.png'))).data }, attendue) > 1000,
      `the host's morph of A.png and B.png ends on another picture than the sample's (code ${code})`);

    const page = await Ouvre('?FONDU_VITESSE=hote');
    // The run to its end, from its first key wait.
    const AuBout = async () => {
      await Attentes(page, 1);
      await page.keyboard.press('Enter');
      await Attentes(page, 2);
      await page.keyboard.press('Enter');
      await Fin(page);
    };
    // Chosen during a run (its first key wait): the running machine stops and a fresh one powers
    // on with the pictures.
    await Attentes(page, 1);
    const choix = await page.$('#images');
    await ChoixPris(page, () => choix.uploadFile(join(dossier, 'A.png'), join(dossier, 'B.png')),
      () => window.fondu.attentes === 1 && window.fondu.etat === 'touche', 'the file input during a run');
    let image = await page.evaluate(() => window.fondu.image());
    let n = Differents(image, leurs);
    Verifie(n === 0, `chosen through the file input during a run: a fresh machine ends its morph on the host's capture for the same files (${n} pixels differ)`);
    Verifie(/^Aube \(the morph's end\): A\.png; Brume \(its start\): B\.png\.$/.test(await page.$eval('#noms', (e) => e.textContent)) &&
            await page.$eval('#echange', (e) => !e.hidden), 'the page names Aube and Brume and offers to swap them');

    // A file that is no picture: one line, and the current pictures stay (Play again shows them).
    const allumagesChoix = await page.evaluate(() => window.fondu.allumages);
    await choix.uploadFile(join(dossier, 'notes.txt'), join(dossier, 'B.png'));
    await page.waitForFunction(() => /no picture/.test(window.fondu.choix), limite);
    Verifie(await page.$eval('#noms', (e) => e.textContent) === 'notes.txt is no picture this browser can decode: the current pictures stay.' &&
            await page.evaluate(() => window.fondu.allumages) === allumagesChoix, 'a file that is no picture gets one line, and no new run');
    await page.keyboard.press('Enter');
    await Attentes(page, 2);
    await page.keyboard.press('Enter');
    await Fin(page);
    await page.click('#rejouer');
    await Attentes(page, 1);
    n = Differents(await page.evaluate(() => window.fondu.image()), leurs);
    Verifie(n === 0, `Play again keeps the visitor's pictures (${n} pixels differ)`);

    // Dropped on the page, in the other order: B is Aube now, as for the host given B.png A.png.
    const captures2 = join(dossier, 'captures2');
    HoteDans(dossier, ['B.png', 'A.png'], { FONDU_CAPTURES: captures2 });
    const inverses = PNG.sync.read(readFileSync(join(captures2, '001-touche.png')));
    // Dropped while a run pauses on a picture, before its first key wait.
    await AuBout();
    await page.click('#rejouer');
    if (!(await AttendsDeLoin(page, () => window.fondu.attentes === 0 && window.fondu.etat === 'pause')))
      throw new Error(`Play again: no pause before the first key wait (${await page.evaluate(() => JSON.stringify(window.fondu.etats.slice(-4)))})`);
    const allumages = await page.evaluate(() => window.fondu.allumages);
    // Drops the two files, in this order (the first is Aube).
    const Depose = (ordre) => page.evaluate((o, noms) => {
      const transfert = new DataTransfer();
      o.forEach((b, i) => transfert.items.add(new File([Uint8Array.from(atob(b), (c) => c.charCodeAt(0))], noms[i], { type: 'image/png' })));
      document.getElementById('journal').dispatchEvent(new DragEvent('drop', { dataTransfer: transfert, bubbles: true, cancelable: true }));
    }, ordre.map((nom) => readFileSync(join(dossier, nom)).toString('base64')), ordre);
    await ChoixPris(page, () => Depose(['B.png', 'A.png']),
      () => window.fondu.attentes === 1 && /^Aube \(the morph's end\): B\.png/.test(window.fondu.choix) && window.fondu.etat === 'touche', 'the drop during a pause');
    const apresDepot = await page.evaluate(() => window.fondu.allumages);
    Verifie(apresDepot > allumages, `a drop powers a fresh machine on (${allumages} then ${apresDepot} runs)`);
    n = Differents(await page.evaluate(() => window.fondu.image()), inverses);
    Verifie(n === 0, `dropped on the page, B.png first: the host's capture for B.png A.png (${n} pixels differ)`);
    // Swapped once the run has ended, as Play again powers on.
    await AuBout();
    await ChoixPris(page, () => page.click('#echange'),
      () => window.fondu.attentes === 1 && /^Aube \(the morph's end\): A\.png/.test(window.fondu.choix) && window.fondu.etat === 'touche', 'Swap them after a run');
    n = Differents(await page.evaluate(() => window.fondu.image()), leurs);
    Verifie(n === 0 && /: A\.png; Brume \(its start\): B\.png/.test(await page.$eval('#noms', (e) => e.textContent)),
      `Swap them: A.png is Aube again (${n} pixels differ)`);
    await page.close();
    rmSync(dossier, { recursive: true, force: true });
  }

  if (Partie('sauvegardes')) {
    // The film saved at the first key wait against the host's FONDU_FILM of a headless run at the
    // same pace, frame by frame up to that wait; the screenshot against the host's capture.
    const dossier = mkdtempSync(join(tmpdir(), 'fondu-film-'));
    HoteDans(site, [], { FONDU_FILM: join(dossier, 'hote.gif') });
    const hote = Images(readFileSync(join(dossier, 'hote.gif')));
    const page = await Ouvre('');
    const telechargements = await Telechargements(page);
    await page.waitForFunction(() => window.fondu.etat === 'travail', limite);
    Verifie(await page.evaluate(() => !document.getElementById('film').disabled && !document.getElementById('photo').disabled),
      'Save film and Save screenshot are enabled from power-on');
    await Attentes(page, 1);
    await page.click('#film');
    const film = await telechargements.Attends('film-001.gif');
    const vues = film ? Images(film) : [];
    const k = vues.length - 1;
    // The power-on frame is the text screen, whose cursor blinks in the phase of the machine's
    // clock at power-on, which follows the host's time of day: its delay is compared, not its
    // picture.
    const memes = k > 0 && vues.slice(0, k).every((v, i) => hote[i] && (i === 0 || v.pixels === hote[i].pixels) && v.delai === hote[i].delai);
    const ecart = vues.findIndex((v, i) => !hote[i] || (i > 0 && v.pixels !== hote[i].pixels) || (i < k && v.delai !== hote[i].delai));
    Verifie(memes && hote[k] && vues[k].pixels === hote[k].pixels,
      `Save film at the first key wait: film-001.gif shows the host's FONDU_FILM frame for frame, pictures and delays (${vues.length} frames, the host's film ${hote.length}${ecart >= 0 ? `; frame ${ecart} differs: ${vues[ecart].delai} cs against ${hote[ecart]?.delai}, pictures ${vues[ecart].pixels === hote[ecart]?.pixels ? 'equal' : 'differ'}` : ''})`);
    await page.click('#photo');
    const photo = await telechargements.Attends('ecran-001.png'), grande = await telechargements.Attends('ecran-001-4x3.png');
    const p = photo && PNG.sync.read(photo), g = grande && PNG.sync.read(grande);
    const n = p ? Differents({ largeur: p.width, hauteur: p.height, rgba: p.data }, attendue) : Infinity;
    Verifie(n === 0 && g && g.width === 1600 && g.height === 1200,
      `Save screenshot: ecran-001.png is the host's capture (${n} pixels differ) and ecran-001-4x3.png ${g ? `${g.width}x${g.height}` : 'missing'}`);
    Verifie(await page.evaluate(() => window.fondu.etat === 'touche' && window.fondu.attentes === 1), 'saving answered no key wait');
    // After the end, the run's whole film.
    await page.keyboard.press('Enter');
    await Attentes(page, 2);
    await page.keyboard.press('Enter');
    await Fin(page);
    await page.click('#film');
    const entier = await telechargements.Attends('film-002.gif');
    Verifie(entier && Images(entier).length > vues.length, `after the end, Save film downloads the whole run as film-002.gif (${entier ? Images(entier).length : 0} frames)`);
    telechargements.Ferme();
    await page.close();

    // Tab through the controls during the morph: the focus moves, each control's keys do what
    // they say, and none reaches the demo (the key wait after the morph stays unanswered).
    const clavier = await Ouvre('');
    const t2 = await Telechargements(clavier);
    await clavier.waitForFunction(() => window.fondu.etats.filter((e) => e.etat === 'pause').length === 2 &&
                                        window.fondu.etat === 'travail', limite);
    const ordre = [];
    for (let i = 0; i < 8; i++) {
      await clavier.keyboard.press('Tab');
      const id = await clavier.evaluate(() => document.activeElement.id);
      ordre.push(id);
      const Touches = { ecran: [], 'plein-ecran': ['KeyA'], film: ['Enter'], photo: ['Space'], vitesse: ['ArrowUp'], images: ['KeyB'], arret: ['KeyC'] };
      for (const t of Touches[id] || []) await clavier.keyboard.press(t);
    }
    const anneau = await clavier.evaluate(() => { document.getElementById('film').focus(); return getComputedStyle(document.getElementById('film')).outlineStyle; });
    Verifie(ordre.slice(0, 7).join() === 'ecran,arret,plein-ecran,film,photo,vitesse,images' && anneau !== 'none',
      `Tab moves through the canvas and the controls, with a focus ring (${ordre.join(', ')})`);
    await clavier.evaluate(() => document.activeElement.blur());
    await Attentes(clavier, 1);
    await Pause(500);
    Verifie(await clavier.evaluate(() => window.fondu.etat === 'touche' && window.fondu.attentes === 1) &&
            await t2.Attends('film-001.gif') && await t2.Attends('ecran-001.png'),
      'Enter on Save film and Space on Save screenshot saved, and no key of the controls answered the key wait');
    await clavier.click('#film');
    await clavier.focus('#arret');
    await clavier.keyboard.press('Enter');
    await Fin(clavier);
    const arret = await clavier.evaluate(() => [window.fondu.code, window.fondu.erreurs.at(-1)]);
    Verifie(arret[0] === 255 && arret[1] === 'demofondu: Stop was pressed, the run is stopped',
      `Stop ends the run with code 255 and its line (${JSON.stringify(arret)})`);
    t2.Ferme();
    await clavier.close();
    rmSync(dossier, { recursive: true, force: true });
  }

  if (Partie('pannes')) {
    // No WebAssembly: one sentence says so.
    const sans = await navigateur.newPage();
    await sans.evaluateOnNewDocument(() => { delete window.WebAssembly; });
    await sans.goto(serveur.adresse);
    await sans.waitForFunction(() => window.fondu && window.fondu.etat === 'echec', limite);
    Verifie(/does not run WebAssembly/.test(await Ligne(sans)), `without WebAssembly the page says so (${JSON.stringify(await Ligne(sans))})`);
    await sans.close();

    // A coloured report screen (a failing VESA call) is the host's capture of it, colour for colour.
    const dossier = mkdtempSync(join(tmpdir(), 'fondu-rapport-'));
    HoteDans(site, [], { FONDU_VESA: 'statut00=0100', FONDU_CAPTURES: dossier });
    const rapport = PNG.sync.read(readFileSync(join(dossier, readdirSync(dossier).find((f) => f.endsWith('-fin.png')))));
    const page = await Ouvre('?FONDU_VESA=statut00%3D0100');
    await Fin(page);
    const image = await page.evaluate(() => window.fondu.image());
    const couleurs = new Set();
    for (let i = 0; i < rapport.data.length; i += 4) couleurs.add((rapport.data[i] << 16) | (rapport.data[i + 1] << 8) | rapport.data[i + 2]);
    // The cursor, which the page blinks and captures leave out, may cover one cell's two rows.
    const n = Differents(image, rapport);
    Verifie(n <= 18 && couleurs.size >= 3, `the report screen equals the host's capture (${n} pixels differ, ${couleurs.size} colours)`);
    rmSync(dossier, { recursive: true, force: true });

    // What the page ships: the README as HTML whose links resolve, anchors included, and so do
    // those of every page it leads to (docs/, bench/); the licence, the source tarball; one h1;
    // controls' borders at 3:1 or more.
    const envoi = await page.evaluate(async () => {
      const docs = new Map();
      const Doc = async (url) => {
        if (!docs.has(url)) {
          const r = await fetch(url);
          docs.set(url, r.status !== 200 ? null
            : /\.html$/.test(url) ? new DOMParser().parseFromString(await r.text(), 'text/html') : 'autre');
        }
        return docs.get(url);
      };
      const Liens = (doc) => [...doc.querySelectorAll('a[href]')].map((a) => a.getAttribute('href')).filter((h) => !/^[a-z]+:/.test(h));
      const manquants = [];
      const Verifie1 = async (h, base) => {
        const cible = new URL(h, base);
        const ancre = decodeURIComponent(cible.hash.slice(1));
        cible.hash = '';
        const doc = await Doc(cible.href);
        if (doc === null || (ancre && (doc === 'autre' || !doc.getElementById(ancre)))) { manquants.push(`${h} (in ${base.split('/').pop()})`); return null; }
        return doc === 'autre' ? null : cible.href;
      };
      const readme = new URL('README.html', location.href).href;
      const liens = Liens(await Doc(readme));
      const aLire = [readme];
      const lues = new Set(aLire);
      for (const h of [...document.querySelectorAll('#apropos a')].map((a) => a.getAttribute('href'))) await Verifie1(h, location.href);
      while (aLire.length) {
        const base = aLire.shift();
        for (const h of Liens(docs.get(base))) {
          const suite = await Verifie1(h, base);
          if (suite && !lues.has(suite) && new URL(suite).origin === location.origin && !/index\.html$/.test(suite)) { lues.add(suite); aLire.push(suite); }
        }
      }
      return { manquants, liens: liens.length, pages: lues.size, h1: document.querySelectorAll('h1').length,
               source: [...document.querySelectorAll('#apropos a')].map((a) => a.getAttribute('href')).find((h) => /\.tar\.gz$/.test(h)) };
    });
    Verifie(envoi.manquants.length === 0 && envoi.liens > 5, `the README's ${envoi.liens} links, those of the ${envoi.pages - 1} pages it leads to and the page's own resolve (${envoi.manquants.join(', ') || 'none missing'})`);
    const tarball = gunzipSync(Buffer.from(await page.evaluate(async (h) => [...new Uint8Array(await (await fetch(h)).arrayBuffer())], envoi.source)));
    Verifie(tarball.includes('/README.md') && tarball.includes('/platform/frontaux/web/page.js'), 'the source tarball holds the README and the page');
    const contraste = await page.evaluate(() => {
      const L = (c) => { const v = c.match(/\d+/g).slice(0, 3).map((x) => { const s = x / 255; return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4; });
        return 0.2126 * v[0] + 0.7152 * v[1] + 0.0722 * v[2]; };
      const fond = L(getComputedStyle(document.body).backgroundColor);
      return Math.min(...[...document.querySelectorAll('button, select')].map((e) => {
        const b = L(getComputedStyle(e).borderTopColor);
        return (Math.max(b, fond) + 0.05) / (Math.min(b, fond) + 0.05);
      }));
    });
    Verifie(envoi.h1 === 1 && contraste >= 3, `one h1, and the controls' borders at ${contraste.toFixed(1)}:1 against the page`);
    await page.close();

    // Headless in the page: one line says nothing is shown.
    const aucun = await Ouvre('?FONDU_ECRAN=aucun');
    await Fin(aucun);
    const lignes = await aucun.evaluate(() => window.fondu.erreurs);
    Verifie(lignes.some((l) => /^demofondu: FONDU_ECRAN=aucun: nothing is shown on the page/.test(l)), `?FONDU_ECRAN=aucun says nothing is shown (${JSON.stringify(lignes)})`);
    await aucun.close();

    // The canvas keeps its size from the first paint.
    const premiere = await navigateur.newPage();
    await premiere.setViewport({ width: 1000, height: 700 });
    await premiere.evaluateOnNewDocument(() => {
      document.addEventListener('DOMContentLoaded', () => { const r = document.getElementById('ecran').getBoundingClientRect(); window.fonduPremiere = [r.x, r.y, r.width, r.height]; });
    });
    await premiere.goto(serveur.adresse);
    await Attentes(premiere, 1);
    const tailles = await premiere.evaluate(() => { const r = document.getElementById('ecran').getBoundingClientRect(); return [window.fonduPremiere, [r.x, r.y, r.width, r.height]]; });
    Verifie(tailles[0].every((v, i) => Math.abs(v - tailles[1][i]) <= 1), `no layout shift: the canvas at ${tailles[0].map((v) => v.toFixed(0)).join(',')} from the first paint (${tailles[1].map((v) => v.toFixed(0)).join(',')} later)`);
    await premiere.close();
  }
} finally {
  await navigateur.close();
  await serveur.ferme();
}
Verifie(erreursPages.length === 0, `no page threw an error (${erreursPages.join('; ') || 'none'})`);
console.log(`${reussis} passed, ${echecs} failed`);
process.exit(echecs ? 1 : 0);
