// What only the tests and the benchmarks reach in the cross-fade's kernels (defined in
// fondu_noyaux.cpp, which includes this header so that the compiler checks both sides): one
// pass with no list of the blocks still moving, the measure the list is held to.
#pragma once
#include <cstdint>

#include "demo/fondu_noyaux.h"

namespace DemoFondu {

// Moves each of the 64000 pixels one value toward the byte at the same offset of cible, as
// PasseFondu with its list does, and returns the number of blocks written back.
uint32_t PasseFondu(uint8_t* ecran, const uint8_t* cible, Noyau noyau);

}  // namespace DemoFondu
