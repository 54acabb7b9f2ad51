// The page around the program: hands it the sample pictures and the address's FONDU_* settings,
// powers the machine on (again, for "Play again"), draws the newest frame at each of the
// browser's animation frames on the canvas at the monitor's 4:3 shape with sharp pixels, takes
// taps and clicks on the screen as the Enter key, says under it what the demo waits for, lists
// what the program writes, and saves the run's film and the screen as files.
'use strict';
(function () {
  const cadre = document.getElementById('cadre');
  const ecran = document.getElementById('ecran');
  const etat = document.getElementById('etat');
  const journal = document.getElementById('journal');
  const boutonPlein = document.getElementById('plein-ecran');
  const boutonRejouer = document.getElementById('rejouer');
  const boutonRejouerPlein = document.getElementById('rejouer-plein');
  const finPlein = document.getElementById('fin-plein');
  const boutonFilm = document.getElementById('film');
  const boutonEcran = document.getElementById('photo');
  const boutonArret = document.getElementById('arret');
  const annonce = document.getElementById('annonce');
  const choixVitesse = document.getElementById('vitesse');
  // The canvas holds the frame at the mode's size; the page stretches it to the box with
  // nearest pixels, so that drawing costs the same whatever the box's size.
  const source = ecran;
  let carre = false;
  let machine = null;  // the module of the machine powered on last
  let texteLu = '';  // the text screen's rows when the program last ran
  // A device with a touch screen may have no keyboard at all.
  const tactile = navigator.maxTouchPoints > 0 || !!(window.matchMedia && window.matchMedia('(any-pointer: coarse)').matches);

  // What the page has seen, for whoever drives it (the browser test, the benchmark).
  const fondu = window.fondu = {
    premiereImageMs: null,  // from the page's start to the first frame drawn
    horlogeUs: 0,  // the machine clock of the newest frame presented (microseconds)
    images: 0,
    etat: 'chargement',
    etats: [],   // every state with its time on the page's clock (ms)
    attentes: 0,  // key waits so far in this run
    code: null,
    sortie: [],
    erreurs: [],
    allumages: 0,  // runs started: the first, then one per "Play again"
    vitesse: null,  // the machine's pace as it last said it: '386', '486' or 'hote'
    arrets: [],  // the stalls the page's clock left out (ms)
    // With window.fonduSuivi set before the page loads: every frame shown, as
    // [browser ms, machine clock in microseconds, a hash of its pixels].
    suivi: window.fonduSuivi ? [] : null,
    // With it, the machine clock of every frame drawn at an animation frame (microseconds).
    dessinees: window.fonduSuivi ? [] : null,
    sauvegardes: [],  // the files the Save buttons downloaded, by name
    tapes: [],  // every tap or click on the screen, [its time (ms), whether it answered]
    // The last frame as drawn, one RGBA quadruple a pixel at the mode's size.
    image() {
      Trace();
      const c = source.getContext('2d');
      const d = c.getImageData(0, 0, source.width, source.height);
      return { largeur: d.width, hauteur: d.height, rgba: Array.from(d.data) };
    },
    // The text screen's rows. A program that has ended has freed its screen (calling it then
    // reads freed memory): its rows as last read while it ran.
    texte() {
      if (machine && fondu.etat !== 'chargement' && fondu.etat !== 'fin') texteLu = machine.UTF8ToString(machine._FonduTexteEcran());
      return texteLu;
    },
  };

  function Ligne(texte, erreur) {
    const l = document.createElement('div');
    l.textContent = texte;
    if (erreur) l.className = 'erreur';
    // The machine's own lines are English; what the program writes is French.
    if (!/^demofondu: /.test(texte)) l.lang = 'fr';
    journal.appendChild(l);
  }

  // A string of bytes (one character a byte) as the text its UTF-8 says.
  const Texte = (octets) => new TextDecoder().decode(Uint8Array.from(octets, (c) => c.charCodeAt(0)));
  const Octets = (chaine) => Uint8Array.from(chaine, (c) => c.charCodeAt(0));

  // The address's query as name and value pairs of bytes: percent escapes decoded as
  // URLSearchParams decodes them, and '+' kept as a plus sign (a key name in FONDU_TOUCHES;
  // a space is %20).
  function Decode(partie) {
    const brut = new TextEncoder().encode(partie);
    const chiffre = (c) => (c >= 0x30 && c <= 0x39) || (c >= 0x41 && c <= 0x46) || (c >= 0x61 && c <= 0x66);
    let octets = '';
    for (let i = 0; i < brut.length; i++) {
      if (brut[i] === 0x25 && i + 2 < brut.length && chiffre(brut[i + 1]) && chiffre(brut[i + 2])) {
        octets += String.fromCharCode(parseInt(String.fromCharCode(brut[i + 1], brut[i + 2]), 16));
        i += 2;
      } else {
        octets += String.fromCharCode(brut[i]);
      }
    }
    return octets;
  }
  const Parties = () => window.location.search.replace(/^\?/, '').split('&').filter((p) => p !== '');
  const NomDe = (partie) => Decode(partie.split('=')[0]);
  // Every FONDU_* name in any case, the program's own or not, so that its warning names the
  // others; a name given twice keeps its last value.
  const reglages = new Map();
  for (const p of Parties()) {
    const i = p.indexOf('=');
    const nom = NomDe(p);
    if (!/^fondu_/i.test(nom)) continue;
    reglages.delete(nom);
    reglages.set(nom, i < 0 ? '' : Decode(p.slice(i + 1)));
  }

  // The frame at the largest size the box allows, in device pixels, at the monitor's shape (or
  // with square pixels): each pixel of the mode becomes a block of whole device pixels, its
  // widths differing by one at most, so that the screen shows its own colours only. Before the
  // first frame the box is a 320x200 screen's, as the style sheet sizes it (no shift after).
  function Dessine() {
    const plein = (document.fullscreenElement || document.webkitFullscreenElement) === cadre;
    const forme = carre && source.width ? source.width / source.height : 4 / 3;
    const boiteL = plein ? cadre.clientWidth : Math.max(160, window.innerWidth - 24);
    const boiteH = plein ? cadre.clientHeight : Math.max(120, window.innerHeight - 150);
    const dpr = window.devicePixelRatio || 1;
    let largeur = Math.floor(Math.min(boiteL * dpr, boiteH * dpr * forme));
    let hauteur = Math.round(largeur / forme);
    if (hauteur > boiteH * dpr) {
      hauteur = Math.floor(boiteH * dpr);
      largeur = Math.round(hauteur * forme);
    }
    ecran.style.width = largeur / dpr + 'px';
    ecran.style.height = hauteur / dpr + 'px';
  }
  Dessine();
  window.addEventListener('resize', Dessine);
  document.addEventListener('fullscreenchange', Dessine);
  document.addEventListener('webkitfullscreenchange', Dessine);

  // FNV-1a of a frame's pixels, for the frame log.
  function Empreinte(pixels) {
    const mots = new Uint32Array(pixels.buffer, pixels.byteOffset, pixels.length >> 2);
    let h = 0x811c9dc5;
    for (let i = 0; i < mots.length; i++) h = Math.imul(h ^ mots[i], 0x01000193);
    return h >>> 0;
  }

  // What the canvas says to a screen reader: the text screen's rows, in French as written.
  let description = '';
  function Decrit(largeur, hauteur) {
    const d = largeur === 720 && hauteur === 400
      ? 'Écran texte du PC : ' + fondu.texte().replace(/\s*\n\s*/g, ' ').trim()
      : `Écran graphique du PC, ${largeur} × ${hauteur}`;
    if (d !== description) ecran.setAttribute('aria-label', (description = d));
  }

  // The machine makes 70 frames a second, the display shows its own number: each animation
  // frame draws the newest frame the machine presented since the last one.
  let enAttente = null;  // { pixels, largeur, hauteur, machineUs }, not drawn yet
  let demande = false;
  function Trace() {
    demande = false;
    if (!enAttente) return;
    const { pixels, largeur, hauteur, machineUs } = enAttente;
    enAttente = null;
    const taille = source.width !== largeur || source.height !== hauteur;
    if (source.width !== largeur) source.width = largeur;
    if (source.height !== hauteur) source.height = hauteur;
    source.getContext('2d').putImageData(new ImageData(pixels, largeur, hauteur), 0, 0);
    if (taille) Dessine();
    if (fondu.dessinees) fondu.dessinees.push(machineUs);
    Decrit(largeur, hauteur);
  }

  function Presente(pixels, largeur, hauteur, aspectCarre, machineUs) {
    if (carre !== aspectCarre) {
      carre = aspectCarre;
      Dessine();
    }
    enAttente = { pixels: new Uint8ClampedArray(pixels), largeur, hauteur, machineUs };
    if (!demande) {
      demande = true;
      requestAnimationFrame(Trace);
    }
    fondu.images++;
    fondu.horlogeUs = machineUs;
    if (fondu.premiereImageMs === null) fondu.premiereImageMs = performance.now();
    if (fondu.suivi) fondu.suivi.push([performance.now(), machineUs, Empreinte(pixels)]);
  }

  // The title says what the demo waits for, or for two seconds after a pace key the pace asked
  // for.
  let titreEtat = 'DemoFondu', titreVitesse = null, finTitreVitesse = null;
  function Intitule() { document.title = titreVitesse || titreEtat; }
  const NomsVitesses = { '386': '386', '486': '486', hote: 'host speed' };
  function VitesseDemandee(v) {
    titreVitesse = 'DemoFondu: ' + NomsVitesses[v];
    clearTimeout(finTitreVitesse);
    finTitreVitesse = setTimeout(() => { titreVitesse = null; Intitule(); }, 2000);
    Intitule();
  }

  const Etats = {
    chargement: () => 'Loading the program…',
    travail: () => 'The demo is running.',
    touche: () => tactile ? 'The demo waits for a key: press a key or tap the screen.'
                          : 'The demo waits for a key: press any key or click the screen.',
    pause: (ms) => `The demo pauses for ${Math.round(ms)} ms.`,
    fin: (code) => code === 0 ? 'The demo is over (exit code 0).'
                              : `The program ended with exit code ${code}.`,
  };
  // What a screen reader is told: the key waits and the end, not every pause of the program.
  const Annonces = { touche: true, fin: true };
  function Etat(nom, valeur) {
    if (fondu.etat === 'fin') return;
    fondu.etat = nom;
    fondu.etats.push({ etat: nom, valeur, ms: performance.now() });
    if (nom === 'touche') fondu.attentes++;
    if (nom === 'fin') fondu.code = valeur;
    etat.textContent = Etats[nom](valeur);
    if (Annonces[nom]) annonce.textContent = etat.textContent;
    titreEtat = nom === 'touche' ? 'DemoFondu: press a key' : 'DemoFondu';
    Intitule();
    boutonRejouer.hidden = nom !== 'fin';
    finPlein.hidden = nom !== 'fin';
    document.getElementById('fin-texte').textContent = etat.textContent;
    // The run's film and screen are there from power-on to the end and after it.
    const enMarche = nom !== 'chargement' && nom !== 'fin';
    boutonFilm.disabled = boutonEcran.disabled = !(enMarche || (nom === 'fin' && gardes.film));
    boutonArret.disabled = !enMarche;
    if (typeof window.fonduObservateur === 'function') window.fonduObservateur(nom, valeur, fondu.horlogeUs);
  }

  // The pace the machine runs at, as it says it (its pace keys may change it).
  function Vitesse(v) {
    fondu.vitesse = v;
    choixVitesse.value = v;
  }
  const demandee = Texte(reglages.get('FONDU_VITESSE') || '').replace('ô', 'o');
  choixVitesse.value = ['386', '486', 'hote'].includes(demandee) ? demandee : '386';
  // Another pace is another address, so that an address still says everything.
  choixVitesse.addEventListener('change', () => {
    const gardees = Parties().filter((p) => NomDe(p) !== 'FONDU_VITESSE');
    gardees.push('FONDU_VITESSE=' + choixVitesse.value);
    window.location.search = '?' + gardees.join('&');
  });

  // Fullscreen: the button, and Alt+Enter as in the window (the browser keeps its own keys).
  function BasculePleinEcran() {
    const r = document.fullscreenElement || document.webkitFullscreenElement
      ? (document.exitFullscreen || document.webkitExitFullscreen).call(document)
      : (cadre.requestFullscreen || cadre.webkitRequestFullscreen).call(cadre);
    if (r && r.catch) r.catch(() => {});  // refused (no user gesture): the page stays as it is
  }
  if (!(document.fullscreenEnabled || document.webkitFullscreenEnabled)) boutonPlein.hidden = true;
  // A button clicked with the pointer gives the focus back at once, so that a key pressed next
  // is the demo's; one pressed from the keyboard keeps it, for the next Tab.
  const Lache = (e) => { if (e.detail > 0) e.currentTarget.blur(); };
  boutonPlein.addEventListener('click', (e) => {
    Lache(e);
    BasculePleinEcran();
  });
  // Registered before the program's keyboard, on the same target: the program never sees it.
  window.addEventListener('keydown', (e) => {
    if (!e.altKey || e.ctrlKey || e.metaKey || (e.code !== 'Enter' && e.code !== 'NumpadEnter')) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    if (!e.repeat) BasculePleinEcran();
  }, true);

  // A tap or click on the screen is the Enter key, for visitors with no keyboard, and gives the
  // demo the keyboard. A second tap within 300 ms of the one that counted is a double tap's,
  // not an answer to the next key wait.
  let dernierTape = -Infinity;
  cadre.addEventListener('pointerdown', (e) => {
    if (!e.isPrimary || e.button !== 0 || finPlein.contains(e.target)) return;
    e.preventDefault();
    ecran.focus({ preventScroll: true });
    if (!machine || fondu.etat === 'chargement' || fondu.etat === 'fin') return;
    const compte = e.timeStamp - dernierTape >= 300;
    fondu.tapes.push([e.timeStamp, compte]);
    if (!compte) return;
    dernierTape = e.timeStamp;
    machine._FonduTape();
  });

  // While a control has the keyboard, the canvas says how to give it back to the demo.
  const indice = document.getElementById('indice');
  function Indique() {
    const a = document.activeElement;
    indice.hidden = !a || a === document.body || a === ecran || a === cadre;
  }
  document.addEventListener('focusin', Indique);
  document.addEventListener('focusout', () => setTimeout(Indique, 0));

  // The Save buttons: the film of the run so far (from power-on) and the screen as it stands,
  // as the window's Ctrl+F6 and Ctrl+F5 save them, downloaded under numbered names.
  const gardes = {};  // the program's last hand-over of each file, bytes
  const numeros = { film: 0, ecran: 0 };
  function Telecharge(nom, octets, type) {
    const lien = document.createElement('a');
    lien.href = URL.createObjectURL(new Blob([octets], { type }));
    lien.download = nom;
    document.body.appendChild(lien);
    lien.click();
    lien.remove();
    setTimeout(() => URL.revokeObjectURL(lien.href), 60000);
    fondu.sauvegardes.push(nom);
  }
  const Numero = (n) => String(n).padStart(3, '0');
  const EnMarche = () => machine && fondu.etat !== 'chargement' && fondu.etat !== 'fin';
  boutonFilm.addEventListener('click', (e) => {
    Lache(e);
    if (EnMarche()) machine._FonduGardeFilm();
    if (!gardes.film || !gardes.film.length) return;
    Telecharge(`film-${Numero(++numeros.film)}.gif`, gardes.film, 'image/gif');
  });
  boutonEcran.addEventListener('click', (e) => {
    Lache(e);
    if (EnMarche()) machine._FonduGardeEcran();
    if (!gardes.ecran || !gardes.ecran.length) return;
    const n = Numero(++numeros.ecran);
    Telecharge(`ecran-${n}.png`, gardes.ecran, 'image/png');
    Telecharge(`ecran-${n}-4x3.png`, gardes['ecran-4x3'], 'image/png');
  });
  boutonArret.addEventListener('click', (e) => {
    Lache(e);
    if (EnMarche()) machine._FonduArrete();
  });

  // Opened from a file, the browser lets the page load nothing beside it.
  if (window.location.protocol === 'file:') {
    etat.textContent = 'This page must be served by a web server: opened as a file, the browser does not let it ' +
      'load its program. Run tools/web.sh in the project (it serves http://127.0.0.1:8642/), or any static web ' +
      'server in this folder (for example python3 -m http.server).';
    boutonPlein.hidden = true;
    return;
  }

  // What the page cannot do without: one sentence says it.
  function Echec(texte) {
    etat.textContent = texte;
    annonce.textContent = texte;
    fondu.etat = 'echec';
    fondu.echec = texte;
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    Echec('This browser does not run WebAssembly, which the demo needs: it runs in any current version of ' +
          'Chrome, Edge, Firefox or Safari with WebAssembly enabled.');
    boutonPlein.hidden = true;
    return;
  }

  // The program's bytes, with a progress line as they come; compiled once, for every power-on.
  const Mo = (octets) => (octets / 1e6).toFixed(1);
  const programme = fetch('demofondu.wasm').then((r) => {
    if (!r.ok) throw new Error(`demofondu.wasm is missing (HTTP ${r.status})`);
    const total = Number(r.headers.get('Content-Length')) || 0;
    const lecteur = r.body.getReader();
    const morceaux = [];
    let recus = 0;
    const Lit = () => lecteur.read().then(({ done, value }) => {
      if (done) return;
      morceaux.push(value);
      recus += value.length;
      fondu.recus = recus;
      if (fondu.etat === 'chargement')
        etat.textContent = total ? `Loading the program: ${Mo(recus)} of ${Mo(total)} MB…` : `Loading the program: ${Mo(recus)} MB…`;
      return Lit();
    });
    return Lit().then(() => {
      const octets = new Uint8Array(recus);
      let k = 0;
      for (const m of morceaux) { octets.set(m, k); k += m.length; }
      return WebAssembly.compile(octets);
    });
  }, () => { throw new Error('demofondu.wasm could not be fetched (the server is not reachable)'); });
  programme.catch((e) => Echec(`The program could not be loaded: ${e.message}.`));

  // Powers a new machine on with the same settings and pictures, and runs the demo on it.
  const fichiers = {};
  function Allume() {
    fondu.allumages++;
    fondu.etat = 'chargement';
    texteLu = '';
    fondu.code = null;
    fondu.attentes = 0;
    fondu.images = 0;
    for (const k of Object.keys(gardes)) delete gardes[k];
    journal.textContent = '';
    Etat('chargement');
    const m = {
      fonduPresente: Presente,
      fonduEtat: Etat,
      fonduVitesse: Vitesse,
      fonduVitesseDemandee: VitesseDemandee,
      fonduArret: (ms) => fondu.arrets.push(ms),
      fonduGarde: (quoi, octets) => { gardes[quoi] = octets; },
      fonduReglages: [...reglages],
      fonduFichiers: fichiers,
      print(texte) { fondu.sortie.push(texte); Ligne(texte, false); },
      printErr(texte) { fondu.erreurs.push(texte); Ligne(texte, true); },
      onExit(code) {
        Etat('fin', code);
        // Stopped for new pictures: the fresh machine with them.
        if (relance && machine === m) {
          relance = false;
          Allume();
        }
      },
      noInitialRun: true,
      instantiateWasm(imports, recu) {
        programme.then((module) => WebAssembly.instantiate(module, imports).then((instance) => recu(instance, module)))
          .catch(() => {});  // said by programme's own handler
        return {};
      },
      // Values the environment cannot hold are refused here, with the host's line and code.
      onRuntimeInitialized() {
        for (const [nom, valeur] of reglages) {
          const refus = m.ccall('FonduRefusAdresse', 'string', ['array', 'number', 'array', 'number'],
                                [Octets(nom), nom.length, Octets(valeur), valeur.length]);
          if (refus) {
            m.printErr(refus);
            Etat('fin', 255);
            return;
          }
        }
        m._FonduFilme();
        InsereImages(m);
        m.callMain([]);
      },
    };
    machine = m;
    window.AllumeMachine(m);
  }
  const Rejoue = (e) => {
    Lache(e);
    if (fondu.etat === 'fin') Allume();
    // From the fullscreen end, the keyboard goes back to the demo.
    if (e.currentTarget === boutonRejouerPlein) ecran.focus({ preventScroll: true });
  };
  boutonRejouer.addEventListener('click', Rejoue);
  boutonRejouerPlein.addEventListener('click', Rejoue);

  // The visitor's own two pictures, chosen or dropped: the first in the browser's list is Aube,
  // the morph's end. Each is decoded by the browser (upright as its EXIF says), laid on white,
  // cropped in the middle to the 4:3 screen and resampled to 320x200 (one already 320x200 taken
  // pixel for pixel), and its RGB handed to the program's own conversion; a PCX file goes to the
  // program as its bytes. A file the browser cannot decode leaves the current pictures.
  const choixImages = document.getElementById('images');
  const noms = document.getElementById('noms');
  const boutonEchange = document.getElementById('echange');
  let choisies = null;  // [aube, brume], each { nom, octets, rvb }
  let relance = false;  // a fresh machine to power on once the running one stopped
  function DitImages(texte, refus) {
    noms.textContent = texte;
    noms.className = refus ? 'refus' : '';
    fondu.choix = texte;
  }
  async function DecodeImage(fichier) {
    if (/\.pcx$/i.test(fichier.name)) return { nom: fichier.name, octets: new Uint8Array(await fichier.arrayBuffer()), rvb: false };
    let image;
    try {
      image = await createImageBitmap(fichier, { imageOrientation: 'from-image' });
    } catch {
      throw new Error(`${fichier.name} is no picture this browser can decode`);
    }
    const { width: l, height: h } = image;
    const toile = document.createElement('canvas');
    toile.width = 320;
    toile.height = 200;
    const c = toile.getContext('2d', { willReadFrequently: true });
    c.fillStyle = '#fff';
    c.fillRect(0, 0, 320, 200);
    if (l === 320 && h === 200) {
      c.imageSmoothingEnabled = false;
      c.drawImage(image, 0, 0);
    } else {
      // The 4:3 frame the host crops: the whole width or the whole height, centred.
      let cl = l, ch = h;
      if (l * 3 > h * 4) cl = Math.max(1, Math.floor((h * 4 + 1) / 3));
      else ch = Math.max(1, Math.floor((l * 3 + 2) / 4));
      c.imageSmoothingEnabled = true;
      c.imageSmoothingQuality = 'high';
      c.drawImage(image, Math.floor((l - cl) / 2), Math.floor((h - ch) / 2), cl, ch, 0, 0, 320, 200);
    }
    image.close();
    const rgba = c.getImageData(0, 0, 320, 200).data;
    const rvb = new Uint8Array(320 * 200 * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
      rvb[j] = rgba[i];
      rvb[j + 1] = rgba[i + 1];
      rvb[j + 2] = rgba[i + 2];
    }
    return { nom: fichier.name, octets: rvb, rvb: true };
  }
  // Powers a fresh machine on with the pictures: at once, or once the running one has stopped.
  function Relance() {
    if (machine && fondu.etat !== 'chargement' && fondu.etat !== 'fin') {
      relance = true;
      machine._FonduArrete();
    } else if (fondu.etat === 'fin') {
      Allume();
    }
  }
  function Montre() {
    DitImages(`Aube (the morph's end): ${choisies[0].nom}; Brume (its start): ${choisies[1].nom}.`, false);
    boutonEchange.hidden = false;
  }
  async function Choisit(liste) {
    const fichiers = [...liste];
    if (fichiers.length !== 2) {
      DitImages(`Choose two pictures at once (${fichiers.length} given): the current pictures stay.`, true);
      return;
    }
    try {
      choisies = await Promise.all(fichiers.map(DecodeImage));
    } catch (e) {
      DitImages(`${e.message}: the current pictures stay.`, true);
      return;
    }
    Montre();
    Relance();
  }
  choixImages.addEventListener('change', () => {
    Choisit(choixImages.files);
    choixImages.value = '';
  });
  boutonEchange.addEventListener('click', (e) => {
    Lache(e);
    choisies.reverse();
    Montre();
    Relance();
  });
  document.addEventListener('dragover', (e) => {
    if (e.dataTransfer && [...e.dataTransfer.types].includes('Files')) e.preventDefault();
  });
  document.addEventListener('drop', (e) => {
    if (!e.dataTransfer || !e.dataTransfer.files.length) return;
    e.preventDefault();
    Choisit(e.dataTransfer.files);
  });
  // Each power-on is a fresh program: the pictures go to it before it starts.
  function InsereImages(m) {
    if (!choisies) return;
    const [a, b] = choisies.map((x) => {
      const p = m._malloc(Math.max(1, x.octets.length));
      m.HEAPU8.set(x.octets, p);
      return p;
    });
    m._FonduInsereImages(a, choisies[0].octets.length, choisies[0].rvb ? 1 : 0, b, choisies[1].octets.length, choisies[1].rvb ? 1 : 0);
    m._free(a);
    m._free(b);
  }

  // The pictures the demo opens, served beside the page; one missing is left missing, and the
  // demo reports it as on a PC.
  const images = ['Aube.pcx', 'Brume.pcx'];
  Promise.all(images.map((nom) => fetch(nom).then((r) => r.ok ? r.arrayBuffer() : null, () => null)))
    .then((contenus) => {
      contenus.forEach((c, i) => { if (c) fichiers[images[i]] = new Uint8Array(c); });
      const script = document.createElement('script');
      script.src = 'demofondu.js';
      script.onload = Allume;
      script.onerror = () => Echec('The program could not be loaded: demofondu.js is missing or the server is not reachable.');
      document.body.appendChild(script);
    });
})();
