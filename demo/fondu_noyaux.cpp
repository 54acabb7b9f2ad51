// The cross-fade's kernels: one pass over the blocks still moving, in portable code, 16 bytes
// at a time (SSE2), 32 (AVX2) or 64 (AVX-512 BW), each block stepped without branches, the
// screen walked forward; the
// first pass measures how many passes each block moves, later ones read only the blocks that
// still do.
#include "demo/fondu_noyaux.h"
#include "demo/fondu_noyaux_essais.h"

#include <cstring>

#include "platform/programme/processeur.h"

namespace DemoFondu {

namespace {

constexpr uint32_t Taille = Ecran13::TailleEcran;
constexpr uint32_t Bloc = TailleBlocFondu;
static_assert(Taille % Bloc == 0 && Taille > 2 * Bloc && Taille <= 0x10000);

// The partial lines at both ends of the screen are stepped as whole 64-byte windows in which
// the bytes of the neighbouring line are given themselves as target, so they keep their value
// whichever of the two is stepped first: every pixel moves one step a pass. Passes walk the
// screen forward, the direction the processor's prefetchers follow best. Masques holds 64 bytes of FFh then 64 of 00h:
// from Masques + Bloc - n, the mask of the first n bytes of a window.
alignas(64) constexpr uint8_t Masques[2 * Bloc] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The whole lines of distance passe or more by distance, farthest first, keeping their order of
// the walk among equals (a counting sort over the first pass's counts): the list that pass and
// the later ones walk the head of.
inline void Range(BlocsMobiles& mobiles, uint32_t passe, uint32_t lignes) {
  uint16_t place[256];
  for (uint32_t d = 0; d < 256; ++d) place[d] = d == 255 ? 0 : mobiles.Restants[d + 1];
  for (uint32_t k = 0, debut = mobiles.Tete; k < lignes; ++k, debut += Bloc) {
    const uint32_t d = mobiles.Distances[k];
    // A line settled before this pass goes past the listed ones, where no pass reads.
    mobiles.Debuts[place[d]] = uint16_t(debut);
    place[d] = uint16_t(place[d] + (d >= passe));
  }
  mobiles.Liste = true;
}

// A kernel K steps one block in four ways: Pas(e, c) and Partielle(e, c, masque, dedans) (a
// window of which only the bytes under the mask, or only those outside it, are the screen's
// line) write it back if it moves and say whether they did; Mesure and MesurePartielle do the
// same and return the block's distance, its largest |target - value| (0 when left unwritten);
// Avance(e, c) writes it back unconditionally, for a block known to move.
//
// A pass walks the whole screen with addresses it computes, which the processor runs ahead on
// better than on addresses it must first load, while most blocks still move (a block already
// settled is then only read, and found equal again); once a share of them has settled, it walks
// the head of the list: a third for the narrower kernels (K::Num / K::Den = 2 / 3), a tenth for
// the AVX-512 one, whose single load a block keeps the list's walk as fast (measured on the
// sample pictures).
template <class K>
[[gnu::always_inline]] inline uint32_t Parcourt(uint8_t* ecran, const uint8_t* cible, BlocsMobiles& mobiles) {
  constexpr uint32_t Lignes = BlocsMobiles::Lignes;
  const uint32_t tete = mobiles.Tete;
  const uint8_t* masque = Masques + Bloc - tete;  // the first tete bytes of a window
  const uint32_t fin = tete == 0 ? Taille : Taille - (Bloc - tete);
  const uint32_t lignes = tete == 0 ? Lignes : Lignes - 1;  // whole lines
  if (mobiles.Passes < 256) ++mobiles.Passes;               // from pass 256 on, every block has settled
  const uint32_t passe = mobiles.Passes;
  uint32_t ecrits = 0;

  if (passe == 1) {
    // Measures every block while stepping it, then counts the whole lines of each distance.
    uint32_t nombre = 0;
    if (tete != 0) mobiles.Bouts[0] = uint8_t(K::MesurePartielle(ecran, cible, masque, true));
    uint32_t debut = tete;
    if constexpr (requires { K::MesureQuatre; }) {
      for (; nombre + 4 <= lignes; nombre += 4, debut += 4 * Bloc)
        K::MesureQuatre(ecran + debut, cible + debut, mobiles.Distances + nombre);
    }
    for (; debut != fin; debut += Bloc) mobiles.Distances[nombre++] = uint8_t(K::Mesure(ecran + debut, cible + debut));
    if (tete != 0)
      mobiles.Bouts[1] = uint8_t(K::MesurePartielle(ecran + Taille - Bloc, cible + Taille - Bloc, masque, false));
    // Four counts a distance, so that lines of one distance (every line, in a uniform fade) do
    // not make one chain of increments each waiting for the last; eight neighbours of one
    // distance (a flat stretch of the picture) are counted at once.
    uint16_t parDistance[4][256] = {};
    uint32_t k = 0;
    for (; k + 8 <= lignes; k += 8) {
      uint64_t huit;
      std::memcpy(&huit, mobiles.Distances + k, 8);
      if (huit == (huit & 0xFF) * 0x0101010101010101ull) {
        parDistance[(k / 8) % 4][huit & 0xFF] = uint16_t(parDistance[(k / 8) % 4][huit & 0xFF] + 8);
        continue;
      }
      for (uint32_t j = 0; j < 8; ++j) ++parDistance[j % 4][mobiles.Distances[k + j]];
    }
    for (; k < lignes; ++k) ++parDistance[0][mobiles.Distances[k]];
    mobiles.Restants[256] = 0;
    for (uint32_t d = 256; d-- != 0;)
      mobiles.Restants[d] = uint16_t(mobiles.Restants[d + 1] + parDistance[0][d] + parDistance[1][d] +
                                     parDistance[2][d] + parDistance[3][d]);
    mobiles.Liste = false;
    ecrits = mobiles.Restants[1];
  } else {
    const uint32_t restants = mobiles.Restants[passe];
    if (tete != 0 && mobiles.Bouts[0] >= passe) K::Partielle(ecran, cible, masque, true);
    if (restants == lignes) {
      for (uint32_t debut = tete; debut != fin; debut += Bloc) K::Avance(ecran + debut, cible + debut);
    } else if (K::Den * restants > K::Num * lignes) {
      for (uint32_t debut = tete; debut != fin; debut += Bloc) K::Pas(ecran + debut, cible + debut);
    } else {
      if (!mobiles.Liste) Range(mobiles, passe, lignes);
      const uint16_t* __restrict debuts = mobiles.Debuts;
      for (uint32_t k = 0; k < restants; ++k) K::Avance(ecran + debuts[k], cible + debuts[k]);
    }
    ecrits = restants;
  }
  if (tete != 0) {
    if (passe > 1 && mobiles.Bouts[1] >= passe)
      K::Partielle(ecran + Taille - Bloc, cible + Taille - Bloc, masque, false);
    ecrits += uint32_t(mobiles.Bouts[0] >= passe) + uint32_t(mobiles.Bouts[1] >= passe);
  }
  const uint32_t suivante = passe < 256 ? passe + 1 : 256;
  mobiles.Nombre = mobiles.Restants[suivante] +
                   (tete != 0 ? uint32_t(mobiles.Bouts[0] >= suivante) + uint32_t(mobiles.Bouts[1] >= suivante) : 0);
  return ecrits;
}

// One full pass with no list: every window stepped and written back where it moves.
template <class K>
[[gnu::always_inline]] inline uint32_t ParcourtTout(uint8_t* ecran, const uint8_t* cible) {
  const auto reste = uint32_t(reinterpret_cast<std::uintptr_t>(ecran) % Bloc);
  const uint32_t tete = reste == 0 ? 0 : Bloc - reste;
  const uint8_t* masque = Masques + Bloc - tete;
  const uint32_t fin = tete == 0 ? Taille : Taille - (Bloc - tete);
  uint32_t ecrits = 0;
  if (tete != 0) ecrits += K::Partielle(ecran, cible, masque, true);
  for (uint32_t debut = tete; debut != fin; debut += Bloc) ecrits += K::Pas(ecran + debut, cible + debut);
  if (tete != 0) ecrits += K::Partielle(ecran + Taille - Bloc, cible + Taille - Bloc, masque, false);
  return ecrits;
}

// Portable code: the step max(s - 1, min(s + 1, t)), both saturating, is s + 1 when t > s,
// s - 1 when t < s and s when t = s, for every pair of unsigned bytes. Loops of a fixed 64
// bytes on unaliased data need no run-time check and no remainder, so the compiler vectorises
// them even at -O2's cheapest cost model.
struct Octets {
  static constexpr uint32_t Num = 2, Den = 3;
  static uint8_t Etape(uint8_t s, uint8_t t) {
    const uint8_t plus = s == 255 ? s : uint8_t(s + 1);
    const uint8_t moins = s == 0 ? s : uint8_t(s - 1);
    const uint8_t vers = t < plus ? t : plus;
    return vers > moins ? vers : moins;
  }
  static void Avance(uint8_t* __restrict e, const uint8_t* __restrict c) {
    for (uint32_t i = 0; i < Bloc; ++i) e[i] = Etape(e[i], c[i]);
  }
  static uint32_t Pas(uint8_t* __restrict e, const uint8_t* __restrict c) {
    uint8_t nouveau[Bloc];
    uint8_t difference = 0;
    for (uint32_t i = 0; i < Bloc; ++i) {
      nouveau[i] = Etape(e[i], c[i]);
      difference = uint8_t(difference | (e[i] ^ c[i]));
    }
    if (difference == 0) return 0;
    std::memcpy(e, nouveau, Bloc);
    return 1;
  }
  static uint32_t Mesure(uint8_t* __restrict e, const uint8_t* __restrict c) {
    uint8_t nouveau[Bloc];
    uint8_t distance = 0;
    for (uint32_t i = 0; i < Bloc; ++i) {
      const uint8_t s = e[i], t = c[i];
      nouveau[i] = Etape(s, t);
      const uint8_t d = s > t ? uint8_t(s - t) : uint8_t(t - s);
      distance = d > distance ? d : distance;
    }
    if (distance != 0) std::memcpy(e, nouveau, Bloc);
    return distance;
  }
  // The window's target with the bytes that are not the line's given their own value.
  static void Cible(const uint8_t* __restrict e, const uint8_t* __restrict c, const uint8_t* __restrict masque,
                    bool dedans, uint8_t* __restrict t) {
    const uint8_t garde = dedans ? 0x00 : 0xFF;  // mask value of the bytes that keep their own
    for (uint32_t i = 0; i < Bloc; ++i) t[i] = masque[i] == garde ? e[i] : c[i];
  }
  static uint32_t Partielle(uint8_t* e, const uint8_t* c, const uint8_t* masque, bool dedans) {
    uint8_t t[Bloc];
    Cible(e, c, masque, dedans, t);
    return Pas(e, t);
  }
  static uint32_t MesurePartielle(uint8_t* e, const uint8_t* c, const uint8_t* masque, bool dedans) {
    uint8_t t[Bloc];
    Cible(e, c, masque, dedans, t);
    return Mesure(e, t);
  }
};

#if FONDU_SSE2
// The step in four saturating byte operations, as in Octets.
inline __m128i Pas16(__m128i s, __m128i t, __m128i un) {
  return _mm_max_epu8(_mm_subs_epu8(s, un), _mm_min_epu8(_mm_adds_epu8(s, un), t));
}

inline __m128i Ecart16(__m128i s, __m128i t) { return _mm_max_epu8(_mm_subs_epu8(s, t), _mm_subs_epu8(t, s)); }

// The largest of 16 bytes.
inline uint32_t Plus16(__m128i m) {
  m = _mm_max_epu8(m, _mm_srli_si128(m, 8));
  m = _mm_max_epu8(m, _mm_srli_si128(m, 4));
  m = _mm_max_epu8(m, _mm_srli_si128(m, 2));
  m = _mm_max_epu8(m, _mm_srli_si128(m, 1));
  return uint32_t(_mm_cvtsi128_si32(m)) & 0xFF;
}

inline __m128i Choisit16(__m128i masque, __m128i si, __m128i sinon) {
  return _mm_or_si128(_mm_and_si128(masque, si), _mm_andnot_si128(masque, sinon));
}

inline __m128i Lit16(const uint8_t* p, int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p) + k); }

inline void Ecrit16(uint8_t* e, const __m128i (&s)[4], const __m128i (&t)[4]) {
  const __m128i un = _mm_set1_epi8(1);
  for (int k = 0; k < 4; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(e) + k, Pas16(s[k], t[k], un));
}

// One window given as its screen and target values: one test for the whole line, then all four
// quarters written back if it moves.
inline uint32_t EcritSiBouge16(uint8_t* e, const __m128i (&s)[4], const __m128i (&t)[4]) {
  const __m128i egaux = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(s[0], t[0]), _mm_cmpeq_epi8(s[1], t[1])),
                                      _mm_and_si128(_mm_cmpeq_epi8(s[2], t[2]), _mm_cmpeq_epi8(s[3], t[3])));
  if (_mm_movemask_epi8(egaux) == 0xFFFF) return 0;
  Ecrit16(e, s, t);
  return 1;
}

inline uint32_t EcritMesure16(uint8_t* e, const __m128i (&s)[4], const __m128i (&t)[4]) {
  const uint32_t d = Plus16(_mm_max_epu8(_mm_max_epu8(Ecart16(s[0], t[0]), Ecart16(s[1], t[1])),
                                         _mm_max_epu8(Ecart16(s[2], t[2]), Ecart16(s[3], t[3]))));
  if (d != 0) Ecrit16(e, s, t);
  return d;
}

struct Sse2 {
  static constexpr uint32_t Num = 2, Den = 3;
  static void Lit(const uint8_t* e, const uint8_t* c, __m128i (&s)[4], __m128i (&t)[4]) {
    for (int k = 0; k < 4; ++k) s[k] = Lit16(e, k), t[k] = Lit16(c, k);
  }
  static void LitPartielle(const uint8_t* e, const uint8_t* c, const uint8_t* masque, bool dedans, __m128i (&s)[4],
                           __m128i (&t)[4]) {
    for (int k = 0; k < 4; ++k) {
      s[k] = Lit16(e, k);
      const __m128i m = Lit16(masque, k), ct = Lit16(c, k);
      t[k] = dedans ? Choisit16(m, ct, s[k]) : Choisit16(m, s[k], ct);
    }
  }
  static void Avance(uint8_t* e, const uint8_t* c) {
    __m128i s[4], t[4];
    Lit(e, c, s, t);
    Ecrit16(e, s, t);
  }
  static uint32_t Pas(uint8_t* e, const uint8_t* c) {
    __m128i s[4], t[4];
    Lit(e, c, s, t);
    return EcritSiBouge16(e, s, t);
  }
  static uint32_t Mesure(uint8_t* e, const uint8_t* c) {
    __m128i s[4], t[4];
    Lit(e, c, s, t);
    return EcritMesure16(e, s, t);
  }
  static uint32_t Partielle(uint8_t* e, const uint8_t* c, const uint8_t* masque, bool dedans) {
    __m128i s[4], t[4];
    LitPartielle(e, c, masque, dedans, s, t);
    return EcritSiBouge16(e, s, t);
  }
  static uint32_t MesurePartielle(uint8_t* e, const uint8_t* c, const uint8_t* masque, bool dedans) {
    __m128i s[4], t[4];
    LitPartielle(e, c, masque, dedans, s, t);
    return EcritMesure16(e, s, t);
  }
};
#endif

#if FONDU_AVX2
FONDU_CIBLE_AVX2 inline __m256i Pas32(__m256i s, __m256i t, __m256i un) {
  return _mm256_max_epu8(_mm256_subs_epu8(s, un), _mm256_min_epu8(_mm256_adds_epu8(s, un), t));
}

FONDU_CIBLE_AVX2 inline __m256i Ecart32(__m256i s, __m256i t) {
  return _mm256_max_epu8(_mm256_subs_epu8(s, t), _mm256_subs_epu8(t, s));
}

FONDU_CIBLE_AVX2 inline __m256i Lit32(const uint8_t* p, int k) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p) + k);
}

FONDU_CIBLE_AVX2 inline void Ecrit32(uint8_t* e, __m256i s0, __m256i s1, __m256i t0, __m256i t1) {
  const __m256i un = _mm256_set1_epi8(1);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(e), Pas32(s0, t0, un));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(e) + 1, Pas32(s1, t1, un));
}

// One 64-byte window: one test for the whole line, then both halves written back if it moves.
FONDU_CIBLE_AVX2 inline uint32_t EcritSiBouge32(uint8_t* e, __m256i s0, __m256i s1, __m256i t0, __m256i t1) {
  const __m256i egaux = _mm256_and_si256(_mm256_cmpeq_epi8(s0, t0), _mm256_cmpeq_epi8(s1, t1));
  if (_mm256_movemask_epi8(egaux) == -1) return 0;
  Ecrit32(e, s0, s1, t0, t1);
  return 1;
}

FONDU_CIBLE_AVX2 inline uint32_t EcritMesure32(uint8_t* e, __m256i s0, __m256i s1, __m256i t0, __m256i t1) {
  const __m256i m = _mm256_max_epu8(Ecart32(s0, t0), Ecart32(s1, t1));
  const uint32_t d = Plus16(_mm_max_epu8(_mm256_castsi256_si128(m), _mm256_extracti128_si256(m, 1)));
  if (d != 0) Ecrit32(e, s0, s1, t0, t1);
  return d;
}

struct Avx2 {
  static constexpr uint32_t Num = 2, Den = 3;
  // blendv takes its second operand where the mask byte is set.
  FONDU_CIBLE_AVX2 static __m256i CiblePartielle(__m256i s, __m256i c, __m256i m, bool dedans) {
    return dedans ? _mm256_blendv_epi8(s, c, m) : _mm256_blendv_epi8(c, s, m);
  }
  FONDU_CIBLE_AVX2 static void Avance(uint8_t* e, const uint8_t* c) {
    Ecrit32(e, Lit32(e, 0), Lit32(e, 1), Lit32(c, 0), Lit32(c, 1));
  }
  FONDU_CIBLE_AVX2 static uint32_t Pas(uint8_t* e, const uint8_t* c) {
    return EcritSiBouge32(e, Lit32(e, 0), Lit32(e, 1), Lit32(c, 0), Lit32(c, 1));
  }
  FONDU_CIBLE_AVX2 static uint32_t Mesure(uint8_t* e, const uint8_t* c) {
    return EcritMesure32(e, Lit32(e, 0), Lit32(e, 1), Lit32(c, 0), Lit32(c, 1));
  }
  FONDU_CIBLE_AVX2 static uint32_t Partielle(uint8_t* e, const uint8_t* c, const uint8_t* masque, bool dedans) {
    const __m256i s0 = Lit32(e, 0), s1 = Lit32(e, 1);
    return EcritSiBouge32(e, s0, s1, CiblePartielle(s0, Lit32(c, 0), Lit32(masque, 0), dedans),
                          CiblePartielle(s1, Lit32(c, 1), Lit32(masque, 1), dedans));
  }
  FONDU_CIBLE_AVX2 static uint32_t MesurePartielle(uint8_t* e, const uint8_t* c, const uint8_t* masque, bool dedans) {
    const __m256i s0 = Lit32(e, 0), s1 = Lit32(e, 1);
    return EcritMesure32(e, s0, s1, CiblePartielle(s0, Lit32(c, 0), Lit32(masque, 0), dedans),
                         CiblePartielle(s1, Lit32(c, 1), Lit32(masque, 1), dedans));
  }
};

FONDU_CIBLE_AVX2 uint32_t PasseAvx2(uint8_t* ecran, const uint8_t* cible, BlocsMobiles& mobiles) {
  return Parcourt<Avx2>(ecran, cible, mobiles);
}

FONDU_CIBLE_AVX2 uint32_t PasseToutAvx2(uint8_t* ecran, const uint8_t* cible) {
  return ParcourtTout<Avx2>(ecran, cible);
}
#endif

#if FONDU_X86
// A block is one 64-byte register: one load of each side, two compares into masks, one added
// and one taken away under them. Exact for every pair of bytes (a byte only moves toward its
// target, so neither end wraps), and the masks say at once whether the block moves: four
// operations where the saturating step and its test take five.
FONDU_CIBLE_AVX512 inline __m512i Pas64(__m512i s, __mmask64 monte, __mmask64 descend) {
  const __m512i un = _mm512_set1_epi8(1);
  return _mm512_mask_sub_epi8(_mm512_mask_add_epi8(s, monte, s, un), descend, s, un);
}
FONDU_CIBLE_AVX512 inline __m512i Pas64(__m512i s, __m512i t) {
  return Pas64(s, _mm512_cmplt_epu8_mask(s, t), _mm512_cmpgt_epu8_mask(s, t));
}

FONDU_CIBLE_AVX512 inline uint32_t EcritSiBouge64(uint8_t* e, __m512i s, __m512i t) {
  const __mmask64 monte = _mm512_cmplt_epu8_mask(s, t), descend = _mm512_cmpgt_epu8_mask(s, t);
  if ((monte | descend) == 0) return 0;
  _mm512_storeu_si512(e, Pas64(s, monte, descend));
  return 1;
}

FONDU_CIBLE_AVX512 inline uint32_t EcritMesure64(uint8_t* e, __m512i s, __m512i t) {
  __m512i m = _mm512_max_epu8(_mm512_subs_epu8(s, t), _mm512_subs_epu8(t, s));
  // Folded in registers, the halves then the quarters rotated onto each other. The zero-masked
  // forms: GCC 12 warns of the undefined operand its plain lane-moving intrinsics pass.
  m = _mm512_max_epu8(m, _mm512_maskz_alignr_epi64(0xFF, m, m, 4));
  m = _mm512_max_epu8(m, _mm512_maskz_alignr_epi64(0xFF, m, m, 2));
  // The last 16 bytes to 8, widened to words, and their largest found as the smallest of their
  // complements by the one instruction that finds a minimum across a register.
  __m128i q = _mm512_maskz_extracti32x4_epi32(0xF, m, 0);
  q = _mm_max_epu8(q, _mm_srli_si128(q, 8));
  q = _mm_xor_si128(_mm_cvtepu8_epi16(q), _mm_set1_epi16(0xFF));
  const uint32_t d = 0xFF - (uint32_t(_mm_cvtsi128_si32(_mm_minpos_epu16(q))) & 0xFFFF);
  if (d != 0) _mm512_storeu_si512(e, Pas64(s, t));
  return d;
}

struct Avx512 {
  static constexpr uint32_t Num = 9, Den = 10;
  // Four whole lines stepped and measured, their four distances into d: the largest byte of
  // each line's differences found for the four at once (their 128-bit quarters folded onto one
  // another across the four registers, then within each quarter), where one line alone takes
  // as many steps for its one byte.
  FONDU_CIBLE_AVX512 static void MesureQuatre(uint8_t* e, const uint8_t* c, uint8_t* d) {
    __m512i m[4];
    for (int k = 0; k < 4; ++k) {
      const __m512i s = _mm512_loadu_si512(e + 64 * k), t = _mm512_loadu_si512(c + 64 * k);
      EcritSiBouge64(e + 64 * k, s, t);
      m[k] = _mm512_max_epu8(_mm512_subs_epu8(s, t), _mm512_subs_epu8(t, s));
    }
    // [a0 a1 a2 a3] and [b0 b1 b2 b3] to [a0|a2 a1|a3 b0|b2 b1|b3], then to [a b c d].
    const __m512i ab = _mm512_max_epu8(_mm512_maskz_shuffle_i64x2(0xFF, m[0], m[1], 0x44),
                                       _mm512_maskz_shuffle_i64x2(0xFF, m[0], m[1], 0xEE));
    const __m512i cd = _mm512_max_epu8(_mm512_maskz_shuffle_i64x2(0xFF, m[2], m[3], 0x44),
                                       _mm512_maskz_shuffle_i64x2(0xFF, m[2], m[3], 0xEE));
    __m512i q =
        _mm512_max_epu8(_mm512_maskz_shuffle_i64x2(0xFF, ab, cd, 0x88), _mm512_maskz_shuffle_i64x2(0xFF, ab, cd, 0xDD));
    q = _mm512_max_epu8(q, _mm512_bsrli_epi128(q, 8));
    q = _mm512_max_epu8(q, _mm512_bsrli_epi128(q, 4));
    q = _mm512_max_epu8(q, _mm512_bsrli_epi128(q, 2));
    q = _mm512_max_epu8(q, _mm512_bsrli_epi128(q, 1));
    // Each quarter's first byte, as the low byte of its first dword, to four bytes. (The zero-masked
    // forms, as above.)
    const __m128i octets = _mm_shuffle_epi8(_mm512_maskz_cvtepi32_epi8(0xFFFF, q),
                                            _mm_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
    const uint32_t quatre = uint32_t(_mm_cvtsi128_si32(octets));
    std::memcpy(d, &quatre, 4);
  }
  // The mask bytes are FFh or 00h; a blend takes its third operand where the mask bit is set.
  FONDU_CIBLE_AVX512 static __m512i CiblePartielle(__m512i s, const uint8_t* c, const uint8_t* masque, bool dedans) {
    const __mmask64 m = _mm512_movepi8_mask(_mm512_loadu_si512(masque));
    const __m512i ct = _mm512_loadu_si512(c);
    return dedans ? _mm512_mask_blend_epi8(m, s, ct) : _mm512_mask_blend_epi8(m, ct, s);
  }
  FONDU_CIBLE_AVX512 static void Avance(uint8_t* e, const uint8_t* c) {
    _mm512_storeu_si512(e, Pas64(_mm512_loadu_si512(e), _mm512_loadu_si512(c)));
  }
  FONDU_CIBLE_AVX512 static uint32_t Pas(uint8_t* e, const uint8_t* c) {
    return EcritSiBouge64(e, _mm512_loadu_si512(e), _mm512_loadu_si512(c));
  }
  FONDU_CIBLE_AVX512 static uint32_t Mesure(uint8_t* e, const uint8_t* c) {
    return EcritMesure64(e, _mm512_loadu_si512(e), _mm512_loadu_si512(c));
  }
  FONDU_CIBLE_AVX512 static uint32_t Partielle(uint8_t* e, const uint8_t* c, const uint8_t* masque, bool dedans) {
    const __m512i s = _mm512_loadu_si512(e);
    return EcritSiBouge64(e, s, CiblePartielle(s, c, masque, dedans));
  }
  FONDU_CIBLE_AVX512 static uint32_t MesurePartielle(uint8_t* e, const uint8_t* c, const uint8_t* masque, bool dedans) {
    const __m512i s = _mm512_loadu_si512(e);
    return EcritMesure64(e, s, CiblePartielle(s, c, masque, dedans));
  }
};

FONDU_CIBLE_AVX512 uint32_t PasseAvx512(uint8_t* ecran, const uint8_t* cible, BlocsMobiles& mobiles) {
  return Parcourt<Avx512>(ecran, cible, mobiles);
}

FONDU_CIBLE_AVX512 uint32_t PasseToutAvx512(uint8_t* ecran, const uint8_t* cible) {
  return ParcourtTout<Avx512>(ecran, cible);
}
#endif

}  // namespace

bool NoyauDisponible(Noyau noyau) {
  switch (noyau) {
    case Noyau::Octets:
      return true;
    case Noyau::Sse2:
      return FONDU_SSE2 != 0;
    case Noyau::Avx2:
      return Processeur::AvecAvx2();
    case Noyau::Avx512:
      return Processeur::AvecAvx512();
  }
  return false;
}

Noyau MeilleurNoyau() {
  if (NoyauDisponible(Noyau::Avx512)) return Noyau::Avx512;
  if (NoyauDisponible(Noyau::Avx2)) return Noyau::Avx2;
  if (NoyauDisponible(Noyau::Sse2)) return Noyau::Sse2;
  return Noyau::Octets;
}

void ToutMobile(const uint8_t* ecran, BlocsMobiles& mobiles) {
  const auto reste = uint32_t(reinterpret_cast<std::uintptr_t>(ecran) % Bloc);
  mobiles.Tete = reste == 0 ? 0 : Bloc - reste;
  mobiles.Passes = 0;
  mobiles.Nombre = mobiles.Tete == 0 ? BlocsMobiles::Lignes : BlocsMobiles::Lignes + 1;
}

uint32_t PasseFondu(uint8_t* ecran, const uint8_t* cible, Noyau noyau, BlocsMobiles& mobiles) {
  if (!NoyauDisponible(noyau)) noyau = MeilleurNoyau();
  switch (noyau) {
#if FONDU_X86
    case Noyau::Avx512:
      return PasseAvx512(ecran, cible, mobiles);
#endif
#if FONDU_AVX2
    case Noyau::Avx2:
      return PasseAvx2(ecran, cible, mobiles);
#endif
#if FONDU_SSE2
    case Noyau::Sse2:
      return Parcourt<Sse2>(ecran, cible, mobiles);
#endif
    default:
      return Parcourt<Octets>(ecran, cible, mobiles);
  }
}

uint32_t PasseFondu(uint8_t* ecran, const uint8_t* cible, Noyau noyau) {
  if (!NoyauDisponible(noyau)) noyau = MeilleurNoyau();
  switch (noyau) {
#if FONDU_X86
    case Noyau::Avx512:
      return PasseToutAvx512(ecran, cible);
#endif
#if FONDU_AVX2
    case Noyau::Avx2:
      return PasseToutAvx2(ecran, cible);
#endif
#if FONDU_SSE2
    case Noyau::Sse2:
      return ParcourtTout<Sse2>(ecran, cible);
#endif
    default:
      return ParcourtTout<Octets>(ecran, cible);
  }
}

}  // namespace DemoFondu
