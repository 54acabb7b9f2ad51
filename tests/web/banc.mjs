// The page's figures in headless Chromium: page start (from navigation to the first frame drawn)
// and the host's cost of the morph as the page runs it (CPU time of all the browser's processes
// over the morph's seconds, from the end of the pause before it to the key wait after it), and
// the same for that pause, where the program sleeps; then the renderer's cost at a 2586x1940
// canvas against an 800x600 one: CPU seconds of all the browser's processes per second of the
// machine's own clock over the morph, which changes the whole screen at every frame.
// Usage: node banc.mjs SITE [QUERY]   e.g. node banc.mjs build-web/site 'FONDU_VITESSE=486'
import { readdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import puppeteer from 'puppeteer-core';

import { Lance, PasDeNavigateur, Sert, TrouveChromium } from './commun.mjs';

const site = resolve(process.argv[2] || 'build-web/site');
const requete = process.argv[3] ? `?${process.argv[3]}` : '';
const Chargements = 5;

// CPU seconds of a process and all its descendants, every thread counted: the scheduler's run
// time of each task (/proc/PID/task/TID/schedstat, in nanoseconds).
function TempsCpu(racine) {
  const enfants = new Map();
  for (const nom of readdirSync('/proc')) {
    if (!/^\d+$/.test(nom)) continue;
    let stat;
    try { stat = readFileSync(`/proc/${nom}/stat`, 'utf8'); } catch { continue; }
    const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    if (!enfants.has(parent)) enfants.set(parent, []);
    enfants.get(parent).push(Number(nom));
  }
  let total = 0;
  const pile = [racine];
  while (pile.length) {
    const p = pile.pop();
    let taches = [];
    try { taches = readdirSync(`/proc/${p}/task`); } catch { /* ended meanwhile */ }
    for (const t of taches) {
      try { total += Number(readFileSync(`/proc/${p}/task/${t}/schedstat`, 'utf8').split(' ')[0]); } catch { /* ended */ }
    }
    pile.push(...(enfants.get(p) || []));
  }
  return total / 1e9;
}

const Mediane = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

const chromium = TrouveChromium();
if (!chromium) {
  console.log('No Chromium here (neither CHROMIUM nor chromium on PATH).');
  process.exit(PasDeNavigateur);
}
const serveur = await Sert(site);
const navigateur = await Lance(puppeteer, chromium);
const pid = navigateur.process().pid;
try {
  console.log(`Browser: ${await navigateur.version()}; page ${serveur.adresse}${requete}`);
  const departs = [], couts = [], durees = [], repos = [];
  for (let n = 0; n < Chargements; n++) {
    const page = await navigateur.newPage();
    // CPU read as the page changes state: the morph runs from the end of the pause before it
    // to the key wait after it.
    const marques = [];
    let precedent = null;
    await page.exposeFunction('fonduObservateur', (etat) => {
      const marque = { etat, precedent, cpu: TempsCpu(pid), ms: performance.now() };
      marques.push(marque);
      precedent = etat;
    });
    await page.goto(`${serveur.adresse}${requete}`);
    await page.waitForFunction(() => window.fondu.attentes === 1, { timeout: 120000, polling: 50 });
    departs.push(await page.evaluate(() => window.fondu.premiereImageMs));
    // The pause before the morph is the last one before the first key wait.
    const fin = marques.find((m) => m.etat === 'touche');
    const debut = marques.filter((m) => m.etat === 'travail' && m.precedent === 'pause' && m.ms <= fin?.ms).pop();
    if (debut && fin) {
      const secondes = (fin.ms - debut.ms) / 1000;
      durees.push(secondes);
      couts.push((fin.cpu - debut.cpu) / secondes);
      // The pause just before: the program asleep in a 2 s wait, the page showing its frames.
      const pause = marques.filter((m) => m.etat === 'pause' && m.ms <= debut.ms).pop();
      if (pause) repos.push((debut.cpu - pause.cpu) / ((debut.ms - pause.ms) / 1000));
    }
    await page.close();
  }
  console.log(`page start (navigation to first frame), median of ${Chargements}: ${Mediane(departs).toFixed(0)} ms`);
  if (durees.length) {
    console.log(`morph in the page, median: ${(Mediane(durees) * 1000).toFixed(1)} ms of wall time`);
    console.log(`host cost of the morph, median: ${(Mediane(couts) * 100).toFixed(0)}% of one core ` +
                `(CPU seconds of all the browser's processes per second of morph)`);
    console.log(`host cost of the pause before it, median: ${(Mediane(repos) * 100).toFixed(1)}% of one core`);
  }

  // The canvas's size in device pixels: the page fits it to the window, less its margins.
  const Tailles = [
    { nom: '800x600', vue: { width: 824, height: 750, deviceScaleFactor: 1 } },
    { nom: '2586x1940', vue: { width: 1317, height: 1120, deviceScaleFactor: 2 } },
    // The same frames put on a canvas the browser never shows: the machine's and the page's own
    // cost, which the others share, so that what is left is the cost of showing them.
    { nom: '800x600', vue: { width: 824, height: 750, deviceScaleFactor: 1 }, cache: true },
  ];
  const Nom = (t) => t.cache ? 'hidden' : t.nom;
  const parTaille = new Map(Tailles.map((t) => [Nom(t), []]));
  // Taken in turn, so that whatever else the machine does weighs on both alike.
  for (let n = 0; n < Chargements; n++) {
    for (const t of Tailles) {
      const page = await navigateur.newPage();
      await page.setViewport(t.vue);
      const marques = [];
      let precedent = null;
      await page.exposeFunction('fonduObservateur', (etat, valeur, horlogeUs) => {
        marques.push({ etat, precedent, horlogeUs, cpu: TempsCpu(pid) });
        precedent = etat;
      });
      if (t.cache) await page.evaluateOnNewDocument(() => {
        document.addEventListener('DOMContentLoaded', () => { document.getElementById('ecran').style.visibility = 'hidden'; });
      });
      await page.goto(`${serveur.adresse}${requete}`);
      await page.waitForFunction(() => window.fondu.attentes === 1, { timeout: 120000, polling: 50 });
      const taille = await page.evaluate(() => {
        const r = document.getElementById('ecran').getBoundingClientRect();
        return `${Math.round(r.width * devicePixelRatio)}x${Math.round(r.height * devicePixelRatio)}`;
      });
      if (taille !== t.nom) throw new Error(`the canvas is ${taille}, not ${t.nom}`);
      const fin = marques.find((m) => m.etat === 'touche');
      const debut = marques.filter((m) => m.etat === 'travail' && m.precedent === 'pause' && marques.indexOf(m) < marques.indexOf(fin)).pop();
      if (debut && fin && fin.horlogeUs > debut.horlogeUs)
        parTaille.get(Nom(t)).push((fin.cpu - debut.cpu) / ((fin.horlogeUs - debut.horlogeUs) / 1e6));
      await page.close();
    }
  }
  const [petit, grand, cache] = Tailles.map((t) => Mediane(parTaille.get(Nom(t))));
  for (const t of Tailles)
    console.log(`the page at a ${t.nom} canvas${t.cache ? ' never shown' : ''}, median of ${parTaille.get(Nom(t)).length}: ` +
                `${Mediane(parTaille.get(Nom(t))).toFixed(3)} CPU s per machine second over the morph ` +
                `(from ${Math.min(...parTaille.get(Nom(t))).toFixed(3)} to ${Math.max(...parTaille.get(Nom(t))).toFixed(3)})`);
  console.log(`2586x1940 against 800x600: ${(grand / petit).toFixed(2)} times (target: at most 1.5)`);
  console.log(`showing the frames, above the canvas never shown: ${(petit - cache).toFixed(3)} CPU s at 800x600, ` +
              `${(grand - cache).toFixed(3)} at 2586x1940, ${((grand - cache) / (petit - cache)).toFixed(2)} times (differences of medians: a figure within the runs' spread is noise)`);
} finally {
  await navigateur.close();
  await serveur.ferme();
}
