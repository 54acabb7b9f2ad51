// The PNG encoder of the captures and screenshots: a picture of the screen as a PNG file's bytes.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/frontaux/rendu.h"

namespace Pc::Png {

// The whole file into png (its memory reused): indexed with the picture's palette of Couleurs
// entries (4 bits a pixel for 16 colours or fewer, else 8), or 8-bit RGB; rows unfiltered, one IDAT. False when memory
// runs out or the picture's size and pixels disagree; png is then empty.
bool Encode(const Rendu::Image& image, std::vector<uint8_t>& png);

}  // namespace Pc::Png
