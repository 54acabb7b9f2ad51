// Benchmarks of the demo's spine: the whole-screen copy and the whole headless sequence.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "demo/demofondu.h"
#include "platform/machine.h"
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

// The whole demo, headless with instant waits, on the sample pictures.
static void BM_SequenceComplete(benchmark::State& etat) {
  const auto ancien = std::filesystem::current_path();
  std::filesystem::current_path(FONDU_IMAGES);
  for (auto _ : etat) {
    std::string erreur;
    Pc::Allume(Pc::Reglages{}, erreur);
    const int code = Pc::Execute(&DemoFondu::Execute);
    if (code != 0) etat.SkipWithError("the demo did not complete");
    benchmark::DoNotOptimize(code);
  }
  std::filesystem::current_path(ancien);
}
BENCHMARK(BM_SequenceComplete)->Unit(benchmark::kMillisecond);
