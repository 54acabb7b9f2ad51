// Vesa2: blue-green-red triples into the pixels of the 15-, 16- and 32-bit modes. Components
// are cut to their field size by dropping low bits, never rounded. Where the processor has
// SSSE3 the kernels of conversion_noyaux.cpp take the run's whole steps; the plain code below
// does the rest, and all of it elsewhere.
#include "vesa2/conversion_noyaux.h"
#include "vesa2/interne.h"

namespace Vesa2 {
namespace {

template <unsigned VertBits>
void Convertit16Simple(const uint8_t* __restrict bgr, uint16_t debut, uint16_t nombre, uint8_t* __restrict sortie) {
  constexpr unsigned RougeDecalage = 5 + VertBits;
  for (unsigned i = debut; i < nombre; ++i) {
    const uint8_t* p = bgr + 3 * i;
    const auto v = uint16_t((p[0] >> 3) | ((p[1] >> (8 - VertBits)) << 5) | ((p[2] >> 3) << RougeDecalage));
    sortie[2 * i] = uint8_t(v);
    sortie[2 * i + 1] = uint8_t(v >> 8);
  }
}

void Convertit32Simple(const uint8_t* __restrict bgr, uint16_t debut, uint16_t nombre, uint8_t* __restrict sortie) {
  for (unsigned i = debut; i < nombre; ++i) {
    sortie[4 * i] = bgr[3 * i];
    sortie[4 * i + 1] = bgr[3 * i + 1];
    sortie[4 * i + 2] = bgr[3 * i + 2];
    sortie[4 * i + 3] = 0;
  }
}

}  // namespace

namespace {
// How many pixels the SSSE3 kernel converts where the processor has it; the plain loop does
// the rest.
template <uint16_t (*Noyau)(const uint8_t*, uint16_t, uint8_t*)>
uint16_t Vectoriels(const uint8_t* bgr, uint16_t nombre, uint8_t* sortie) {
  return Processeur::AvecSsse3() ? Noyau(bgr, nombre, sortie) : 0;
}
}  // namespace

void Convertit15(const uint8_t* bgr, uint16_t nombre, uint8_t* sortie) {
  Convertit16Simple<5>(bgr, Vectoriels<Convertit15Ssse3>(bgr, nombre, sortie), nombre, sortie);
}
void Convertit16(const uint8_t* bgr, uint16_t nombre, uint8_t* sortie) {
  Convertit16Simple<6>(bgr, Vectoriels<Convertit16Ssse3>(bgr, nombre, sortie), nombre, sortie);
}
void Convertit32(const uint8_t* bgr, uint16_t nombre, uint8_t* sortie) {
  Convertit32Simple(bgr, Vectoriels<Convertit32Ssse3>(bgr, nombre, sortie), nombre, sortie);
}

}  // namespace Vesa2
