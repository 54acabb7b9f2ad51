// The film: the screen sampled at every VGA frame the front end reports, a frame written only
// when the picture changed, only its changed rectangle stored (its unchanged pixels left
// transparent where that is smaller), one global colour table while the film's colours fit it,
// delays in whole centiseconds with the rounding carried so that the film lasts what the run
// lasted. The GIF blocks are written here (encodage_gif.cpp codes the image data); giflib
// reduces direct colour screens to 256 colours.
#include "platform/frontaux/film.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <iterator>
#include <unordered_map>

#include "platform/frontaux/aparte.h"
#include "platform/frontaux/encodage_gif.h"
#include "platform/frontaux/rendu.h"
#include "platform/materiel/horloge.h"
#include "platform/materiel/video.h"

namespace Pc::Film {
namespace {

// The palette entry nearest to black, for the bars around a picture that does not fill the canvas.
uint8_t PlusSombre(const uint8_t (&palette)[256][3]) {
  int meilleur = 0, somme = 3 * 256;
  for (int i = 0; i < 256; ++i) {
    const int s = palette[i][0] + palette[i][1] + palette[i][2];
    if (s < somme) {
      somme = s;
      meilleur = i;
    }
  }
  return uint8_t(meilleur);
}

// Where a largeur x hauteur picture lands on the canvas, centred, shape kept, nearest
// neighbour: the scale is the smaller of 640/largeur and 400/hauteur.
struct Cadre {
  int l = 0, h = 0, x0 = 0, y0 = 0;
  std::vector<int> colonnes;  // the source column of each canvas column of the picture

  Cadre(int largeur, int hauteur) {
    if (largeur <= 0 || hauteur <= 0) return;
    const bool parLargeur = int64_t(Largeur) * hauteur <= int64_t(Hauteur) * largeur;
    l = parLargeur ? Largeur : int(int64_t(largeur) * Hauteur / hauteur);
    h = parLargeur ? int(int64_t(hauteur) * Largeur / largeur) : Hauteur;
    x0 = (Largeur - l) / 2, y0 = (Hauteur - h) / 2;
    // Once a picture, not once a pixel: a division per pixel was half of a film's cost.
    colonnes.resize(std::size_t(l));
    for (int x = 0; x < l; ++x) colonnes[std::size_t(x)] = int(int64_t(x) * largeur / l);
  }
  int Rangee(int y, int hauteur) const { return int(int64_t(y) * hauteur / h); }
};

// Direct colour pictures: fitted channel by channel (black around), then reduced to 256
// colours by giflib's own median-cut quantizer.
void Quantifie(Canevas& c, const Rendu::Image& image) {
  std::vector<uint8_t> r(std::size_t(Largeur) * Hauteur), v(r.size()), b(r.size());
  const Cadre cadre(image.Largeur, image.Hauteur);
  for (int y = 0; y < cadre.h; ++y) {
    const uint8_t* source = image.Pixels.data() + std::size_t(cadre.Rangee(y, image.Hauteur)) * image.Largeur * 3;
    const std::size_t ligne = std::size_t(cadre.y0 + y) * Largeur + std::size_t(cadre.x0);
    for (int x = 0; x < cadre.l; ++x) {
      const uint8_t* p = source + std::size_t(cadre.colonnes[std::size_t(x)]) * 3;
      r[ligne + std::size_t(x)] = p[0];
      v[ligne + std::size_t(x)] = p[1];
      b[ligne + std::size_t(x)] = p[2];
    }
  }
  c.Pixels.assign(r.size(), 0);
  std::memset(c.Palette, 0, sizeof c.Palette);
  int taille = 256;
  GifColorType couleurs[256] = {};
  if (GifQuantizeBuffer(Largeur, Hauteur, &taille, r.data(), v.data(), b.data(), c.Pixels.data(), couleurs) != GIF_OK)
    return;  // left black: giflib could not reduce the colours
  for (int i = 0; i < taille; ++i) {
    c.Palette[i][0] = couleurs[i].Red;
    c.Palette[i][1] = couleurs[i].Green;
    c.Palette[i][2] = couleurs[i].Blue;
  }
}

// The screen as it stands, as cheaply as it can be kept: the mode's own picture (the text
// screen already in 8-dot cells on the canvas), fitted to the canvas only if it is written.
void PrendEcran(Rendu::Image& source, uint64_t trame) {
  if (Video::ModeActuel().Type == Video::Genre::Texte)
    source = Rendu::ImageTexteHuitPoints(Rendu::CurseurVisible(trame), Rendu::ClignotementVisible(trame));
  else
    Rendu::ImageEcran(source, false, true);
}

void RemplitCanevas(Canevas& c, const Rendu::Image& source) {
  if (!source.Indexee) {
    Quantifie(c, source);
    return;
  }
  std::memcpy(c.Palette, source.Palette, sizeof c.Palette);
  if (source.Largeur == Largeur && source.Hauteur == Hauteur) {
    c.Pixels = source.Pixels;
    return;
  }
  c.Pixels.assign(std::size_t(Largeur) * Hauteur, PlusSombre(c.Palette));
  const Cadre cadre(source.Largeur, source.Hauteur);
  int precedente = -1;
  for (int y = 0; y < cadre.h; ++y) {
    uint8_t* d = c.Pixels.data() + std::size_t(cadre.y0 + y) * Largeur + std::size_t(cadre.x0);
    const int sy = cadre.Rangee(y, source.Hauteur);
    if (sy == precedente) {  // a row shown twice or more: copied whole
      std::memcpy(d, d - Largeur, std::size_t(cadre.l));
      continue;
    }
    precedente = sy;
    const uint8_t* s = source.Pixels.data() + std::size_t(sy) * std::size_t(source.Largeur);
    for (int x = 0; x < cadre.l; ++x) d[x] = s[cadre.colonnes[std::size_t(x)]];
  }
}

uint32_t Rvb(const uint8_t (&couleur)[3]) {
  return uint32_t(couleur[0]) << 16 | uint32_t(couleur[1]) << 8 | couleur[2];
}

// The GIF file up to its first frame: a 640x400 screen with a global colour table of 256
// entries (filled in when the film ends, with the colours its frames took), played forever.
constexpr std::size_t PositionTableGlobale = 13;
std::vector<uint8_t> EnTete() {
  // A global table of 2^(7+1) entries, 8 bits a primary; background 0, no aspect ratio.
  const uint8_t ecran[] = {
      'G',  'I', 'F', '8', '9', 'a', uint8_t(Largeur), uint8_t(Largeur >> 8), uint8_t(Hauteur), uint8_t(Hauteur >> 8),
      0xF7, 0,   0};
  static_assert(sizeof ecran == PositionTableGlobale);
  std::vector<uint8_t> o(std::begin(ecran), std::end(ecran));
  o.resize(PositionTableGlobale + 768, 0);
  static const uint8_t boucle[] = {0x21, 0xFF, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
                                   'E',  '2',  '.', '0', 3,   1,   0,   0,   0};
  o.insert(o.end(), std::begin(boucle), std::end(boucle));
  return o;
}

}  // namespace

Canevas CanevasEcran(uint64_t trame) {
  Rendu::Image source;
  PrendEcran(source, trame);
  Canevas c;
  RemplitCanevas(c, source);
  return c;
}

struct Enregistreur::Etat {
  // A frame of the film: the screen it shows and when the VGA began to show it (and, once
  // known, when it stopped).
  struct Trame {
    Rendu::Image source;
    uint64_t debut = 0, fin = 0;
  };

  std::unique_ptr<Aparte> fichier;  // the film's bytes, written aside until it ends
  bool enMemoire = false;           // or kept here instead (no file)
  std::vector<uint8_t> memoire;
  bool ouvert = false;
  uint64_t debut = 0;            // machine time the film starts at
  uint64_t centiemesEcrits = 0;  // the delays written so far
  Rendu::EcranVu vu;             // the screen the last frame looked at
  Trame attente;                 // shown now, its end not known yet (when enAttente)
  bool enAttente = false;
  bool premiere = true;
  uint64_t trameVue = 0;  // the VGA frame the last look was at (it set the blinking)
  Canevas ecrite;         // what the film shows after the frames written so far
  Canevas courant;        // the frame being written
  std::string raison;     // why the film could not be written, from the first failure

  // The global colour table: the colours the frames took, in the order they came. A frame
  // whose colours are all there (or find room there) needs no table of its own.
  uint8_t globale[256][3] = {};
  int nombreGlobales = 0;
  std::unordered_map<uint32_t, uint8_t> indexGlobal;

  // Buffers kept from frame to frame.
  std::vector<uint8_t> change;       // per pixel of the rectangle: 1 changed; then its index with transparency
  std::vector<uint8_t> opaque;       // the rectangle's indices without transparency
  std::vector<uint8_t> bloc, essai;  // a frame's bytes

  // Looks at the screen at this machine time, the blinking as at this VGA frame: a changed
  // screen starts a frame, or replaces one shown for less than players show.
  void Regarde(uint64_t instant, uint64_t trame) {
    if (!ouvert) return;
    // The recorders look in the machine's time order; an instant before the frame shown now
    // (a look dated at its frame's start) counts as that frame's start.
    if (enAttente) instant = std::max(instant, attente.debut);
    trameVue = trame;
    const bool modifie = vu.Change(Rendu::CurseurVisible(trame), Rendu::ClignotementVisible(trame));
    if (enAttente && !modifie) return;
    // Merged: the later screen kept, shown from the earlier time. Only the screen is kept, so a
    // screen merged away costs no canvas.
    if (!enAttente || instant - attente.debut >= DelaiMinimumUs) {
      TermineAttente(instant);
      attente.debut = instant;
      enAttente = true;
    }
    PrendEcran(attente.source, trame);
  }

  // The frame in wait ends at fin, and is written.
  void TermineAttente(uint64_t fin) {
    if (!enAttente) return;
    attente.fin = fin;
    Ecrit(attente);
    enAttente = false;
  }

  // Writes one frame: the rectangle that changed since the last one, its delay in whole
  // centiseconds counted from the film's start so that rounding never adds up.
  void Ecrit(const Trame& trame) {
    if (!ouvert) return;
    const uint64_t cible = ((trame.fin - debut) + 5000) / 10000;
    const uint64_t delai = cible > centiemesEcrits ? cible - centiemesEcrits : 0;
    centiemesEcrits += delai;
    RemplitCanevas(courant, trame.source);
    const Canevas& c = courant;
    uint32_t couleurs[256], couleursEcrites[256];
    for (int i = 0; i < 256; ++i) couleurs[i] = Rvb(c.Palette[i]), couleursEcrites[i] = Rvb(ecrite.Palette[i]);
    // Under one palette a pixel changed when its index did, and a whole row can be compared at
    // once; under another, by the colours the indices give.
    const bool memePalette = !premiere && std::memcmp(c.Palette, ecrite.Palette, sizeof c.Palette) == 0;
    const auto differe = [&](std::size_t i) {
      return premiere || (memePalette ? c.Pixels[i] != ecrite.Pixels[i]
                                      : couleurs[c.Pixels[i]] != couleursEcrites[ecrite.Pixels[i]]);
    };
    int x0 = 0, y0 = 0, x1 = Largeur, y1 = Hauteur;
    if (!premiere) {
      x0 = Largeur, y0 = Hauteur, x1 = 0, y1 = 0;
      for (int y = 0; y < Hauteur; ++y) {
        const std::size_t ligne = std::size_t(y) * Largeur;
        if (memePalette && std::memcmp(&c.Pixels[ligne], &ecrite.Pixels[ligne], Largeur) == 0) continue;
        int gauche = 0, droite = Largeur;
        while (gauche < droite && !differe(ligne + std::size_t(gauche))) ++gauche;
        while (droite > gauche && !differe(ligne + std::size_t(droite) - 1)) --droite;
        if (gauche == droite) continue;
        x0 = std::min(x0, gauche), x1 = std::max(x1, droite);
        y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
      }
      // The same picture again (a change merged away): one unchanged pixel carries the delay.
      if (x1 <= x0) x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    }
    const int l = x1 - x0, h = y1 - y0;
    const std::size_t n = std::size_t(l) * std::size_t(h);

    // Which pixels of the rectangle changed, the indices the changed ones use, and those the
    // whole rectangle uses (a frame without transparency draws them all). Plain stores: a
    // read-modify-write of the same entry pixel after pixel would wait on itself.
    change.resize(n);
    bool utilise[257] = {}, dessine[256] = {};
    std::size_t changes = 0;
    for (int y = 0; y < h; ++y) {
      const std::size_t ligne = std::size_t(y0 + y) * Largeur + std::size_t(x0);
      const uint8_t* __restrict p = c.Pixels.data() + ligne;
      const uint8_t* __restrict q = premiere ? p : ecrite.Pixels.data() + ligne;  // none before the first
      uint8_t* __restrict ch = change.data() + std::size_t(y) * std::size_t(l);
      if (premiere)
        std::fill(ch, ch + l, uint8_t(1));
      else if (memePalette)
        for (int x = 0; x < l; ++x) ch[x] = p[x] != q[x];
      else
        for (int x = 0; x < l; ++x) ch[x] = couleurs[p[x]] != couleursEcrites[q[x]];
      for (int x = 0; x < l; ++x) {
        changes += ch[x];
        utilise[ch[x] ? p[x] : 256] = true;
        dessine[p[x]] = true;
      }
    }
    const std::size_t inchanges = n - changes;
    // The frame's colours in the global table, where they all fit; else its own table.
    uint8_t vers[256];
    const bool locale = !PlaceGlobales(c, dessine, vers);
    // The transparent index: one no drawn pixel of the frame uses.
    bool pris[256] = {};
    for (int i = 0; i < 256; ++i)
      if (utilise[i]) pris[vers[i]] = true;
    int transparence = -1;
    for (int i = 255; i >= 0 && transparence < 0; --i)
      if (!pris[i]) transparence = i;
    if (inchanges == 0) transparence = -1;

    opaque.resize(n);
    for (int y = 0; y < h; ++y) {
      const uint8_t* __restrict s = c.Pixels.data() + std::size_t(y0 + y) * Largeur + std::size_t(x0);
      uint8_t* __restrict d = opaque.data() + std::size_t(y) * std::size_t(l);
      for (int x = 0; x < l; ++x) d[x] = vers[s[x]];
    }
    // Unchanged pixels left transparent where that makes the frame smaller: both tried on
    // small rectangles; on larger ones, by the share of unchanged pixels (on the sample film,
    // within 0.2% of trying both on every frame, at half the coding time).
    const bool essaieOpaque = transparence < 0 || n < 4096 || inchanges * 20 < n;
    const bool essaieTransparent = transparence >= 0 && (n < 4096 || inchanges * 20 >= n);
    if (essaieOpaque) EcritBloc(bloc, x0, y0, l, h, delai, locale, -1, opaque);
    if (essaieTransparent) {
      // The change flags (0 or 1) become the transparent frame's indices, without a branch.
      uint8_t* __restrict t = change.data();
      const uint8_t* __restrict o = opaque.data();
      const uint8_t indice = uint8_t(transparence);
      for (std::size_t k = 0; k < n; ++k) t[k] = uint8_t((o[k] & -t[k]) | (indice & (t[k] - 1)));
      EcritBloc(essai, x0, y0, l, h, delai, locale, transparence, change);
      if (!essaieOpaque || essai.size() < bloc.size()) bloc.swap(essai);
    }
    premiere = false;
    if (!Ecrit(bloc.data(), bloc.size())) Echoue();
    std::swap(ecrite, courant);
  }

  // Gives each colour the frame draws its index in the global table, adding the new ones while
  // there is room; false (the frame then takes its own table, indices as they are) when they
  // do not fit.
  bool PlaceGlobales(const Canevas& c, const bool (&dessine)[256], uint8_t (&vers)[256]) {
    int manquantes = 0;
    for (int i = 0; i < 256; ++i) {
      vers[i] = uint8_t(i);
      if (dessine[i] && !indexGlobal.contains(Rvb(c.Palette[i]))) ++manquantes;
    }
    // Colours repeated within the palette count once each: counted again as they are added.
    if (manquantes > 256 - nombreGlobales) {
      std::unordered_map<uint32_t, uint8_t> nouvelles;
      for (int i = 0; i < 256; ++i)
        if (dessine[i] && !indexGlobal.contains(Rvb(c.Palette[i]))) nouvelles.emplace(Rvb(c.Palette[i]), 0);
      if (int(nouvelles.size()) > 256 - nombreGlobales) return false;
    }
    for (int i = 0; i < 256; ++i) {
      if (!dessine[i]) continue;
      const uint32_t rvb = Rvb(c.Palette[i]);
      auto [place, nouvelle] = indexGlobal.emplace(rvb, uint8_t(nombreGlobales));
      if (nouvelle) std::memcpy(globale[nombreGlobales++], c.Palette[i], 3);
      vers[i] = place->second;
    }
    return true;
  }

  // A frame's bytes: its control block (delay, transparency, each frame left in place under
  // the next), its descriptor, its own table if it has one, its image data.
  void EcritBloc(std::vector<uint8_t>& o, int x0, int y0, int l, int h, uint64_t delai, bool locale, int transparence,
                 const std::vector<uint8_t>& indices) const {
    const unsigned d = unsigned(std::min<uint64_t>(delai, 65535));
    const auto bas = [](int v) { return uint8_t(v); };
    const auto haut = [](int v) { return uint8_t(v >> 8); };
    const uint8_t tete[] = {0x21,
                            0xF9,
                            4,
                            uint8_t(1 << 2 | (transparence >= 0 ? 1 : 0)),
                            uint8_t(d),
                            uint8_t(d >> 8),
                            uint8_t(transparence >= 0 ? transparence : 0),
                            0,
                            0x2C,
                            bas(x0),
                            haut(x0),
                            bas(y0),
                            haut(y0),
                            bas(l),
                            haut(l),
                            bas(h),
                            haut(h),
                            uint8_t(locale ? 0x87 : 0)};
    o.assign(std::begin(tete), std::end(tete));
    if (locale)
      for (int i = 0; i < 256; ++i) o.insert(o.end(), courant.Palette[i], courant.Palette[i] + 3);
    Gif::AjouteImageLzw(o, indices.data(), l, h, std::size_t(l));
  }

  // The first failure's reason: the writer's own, else the system's.
  void Echoue() {
    if (!raison.empty()) return;
    raison = fichier && !fichier->Raison().empty() ? fichier->Raison()
             : enMemoire                           ? "out of memory"
                                                   : std::strerror(errno ? errno : EIO);
  }

  // The film dropped: its temporary file goes with the writer.
  void Abandonne() {
    ouvert = false;
    fichier.reset();
  }

  // The film's bytes, to its file or kept here.
  bool Ecrit(const void* octets, std::size_t n) {
    if (!enMemoire) return fichier->EcritOctets(octets, n);
    try {
      const auto* o = static_cast<const uint8_t*>(octets);
      memoire.insert(memoire.end(), o, o + n);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  // Bytes written before, written again (the global colour table, once the film is whole).
  bool Recrit(std::size_t position, const void* octets, std::size_t n) {
    if (!enMemoire) return fichier->RecritOctets(position, octets, n);
    if (position + n > memoire.size()) return false;
    std::memcpy(memoire.data() + position, octets, n);
    return true;
  }
};

Enregistreur::Enregistreur() : etat_(std::make_unique<Etat>()) {}
Enregistreur::~Enregistreur() { etat_->Abandonne(); }

bool Enregistreur::Ouvert() const { return etat_->ouvert; }

bool Enregistreur::Ouvre(const std::string& chemin, uint64_t instant, std::string& erreur) {
  etat_->Abandonne();
  etat_ = std::make_unique<Etat>();
  Etat& e = *etat_;
  e.enMemoire = chemin.empty();
  if (!e.enMemoire) e.fichier = std::make_unique<Aparte>(chemin);
  if (e.fichier && !e.fichier->Raison().empty()) {
    erreur = e.fichier->Raison();
    e.fichier.reset();
    return false;
  }
  e.debut = instant;
  const std::vector<uint8_t> tete = EnTete();
  if (!e.Ecrit(tete.data(), tete.size())) {
    e.Echoue();
    erreur = e.raison;
    e.Abandonne();
    return false;
  }
  e.ouvert = true;
  Regarde(instant);
  return true;
}

void Enregistreur::Regarde(uint64_t instant) { etat_->Regarde(instant, Horloge::TrameDepuisAllumage(instant)); }

bool Enregistreur::Ferme(uint64_t instant, std::string& erreur) {
  std::string chemin;
  return Ferme(instant, erreur, nullptr, chemin);
}

bool Enregistreur::Ferme(uint64_t instant, std::string& erreur, const std::function<std::string()>& suivant,
                         std::string& chemin) {
  Etat& e = *etat_;
  if (!e.ouvert) return false;
  // What the program left on the screen since the last look ends the film; the blinking as last
  // shown, since a blink at the very end would be a frame nobody saw.
  e.Regarde(instant, e.trameVue);
  // The last screen lasts at least as long as players show a frame (the film then runs at most
  // that much past the end; the last key wait showed it for at least a frame).
  e.TermineAttente(std::max(instant, e.enAttente ? e.attente.debut + DelaiMinimumUs : instant));
  e.ouvert = false;
  static const uint8_t fin = 0x3B;
  if (!e.Ecrit(&fin, 1) || !e.Recrit(PositionTableGlobale, e.globale, sizeof e.globale)) e.Echoue();
  if (e.raison.empty() && e.fichier && !(suivant ? e.fichier->PublieSousNomLibre(suivant) : e.fichier->Publie()))
    e.Echoue();
  if (!e.raison.empty()) {
    erreur = e.raison;
    e.Abandonne();
    e.memoire.clear();
    return false;
  }
  chemin = e.fichier ? e.fichier->Chemin() : std::string();
  e.fichier.reset();
  return true;
}

std::vector<uint8_t> Enregistreur::Copie(uint64_t instant) {
  Etat& e = *etat_;
  if (!e.enMemoire) return {};
  if (!e.ouvert) return e.memoire;
  // The screen as it stands is looked at, as the film's next look would; the end of the copy is
  // then written as Ferme writes it, copied, and taken back: the bytes, the delays so far, the
  // global table and what the film shows are as before, the encoder between two frames either way.
  e.Regarde(instant, e.trameVue);
  const std::size_t taille = e.memoire.size();
  const uint64_t centiemes = e.centiemesEcrits;
  const bool premiere = e.premiere, enAttente = e.enAttente;
  const Etat::Trame attente = e.attente;
  const Canevas ecrite = e.ecrite;
  uint8_t globale[256][3];
  std::memcpy(globale, e.globale, sizeof globale);
  const int nombreGlobales = e.nombreGlobales;
  const auto indexGlobal = e.indexGlobal;
  e.TermineAttente(std::max(instant, e.enAttente ? e.attente.debut + DelaiMinimumUs : instant));
  std::vector<uint8_t> copie;
  if (e.raison.empty()) {
    copie.reserve(e.memoire.size() + 1);
    copie.assign(e.memoire.begin(), e.memoire.end());
    copie.push_back(0x3B);  // the GIF trailer
    std::memcpy(copie.data() + PositionTableGlobale, e.globale, sizeof e.globale);
  }
  e.memoire.resize(taille);
  e.centiemesEcrits = centiemes;
  e.premiere = premiere;
  e.enAttente = enAttente;
  e.attente = attente;
  e.ecrite = ecrite;
  std::memcpy(e.globale, globale, sizeof globale);
  e.nombreGlobales = nombreGlobales;
  e.indexGlobal = indexGlobal;
  return copie;
}

}  // namespace Pc::Film
