// Fondu: the screen morphed into the saved picture in 64 passes, one value per pixel and pass,
// many pixels at once where the processor allows it.
#include "demo/fondu.h"

#include "demo/demofondu.h"
#include "platform/pc.h"
#include "screen13/ecran13.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define FONDU_X86 1
#endif

namespace DemoFondu {

namespace {

constexpr Pc::Loin EcranGraphique{0xA000, 0x0000};
constexpr int NombrePasses = 64;
static_assert(Ecran13::TailleEcran % TailleBlocFondu == 0);

uint32_t PasseOctets(uint8_t* ecran, const uint8_t* cible) {
  uint32_t blocs = 0;
  for (uint32_t debut = Ecran13::TailleEcran; debut != 0;) {
    debut -= TailleBlocFondu;
    bool ecrit = false;
    for (uint32_t i = debut + TailleBlocFondu; i-- != debut;) {
      const uint8_t t = cible[i];
      const uint8_t s = ecran[i];
      if (t == s) continue;
      // s + 1 cannot pass 255 since t > s, nor s - 1 go below 0 since t < s.
      ecran[i] = t > s ? uint8_t(s + 1) : uint8_t(s - 1);
      ecrit = true;
    }
    blocs += ecrit;
  }
  return blocs;
}

#if FONDU_X86 && defined(__SSE2__)
// The step in four saturating byte operations: max(s - 1, min(s + 1, t)) is s + 1 when t > s,
// s - 1 when t < s and s when t = s, for every pair of unsigned bytes.
inline __m128i Pas16(__m128i s, __m128i t, __m128i un) {
  return _mm_max_epu8(_mm_subs_epu8(s, un), _mm_min_epu8(_mm_adds_epu8(s, un), t));
}

uint32_t PasseSse2(uint8_t* ecran, const uint8_t* cible) {
  const __m128i un = _mm_set1_epi8(1);
  uint32_t blocs = 0;
  for (uint32_t debut = Ecran13::TailleEcran; debut != 0;) {
    debut -= TailleBlocFondu;
    auto* e = reinterpret_cast<__m128i*>(ecran + debut);
    const auto* c = reinterpret_cast<const __m128i*>(cible + debut);
    const __m128i s0 = _mm_loadu_si128(e), s1 = _mm_loadu_si128(e + 1);
    const __m128i t0 = _mm_loadu_si128(c), t1 = _mm_loadu_si128(c + 1);
    const __m128i egaux = _mm_and_si128(_mm_cmpeq_epi8(s0, t0), _mm_cmpeq_epi8(s1, t1));
    if (_mm_movemask_epi8(egaux) == 0xFFFF) continue;
    _mm_storeu_si128(e, Pas16(s0, t0, un));
    _mm_storeu_si128(e + 1, Pas16(s1, t1, un));
    ++blocs;
  }
  return blocs;
}
#endif

#if FONDU_X86
__attribute__((target("avx2"))) uint32_t PasseAvx2(uint8_t* ecran, const uint8_t* cible) {
  const __m256i un = _mm256_set1_epi8(1);
  uint32_t blocs = 0;
  for (uint32_t debut = Ecran13::TailleEcran; debut != 0;) {
    debut -= TailleBlocFondu;
    auto* e = reinterpret_cast<__m256i*>(ecran + debut);
    const __m256i s = _mm256_loadu_si256(e);
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cible + debut));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(s, t)) == -1) continue;
    _mm256_storeu_si256(e, _mm256_max_epu8(_mm256_subs_epu8(s, un),
                                           _mm256_min_epu8(_mm256_adds_epu8(s, un), t)));
    ++blocs;
  }
  return blocs;
}
#endif

// Without a host view of the screen, the passes go through the machine's byte accesses.
void FonduParOctets(const uint8_t* cible) {
  for (int passe = 0; passe < NombrePasses; ++passe) {
    for (uint32_t i = Ecran13::TailleEcran; i-- != 0;) {
      const Pc::Loin a = Pc::Avance(EcranGraphique, uint16_t(i));
      const uint8_t t = cible[i];
      const uint8_t s = Pc::LitOctet(a);
      if (t == s) continue;
      Pc::EcritOctet(a, t > s ? uint8_t(s + 1) : uint8_t(s - 1));
    }
  }
}

}  // namespace

bool NoyauDisponible(Noyau noyau) {
  switch (noyau) {
    case Noyau::Octets:
      return true;
    case Noyau::Sse2:
#if FONDU_X86 && defined(__SSE2__)
      return true;
#else
      return false;
#endif
    case Noyau::Avx2:
#if FONDU_X86
      return __builtin_cpu_supports("avx2");
#else
      return false;
#endif
  }
  return false;
}

Noyau MeilleurNoyau() {
  if (NoyauDisponible(Noyau::Avx2)) return Noyau::Avx2;
  if (NoyauDisponible(Noyau::Sse2)) return Noyau::Sse2;
  return Noyau::Octets;
}

uint32_t PasseFondu(uint8_t* ecran, const uint8_t* cible, Noyau noyau) {
  if (!NoyauDisponible(noyau)) noyau = MeilleurNoyau();
  switch (noyau) {
#if FONDU_X86
    case Noyau::Avx2:
      return PasseAvx2(ecran, cible);
#endif
#if FONDU_X86 && defined(__SSE2__)
    case Noyau::Sse2:
      return PasseSse2(ecran, cible);
#endif
    default:
      break;
  }
  return PasseOctets(ecran, cible);
}

void Fondu() {
  uint8_t* ecran = Pc::Acces(EcranGraphique, Ecran13::TailleEcran);
  if (ecran == nullptr) {
    FonduParOctets(ImageSauvee);
    return;
  }
  const Noyau noyau = MeilleurNoyau();
  for (int passe = 0; passe < NombrePasses; ++passe) PasseFondu(ecran, ImageSauvee, noyau);
}

}  // namespace DemoFondu
