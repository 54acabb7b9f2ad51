// The VGA's DAC: its 256 entries, its ports' indexes, and the default palettes the mode sets
// load (the standard VGA 256-colour palette, the text modes' EGA colours).
#include "platform/materiel/dac.h"

#include <algorithm>
#include <cstring>

namespace Pc::Dac {

struct Etat {
  uint8_t entrees[768];
  uint8_t indexLecture = 0, indexEcriture = 0;
  uint8_t etapeLecture = 0, etapeEcriture = 0;  // which of the three values comes next
  bool modeLecture = false;                     // the index last set was the read index (3C7h)
  uint8_t masque = 0xFF;
};

namespace {

// One of the 24-hue ramps of the default palette: s holds min..max in five steps.
void Rampe(uint8_t* p, const uint8_t s[5]) {
  static const uint8_t motif[24][3] = {{0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3},
                                       {4, 0, 2}, {4, 0, 1}, {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0},
                                       {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0}, {0, 4, 0}, {0, 4, 1},
                                       {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
  for (int i = 0; i < 24; ++i)
    for (int c = 0; c < 3; ++c) p[i * 3 + c] = s[motif[i][c]];
}

struct Palettes {
  uint8_t vga[768]{}, texte[768]{};
};

// The standard VGA 256-colour palette of mode 13h and the 64 EGA colours of the text modes.
Palettes Construit() {
  Palettes p;
  uint8_t* vga = p.vga;
  uint8_t* texte = p.texte;
  for (int i = 0; i < 64; ++i) {
    const auto v = [i](int bit, int bit2) { return uint8_t(((i >> bit) & 1) * 0x2A + ((i >> bit2) & 1) * 0x15); };
    texte[i * 3] = v(2, 5);
    texte[i * 3 + 1] = v(1, 4);
    texte[i * 3 + 2] = v(0, 3);
  }
  static const uint8_t ega[16][3] = {{0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A},
                                     {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x15, 0x00}, {0x2A, 0x2A, 0x2A},
                                     {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F},
                                     {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F}};
  std::memcpy(vga, ega, sizeof ega);
  static const uint8_t gris[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                   0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};
  for (int i = 0; i < 16; ++i) std::fill_n(vga + (16 + i) * 3, 3, gris[i]);
  static const uint8_t pas[9][5] = {
      {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F}, {0x2D, 0x31, 0x36, 0x3A, 0x3F},
      {0x00, 0x07, 0x0E, 0x15, 0x1C}, {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
      {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10}, {0x0B, 0x0C, 0x0D, 0x0F, 0x10}};
  for (int g = 0; g < 9; ++g) Rampe(vga + (32 + 24 * g) * 3, pas[g]);
  return p;
}

// Built on first use, so that a mode set at any point of start-up finds them.
const Palettes& ParDefaut() {
  static const Palettes palettes = Construit();
  return palettes;
}
}  // namespace

Possede<Etat> Cree() {
  Possede<Etat> e(new Etat);
  for (int i = 0; i < 768; ++i) e->entrees[i] = PaletteTexte()[i] & 0x3F;
  return e;
}

const uint8_t* Entrees() { return Actuel().entrees; }
void Charge(const uint8_t table[768]) {
  for (int i = 0; i < 768; ++i) Actuel().entrees[i] = table[i] & 0x3F;
}

uint8_t LitPort(uint16_t port) {
  Etat& e = Actuel();
  switch (port) {
    case 0x3C6:
      return e.masque;
    case 0x3C7:
      return e.modeLecture ? 3 : 0;  // DAC state: 11b reading, 00b writing
    case 0x3C8:
      return e.indexEcriture;
    default: {
      const uint8_t valeur = e.entrees[e.indexLecture * 3 + e.etapeLecture];
      if (++e.etapeLecture == 3) {
        e.etapeLecture = 0;
        ++e.indexLecture;
      }
      return valeur;
    }
  }
}

void EcritPort(uint16_t port, uint8_t valeur) {
  Etat& e = Actuel();
  switch (port) {
    case 0x3C6:
      e.masque = valeur;
      return;
    case 0x3C7:
      e.indexLecture = valeur;
      e.etapeLecture = 0;
      e.modeLecture = true;
      return;
    case 0x3C8:
      e.indexEcriture = valeur;
      e.etapeEcriture = 0;
      e.modeLecture = false;
      return;
    default:
      // The DAC keeps 6 bits of each value.
      e.entrees[e.indexEcriture * 3 + e.etapeEcriture] = valeur & 0x3F;
      if (++e.etapeEcriture == 3) {
        e.etapeEcriture = 0;
        ++e.indexEcriture;
      }
      return;
  }
}
void LitChaine(uint8_t* octets, uint16_t nombre) {
  Etat& e = Actuel();
  uint32_t position = e.indexLecture * 3u + e.etapeLecture;
  for (uint32_t i = 0; i < nombre;) {
    const uint32_t n = std::min<uint32_t>(nombre - i, 768 - position);
    std::memcpy(octets + i, e.entrees + position, n);
    i += n;
    position = (position + n) % 768;
  }
  e.indexLecture = uint8_t(position / 3);
  e.etapeLecture = uint8_t(position % 3);
}

void EcritChaine(const uint8_t* octets, uint16_t nombre) {
  Etat& e = Actuel();
  uint32_t position = e.indexEcriture * 3u + e.etapeEcriture;
  for (uint32_t i = 0; i < nombre;) {
    const uint32_t n = std::min<uint32_t>(nombre - i, 768 - position);
    uint8_t* __restrict entrees = e.entrees + position;
    const uint8_t* __restrict source = octets + i;
    for (uint32_t k = 0; k < n; ++k) entrees[k] = source[k] & 0x3F;  // the DAC keeps 6 bits
    i += n;
    position = (position + n) % 768;
  }
  e.indexEcriture = uint8_t(position / 3);
  e.etapeEcriture = uint8_t(position % 3);
}

const uint8_t* PaletteVga() { return ParDefaut().vga; }
const uint8_t* PaletteTexte() { return ParDefaut().texte; }

}  // namespace Pc::Dac

template <>
void Pc::Detruit<Pc::Dac::Etat>::operator()(Pc::Dac::Etat* etat) const {
  delete etat;
}
