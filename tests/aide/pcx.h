// PCX files made by hand, header field by field, for the decoder's tests.
#pragma once
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "tests/aide.h"

namespace Aide {

// A PCX file made by hand: header fields as given, the stream as given, and at depth 8 the
// 0Ch marker and a 768-byte palette.
struct FichierPcx {
  uint8_t Manufacturer = 0x0A, Version = 5, Encoding = 1, BitsPerPixel = 8, NPlanes = 1;
  uint16_t Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0, BytesPerLine = 0;
  std::string Flux;
  bool AvecPalette = true;
  std::string Palette = std::string(768, '\0');

  FichierPcx(uint16_t xmax, uint16_t ymax, uint8_t bits = 8, uint8_t plans = 1)
      : BitsPerPixel(bits),
        NPlanes(plans),
        Xmax(xmax),
        Ymax(ymax),
        BytesPerLine(static_cast<uint16_t>((xmax + 2) & ~1)) {}

  std::string Entete() const {
    std::string e(128, '\0');
    e[0] = static_cast<char>(Manufacturer);
    e[1] = static_cast<char>(Version);
    e[2] = static_cast<char>(Encoding);
    e[3] = static_cast<char>(BitsPerPixel);
    e[4] = static_cast<char>(Xmin & 0xFF);
    e[5] = static_cast<char>(Xmin >> 8);
    e[6] = static_cast<char>(Ymin & 0xFF);
    e[7] = static_cast<char>(Ymin >> 8);
    e[8] = static_cast<char>(Xmax & 0xFF);
    e[9] = static_cast<char>(Xmax >> 8);
    e[10] = static_cast<char>(Ymax & 0xFF);
    e[11] = static_cast<char>(Ymax >> 8);
    e[65] = static_cast<char>(NPlanes);
    e[66] = static_cast<char>(BytesPerLine & 0xFF);
    e[67] = static_cast<char>(BytesPerLine >> 8);
    return e;
  }
  std::string Contenu() const { return Entete() + Flux + (AvecPalette ? "\x0C" + Palette : std::string()); }
  void Ecrit(const std::filesystem::path& chemin) const { Aide::Ecrit(chemin, Contenu()); }
};

// Bytes as a string, for streams written as lists.
inline std::string Suite(std::initializer_list<int> octets) {
  std::string s;
  for (int o : octets) s += static_cast<char>(o);
  return s;
}

}  // namespace Aide
