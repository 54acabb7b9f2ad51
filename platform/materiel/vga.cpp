// The VGA card's ports: the CRT controller (3D4h/3D5h: registers 0Eh/0Fh hold the cursor
// location) and the DAC (3C6h mask, 3C7h read index, 3C8h write index, 3C9h data: three 6-bit
// values an entry, index wrapping 255 -> 0), with the default palettes the mode sets load.
#include <algorithm>
#include <cstring>

#include "platform/materiel/vga.h"
#include "platform/materiel/video.h"

namespace Pc::Dac {
namespace {
uint8_t entrees[768];
uint8_t indexLecture = 0, indexEcriture = 0;
uint8_t etapeLecture = 0, etapeEcriture = 0;  // which of the three values comes next
bool modeLecture = false;  // the index last set was the read index (3C7h)
uint8_t masque = 0xFF;

// One of the 24-hue ramps of the default palette: s holds min..max in five steps.
void Rampe(uint8_t* p, const uint8_t s[5]) {
  static const uint8_t motif[24][3] = {
      {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
      {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
      {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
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
    const auto v = [i](int bit, int bit2) {
      return uint8_t(((i >> bit) & 1) * 0x2A + ((i >> bit2) & 1) * 0x15);
    };
    texte[i * 3] = v(2, 5);
    texte[i * 3 + 1] = v(1, 4);
    texte[i * 3 + 2] = v(0, 3);
  }
  static const uint8_t ega[16][3] = {
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A},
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

const uint8_t* Entrees() { return entrees; }
void Charge(const uint8_t table[768]) {
  for (int i = 0; i < 768; ++i) entrees[i] = table[i] & 0x3F;
}
const uint8_t* PaletteVga() { return ParDefaut().vga; }
const uint8_t* PaletteTexte() { return ParDefaut().texte; }

}  // namespace Pc::Dac

namespace Pc::Vga {

namespace {
uint8_t indexCrtc = 0;
uint8_t registresCrtc[256];
}  // namespace

void Reinitialise() {
  Video::EtablitMode({});
  registresCrtc[0x0E] = registresCrtc[0x0F] = 0;
  Dac::indexLecture = Dac::indexEcriture = Dac::etapeLecture = Dac::etapeEcriture = 0;
  Dac::modeLecture = false;
  Dac::masque = 0xFF;
}

bool LitPort(uint16_t port, uint8_t& valeur) {
  switch (port) {
    case 0x3C6: valeur = Dac::masque; return true;
    case 0x3C7: valeur = Dac::modeLecture ? 3 : 0; return true;  // DAC state: 11b reading, 00b writing
    case 0x3C8: valeur = Dac::indexEcriture; return true;
    case 0x3C9:
      valeur = Dac::entrees[Dac::indexLecture * 3 + Dac::etapeLecture];
      if (++Dac::etapeLecture == 3) {
        Dac::etapeLecture = 0;
        ++Dac::indexLecture;
      }
      return true;
    case 0x3D4: valeur = indexCrtc; return true;
    case 0x3D5: valeur = registresCrtc[indexCrtc]; return true;
    default: return false;
  }
}

bool EcritPort(uint16_t port, uint8_t valeur) {
  switch (port) {
    case 0x3C6: Dac::masque = valeur; return true;
    case 0x3C7: Dac::indexLecture = valeur; Dac::etapeLecture = 0; Dac::modeLecture = true; return true;
    case 0x3C8: Dac::indexEcriture = valeur; Dac::etapeEcriture = 0; Dac::modeLecture = false; return true;
    case 0x3C9:
      // The DAC keeps 6 bits of each value.
      Dac::entrees[Dac::indexEcriture * 3 + Dac::etapeEcriture] = valeur & 0x3F;
      if (++Dac::etapeEcriture == 3) {
        Dac::etapeEcriture = 0;
        ++Dac::indexEcriture;
      }
      return true;
    case 0x3D4: indexCrtc = valeur; return true;
    case 0x3D5: registresCrtc[indexCrtc] = valeur; return true;
    default: return false;
  }
}

// On the DAC's data port a string moves through the 768 bytes of the entries as one index
// and its component would, wrapping from entry 255's last byte to entry 0's first; elsewhere
// it is as many single accesses.
void LitPortChaine(uint16_t port, uint8_t* octets, uint16_t nombre) {
  if (port != 0x3C9) {
    for (uint16_t i = 0; i < nombre; ++i) {
      octets[i] = 0xFF;
      LitPort(port, octets[i]);
    }
    return;
  }
  uint32_t position = Dac::indexLecture * 3u + Dac::etapeLecture;
  for (uint32_t i = 0; i < nombre;) {
    const uint32_t n = std::min<uint32_t>(nombre - i, 768 - position);
    std::memcpy(octets + i, Dac::entrees + position, n);
    i += n;
    position = (position + n) % 768;
  }
  Dac::indexLecture = uint8_t(position / 3);
  Dac::etapeLecture = uint8_t(position % 3);
}

void EcritPortChaine(uint16_t port, const uint8_t* octets, uint16_t nombre) {
  if (port != 0x3C9) {
    for (uint16_t i = 0; i < nombre; ++i) EcritPort(port, octets[i]);
    return;
  }
  uint32_t position = Dac::indexEcriture * 3u + Dac::etapeEcriture;
  for (uint32_t i = 0; i < nombre;) {
    const uint32_t n = std::min<uint32_t>(nombre - i, 768 - position);
    uint8_t* __restrict entrees = Dac::entrees + position;
    const uint8_t* __restrict source = octets + i;
    for (uint32_t k = 0; k < n; ++k) entrees[k] = source[k] & 0x3F;  // the DAC keeps 6 bits
    i += n;
    position = (position + n) % 768;
  }
  Dac::indexEcriture = uint8_t(position / 3);
  Dac::etapeEcriture = uint8_t(position % 3);
}

uint16_t PositionCurseur() { return uint16_t((registresCrtc[0x0E] << 8) | registresCrtc[0x0F]); }

void PlaceCurseurMateriel(uint16_t cellule) {
  registresCrtc[0x0E] = uint8_t(cellule >> 8);
  registresCrtc[0x0F] = uint8_t(cellule);
}

}  // namespace Pc::Vga
