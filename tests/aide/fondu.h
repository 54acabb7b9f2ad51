// What only the tests and the bench reach in the cross-fade's kernels, defined beside them
// (demo/fondu_noyaux.cpp): one pass with no list of the blocks still moving.
#pragma once
#include <cstdint>

#include "demo/fondu_noyaux.h"

namespace DemoFondu {
// Moves each of the 64000 pixels one value toward the byte at the same offset of cible, as
// PasseFondu with its list does, and returns the number of blocks written back.
uint32_t PasseFondu(uint8_t* ecran, const uint8_t* cible, Noyau noyau);
}  // namespace DemoFondu
