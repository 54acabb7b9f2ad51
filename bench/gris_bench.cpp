// Speed of the gray conversion at host speed: NiveauxDeGris whole and its remap through each
// kernel, beside a 64000-byte memcpy and the palette's 768 DAC writes, one by one and as one
// string output.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "demo/demofondu.h"
#include "bench/outils/mode13.h"
#include "demo/gris_noyaux.h"
#include "demo/gris_noyaux_essais.h"
#include "platform/machine.h"
#include "platform/programme/pc.h"
#include "screen13/palette.h"

namespace {

using Banc::TailleEcran;
using DemoFondu::NoyauGris;
const char* const NomsNoyaux[] = {"octets", "AVX2", "AVX-512 VBMI"};

// The machine on at host speed, in mode 13h, a random picture on the screen and random colours
// in the DAC; returns the host view of the screen.
uint8_t* Prepare(benchmark::State& etat) {
  uint8_t* ecran = Banc::AllumeEnMode13(etat);
  if (ecran == nullptr) return nullptr;
  std::mt19937 alea(4);
  for (uint32_t i = 0; i < TailleEcran; ++i) ecran[i] = uint8_t(alea());
  uint8_t dac[768];
  for (auto& d : dac) d = uint8_t(alea() % 64);
  Palette::EcritPalette(dac, 0, 256);
  return ecran;
}

bool Disponible(benchmark::State& etat, NoyauGris noyau) {
  etat.SetLabel(NomsNoyaux[int(noyau)]);
  if (DemoFondu::NoyauGrisDisponible(noyau)) return true;
  etat.SkipWithError("kernel not available on this host");
  return false;
}

// NiveauxDeGris as the demo calls it (the palette read, the gray table, the ramp written, every
// pixel remapped), its remap kernel forced: 0 bytes, 1 AVX2, 2 AVX-512 VBMI (the widest
// available is the demo's own).
void BM_NiveauxDeGris(benchmark::State& etat) {
  const auto noyau = NoyauGris(etat.range(0));
  if (!Disponible(etat, noyau)) return;
  if (Prepare(etat) == nullptr) return;
  DemoFondu::ImposeNoyauGris(noyau);
  for (auto _ : etat) {
    DemoFondu::NiveauxDeGris();
    benchmark::ClobberMemory();
  }
  DemoFondu::RetireNoyauGrisImpose();
  etat.SetBytesProcessed(int64_t(etat.iterations()) * TailleEcran);
}
BENCHMARK(BM_NiveauxDeGris)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The remap alone, in place on the screen, through one kernel.
void BM_RemplaceParTable(benchmark::State& etat) {
  const auto noyau = NoyauGris(etat.range(0));
  if (!Disponible(etat, noyau)) return;
  uint8_t* ecran = Prepare(etat);
  if (ecran == nullptr) return;
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = uint8_t((i * 167 + 13) % 64);
  for (auto _ : etat) {
    DemoFondu::RemplaceParTable(ecran, TailleEcran, table, noyau);
    benchmark::ClobberMemory();
  }
  etat.SetBytesProcessed(int64_t(etat.iterations()) * TailleEcran);
}
BENCHMARK(BM_RemplaceParTable)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The plain loop a remap is held to: every screen byte through a 256-byte table, __restrict
// (the table cannot be the screen), built like the demo's modules.
void BM_TableSimple(benchmark::State& etat) {
  uint8_t* ecran = Prepare(etat);
  if (ecran == nullptr) return;
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = uint8_t((i * 167 + 13) % 64);
  benchmark::DoNotOptimize(table);
  for (auto _ : etat) {
    uint8_t* __restrict e = ecran;
    const uint8_t* __restrict t = table;
    for (uint32_t p = 0; p < TailleEcran; ++p) e[p] = t[e[p]];
    benchmark::ClobberMemory();
  }
  etat.SetBytesProcessed(int64_t(etat.iterations()) * TailleEcran);
}
BENCHMARK(BM_TableSimple)->Unit(benchmark::kMicrosecond);

// The bound of the remap's memory traffic: 64000 bytes read and written once.
void BM_Memcpy64000(benchmark::State& etat) {
  std::vector<uint8_t> a(TailleEcran, 1), b(TailleEcran, 2);
  for (auto _ : etat) {
    std::memcpy(b.data(), a.data(), TailleEcran);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  etat.SetBytesProcessed(int64_t(etat.iterations()) * TailleEcran);
}
BENCHMARK(BM_Memcpy64000)->Unit(benchmark::kMicrosecond);

// The palette's 768 writes to the DAC's data port at host speed: 0 one EcritPort a byte (as
// before), 1 one string output.
void BM_EcritsDac768(benchmark::State& etat) {
  if (Prepare(etat) == nullptr) return;
  uint8_t table[768];
  for (int i = 0; i < 768; ++i) table[i] = uint8_t(i % 64);
  const bool chaine = etat.range(0) == 1;
  etat.SetLabel(chaine ? "string output" : "one write a byte");
  for (auto _ : etat) {
    Pc::EcritPort(0x3C8, 0);
    if (chaine) {
      Pc::EcritPortChaine(0x3C9, table, 768);
    } else {
      for (int i = 0; i < 768; ++i) Pc::EcritPort(0x3C9, table[i]);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EcritsDac768)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// The palette's 768 reads, which NiveauxDeGris makes first (one LitPort a byte).
void BM_LitsDac768(benchmark::State& etat) {
  if (Prepare(etat) == nullptr) return;
  uint8_t table[768];
  for (auto _ : etat) {
    Palette::LitPalette(table, 0, 256);
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_LitsDac768)->Unit(benchmark::kMicrosecond);

}  // namespace
