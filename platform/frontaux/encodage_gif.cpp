// LZW for GIF image data: 8-bit indices, codes of 9 to 12 bits, a clear code when the table of
// 4096 codes is full (as giflib does, so that decoders meet nothing they have not met before).
// The string table is an open-addressed hash of 8192 words, each a (prefix, index) key and its
// code: half full at most, 32 KiB that stay in the first-level cache (a direct table of every
// prefix and index would take 2 MiB, where a headless run has 12 MiB of address space in all),
// cleared once every 3838 codes.
#include "platform/frontaux/encodage_gif.h"

#include <algorithm>
#include <cstring>

namespace Pc::Gif {
namespace {

constexpr int BitsIndice = 8;
constexpr unsigned Effacement = 1u << BitsIndice, FinDonnees = Effacement + 1, CodeMax = 4095;

constexpr unsigned BitsTable = 13, TailleTable = 1u << BitsTable;
// An empty slot: key FFFFFh would be prefix 4095, a code never made (the last is 4094).
constexpr uint32_t Vide = 0xFFFFFFFF;

struct Table {
  uint32_t mots[TailleTable];  // key << 12 | code
  void Efface() { std::memset(mots, 0xFF, sizeof mots); }
};

// Codes the indices into o (at most 12 bits a pixel, plus the clear, end and last codes);
// returns past the last byte written.
uint8_t* Code(uint8_t* o, const uint8_t* indices, int largeur, int hauteur, std::size_t pas) {
  Table t;
  t.Efface();
  unsigned suivant = FinDonnees + 1, bits = BitsIndice + 1, limite = 1u << bits;
  uint64_t accumulateur = 0;
  unsigned enAttente = 0;
  // A code at the present width, least significant bits first; the width grows once the next
  // code to be made no longer fits it (after this code, as the decoder's table grows).
  const auto emet = [&](unsigned code) {
    accumulateur |= uint64_t(code) << enAttente;
    enAttente += bits;
    while (enAttente >= 8) {
      *o++ = uint8_t(accumulateur);
      accumulateur >>= 8;
      enAttente -= 8;
    }
    if (suivant >= limite && code <= CodeMax) limite = 1u << ++bits;
  };
  emet(Effacement);
  unsigned courant = indices[0];
  for (int y = 0; y < hauteur; ++y) {
    const uint8_t* ligne = indices + std::size_t(y) * pas;
    for (int x = y == 0 ? 1 : 0; x < largeur; ++x) {
      const unsigned pixel = ligne[x];
      const uint32_t cle = courant << 8 | pixel;
      uint32_t i = (cle * 2654435761u) >> (32 - BitsTable);
      uint32_t mot;
      while ((mot = t.mots[i]) != Vide && mot >> 12 != cle) i = (i + 1) & (TailleTable - 1);
      if (mot != Vide) {
        courant = mot & 0xFFF;
        continue;
      }
      emet(courant);
      courant = pixel;
      if (suivant >= CodeMax) {
        emet(Effacement);
        t.Efface();
        suivant = FinDonnees + 1, bits = BitsIndice + 1, limite = 1u << bits;
      } else {
        t.mots[i] = cle << 12 | suivant++;
      }
    }
  }
  emet(courant);
  emet(FinDonnees);
  if (enAttente > 0) *o++ = uint8_t(accumulateur);
  return o;
}

}  // namespace

void AjouteImageLzw(std::vector<uint8_t>& sortie, const uint8_t* indices, int largeur, int hauteur, std::size_t pas) {
  sortie.push_back(uint8_t(BitsIndice));
  if (largeur > 0 && hauteur > 0) {
    // The codes go at the end of sortie, then are spread into sub-blocks of at most 255 bytes,
    // each led by its length, front to back: every block's place lies before its codes.
    const std::size_t debut = sortie.size(), pixels = std::size_t(largeur) * std::size_t(hauteur);
    const std::size_t maximum = pixels * 3 / 2 + 16;
    sortie.resize(debut + maximum + maximum / 255 + 1);
    uint8_t* base = sortie.data() + debut;
    uint8_t* codes = base + maximum / 255 + 1;
    const std::size_t n = std::size_t(Code(codes, indices, largeur, hauteur, pas) - codes);
    const std::size_t blocs = (n + 254) / 255;
    uint8_t* d = base;
    for (std::size_t b = 0; b < blocs; ++b) {
      const std::size_t taille = std::min<std::size_t>(255, n - b * 255);
      *d++ = uint8_t(taille);
      std::copy(codes + b * 255, codes + b * 255 + taille, d);
      d += taille;
    }
    sortie.resize(std::size_t(d - sortie.data()));
  }
  sortie.push_back(0);
}

}  // namespace Pc::Gif
