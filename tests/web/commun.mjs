// What the browser test and the page's benchmark share: the site served on the loopback, the
// system's Chromium found and launched headless with a fresh profile.
import { execFileSync } from 'node:child_process';
import { createReadStream, existsSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

export const PasDeNavigateur = 77;  // CTest's skip code

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.pcx': 'application/octet-stream', '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8', '.gif': 'image/gif', '.png': 'image/png', '.gz': 'application/gzip',
};

// Serves the folder at http://127.0.0.1:PORT/ (a free port); resolves to { adresse, ferme }.
export function Sert(dossier) {
  const serveur = createServer((requete, reponse) => {
    const chemin = decodeURIComponent(new URL(requete.url, 'http://x').pathname);
    const fichier = join(dossier, normalize(chemin === '/' ? '/index.html' : chemin));
    if (!fichier.startsWith(dossier) || !existsSync(fichier) || !statSync(fichier).isFile()) {
      reponse.writeHead(404).end();
      return;
    }
    reponse.writeHead(200, { 'Content-Type': Types[extname(fichier)] || 'application/octet-stream' });
    createReadStream(fichier).pipe(reponse);
  });
  return new Promise((resolu) => serveur.listen(0, '127.0.0.1', () => resolu({
    adresse: `http://127.0.0.1:${serveur.address().port}/`,
    ferme: () => new Promise((r) => serveur.close(r)),
  })));
}

// The browser: CHROMIUM when set, else the first of the usual names on PATH; null when none.
export function TrouveChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const nom of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${nom}`], { encoding: 'utf8' }).trim();
    } catch { /* not this one */ }
  }
  return null;
}

// Chromium headless with a profile of its own, and nothing it would fetch from outside.
export async function Lance(puppeteer, executable) {
  const profil = mkdtempSync(join(tmpdir(), 'fondu-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profil}`];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const navigateur = await puppeteer.launch({ executablePath: executable, headless: true, args, userDataDir: profil });
  const ferme = navigateur.close.bind(navigateur);
  navigateur.close = async () => {
    await ferme();
    rmSync(profil, { recursive: true, force: true });
  };
  return navigateur;
}
