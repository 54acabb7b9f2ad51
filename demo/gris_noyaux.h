// The gray conversion's kernels: every byte of a block replaced by its entry in a 256-byte
// table, in place, a byte at a time or many at once where the processor allows it.
#pragma once
#include <cstdint>

namespace DemoFondu {

// Eight bytes a word (any host), 32 bytes a step through 16-entry slices of the table (AVX2
// byte shuffles), 64 bytes a step through the whole table held in four registers (AVX-512
// VBMI byte permutes).
enum class NoyauGris : uint8_t { Octets, Avx2, Vbmi };

// Whether this build and this processor can run the kernel.
bool NoyauGrisDisponible(NoyauGris noyau);

// octets[i] = table[octets[i]] for i below nombre, through the kernel given, or the widest
// available one when it is not.
void RemplaceParTable(uint8_t* octets, uint32_t nombre, const uint8_t (&table)[256], NoyauGris noyau);

// The kernel NiveauxDeGris uses: the widest available (the tests and benchmarks may force
// another, demo/gris_noyaux_essais.h).
NoyauGris NoyauGrisActuel();

}  // namespace DemoFondu
