// Benchmarks of the banked block writer: one 640-pixel row in each depth, a 1024x768 screen
// filled row by row, against plain loops that convert one pixel at a time. A baseline is
// written for one format (no test of the format inside its loop), on unaliased buffers, and
// built for the instruction set the writer's kernels use, so the compiler may vectorise it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "diag/console.h"
#include "diag/erreurs.h"
#include "diag/hexa.h"
#include "platform/machine.h"
#include "platform/programme/pc.h"
#include "platform/programme/processeur.h"
#include "tests/aide/carte_vesa.h"
#include "vesa2/interne.h"
#include "vesa2/vesa2.h"

namespace {

// The machine started in a VBE mode, Vesa2 set up for it.
void Demarre(const char* vesa) {
  Pc::Reglages r;
  r.Vesa = Aide::CarteVesa(vesa);
  Pc::Allume(r);
  Console::Demarre();
  Erreurs::Demarre();
  Hexa::Demarre();
  Vesa2::Demarre();
}

const char* ModeDe(int bits) {
  switch (bits) {
    case 8:
      return "mode=0101";
    case 15:
      return "mode=0110";
    case 16:
      return "mode=0111";
    case 24:
      return "mode=0112";
    default:
      return "mode=0121";
  }
}

std::vector<uint8_t> Ligne(std::size_t octets) {
  std::vector<uint8_t> v(octets);
  for (std::size_t i = 0; i < octets; ++i) v[i] = uint8_t(i * 37 + (i >> 3));
  return v;
}

#if FONDU_X86
#define BANC_CIBLE FONDU_CIBLE_SSSE3
#else
#define BANC_CIBLE
#endif

// The plain loops: the formula applied one pixel at a time, count pixels from bgr to sortie.
template <int Bits>
BANC_CIBLE void BoucleSimple(const uint8_t* __restrict bgr, uint32_t count, uint8_t* __restrict sortie) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p = bgr + (Bits == 8 ? i : 3 * i);
    if constexpr (Bits == 8) {
      sortie[i] = p[0];
    } else if constexpr (Bits == 32) {
      sortie[4 * i] = p[0];
      sortie[4 * i + 1] = p[1];
      sortie[4 * i + 2] = p[2];
      sortie[4 * i + 3] = 0;
    } else {
      const auto v = Bits == 15 ? uint16_t((p[0] >> 3) | (p[1] >> 3) << 5 | (p[2] >> 3) << 10)
                                : uint16_t((p[0] >> 3) | (p[1] >> 2) << 5 | (p[2] >> 3) << 11);
      sortie[2 * i] = uint8_t(v);
      sortie[2 * i + 1] = uint8_t(v >> 8);
    }
  }
}

}  // namespace

// EcritBlocVesa for one row; the rows move down the screen so bank changes come in.
static void BM_EcritBlocVesa_Rangee640(benchmark::State& etat) {
  const int bits = int(etat.range(0));
  Demarre(ModeDe(bits));
  const auto ligne = Ligne(640 * 3);
  uint16_t y = 0;
  for (auto _ : etat) {
    Vesa2::EcritBlocVesa(0, y, 640, ligne.data());
    y = uint16_t((y + 1) % 480);
    benchmark::ClobberMemory();
  }
  etat.SetItemsProcessed(int64_t(etat.iterations()) * 640);
}
BENCHMARK(BM_EcritBlocVesa_Rangee640)->Arg(8)->Arg(15)->Arg(16)->Arg(24)->Arg(32);

// The baseline: the same formula, one pixel converted and stored at a time into a row buffer.
template <int Bits>
static void BM_ConversionBoucleSimple_Rangee640(benchmark::State& etat) {
  const auto ligne = Ligne(640 * 3);
  std::vector<uint8_t> sortie(640 * 4);
  for (auto _ : etat) {
    BoucleSimple<Bits>(ligne.data(), 640, sortie.data());
    benchmark::DoNotOptimize(sortie.data());
    benchmark::ClobberMemory();
  }
  etat.SetItemsProcessed(int64_t(etat.iterations()) * 640);
}
BENCHMARK(BM_ConversionBoucleSimple_Rangee640<15>);
BENCHMARK(BM_ConversionBoucleSimple_Rangee640<16>);
BENCHMARK(BM_ConversionBoucleSimple_Rangee640<32>);

// The writer's own conversion of one row, alone, for the same comparison.
static void BM_Conversion_Rangee640(benchmark::State& etat) {
  const int bits = int(etat.range(0));
  const auto ligne = Ligne(640 * 3);
  std::vector<uint8_t> sortie(640 * 4);
  for (auto _ : etat) {
    if (bits == 15) Vesa2::Convertit15(ligne.data(), 640, sortie.data());
    if (bits == 16) Vesa2::Convertit16(ligne.data(), 640, sortie.data());
    if (bits == 32) Vesa2::Convertit32(ligne.data(), 640, sortie.data());
    benchmark::DoNotOptimize(sortie.data());
    benchmark::ClobberMemory();
  }
  etat.SetItemsProcessed(int64_t(etat.iterations()) * 640);
}
BENCHMARK(BM_Conversion_Rangee640)->Arg(15)->Arg(16)->Arg(32);

// A whole 1024x768 screen, row after row (32 bits: the 1024x768 geometry described at 32 bits).
static void BM_EcritBlocVesa_Ecran1024x768(benchmark::State& etat) {
  const int bits = int(etat.range(0));
  Demarre("mode=0105");
  Vesa2::ModeInfoBlock.BitsPerPixel = uint8_t(bits);
  const auto ligne = Ligne(1024 * 3);
  for (auto _ : etat) {
    for (uint16_t y = 0; y < 768; ++y) Vesa2::EcritBlocVesa(0, y, 1024, ligne.data());
    benchmark::ClobberMemory();
  }
  etat.SetItemsProcessed(int64_t(etat.iterations()) * 1024 * 768);
}
BENCHMARK(BM_EcritBlocVesa_Ecran1024x768)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// The baseline screen: each row converted by the plain loop straight into the window's host
// view, the window moved through the same window call when a row starts in another bank. In
// this geometry (rows of 1024 or 4096 bytes) no row crosses a bank boundary.
template <int Bits>
static void BM_BoucleSimple_Ecran1024x768(benchmark::State& etat) {
  Demarre("mode=0105");
  Vesa2::ModeInfoBlock.BitsPerPixel = uint8_t(Bits);
  const auto ligne = Ligne(1024 * 3);
  constexpr uint32_t Octets = Bits == 8 ? 1024 : 4096;
  static_assert(0x10000 % Octets == 0);
  for (auto _ : etat) {
    for (uint32_t y = 0; y < 768; ++y) {
      const uint32_t lin = y * Octets;
      if (uint8_t(lin >> 16) != Vesa2::BanqueEcriture) Vesa2::ChangeBanque(uint8_t(lin >> 16));
      uint8_t* fenetre = Pc::Acces({0xA000, uint16_t(lin)}, Octets);
      if (fenetre == nullptr) {
        etat.SkipWithError("no host view of the window");
        return;
      }
      BoucleSimple<Bits>(ligne.data(), 1024, fenetre);
    }
    benchmark::ClobberMemory();
  }
  etat.SetItemsProcessed(int64_t(etat.iterations()) * 1024 * 768);
}
BENCHMARK(BM_BoucleSimple_Ecran1024x768<8>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoucleSimple_Ecran1024x768<32>)->Unit(benchmark::kMillisecond);
