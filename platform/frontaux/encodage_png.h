// The PNG encoder of the captures and screenshots: a picture of the screen as a PNG file's bytes.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/frontaux/rendu.h"

namespace Pc::Png {

// The whole file into png (its memory reused): indexed with the picture's palette of Couleurs
// entries (4 bits a pixel for 16 colours or fewer, else 8), or 8-bit RGB; rows unfiltered, one IDAT. False when memory
// runs out or the picture's size and pixels disagree; png is then empty.
bool Encode(const Rendu::Image& image, std::vector<uint8_t>& png);

// A picture given row by row, for a screen whose pixels are already in memory or are drawn a
// band at a time: its size and palette as in Rendu::Image, and Rangee(y), asked for each row in
// order from the first, the Largeur pixels of row y (one byte each when indexed, else three).
struct Rangees {
  int Largeur = 0, Hauteur = 0;
  bool Indexee = false;
  const uint8_t (*Palette)[3] = nullptr;  // indexed: Couleurs entries
  int Couleurs = 256;
  std::function<const uint8_t*(int y)> Rangee;
};
// The same file from rows: the bytes Encode makes of the picture those rows form.
bool Encode(const Rangees& source, std::vector<uint8_t>& png);

}  // namespace Pc::Png
