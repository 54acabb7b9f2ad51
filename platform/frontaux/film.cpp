// The film: the screen sampled at every VGA frame the front end reports, a frame written only
// when the picture changed, only its changed rectangle stored, delays in whole centiseconds
// with the rounding carried so that the film lasts what the run lasted. GIF through giflib.
#include "platform/frontaux/film.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/frontaux/aparte.h"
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

// Fits a largeur x hauteur picture in the canvas, centred, shape kept, nearest neighbour:
// place(destination, x, y) puts source pixel (x, y) at canvas pixel destination.
template <typename Place>
void Ajuste(int largeur, int hauteur, Place place) {
  if (largeur <= 0 || hauteur <= 0) return;
  // The scale as a fraction: the smaller of 640/largeur and 400/hauteur.
  const bool parLargeur = int64_t(Largeur) * hauteur <= int64_t(Hauteur) * largeur;
  const int l = parLargeur ? Largeur : int(int64_t(largeur) * Hauteur / hauteur);
  const int h = parLargeur ? int(int64_t(hauteur) * Largeur / largeur) : Hauteur;
  const int x0 = (Largeur - l) / 2, y0 = (Hauteur - h) / 2;
  for (int y = 0; y < h; ++y) {
    const int sy = int(int64_t(y) * hauteur / h);
    const std::size_t ligne = std::size_t(y0 + y) * Largeur + x0;
    for (int x = 0; x < l; ++x) place(ligne + x, int(int64_t(x) * largeur / l), sy);
  }
}

// Direct colour pictures: fitted channel by channel (black around), then reduced to 256
// colours by giflib's own median-cut quantizer.
void Quantifie(Canevas& c, const Rendu::Image& image) {
  std::vector<uint8_t> r(std::size_t(Largeur) * Hauteur), v(r.size()), b(r.size());
  Ajuste(image.Largeur, image.Hauteur, [&](std::size_t d, int x, int y) {
    const uint8_t* p = image.Pixels.data() + (std::size_t(y) * image.Largeur + x) * 3;
    r[d] = p[0];
    v[d] = p[1];
    b[d] = p[2];
  });
  c.Pixels.assign(r.size(), 0);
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

}  // namespace

Canevas CanevasEcran(uint64_t trame) {
  Canevas c;
  const Video::Mode& mode = Video::ModeActuel();
  if (mode.Type == Video::Genre::Texte) {
    const Rendu::Image texte = Rendu::ImageTexteHuitPoints(Rendu::CurseurVisible(trame), Rendu::ClignotementVisible(trame));
    c.Pixels = texte.Pixels;
    std::memcpy(c.Palette, texte.Palette, sizeof c.Palette);
    return c;
  }
  const Rendu::Image ecran = Rendu::ImageEcran();
  if (!ecran.Indexee) {
    Quantifie(c, ecran);
    return c;
  }
  std::memcpy(c.Palette, ecran.Palette, sizeof c.Palette);
  c.Pixels.assign(std::size_t(Largeur) * Hauteur, PlusSombre(c.Palette));
  Ajuste(ecran.Largeur, ecran.Hauteur, [&](std::size_t d, int x, int y) {
    c.Pixels[d] = ecran.Pixels[std::size_t(y) * ecran.Largeur + x];
  });
  return c;
}

struct Enregistreur::Etat {
  // A frame of the film: its picture and when the VGA began to show it (and, once known, when
  // it stopped).
  struct Trame {
    Canevas canevas;
    uint64_t debut = 0, fin = 0;
  };

  std::unique_ptr<Aparte> fichier;  // the film's bytes, written aside until it ends
  bool enMemoire = false;           // or kept here instead (no file)
  std::vector<uint8_t> memoire;
  GifFileType* gif = nullptr;
  uint64_t debut = 0;            // machine time the film starts at
  uint64_t centiemesEcrits = 0;  // the delays written so far
  Rendu::EcranVu vu;             // the screen the last frame looked at
  std::optional<Trame> attente;  // shown now, its end not known yet
  bool premiere = true;
  uint64_t trameVue = 0;         // the VGA frame the last look was at (it set the blinking)
  Canevas ecrite;                // what the film shows after the frames written so far
  std::string raison;            // why the film could not be written, from the first failure

  // Looks at the screen at this machine time, the blinking as at this VGA frame: a changed
  // screen starts a frame, or replaces one shown for less than players show.
  void Regarde(uint64_t instant, uint64_t trame) {
    if (!gif) return;
    // The recorders look in the machine's time order; an instant before the frame shown now
    // (a look dated at its frame's start) counts as that frame's start.
    if (attente) instant = std::max(instant, attente->debut);
    trameVue = trame;
    const bool change = vu.Change(Rendu::CurseurVisible(trame), Rendu::ClignotementVisible(trame));
    if (attente && !change) return;
    Canevas c = CanevasEcran(trame);
    if (attente && instant - attente->debut < DelaiMinimumUs) {
      attente->canevas = std::move(c);  // merged: the later screen kept, shown from the earlier time
      return;
    }
    TermineAttente(instant);
    attente = Trame{std::move(c), instant, 0};
  }

  // The frame in wait ends at fin, and is written.
  void TermineAttente(uint64_t fin) {
    if (!attente) return;
    attente->fin = fin;
    Ecrit(*attente);
    attente.reset();
  }

  // Writes one frame: the rectangle that changed since the last one, its delay in whole
  // centiseconds counted from the film's start so that rounding never adds up.
  void Ecrit(Trame& trame) {
    if (!gif) return;
    const uint64_t cible = ((trame.fin - debut) + 5000) / 10000;
    const uint64_t delai = cible > centiemesEcrits ? cible - centiemesEcrits : 0;
    centiemesEcrits += delai;
    const Canevas& c = trame.canevas;
    int x0 = 0, y0 = 0, x1 = Largeur, y1 = Hauteur;
    if (!premiere) {
      // Under one palette a pixel changed when its index did, and a whole row can be compared
      // at once; under another, by the colours the indices give.
      const bool memePalette = std::memcmp(c.Palette, ecrite.Palette, sizeof c.Palette) == 0;
      const auto differe = [&](std::size_t i) {
        return memePalette ? c.Pixels[i] != ecrite.Pixels[i]
                           : std::memcmp(c.Palette[c.Pixels[i]], ecrite.Palette[ecrite.Pixels[i]], 3) != 0;
      };
      x0 = Largeur, y0 = Hauteur, x1 = 0, y1 = 0;
      for (int y = 0; y < Hauteur; ++y) {
        const std::size_t ligne = std::size_t(y) * Largeur;
        if (memePalette && std::memcmp(&c.Pixels[ligne], &ecrite.Pixels[ligne], Largeur) == 0) continue;
        int gauche = 0, droite = Largeur;
        while (gauche < droite && !differe(ligne + gauche)) ++gauche;
        while (droite > gauche && !differe(ligne + droite - 1)) --droite;
        if (gauche == droite) continue;
        x0 = std::min(x0, gauche), x1 = std::max(x1, droite);
        y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
      }
      // The same picture again (a change merged away): one unchanged pixel carries the delay.
      if (x1 <= x0) x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    }
    premiere = false;
    GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, int(std::min<uint64_t>(delai, 65535)), NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&gcb, extension);
    GifColorType couleurs[256];
    for (int i = 0; i < 256; ++i) couleurs[i] = {c.Palette[i][0], c.Palette[i][1], c.Palette[i][2]};
    ColorMapObject* carte = GifMakeMapObject(256, couleurs);
    bool bon = carte && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
               EGifPutImageDesc(gif, x0, y0, x1 - x0, y1 - y0, false, carte) == GIF_OK;
    for (int y = y0; bon && y < y1; ++y)
      bon = EGifPutLine(gif, const_cast<GifPixelType*>(c.Pixels.data()) + std::size_t(y) * Largeur + x0, x1 - x0) ==
            GIF_OK;
    GifFreeMapObject(carte);
    if (!bon) Echoue();
    ecrite = std::move(trame.canevas);
  }

  // The first failure's reason: the writer's own, else what giflib left in errno.
  void Echoue() {
    if (!raison.empty()) return;
    raison = fichier && !fichier->Raison().empty() ? fichier->Raison()
             : enMemoire                             ? "out of memory"
                                                     : std::strerror(errno ? errno : EIO);
  }

  // The film dropped: its temporary file goes with the writer.
  void Abandonne() {
    if (gif) {
      int e = 0;
      EGifCloseFile(gif, &e);
      gif = nullptr;
    }
    fichier.reset();
  }

  // giflib's output: every byte through the writer.
  static int Sortie(GifFileType* g, const GifByteType* octets, int n) {
    auto* e = static_cast<Etat*>(g->UserData);
    if (n < 0) return 0;
    if (!e->enMemoire) return e->fichier->EcritOctets(octets, std::size_t(n)) ? n : 0;
    try {
      e->memoire.insert(e->memoire.end(), octets, octets + n);
    } catch (const std::bad_alloc&) {
      return 0;
    }
    return n;
  }
};

Enregistreur::Enregistreur() : etat_(std::make_unique<Etat>()) {}
Enregistreur::~Enregistreur() { etat_->Abandonne(); }

bool Enregistreur::Ouvert() const { return etat_->gif != nullptr; }

bool Enregistreur::Ouvre(const std::string& chemin, uint64_t instant, std::string& erreur) {
  etat_->Abandonne();
  *etat_ = Etat{};
  Etat& e = *etat_;
  e.enMemoire = chemin.empty();
  if (!e.enMemoire) e.fichier = std::make_unique<Aparte>(chemin);
  if (e.fichier && !e.fichier->Raison().empty()) {
    erreur = e.fichier->Raison();
    e.fichier.reset();
    return false;
  }
  int code = 0;
  e.gif = EGifOpen(&e, Etat::Sortie, &code);
  if (!e.gif) {
    e.fichier.reset();
    erreur = GifErrorString(code);
    return false;
  }
  e.debut = instant;
  EGifSetGifVersion(e.gif, true);
  static const GifByteType boucle[3] = {1, 0, 0};  // play forever
  if (EGifPutScreenDesc(e.gif, Largeur, Hauteur, 8, 0, nullptr) != GIF_OK ||
      EGifPutExtensionLeader(e.gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(e.gif, 11, "NETSCAPE2.0") != GIF_OK || EGifPutExtensionBlock(e.gif, 3, boucle) != GIF_OK ||
      EGifPutExtensionTrailer(e.gif) != GIF_OK) {
    e.Echoue();
    erreur = e.raison;
    e.Abandonne();
    return false;
  }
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
  if (!e.gif) return false;
  // What the program left on the screen since the last look ends the film; the blinking as last
  // shown, since a blink at the very end would be a frame nobody saw.
  e.Regarde(instant, e.trameVue);
  // The last screen lasts at least as long as players show a frame (the film then runs at most
  // that much past the end; the last key wait showed it for at least a frame).
  e.TermineAttente(std::max(instant, e.attente ? e.attente->debut + DelaiMinimumUs : instant));
  int code = 0;
  const int fermeture = EGifCloseFile(e.gif, &code);
  e.gif = nullptr;
  if (fermeture != GIF_OK) e.Echoue();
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
  if (!e.gif) return e.memoire;
  // The screen as it stands is looked at, as the film's next look would; the end of the copy is
  // then written as Ferme writes it, copied, and taken back: the bytes, the delays so far and
  // what the film shows are as before, and the encoder is between two frames either way.
  e.Regarde(instant, e.trameVue);
  const std::size_t taille = e.memoire.size();
  const uint64_t centiemes = e.centiemesEcrits;
  const bool premiere = e.premiere;
  const std::optional<Etat::Trame> attente = e.attente;
  const Canevas ecrite = e.ecrite;
  e.TermineAttente(std::max(instant, e.attente ? e.attente->debut + DelaiMinimumUs : instant));
  std::vector<uint8_t> copie;
  if (e.raison.empty()) {
    copie.reserve(e.memoire.size() + 1);
    copie.assign(e.memoire.begin(), e.memoire.end());
    copie.push_back(0x3B);  // the GIF trailer
  }
  e.memoire.resize(taille);
  e.centiemesEcrits = centiemes;
  e.premiere = premiere;
  e.attente = attente;
  e.ecrite = ecrite;
  return copie;
}

}  // namespace Pc::Film
