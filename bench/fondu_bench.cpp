// Speed of the cross-fade, beside the plain loops it competes with and the bounds of its reads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "demo/demofondu.h"
#include "demo/fondu_noyaux.h"
#include "platform/machine.h"
#include "image/pcx.h"
#include "platform/programme/pc.h"
#include "platform/programme/processeur.h"
#include "platform/programme/tas.h"
#include "screen13/ecran13.h"
#include "bench/outils/mode13.h"
#include "demo/fondu_noyaux_essais.h"

namespace {

using Banc::AllumeEnMode13;
using Banc::TailleEcran;
constexpr int NombrePasses = 64;

std::vector<uint8_t> ImageGrise(uint32_t graine) {
  std::mt19937 alea(graine);
  std::vector<uint8_t> image(TailleEcran);
  for (auto& p : image) p = uint8_t(alea() & 0x3F);
  return image;
}

// Two targets, a and b, with the screen starting as a: every run of the fade ends on its target,
// which is the other one's start, so alternating the target repeats the same work with no copy.
struct Fondus {
  std::vector<uint8_t> A, B;
};

Fondus PireCas() { return {std::vector<uint8_t>(TailleEcran, 0), std::vector<uint8_t>(TailleEcran, 63)}; }

// The targets live on the machine's heap, as the demo's saved picture does; fondu morphs the
// screen into the target it is given.
void ExecuteFondus(benchmark::State& etat, const Fondus& f, void (*fondu)(uint8_t*, const uint8_t*)) {
  uint8_t* ecran = AllumeEnMode13(etat);
  if (ecran == nullptr) return;
  auto* a = static_cast<uint8_t*>(Pc::Tas::Alloue(TailleEcran));
  auto* b = static_cast<uint8_t*>(Pc::Tas::Alloue(TailleEcran));
  std::memcpy(a, f.A.data(), TailleEcran);
  std::memcpy(b, f.B.data(), TailleEcran);
  std::memcpy(ecran, a, TailleEcran);
  bool versB = true;
  for (auto _ : etat) {
    fondu(ecran, versB ? b : a);
    benchmark::ClobberMemory();
    versB = !versB;
  }
  etat.SetBytesProcessed(int64_t(etat.iterations()) * 2 * NombrePasses * TailleEcran);
}

// The demo's own cross-fade, toward ImageSauvee.
void FonduDemo(uint8_t*, const uint8_t* cible) {
  DemoFondu::ImageSauvee = const_cast<uint8_t*>(cible);
  DemoFondu::Fondu();
  DemoFondu::ImageSauvee = nullptr;
}

void ExecuteFondus(benchmark::State& etat, const Fondus& f) { ExecuteFondus(etat, f, FonduDemo); }

// The instruction set of each kernel, as the benchmarks' names say it.
const char* NomJeu(DemoFondu::Noyau noyau) {
  switch (noyau) {
    case DemoFondu::Noyau::Octets:
      return "Portable";
    case DemoFondu::Noyau::Sse2:
      return "Sse2";
    case DemoFondu::Noyau::Avx2:
      return "Avx2";
    case DemoFondu::Noyau::Avx512:
      return "Avx512";
  }
  return "?";
}

// The demo's Fondu runs the widest kernel the processor has: its benchmarks are named after it
// (BM_FonduPireCas_Avx512 on a host with AVX-512 BW).
template <typename F>
void EnregistreFondu(const char* nom, F fonction) {
  benchmark::RegisterBenchmark((std::string(nom) + "_" + NomJeu(DemoFondu::MeilleurNoyau())).c_str(), fonction);
}

// Every pixel 63 levels from its target, so every block is written in 63 of the 64 passes.
void BM_FonduPireCas(benchmark::State& etat) { ExecuteFondus(etat, PireCas()); }

void BM_FonduEcransEgaux(benchmark::State& etat) {
  const auto image = ImageGrise(1);
  ExecuteFondus(etat, {image, image});
}

void BM_FonduGrisAleatoires(benchmark::State& etat) { ExecuteFondus(etat, {ImageGrise(2), ImageGrise(3)}); }

// The demo's own pair: the sample pictures shown and turned to gray by the program's modules,
// the second on the screen, the first as target.
Fondus ImagesExemple() {
  Fondus f;
  Pc::Allume(Pc::Reglages{});
  const auto ancien = std::filesystem::current_path();
  std::filesystem::current_path(FONDU_IMAGES);
  DemoFondu::DemarreModules();
  Ecran13::ActiveMode13();
  const uint8_t* ecran = Pc::Acces({0xA000, 0}, TailleEcran);
  for (const char* nom : {"Aube", "Brume"}) {
    Pcx::AffichePcx(0, 0, nom);
    DemoFondu::NiveauxDeGris();
    (f.B.empty() ? f.B : f.A).assign(ecran, ecran + TailleEcran);
  }
  std::filesystem::current_path(ancien);
  return f;
}

void BM_FonduImagesExemple(benchmark::State& etat) {
  const Fondus f = ImagesExemple();
  if (!f.A.empty()) ExecuteFondus(etat, f);
}

// The same worst case through each kernel this host can run, full passes with no list, as a
// host without the wider ones would run it: BM_PassesPireCas_Portable, _Sse2, _Avx2, _Avx512.
void PassesPireCas(benchmark::State& etat, DemoFondu::Noyau noyau) {
  if (!DemoFondu::NoyauDisponible(noyau)) {
    etat.SkipWithError("kernel not available on this host");
    return;
  }
  uint8_t* ecran = AllumeEnMode13(etat);
  if (ecran == nullptr) return;
  auto* a = static_cast<uint8_t*>(Pc::Tas::Alloue(TailleEcran));
  auto* b = static_cast<uint8_t*>(Pc::Tas::Alloue(TailleEcran));
  std::memset(a, 0, TailleEcran);
  std::memset(b, 63, TailleEcran);
  std::memcpy(ecran, a, TailleEcran);
  bool versB = true;
  for (auto _ : etat) {
    for (int passe = 0; passe < NombrePasses; ++passe) DemoFondu::PasseFondu(ecran, versB ? b : a, noyau);
    benchmark::ClobberMemory();
    versB = !versB;
  }
  etat.SetBytesProcessed(int64_t(etat.iterations()) * 2 * NombrePasses * TailleEcran);
}

[[maybe_unused]] const bool Enregistres = [] {
  EnregistreFondu("BM_FonduPireCas", BM_FonduPireCas);
  EnregistreFondu("BM_FonduEcransEgaux", BM_FonduEcransEgaux);
  EnregistreFondu("BM_FonduGrisAleatoires", BM_FonduGrisAleatoires);
  EnregistreFondu("BM_FonduImagesExemple", BM_FonduImagesExemple);
  for (const auto noyau :
       {DemoFondu::Noyau::Octets, DemoFondu::Noyau::Sse2, DemoFondu::Noyau::Avx2, DemoFondu::Noyau::Avx512})
    benchmark::RegisterBenchmark((std::string("BM_PassesPireCas_") + NomJeu(noyau)).c_str(),
                                 [noyau](benchmark::State& etat) { PassesPireCas(etat, noyau); });
  return true;
}();

// The baseline: the fade as the demo states it, one byte at a time. Left to itself the compiler
// would vectorise this loop and the comparison would no longer be with the loop as written, so
// vectorisation is switched off for it.
#if defined(__clang__)
#define BOUCLE_TELLE_QUELLE _Pragma("clang loop vectorize(disable) interleave(disable)")
#define SANS_VECTORISATION
#else
#define BOUCLE_TELLE_QUELLE
#define SANS_VECTORISATION __attribute__((optimize("no-tree-vectorize")))
#endif

SANS_VECTORISATION void FonduTelQuel(uint8_t* ecran, const uint8_t* cible) {
  for (int passe = 0; passe < NombrePasses; ++passe) {
    BOUCLE_TELLE_QUELLE
    for (uint32_t i = TailleEcran; i-- != 0;) {
      const uint8_t t = cible[i];
      const uint8_t s = ecran[i];
      if (t == s) continue;
      ecran[i] = t > s ? uint8_t(s + 1) : uint8_t(s - 1);
    }
  }
}

void BM_BoucleSimplePireCas(benchmark::State& etat) { ExecuteFondus(etat, PireCas(), FonduTelQuel); }
BENCHMARK(BM_BoucleSimplePireCas);

// The kernels' fair peer: the step written plainly without a branch, every byte of every pass,
// on unaliased buffers, compiled for each instruction set a kernel is (the compiler vectorises
// it for that set): 0 the build's baseline (SSE2 on x86-64), 1 AVX2, 2 AVX-512 (BW, 64-byte
// vectors).
[[gnu::always_inline]] inline void PasSansBranche(uint8_t* __restrict ecran, const uint8_t* __restrict cible) {
  for (int passe = 0; passe < NombrePasses; ++passe) {
    for (uint32_t i = 0; i < TailleEcran; ++i) {
      const uint8_t s = ecran[i], t = cible[i];
      const uint8_t plus = s == 255 ? s : uint8_t(s + 1);
      const uint8_t moins = s == 0 ? s : uint8_t(s - 1);
      const uint8_t vers = t < plus ? t : plus;
      ecran[i] = vers > moins ? vers : moins;
    }
    benchmark::ClobberMemory();
  }
}
void FonduSansBranche(uint8_t* __restrict ecran, const uint8_t* __restrict cible) { PasSansBranche(ecran, cible); }
#if FONDU_AVX2
FONDU_CIBLE_AVX2 void FonduSansBrancheAvx2(uint8_t* __restrict ecran, const uint8_t* __restrict cible) {
  PasSansBranche(ecran, cible);
}
#if defined(__clang__)
#define CIBLE_BOUCLE_AVX512 __attribute__((target("avx512f,avx512bw")))
#else
#define CIBLE_BOUCLE_AVX512 __attribute__((target("avx512f,avx512bw,prefer-vector-width=512")))
#endif
CIBLE_BOUCLE_AVX512 void FonduSansBrancheAvx512(uint8_t* __restrict ecran, const uint8_t* __restrict cible) {
  PasSansBranche(ecran, cible);
}
#endif

// The plainest AVX-512 form of the step: every 64 bytes of every pass, walking forward, two
// compares into masks, one added and one taken away under them, stored back.
#if FONDU_X86
FONDU_CIBLE_AVX512 void FonduComparaisonMasqueAvx512(uint8_t* __restrict ecran, const uint8_t* __restrict cible) {
  const __m512i un = _mm512_set1_epi8(1);
  for (int passe = 0; passe < NombrePasses; ++passe) {
    for (uint32_t i = 0; i < TailleEcran; i += 64) {
      const __m512i s = _mm512_loadu_si512(ecran + i), t = _mm512_loadu_si512(cible + i);
      const __mmask64 monte = _mm512_cmplt_epu8_mask(s, t), descend = _mm512_cmpgt_epu8_mask(s, t);
      _mm512_storeu_si512(ecran + i, _mm512_mask_sub_epi8(_mm512_mask_add_epi8(s, monte, s, un), descend, s, un));
    }
    benchmark::ClobberMemory();
  }
}
#endif

void BM_BoucleComparaisonMasquePireCas_Avx512(benchmark::State& etat) {
#if FONDU_X86
  if (DemoFondu::NoyauDisponible(DemoFondu::Noyau::Avx512)) {
    ExecuteFondus(etat, PireCas(), FonduComparaisonMasqueAvx512);
    return;
  }
#endif
  etat.SkipWithError("AVX-512 BW not available on this host");
}
BENCHMARK(BM_BoucleComparaisonMasquePireCas_Avx512);

void BM_BoucleSansBranchePireCas(benchmark::State& etat) {
  const char* const noms[] = {"baseline (SSE2)", "AVX2", "AVX-512"};
  etat.SetLabel(noms[etat.range(0)]);
  void (*fondu)(uint8_t*, const uint8_t*) = FonduSansBranche;
#if FONDU_AVX2
  if (etat.range(0) == 1) fondu = Processeur::AvecAvx2() ? FonduSansBrancheAvx2 : nullptr;
  // AVX-512 BW comes with VBMI on every processor that has VBMI; asked as the kernels ask.
  if (etat.range(0) == 2) fondu = Processeur::AvecAvx512Vbmi() ? FonduSansBrancheAvx512 : nullptr;
#else
  if (etat.range(0) != 0) fondu = nullptr;
#endif
  if (fondu == nullptr) {
    etat.SkipWithError("instruction set not available on this host");
    return;
  }
  ExecuteFondus(etat, PireCas(), fondu);
}
BENCHMARK(BM_BoucleSansBranchePireCas)->DenseRange(0, 2);

// The read bound: both images read 64 times and folded into one value, at the widest the
// processor reads, so that the fade is held to the cost of its reads alone.
uint8_t PlieOctets(const uint8_t* a, const uint8_t* b) {
  uint8_t pli = 0;
  for (uint32_t i = 0; i < TailleEcran; ++i) pli = uint8_t(pli | (a[i] ^ b[i]));
  return pli;
}

#if FONDU_AVX2
FONDU_CIBLE_AVX2 uint8_t PlieAvx2(const uint8_t* a, const uint8_t* b) {
  __m256i p0 = _mm256_setzero_si256(), p1 = _mm256_setzero_si256();
  for (uint32_t i = 0; i < TailleEcran; i += 64) {
    const auto* va = reinterpret_cast<const __m256i*>(a + i);
    const auto* vb = reinterpret_cast<const __m256i*>(b + i);
    p0 = _mm256_or_si256(p0, _mm256_xor_si256(_mm256_loadu_si256(va), _mm256_loadu_si256(vb)));
    p1 = _mm256_or_si256(p1, _mm256_xor_si256(_mm256_loadu_si256(va + 1), _mm256_loadu_si256(vb + 1)));
  }
  const __m256i p = _mm256_or_si256(p0, p1);
  return uint8_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(p, _mm256_setzero_si256())) != -1);
}
#endif

void BM_BorneLecture(benchmark::State& etat) {
  uint8_t* ecran = AllumeEnMode13(etat);
  if (ecran == nullptr) return;
  auto* b = static_cast<uint8_t*>(Pc::Tas::Alloue(TailleEcran));
  std::memset(b, 63, TailleEcran);
  for (auto _ : etat) {
    uint32_t pli = 0;
    for (int passe = 0; passe < NombrePasses; ++passe) {
#if FONDU_AVX2
      if (Processeur::AvecAvx2()) {
        pli += PlieAvx2(ecran, b);
      } else {
        pli += PlieOctets(ecran, b);
      }
#else
      pli += PlieOctets(ecran, b);
#endif
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(pli);
  }
  etat.SetBytesProcessed(int64_t(etat.iterations()) * 2 * NombrePasses * TailleEcran);
}
BENCHMARK(BM_BorneLecture);

// The bound of what Fondu must read on the sample pictures: the first pass reads every 64-byte
// block of both pictures (it measures them), pass p > 1 only the blocks whose farthest pixel is
// p or more levels from its target, the others having settled; each block read at the widest
// the processor reads (AVX2 here), folded into one value, in the order of a list sorted by
// distance as the kernel's. Counter blocs_passes: the block-passes read, of 64000.
#if FONDU_AVX2
FONDU_CIBLE_AVX2 uint32_t PlieBlocsAvx2(const uint8_t* a, const uint8_t* b, const uint16_t* blocs, uint32_t nombre) {
  __m256i p0 = _mm256_setzero_si256(), p1 = _mm256_setzero_si256();
  for (uint32_t k = 0; k < nombre; ++k) {
    const auto* va = reinterpret_cast<const __m256i*>(a + 64u * blocs[k]);
    const auto* vb = reinterpret_cast<const __m256i*>(b + 64u * blocs[k]);
    p0 = _mm256_or_si256(p0, _mm256_xor_si256(_mm256_loadu_si256(va), _mm256_loadu_si256(vb)));
    p1 = _mm256_or_si256(p1, _mm256_xor_si256(_mm256_loadu_si256(va + 1), _mm256_loadu_si256(vb + 1)));
  }
  return uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_or_si256(p0, p1), _mm256_setzero_si256())));
}
#endif

void BM_BorneVolumeImagesExemple(benchmark::State& etat) {
#if FONDU_AVX2
  if (!Processeur::AvecAvx2()) {
    etat.SkipWithError("no AVX2 here");
    return;
  }
  const Fondus f = ImagesExemple();
  if (f.A.empty()) return;
  constexpr uint32_t Blocs = TailleEcran / 64;
  std::vector<uint16_t> ordre(Blocs);
  std::vector<uint8_t> distance(Blocs);
  for (uint32_t k = 0; k < Blocs; ++k) {
    ordre[k] = uint16_t(k);
    for (uint32_t i = 64 * k; i < 64 * k + 64; ++i)
      distance[k] = std::max<uint8_t>(distance[k], uint8_t(std::abs(int(f.A[i]) - int(f.B[i]))));
  }
  std::stable_sort(ordre.begin(), ordre.end(), [&](uint16_t x, uint16_t y) { return distance[x] > distance[y]; });
  uint32_t restants[NombrePasses + 1] = {};
  uint64_t volume = 0;
  for (int p = 1; p <= NombrePasses; ++p) {
    restants[p] =
        p == 1 ? Blocs : uint32_t(std::count_if(distance.begin(), distance.end(), [&](uint8_t d) { return d >= p; }));
    volume += restants[p];
  }
  uint8_t* ecran = AllumeEnMode13(etat);
  if (ecran == nullptr) return;
  auto* b = static_cast<uint8_t*>(Pc::Tas::Alloue(TailleEcran));
  std::memcpy(ecran, f.A.data(), TailleEcran);
  std::memcpy(b, f.B.data(), TailleEcran);
  for (auto _ : etat) {
    uint32_t pli = 0;
    for (int p = 1; p <= NombrePasses; ++p) {
      pli += PlieBlocsAvx2(ecran, b, ordre.data(), restants[p]);
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(pli);
  }
  etat.counters["blocs_passes"] = double(volume);
  etat.SetBytesProcessed(int64_t(etat.iterations()) * 2 * 64 * int64_t(volume));
#else
  etat.SkipWithError("no AVX2 kernels in this build");
#endif
}
BENCHMARK(BM_BorneVolumeImagesExemple);

}  // namespace
