// The film's GIF blocks as bytes: the LZW-coded image data of one frame's rectangle.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Pc::Gif {

// Appends the table-based image data of a largeur x hauteur rectangle of 8-bit indices whose
// rows lie pas bytes apart: the LZW minimum code size (8), the data sub-blocks, the terminator.
// The codes are the ones giflib's encoder gives, so every player reads them as it reads giflib's.
void AjouteImageLzw(std::vector<uint8_t>& sortie, const uint8_t* indices, int largeur, int hauteur, std::size_t pas);

}  // namespace Pc::Gif
