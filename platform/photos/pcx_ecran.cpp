// A picture of the screen's size as a PCX file, the form the demo reads: version 5, run-length
// encoded, 8 bits, one plane, 320x200, its 256 colours after a 0Ch marker at the end.
#include "platform/photos/photos.h"

namespace Pc::Photos {
namespace {

constexpr std::size_t TailleEntete = 128;
constexpr std::size_t TaillePalette = 768;

void Mot(std::vector<uint8_t>& f, std::size_t decalage, int v) {
  f[decalage] = static_cast<uint8_t>(v & 0xFF);
  f[decalage + 1] = static_cast<uint8_t>(v >> 8);
}

int LitMot(const uint8_t* f, std::size_t decalage) { return f[decalage] | f[decalage + 1] << 8; }

// Runs of up to 63, and any byte of C0h or more as a run, since a lone one would read as a count.
void EncodeLigne(const uint8_t* ligne, int n, std::vector<uint8_t>& sortie) {
  for (int i = 0; i < n;) {
    int compte = 1;
    while (i + compte < n && compte < 63 && ligne[i + compte] == ligne[i]) ++compte;
    if (compte > 1 || ligne[i] >= 0xC0) sortie.push_back(static_cast<uint8_t>(0xC0 | compte));
    sortie.push_back(ligne[i]);
    i += compte;
  }
}

}  // namespace

std::vector<uint8_t> EncodePcx(const ImageIndexee& image) {
  std::vector<uint8_t> f(TailleEntete, 0);
  f[0] = 0x0A;              // Manufacturer
  f[1] = 5;                 // Version
  f[2] = 1;                 // Encoding: run-length
  f[3] = 8;                 // BitsPerPixel
  Mot(f, 8, Largeur - 1);   // Xmax
  Mot(f, 10, Hauteur - 1);  // Ymax
  Mot(f, 12, 72);           // HDpi
  Mot(f, 14, 72);           // VDpi
  f[65] = 1;                // NPlanes
  Mot(f, 66, Largeur);      // BytesPerLine
  Mot(f, 68, 1);            // PaletteInfo: colour
  for (int y = 0; y < Hauteur; ++y) EncodeLigne(&image.Pixels[std::size_t(y) * Largeur], Largeur, f);
  f.push_back(0x0C);
  f.insert(f.end(), image.Palette.begin(), image.Palette.end());
  return f;
}

std::vector<uint8_t> PcxDepuisRvb(const uint8_t* rvb) { return EncodePcx(Quantifie(rvb)); }

bool EstPcxEcran(const uint8_t* octets, std::size_t taille) {
  if (taille < TailleEntete + 1 + TaillePalette) return false;
  const uint8_t* e = octets;
  return e[0] == 0x0A && e[1] == 5 && e[2] == 1 && e[3] == 8 && e[65] == 1 &&
         LitMot(e, 8) - LitMot(e, 4) + 1 == Largeur && LitMot(e, 10) - LitMot(e, 6) + 1 == Hauteur &&
         LitMot(e, 66) >= Largeur && octets[taille - TaillePalette - 1] == 0x0C;
}

}  // namespace Pc::Photos
