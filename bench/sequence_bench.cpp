// Benchmarks of the demo's spine: the whole-screen copy and the whole headless sequence.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "screen13/ecran13.h"

static void BM_CopieEcran(benchmark::State& etat) {
  std::vector<uint8_t> source(Ecran13::TailleEcran, 0x2A), destination(Ecran13::TailleEcran);
  for (auto _ : etat) {
    Ecran13::CopieEcran(source.data(), destination.data());
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  etat.SetBytesProcessed(int64_t(etat.iterations()) * Ecran13::TailleEcran);
}
BENCHMARK(BM_CopieEcran);
