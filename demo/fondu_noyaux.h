// The cross-fade's fast kernels, for Fondu, its tests and bench: one pass over the screen's
// blocks still moving, many pixels at once where the processor allows it.
#pragma once
#include <cstdint>

#include "screen13/ecran13.h"

namespace DemoFondu {

// A pass handles the screen in blocks, from the first to the last: the 64-byte lines of host
// memory the screen covers (the first and the last only partly), so that each load and each
// store stays within one cache line. A block is written back only when one of its pixels moves.
constexpr uint32_t TailleBlocFondu = 64;

// Portable code the compiler vectorises where it can (any host), 16 bytes at a time (x86 SSE2
// baseline), 32 bytes at a time (AVX2), a whole block at a time (AVX-512 BW).
enum class Noyau : uint8_t { Octets, Sse2, Avx2, Avx512 };

// Whether this build and this processor can run the kernel.
bool NoyauDisponible(Noyau noyau);
// The widest kernel available.
Noyau MeilleurNoyau();

// The blocks of one screen still moving. The target never changes during a fade, so a block
// whose pixels are at most d values from their target moves in exactly the first d passes and
// never after: the first pass measures d for every block and counts the blocks of each, and pass
// p then steps the blocks of distance p or more, the head of their order by distance, with
// nothing to test or keep up to date. That order is made by the first pass that walks it: a
// fade whose blocks all keep moving walks the whole screen every pass and never needs it.
struct BlocsMobiles {
  static constexpr uint32_t Lignes = Ecran13::TailleEcran / TailleBlocFondu;
  uint32_t Tete = 0;      // bytes before the screen's first line boundary (0 when it starts on one)
  uint32_t Passes = 0;    // passes made since ToutMobile
  uint32_t Nombre = 0;    // blocks the next pass writes (every block before the first pass)
  uint8_t Bouts[2] = {};  // distances of the partial first and last lines
  bool Liste = false;     // Debuts made
  // Restants[p]: whole lines of distance p or more; Debuts: the first bytes of those a pass
  // walks, farthest first (in the walk's order among equals); Distances: each whole line's, in
  // the walk's order.
  uint16_t Restants[257];
  uint16_t Debuts[Lignes];
  uint8_t Distances[Lignes];
};
// Every block of the screen at ecran, none measured yet.
void ToutMobile(const uint8_t* ecran, BlocsMobiles& mobiles);

// Moves each pixel of the blocks in mobiles one value toward the byte at the same offset of
// cible (unsigned compare; a pixel equal to its target keeps its value) and returns the number
// of blocks it wrote back, which the first pass after ToutMobile measures. An unavailable kernel is replaced by the
// widest available one.
uint32_t PasseFondu(uint8_t* ecran, const uint8_t* cible, Noyau noyau, BlocsMobiles& mobiles);

}  // namespace DemoFondu
