// One pass of the cross-fade, and the kernels that can run it, for Fondu, its tests and bench.
#pragma once
#include <cstdint>

namespace DemoFondu {

// A pass handles the screen in blocks, from the last to the first: the 64-byte lines of host
// memory the screen covers (the first and the last only partly), so that each load and each
// store stays within one cache line. A block is written back only when one of its pixels moves.
constexpr uint32_t TailleBlocFondu = 64;

// Portable code the compiler vectorises where it can (any host), 16 bytes at a time (x86 SSE2
// baseline), 32 bytes at a time (AVX2).
enum class Noyau : uint8_t { Octets, Sse2, Avx2 };

// Whether this build and this processor can run the kernel.
bool NoyauDisponible(Noyau noyau);
// The widest kernel available.
Noyau MeilleurNoyau();

// Moves each of the 64000 pixels of ecran one value toward the byte at the same offset of cible
// (unsigned compare; a pixel equal to its target keeps its value). Returns the number of blocks
// written back. An unavailable kernel is replaced by the widest available one.
uint32_t PasseFondu(uint8_t* ecran, const uint8_t* cible, Noyau noyau);

}  // namespace DemoFondu
