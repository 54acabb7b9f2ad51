// Vesa2's SSSE3 conversions: blue-green-red triples gathered 8 or 16 pixels at a time with byte
// shuffles, each step giving the bytes the plain code of conversion.cpp gives.
#include "vesa2/conversion_noyaux.h"

namespace Vesa2 {

#if FONDU_X86
namespace {

// 8 pixels (24 bytes) a step: pixels 0-4 from the first 16 bytes, 5-7 from bytes 8-23, each
// component landing in a 16-bit lane.
template <unsigned VertBits>
FONDU_CIBLE_SSSE3 uint16_t Convertit16Bits(const uint8_t* bgr, uint16_t nombre, uint8_t* sortie) {
  constexpr char Z = char(0x80);
  const __m128i b0 = _mm_setr_epi8(0, Z, 3, Z, 6, Z, 9, Z, 12, Z, Z, Z, Z, Z, Z, Z);
  const __m128i b1 = _mm_setr_epi8(Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 7, Z, 10, Z, 13, Z);
  const __m128i g0 = _mm_setr_epi8(1, Z, 4, Z, 7, Z, 10, Z, 13, Z, Z, Z, Z, Z, Z, Z);
  const __m128i g1 = _mm_setr_epi8(Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 8, Z, 11, Z, 14, Z);
  const __m128i r0 = _mm_setr_epi8(2, Z, 5, Z, 8, Z, 11, Z, 14, Z, Z, Z, Z, Z, Z, Z);
  const __m128i r1 = _mm_setr_epi8(Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 9, Z, 12, Z, 15, Z);
  const __m128i masqueVert = _mm_set1_epi16(VertBits == 6 ? 0xFC : 0xF8);
  const __m128i masque5 = _mm_set1_epi16(0xF8);
  uint16_t i = 0;
  for (; i + 8 <= nombre; i = uint16_t(i + 8)) {
    const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 3 * i));
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 3 * i + 8));
    const __m128i b = _mm_or_si128(_mm_shuffle_epi8(x0, b0), _mm_shuffle_epi8(x1, b1));
    const __m128i g = _mm_or_si128(_mm_shuffle_epi8(x0, g0), _mm_shuffle_epi8(x1, g1));
    const __m128i r = _mm_or_si128(_mm_shuffle_epi8(x0, r0), _mm_shuffle_epi8(x1, r1));
    // Blue >> 3 in bits 0-4; green cut, in bits 5-; red cut, in bits 10- or 11-.
    const __m128i v = _mm_or_si128(_mm_srli_epi16(b, 3),
                                   _mm_or_si128(_mm_slli_epi16(_mm_and_si128(g, masqueVert), VertBits == 6 ? 3 : 2),
                                                _mm_slli_epi16(_mm_and_si128(r, masque5), VertBits == 6 ? 8 : 7)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sortie + 2 * i), v);
  }
  return i;
}

}  // namespace

uint16_t Convertit15Ssse3(const uint8_t* bgr, uint16_t nombre, uint8_t* sortie) {
  return Convertit16Bits<5>(bgr, nombre, sortie);
}

uint16_t Convertit16Ssse3(const uint8_t* bgr, uint16_t nombre, uint8_t* sortie) {
  return Convertit16Bits<6>(bgr, nombre, sortie);
}

// 16 pixels (48 bytes, three loads) a step; each group of four triples gets its zero byte.
FONDU_CIBLE_SSSE3 uint16_t Convertit32Ssse3(const uint8_t* bgr, uint16_t nombre, uint8_t* sortie) {
  constexpr char Z = char(0x80);
  const __m128i m = _mm_setr_epi8(0, 1, 2, Z, 3, 4, 5, Z, 6, 7, 8, Z, 9, 10, 11, Z);
  uint16_t i = 0;
  for (; i + 16 <= nombre; i = uint16_t(i + 16)) {
    const uint8_t* p = bgr + 3 * i;
    const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    auto* o = reinterpret_cast<__m128i*>(sortie + 4 * i);
    _mm_storeu_si128(o, _mm_shuffle_epi8(x0, m));
    _mm_storeu_si128(o + 1, _mm_shuffle_epi8(_mm_alignr_epi8(x1, x0, 12), m));
    _mm_storeu_si128(o + 2, _mm_shuffle_epi8(_mm_alignr_epi8(x2, x1, 8), m));
    _mm_storeu_si128(o + 3, _mm_shuffle_epi8(_mm_srli_si128(x2, 4), m));
  }
  return i;
}
#else
uint16_t Convertit15Ssse3(const uint8_t*, uint16_t, uint8_t*) { return 0; }
uint16_t Convertit16Ssse3(const uint8_t*, uint16_t, uint8_t*) { return 0; }
uint16_t Convertit32Ssse3(const uint8_t*, uint16_t, uint8_t*) { return 0; }
#endif

}  // namespace Vesa2
