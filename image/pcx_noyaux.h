// Pcx's SSSE3 kernel: the three plane lines of a 24-bit row turned into blue-green-red pixels,
// 16 pixels a step; it returns the pixels it made, the rest left to the plain loop.
#pragma once
#include <cstdint>

#include "platform/programme/processeur.h"

namespace Pcx {

// Only where Processeur::AvecSsse3(); on a host without x86 vector units it makes nothing.
uint32_t EntrelaceSsse3(const uint8_t* rouge, const uint8_t* vert, const uint8_t* bleu, uint32_t nombre,
                        uint8_t* pixels);

}  // namespace Pcx
