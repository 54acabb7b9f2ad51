// The VGA's picture of the current mode: text cells drawn with the 8x16 font, 8-bit modes as
// video memory bytes through the DAC, direct colour modes decoded from their pixel layout.
#include "platform/rendu.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/cp437.h"
#include "platform/polices.h"
#include "platform/video.h"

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

void DessineTexte(Image& image, bool curseurVisible, bool clignotementVisible) {
  image.Largeur = LargeurTexte;
  image.Hauteur = HauteurTexte;
  image.Indexee = false;
  image.Pixels.resize(size_t(LargeurTexte) * HauteurTexte * 3);
  const uint8_t* texte = Video::MemoireTexte();
  const unsigned curseur = Video::PositionCurseur();
  for (int cellule = 0; cellule < Colonnes * Lignes; ++cellule) {
    const uint8_t code = texte[2 * cellule];
    const uint8_t attribut = texte[2 * cellule + 1];
    const uint8_t* avant = CouleursTexte[attribut & 0x0F];
    // Bit 7 is blink, not bright background: the background has only 8 colours.
    const uint8_t* fond = CouleursTexte[(attribut >> 4) & 0x07];
    const bool cache = (attribut & 0x80) && !clignotementVisible;
    const uint8_t* forme = Polices::Police8x16 + code * HauteurCellule;
    // The line graphics codes carry their eighth column into the ninth, so lines join up.
    const bool prolonge = code >= 0xC0 && code <= 0xDF;
    const bool avecCurseur = curseurVisible && cellule == int(curseur);
    const int x0 = (cellule % Colonnes) * LargeurCellule, y0 = (cellule / Colonnes) * HauteurCellule;
    for (int r = 0; r < HauteurCellule; ++r) {
      const uint8_t rangee = cache ? 0 : forme[r];
      const bool plein = avecCurseur && r >= 14;
      uint8_t* p = image.Pixels.data() + (size_t(y0 + r) * LargeurTexte + x0) * 3;
      for (int c = 0; c < LargeurCellule; ++c, p += 3) {
        const bool allume = plein || (c < 8 ? (rangee >> (7 - c)) & 1 : prolonge && (rangee & 1));
        std::memcpy(p, allume ? avant : fond, 3);
      }
    }
  }
}

uint8_t Elargit5(unsigned v) { return uint8_t(((v & 0x1F) << 3) | ((v & 0x1F) >> 2)); }
uint8_t Elargit6(unsigned v) { return uint8_t(((v & 0x3F) << 2) | ((v & 0x3F) >> 4)); }

void DessineGraphique(Image& image, const Video::Mode& mode) {
  image.Largeur = mode.Largeur;
  image.Hauteur = mode.Hauteur;
  const size_t pixels = size_t(mode.Largeur) * mode.Hauteur;
  const uint8_t* memoire = Video::Memoire();
  const size_t taille = Video::TailleMemoire();
  if (mode.BitsParPixel == 8) {
    image.Indexee = true;
    image.Pixels.assign(pixels, 0);
    std::memcpy(image.Pixels.data(), memoire, std::min(pixels, taille));
    const uint8_t* dac = Dac::Entrees();
    for (int i = 0; i < 256; ++i)
      for (int k = 0; k < 3; ++k) image.Palette[i][k] = Dac::Elargit(dac[3 * i + k]);
    return;
  }
  image.Indexee = false;
  image.Pixels.resize(pixels * 3);
  const size_t octets = mode.BitsParPixel == 15 ? 2 : size_t(mode.BitsParPixel) / 8;
  // A mode larger than the card's memory shows black where there is no memory behind it.
  const size_t couverts = octets ? std::min(pixels, taille / octets) : 0;
  uint8_t* d = image.Pixels.data();
  for (size_t i = 0; i < couverts; ++i, d += 3) {
    const uint8_t* s = memoire + i * octets;
    switch (mode.BitsParPixel) {
      case 15: {
        const unsigned v = unsigned(s[0]) | unsigned(s[1]) << 8;
        d[0] = Elargit5(v >> 10); d[1] = Elargit5(v >> 5); d[2] = Elargit5(v);
        break;
      }
      case 16: {
        const unsigned v = unsigned(s[0]) | unsigned(s[1]) << 8;
        d[0] = Elargit5(v >> 11); d[1] = Elargit6(v >> 5); d[2] = Elargit5(v);
        break;
      }
      default:  // 24 and 32 bits: blue, green, red (and a spare byte)
        d[0] = s[2]; d[1] = s[1]; d[2] = s[0];
        break;
    }
  }
  std::fill(image.Pixels.begin() + long(couverts * 3), image.Pixels.end(), uint8_t(0));
}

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

Image ImageEcran(bool curseurVisible, bool clignotementVisible) {
  Image image;
  const Video::Mode& mode = Video::ModeActuel();
  if (mode.Type == Video::Genre::Texte)
    DessineTexte(image, curseurVisible, clignotementVisible);
  else
    DessineGraphique(image, mode);
  return image;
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

}  // namespace Pc::Rendu
