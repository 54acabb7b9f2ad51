// Build-time tool: the page's icon, "DF" in the machine's own 8x16 text font, yellow on the
// DOS blue, written as a 32x32 ICO file (one 32-bit BMP image, no compression).
// Usage: icone FICHIER.ico
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/materiel/polices.h"

namespace {

constexpr int Cote = 32;
constexpr uint32_t Fond = 0xFF0000AA, Encre = 0xFFFFFF55;  // ARGB: blue 0000AA, yellow FFFF55

void Mot(std::vector<uint8_t>& o, uint32_t v, int octets) {
  for (int i = 0; i < octets; ++i) o.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icone FICHIER.ico\n");
    return 2;
  }
  // Each glyph's dot becomes 2x2 pixels: two glyphs of 16x32 side by side.
  uint32_t pixels[Cote][Cote];
  const char lettres[2] = {'D', 'F'};
  for (int y = 0; y < Cote; ++y)
    for (int x = 0; x < Cote; ++x) {
      const uint8_t rangee = Pc::Polices::Police8x16[uint8_t(lettres[x / 16]) * 16 + y / 2];
      pixels[y][x] = (rangee >> (7 - (x % 16) / 2)) & 1 ? Encre : Fond;
    }
  const uint32_t masque = Cote / 8 * Cote;  // the AND mask, one bit a pixel, rows of 4 bytes
  const uint32_t taille = 40 + Cote * Cote * 4 + masque;
  std::vector<uint8_t> o;
  // ICONDIR, then its one ICONDIRENTRY.
  Mot(o, 0, 2), Mot(o, 1, 2), Mot(o, 1, 2);
  Mot(o, Cote, 1), Mot(o, Cote, 1), Mot(o, 0, 1), Mot(o, 0, 1), Mot(o, 1, 2), Mot(o, 32, 2);
  Mot(o, taille, 4), Mot(o, 6 + 16, 4);
  // BITMAPINFOHEADER: the height counts the colour rows and the mask's.
  Mot(o, 40, 4), Mot(o, Cote, 4), Mot(o, 2 * Cote, 4), Mot(o, 1, 2), Mot(o, 32, 2);
  for (int i = 0; i < 6; ++i) Mot(o, 0, 4);
  // Rows bottom up, BGRA; then an all-clear mask (every pixel drawn).
  for (int y = Cote - 1; y >= 0; --y)
    for (int x = 0; x < Cote; ++x) Mot(o, pixels[y][x], 4);
  o.insert(o.end(), masque, 0);
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(o.data(), 1, o.size(), f) != o.size() || std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
