// The gray conversion's kernels: a table lookup for every byte, eight at a time in a word, or
// with the processor's byte shuffles and blends (AVX2, 16 entries a register) or byte permutes (AVX-512
// VBMI, 128 entries a pair of registers).
#include "demo/gris_noyaux.h"
#include "demo/gris_noyaux_essais.h"

#include <cstring>

#include "platform/programme/processeur.h"

namespace DemoFondu {

namespace {

// Eight lookups a word: one load and one store for eight. Byte k of the word is looked up and
// put back at the same shift, whatever the host's byte order.
void RemplaceOctets(uint8_t* octets, uint32_t nombre, const uint8_t (&table)[256]) {
  uint32_t i = 0;
  for (; i + 8 <= nombre; i += 8) {
    uint64_t mot;
    std::memcpy(&mot, octets + i, 8);
    uint64_t sortie = 0;
    for (int k = 0; k < 64; k += 8) sortie |= uint64_t(table[(mot >> k) & 0xFF]) << k;
    std::memcpy(octets + i, &sortie, 8);
  }
  for (; i < nombre; ++i) octets[i] = table[octets[i]];
}

#if FONDU_X86
// A byte shuffle looks up 16 entries by the index's low four bits: the 16 slices of the table
// give 16 candidates, and the index's high four bits pick one of them in four rounds of byte
// blends, each round halving the candidates by one bit (moved to the top of each byte, which
// is what a blend reads; a 16-bit shift moves no bit across a byte's top).
struct TranchesAvx2 {
  __m256i T[16];
};

FONDU_CIBLE_AVX2 TranchesAvx2 PrepareAvx2(const uint8_t (&table)[256]) {
  TranchesAvx2 t;
  for (int h = 0; h < 16; ++h)
    t.T[h] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * h)));
  return t;
}

FONDU_CIBLE_AVX2 inline __m256i ChercheAvx2(const TranchesAvx2& t, __m256i x) {
  // The low four bits alone: a shuffle gives 0 for an index whose top bit is set.
  const __m256i bas = _mm256_and_si256(x, _mm256_set1_epi8(0x0F));
  __m256i c[16];
  for (int h = 0; h < 16; ++h) c[h] = _mm256_shuffle_epi8(t.T[h], bas);
  // Round k picks by bit 7 - k of the index: bit 7 first, then 6, 5 and 4.
  __m256i bit = x;
  for (int n = 8; n >= 1; n /= 2) {
    for (int h = 0; h < n; ++h) c[h] = _mm256_blendv_epi8(c[h], c[h + n], bit);
    bit = _mm256_slli_epi16(bit, 1);
  }
  return c[0];
}

FONDU_CIBLE_AVX2 void RemplaceAvx2(uint8_t* octets, uint32_t nombre, const uint8_t (&table)[256]) {
  const TranchesAvx2 d = PrepareAvx2(table);
  uint32_t i = 0;
  for (; i + 32 <= nombre; i += 32) {
    auto* p = reinterpret_cast<__m256i*>(octets + i);
    _mm256_storeu_si256(p, ChercheAvx2(d, _mm256_loadu_si256(p)));
  }
  if (i < nombre) {
    // The last bytes through a buffer, so nothing past the block is read or written.
    alignas(32) uint8_t reste[32] = {};
    std::memcpy(reste, octets + i, nombre - i);
    auto* p = reinterpret_cast<__m256i*>(reste);
    _mm256_store_si256(p, ChercheAvx2(d, _mm256_load_si256(p)));
    std::memcpy(octets + i, reste, nombre - i);
  }
}

// Two-register byte permutes look up 128 entries at once (the index's low 7 bits); the index's
// top bit picks the lower or the upper half.
FONDU_CIBLE_VBMI void RemplaceVbmi(uint8_t* octets, uint32_t nombre, const uint8_t (&table)[256]) {
  const __m512i t0 = _mm512_loadu_si512(table), t1 = _mm512_loadu_si512(table + 64);
  const __m512i t2 = _mm512_loadu_si512(table + 128), t3 = _mm512_loadu_si512(table + 192);
  uint32_t i = 0;
  for (; i + 64 <= nombre; i += 64) {
    const __m512i x = _mm512_loadu_si512(octets + i);
    const __m512i bas = _mm512_permutex2var_epi8(t0, x, t1);
    const __m512i haut = _mm512_permutex2var_epi8(t2, x, t3);
    _mm512_storeu_si512(octets + i, _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), bas, haut));
  }
  if (i < nombre) {
    // The last bytes under a mask: nothing past the block is read or written.
    const __mmask64 dedans = _cvtu64_mask64(~0ull >> (64 - (nombre - i)));
    const __m512i x = _mm512_maskz_loadu_epi8(dedans, octets + i);
    const __m512i bas = _mm512_permutex2var_epi8(t0, x, t1);
    const __m512i haut = _mm512_permutex2var_epi8(t2, x, t3);
    _mm512_mask_storeu_epi8(octets + i, dedans, _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), bas, haut));
  }
}
#endif

bool impose = false;
NoyauGris noyauImpose = NoyauGris::Octets;

NoyauGris Meilleur() {
  if (NoyauGrisDisponible(NoyauGris::Vbmi)) return NoyauGris::Vbmi;
  if (NoyauGrisDisponible(NoyauGris::Avx2)) return NoyauGris::Avx2;
  return NoyauGris::Octets;
}

}  // namespace

bool NoyauGrisDisponible(NoyauGris noyau) {
  switch (noyau) {
    case NoyauGris::Octets:
      return true;
    case NoyauGris::Avx2:
      return Processeur::AvecAvx2();
    case NoyauGris::Vbmi:
      return Processeur::AvecAvx512Vbmi();
  }
  return false;
}

void RemplaceParTable(uint8_t* octets, uint32_t nombre, const uint8_t (&table)[256], NoyauGris noyau) {
  if (!NoyauGrisDisponible(noyau)) noyau = Meilleur();
  switch (noyau) {
#if FONDU_X86
    case NoyauGris::Vbmi:
      RemplaceVbmi(octets, nombre, table);
      return;
    case NoyauGris::Avx2:
      RemplaceAvx2(octets, nombre, table);
      return;
#endif
    default:
      RemplaceOctets(octets, nombre, table);
      return;
  }
}

NoyauGris NoyauGrisActuel() { return impose && NoyauGrisDisponible(noyauImpose) ? noyauImpose : Meilleur(); }
void ImposeNoyauGris(NoyauGris noyau) {
  impose = true;
  noyauImpose = noyau;
}
void RetireNoyauGrisImpose() { impose = false; }

}  // namespace DemoFondu
