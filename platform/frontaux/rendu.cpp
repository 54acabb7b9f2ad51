// The VGA's picture of the current mode: text cells drawn with the 8x16 font, 8-bit modes as
// video memory bytes through the DAC, direct colour modes decoded from their pixel layout.
#include "platform/frontaux/rendu.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "platform/programme/cp437.h"
#include "platform/materiel/polices.h"
#include "platform/materiel/vga.h"
#include "platform/materiel/dac.h"
#include "platform/materiel/video.h"

namespace Pc::Rendu {

// The DAC values the text mode palette holds (00h, 2Ah, 15h, 3Fh), widened to 8 bits.
const uint8_t CouleursTexte[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

namespace {

constexpr int Colonnes = 80, Lignes = 25;
constexpr int LargeurCellule = 9, HauteurCellule = 16;
constexpr int LargeurTexte = Colonnes * LargeurCellule, HauteurTexte = Lignes * HauteurCellule;

// Walks the text screen cell row by cell row: ecrit(x, y, dots, foreground, background) with the
// nine dots of the row as bits (bit 8 the leftmost) and the two colour numbers.
// The cells walked are those of rows premiere to derniere - 1 (all of them by default).
template <typename Ecriture>
void ParcourtTexte(bool curseurVisible, bool clignotementVisible, Ecriture ecrit, int premiere = 0,
                   int derniere = Lignes) {
  const uint8_t* texte = Video::MemoireTexte();
  const unsigned curseur = Vga::PositionCurseur();
  for (int cellule = premiere * Colonnes; cellule < derniere * Colonnes; ++cellule) {
    const uint8_t code = texte[2 * cellule];
    const uint8_t attribut = texte[2 * cellule + 1];
    const int avant = attribut & 0x0F;
    // Bit 7 is blink, not bright background: the background has only 8 colours.
    const int fond = (attribut >> 4) & 0x07;
    const bool cache = (attribut & 0x80) && !clignotementVisible;
    const uint8_t* forme = Polices::Police8x16 + code * HauteurCellule;
    // The line graphics codes carry their eighth column into the ninth, so lines join up.
    const bool prolonge = code >= 0xC0 && code <= 0xDF;
    const bool avecCurseur = curseurVisible && cellule == int(curseur);
    const int x0 = (cellule % Colonnes) * LargeurCellule, y0 = (cellule / Colonnes) * HauteurCellule;
    for (int r = 0; r < HauteurCellule; ++r) {
      const unsigned rangee = cache ? 0 : forme[r];
      unsigned points = rangee << 1 | (prolonge ? rangee & 1 : 0);
      if (avecCurseur && r >= 14) points = 0x1FF;  // the underline cursor spans the whole cell
      ecrit(x0, y0 + r, points, avant, fond);
    }
  }
}

uint8_t Elargit5(unsigned v) { return uint8_t(((v & 0x1F) << 3) | ((v & 0x1F) >> 2)); }

// Walks a direct colour mode's pixels that have video memory behind them: ecrit(i, r, g, b).
// Returns how many pixels that was. One loop per layout, so that each compiles to tight code.
template <typename Ecriture>
size_t ParcourtDirect(const Video::Mode& mode, Ecriture ecrit) {
  const size_t pixels = size_t(mode.Largeur) * mode.Hauteur;
  const size_t octets = Video::OctetsParPixel(mode.BitsParPixel);
  // A mode larger than the card's memory shows black where there is no memory behind it.
  const size_t couverts = octets ? std::min(pixels, Video::TailleMemoire() / octets) : 0;
  const uint8_t* s = Video::Memoire();
  switch (mode.BitsParPixel) {
    case 15:
      for (size_t i = 0; i < couverts; ++i) {
        const unsigned v = unsigned(s[2 * i]) | unsigned(s[2 * i + 1]) << 8;
        ecrit(i, Elargit5(v >> 10), Elargit5(v >> 5), Elargit5(v));
      }
      break;
    case 16:
      for (size_t i = 0; i < couverts; ++i) {
        const unsigned v = unsigned(s[2 * i]) | unsigned(s[2 * i + 1]) << 8;
        ecrit(i, Elargit5(v >> 11), Dac::Elargit(uint8_t(v >> 5)), Elargit5(v));
      }
      break;
    case 24:  // blue, green, red
      for (size_t i = 0; i < couverts; ++i) ecrit(i, s[3 * i + 2], s[3 * i + 1], s[3 * i]);
      break;
    default:  // 32 bits: blue, green, red and a spare byte
      for (size_t i = 0; i < couverts; ++i) ecrit(i, s[4 * i + 2], s[4 * i + 1], s[4 * i]);
      break;
  }
  return couverts;
}

// Three dots of a cell row in RGB, for every foreground and background pair (fond * 16 +
// avant) and every pattern of the three dots (bit 2 the leftmost): a cell row is three copies.
struct TroisPoints {
  uint8_t Octets[256][8][9];
};

const TroisPoints& MotifsTroisPoints() {
  static const TroisPoints motifs = [] {
    TroisPoints m{};
    for (int paire = 0; paire < 256; ++paire)
      for (int motif = 0; motif < 8; ++motif)
        for (int c = 0; c < 3; ++c)
          std::memcpy(&m.Octets[paire][motif][3 * c], CouleursTexte[(motif >> (2 - c)) & 1 ? paire & 15 : paire >> 4],
                      3);
    return m;
  }();
  return motifs;
}

void DessineTexte(Image& image, bool curseurVisible, bool clignotementVisible) {
  image.Largeur = LargeurTexte;
  image.Hauteur = HauteurTexte;
  image.Indexee = false;
  image.Couleurs = 256;
  image.Pixels.resize(size_t(LargeurTexte) * HauteurTexte * 3);
  uint8_t* __restrict pixels = image.Pixels.data();
  const auto& motifs = MotifsTroisPoints().Octets;
  ParcourtTexte(curseurVisible, clignotementVisible,
                [pixels, &motifs](int x, int y, unsigned points, int avant, int fond) {
                  uint8_t* __restrict p = pixels + (size_t(y) * LargeurTexte + size_t(x)) * 3;
                  const auto& paire = motifs[fond * 16 + avant];
                  std::memcpy(p, paire[points >> 6], 9);
                  std::memcpy(p + 9, paire[(points >> 3) & 7], 9);
                  std::memcpy(p + 18, paire[points & 7], 9);
                });
}

}  // namespace

namespace {

// Cell rows premiere to derniere - 1 of the text screen as colour numbers, one byte a dot, into
// pixels (720 a row, from the first of those rows).
void DessineTexteIndexe(uint8_t* pixels, int premiere, int derniere, bool curseurVisible, bool clignotementVisible) {
  // Three dots of a cell row as colour numbers, for every colour pair and every pattern of the
  // three (bit 2 the leftmost), four bytes apiece so that a row is three word copies.
  static const auto motifs = [] {
    std::array<std::array<std::array<uint8_t, 4>, 8>, 256> m{};
    for (int paire = 0; paire < 256; ++paire)
      for (int motif = 0; motif < 8; ++motif)
        for (int c = 0; c < 3; ++c) m[paire][motif][c] = uint8_t((motif >> (2 - c)) & 1 ? paire & 15 : paire >> 4);
    return m;
  }();
  const int y0 = premiere * HauteurCellule;
  ParcourtTexte(
      curseurVisible, clignotementVisible,
      [pixels, y0](int x, int y, unsigned points, int avant, int fond) {
        uint8_t* p = pixels + size_t(y - y0) * LargeurTexte + size_t(x);
        const auto& paire = motifs[fond * 16 + avant];
        std::memcpy(p, paire[points >> 6].data(), 3);
        std::memcpy(p + 3, paire[(points >> 3) & 7].data(), 3);
        std::memcpy(p + 6, paire[points & 7].data(), 3);
      },
      premiere, derniere);
}

}  // namespace

void ImageTexteIndexee(Image& image, bool curseurVisible, bool clignotementVisible) {
  image.Largeur = LargeurTexte;
  image.Hauteur = HauteurTexte;
  image.Indexee = true;
  image.Couleurs = 16;
  image.Pixels.resize(size_t(LargeurTexte) * HauteurTexte);
  std::memset(image.Palette, 0, sizeof image.Palette);
  for (int i = 0; i < 16; ++i) std::memcpy(image.Palette[i], CouleursTexte[i], 3);
  DessineTexteIndexe(image.Pixels.data(), 0, Lignes, curseurVisible, clignotementVisible);
}

static_assert(LargeurBandeTexte == LargeurTexte && HauteurBandeTexte == HauteurCellule && BandesTexte == Lignes);
void BandeTexteIndexee(int ligne, uint8_t* bande, bool curseurVisible, bool clignotementVisible) {
  DessineTexteIndexe(bande, ligne, ligne + 1, curseurVisible, clignotementVisible);
}

Image ImageTexteHuitPoints(bool curseurVisible, bool clignotementVisible) {
  Image image;
  image.Largeur = Colonnes * 8;
  image.Hauteur = HauteurTexte;
  image.Indexee = true;
  image.Pixels.resize(size_t(image.Largeur) * image.Hauteur);
  for (int i = 0; i < 16; ++i) std::memcpy(image.Palette[i], CouleursTexte[i], 3);
  uint8_t* pixels = image.Pixels.data();
  ParcourtTexte(curseurVisible, clignotementVisible, [pixels](int x, int y, unsigned points, int avant, int fond) {
    uint8_t* p = pixels + size_t(y) * (Colonnes * 8) + size_t(x / LargeurCellule) * 8;
    for (int c = 0; c < 8; ++c) p[c] = uint8_t((points >> (8 - c)) & 1 ? avant : fond);
  });
  return image;
}

void PaletteDac(uint8_t (&palette)[256][3]) {
  const uint8_t* dac = Dac::Entrees();
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 3; ++k) palette[i][k] = Dac::Elargit(dac[3 * i + k]);
}

namespace {

void DessineGraphique(Image& image, const Video::Mode& mode) {
  image.Largeur = mode.Largeur;
  image.Hauteur = mode.Hauteur;
  const size_t pixels = size_t(mode.Largeur) * mode.Hauteur;
  image.Couleurs = 256;
  if (mode.BitsParPixel == 8) {
    image.Indexee = true;
    image.Pixels.assign(pixels, 0);
    std::memcpy(image.Pixels.data(), Video::Memoire(), std::min<size_t>(pixels, Video::TailleMemoire()));
    PaletteDac(image.Palette);
    return;
  }
  image.Indexee = false;
  image.Pixels.assign(pixels * 3, 0);
  uint8_t* d = image.Pixels.data();
  ParcourtDirect(mode, [d](size_t i, uint8_t r, uint8_t g, uint8_t b) {
    d[3 * i] = r;
    d[3 * i + 1] = g;
    d[3 * i + 2] = b;
  });
}

constexpr uint32_t Mot0rgb(uint8_t r, uint8_t g, uint8_t b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | b; }

bool Blanc(uint8_t code) { return code == 0x00 || code == 0x20 || code == 0xFF; }

// ANSI colour number of a VGA colour (the VGA counts blue-green-red, ANSI red-green-blue).
constexpr int VersAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AjouteSgr(std::string& s, uint8_t attribut) {
  s += "\x1b[0";
  const int avant = attribut & 0x0F, fond = (attribut >> 4) & 0x07;
  if (avant != 7) s += ';' + std::to_string(avant < 8 ? 30 + VersAnsi[avant] : 90 + VersAnsi[avant - 8]);
  if (fond != 0) s += ';' + std::to_string(40 + VersAnsi[fond]);
  if (attribut & 0x80) s += ";5";
  s += 'm';
}

}  // namespace

void ImageEcran(Image& image, bool curseurVisible, bool clignotementVisible) {
  const Video::Mode& mode = Video::ModeActuel();
  if (mode.Type == Video::Genre::Texte)
    DessineTexte(image, curseurVisible, clignotementVisible);
  else
    DessineGraphique(image, mode);
}

Image ImageEcran(bool curseurVisible, bool clignotementVisible) {
  Image image;
  ImageEcran(image, curseurVisible, clignotementVisible);
  return image;
}

void ImageEcranMots(std::vector<uint32_t>& pixels, int& largeur, int& hauteur, bool curseurVisible,
                    bool clignotementVisible) {
  const Video::Mode& mode = Video::ModeActuel();
  if (mode.Type == Video::Genre::Texte) {
    largeur = LargeurTexte;
    hauteur = HauteurTexte;
    pixels.resize(size_t(LargeurTexte) * HauteurTexte);
    uint32_t couleurs[16];
    for (int i = 0; i < 16; ++i) couleurs[i] = Mot0rgb(CouleursTexte[i][0], CouleursTexte[i][1], CouleursTexte[i][2]);
    uint32_t* d = pixels.data();
    ParcourtTexte(curseurVisible, clignotementVisible,
                  [d, &couleurs](int x, int y, unsigned points, int avant, int fond) {
                    uint32_t* p = d + size_t(y) * LargeurTexte + size_t(x);
                    const uint32_t deux[2] = {couleurs[fond], couleurs[avant]};
                    for (int c = 0; c < LargeurCellule; ++c) p[c] = deux[(points >> (8 - c)) & 1];
                  });
    return;
  }
  largeur = mode.Largeur;
  hauteur = mode.Hauteur;
  const size_t n = size_t(mode.Largeur) * mode.Hauteur;
  pixels.resize(n);
  uint32_t* d = pixels.data();
  size_t couverts;
  if (mode.BitsParPixel == 8) {
    const uint8_t* dac = Dac::Entrees();
    uint32_t palette[256];
    for (int i = 0; i < 256; ++i)
      palette[i] = Mot0rgb(Dac::Elargit(dac[3 * i]), Dac::Elargit(dac[3 * i + 1]), Dac::Elargit(dac[3 * i + 2]));
    couverts = std::min<size_t>(n, Video::TailleMemoire());
    const uint8_t* s = Video::Memoire();
    for (size_t i = 0; i < couverts; ++i) d[i] = palette[s[i]];
  } else if (mode.BitsParPixel == 32 && std::endian::native == std::endian::little) {
    // Blue, green, red, spare: on this host the word read as it lies, the spare byte cleared.
    couverts = std::min<size_t>(n, Video::TailleMemoire() / 4);
    const uint8_t* s = Video::Memoire();
    for (size_t i = 0; i < couverts; ++i) {
      uint32_t v;
      std::memcpy(&v, s + 4 * i, 4);
      d[i] = v & 0x00FFFFFFu;
    }
  } else {
    couverts = ParcourtDirect(mode, [d](size_t i, uint8_t r, uint8_t g, uint8_t b) { d[i] = Mot0rgb(r, g, b); });
  }
  std::fill(pixels.begin() + long(couverts), pixels.end(), 0u);
}

std::vector<uint8_t> EnRgb(const Image& image) {
  if (!image.Indexee) return image.Pixels;
  std::vector<uint8_t> rgb(image.Pixels.size() * 3);
  for (size_t i = 0; i < image.Pixels.size(); ++i) std::memcpy(&rgb[3 * i], image.Palette[image.Pixels[i]], 3);
  return rgb;
}

std::string TexteEcranUtf8(bool couleurs) {
  const uint8_t* texte = Video::MemoireTexte();
  int longueurs[Lignes];
  int premiere = -1, derniere = -1;
  for (int l = 0; l < Lignes; ++l) {
    int n = Colonnes;
    while (n > 0 && Blanc(texte[2 * (l * Colonnes + n - 1)])) --n;
    longueurs[l] = n;
    if (n > 0) {
      if (premiere < 0) premiere = l;
      derniere = l;
    }
  }
  std::string s;
  for (int l = premiere; premiere >= 0 && l <= derniere; ++l) {
    int attributActuel = -1;
    for (int c = 0; c < longueurs[l]; ++c) {
      const uint8_t* cellule = texte + 2 * (l * Colonnes + c);
      if (couleurs && cellule[1] != attributActuel) {
        attributActuel = cellule[1];
        AjouteSgr(s, cellule[1]);
      }
      s += Cp437::EnUtf8(std::string_view(reinterpret_cast<const char*>(cellule), 1), false);
    }
    if (couleurs && attributActuel >= 0) s += "\x1b[0m";
    s += '\n';
  }
  return s;
}

bool EcranVu::Change(bool curseurVisible, bool clignotementVisible, uint32_t autre) {
  const Video::Mode& mode = Video::ModeActuel();
  const bool texte = mode.Type == Video::Genre::Texte;
  const uint8_t* debut = texte ? Video::MemoireTexte() : Video::Memoire();
  const size_t taille =
      texte ? 4000
            : std::min<size_t>(size_t(mode.Largeur) * mode.Hauteur * Video::OctetsParPixel(mode.BitsParPixel),
                               Video::TailleMemoire());
  const uint16_t curseur = Vga::PositionCurseur();
  const uint8_t etat[] = {uint8_t(mode.Numero),
                          uint8_t(mode.Numero >> 8),
                          uint8_t(texte && curseurVisible),
                          uint8_t(texte && clignotementVisible),
                          uint8_t(curseur),
                          uint8_t(curseur >> 8),
                          uint8_t(autre),
                          uint8_t(autre >> 8),
                          uint8_t(autre >> 16),
                          uint8_t(autre >> 24)};
  const bool palette = !texte && mode.BitsParPixel == 8;
  const size_t total = sizeof etat + (palette ? 768 : 0) + taille;
  // Compared in place: an unchanged screen costs one pass over its bytes and no copy.
  if (vu_.size() == total && std::memcmp(vu_.data(), etat, sizeof etat) == 0 &&
      (!palette || std::memcmp(vu_.data() + sizeof etat, Dac::Entrees(), 768) == 0) &&
      std::memcmp(vu_.data() + total - taille, debut, taille) == 0)
    return false;
  vu_.resize(total);
  std::memcpy(vu_.data(), etat, sizeof etat);
  if (palette) std::memcpy(vu_.data() + sizeof etat, Dac::Entrees(), 768);
  std::memcpy(vu_.data() + total - taille, debut, taille);
  return true;
}

}  // namespace Pc::Rendu
