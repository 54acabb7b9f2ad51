// Pcx's SSSE3 kernel: 16 samples of each plane spread into 48 bytes of blue-green-red pixels
// with byte shuffles, each step giving the bytes the plain loop of pcx.cpp gives.
#include "image/pcx_noyaux.h"

#include <array>

namespace Pcx {

#if FONDU_X86
namespace {

// Output byte j of a step is component j % 3 (0 blue, 1 green, 2 red) of pixel j / 3: the
// shuffle for output vector v and component c takes sample j / 3 where j % 3 == c, else 0.
using Masque = std::array<uint8_t, 16>;
constexpr Masque FaitMasque(int v, int c) {
  Masque m{};
  for (int l = 0; l < 16; ++l) {
    const int j = 16 * v + l;
    m[std::size_t(l)] = j % 3 == c ? uint8_t(j / 3) : uint8_t(0x80);
  }
  return m;
}
alignas(16) constexpr Masque Masques[3][3] = {
    {FaitMasque(0, 0), FaitMasque(0, 1), FaitMasque(0, 2)},
    {FaitMasque(1, 0), FaitMasque(1, 1), FaitMasque(1, 2)},
    {FaitMasque(2, 0), FaitMasque(2, 1), FaitMasque(2, 2)},
};

FONDU_CIBLE_SSSE3 __m128i Charge(const Masque& m) { return _mm_load_si128(reinterpret_cast<const __m128i*>(m.data())); }

}  // namespace

FONDU_CIBLE_SSSE3 uint32_t EntrelaceSsse3(const uint8_t* rouge, const uint8_t* vert, const uint8_t* bleu,
                                          uint32_t nombre, uint8_t* pixels) {
  __m128i m[3][3];
  for (int v = 0; v < 3; ++v)
    for (int c = 0; c < 3; ++c) m[v][c] = Charge(Masques[v][c]);
  uint32_t i = 0;
  for (; i + 16 <= nombre; i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bleu + i));
    const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(vert + i));
    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rouge + i));
    auto* sortie = reinterpret_cast<__m128i*>(pixels + 3 * i);
    for (int v = 0; v < 3; ++v)
      _mm_storeu_si128(sortie + v,
                       _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b, m[v][0]), _mm_shuffle_epi8(g, m[v][1])),
                                    _mm_shuffle_epi8(r, m[v][2])));
  }
  return i;
}
#else
uint32_t EntrelaceSsse3(const uint8_t*, const uint8_t*, const uint8_t*, uint32_t, uint8_t*) { return 0; }
#endif

}  // namespace Pcx
