// For the benchmarks: the machine powered on at host speed in mode 13h, as the BIOS sets it.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/machine.h"
#include "platform/programme/pc.h"

namespace Banc {

constexpr uint32_t TailleEcran = 64000;

// The machine on, in mode 13h; returns the host view of the screen, or nullptr with the
// benchmark skipped and why.
inline uint8_t* AllumeEnMode13(benchmark::State& etat) {
  Pc::Allume(Pc::Reglages{});
  Pc::Registres r;
  r.ax = 0x0013;
  Pc::Interruption(0x10, r);
  uint8_t* ecran = Pc::Acces({0xA000, 0}, TailleEcran);
  if (ecran == nullptr) etat.SkipWithError("no host view of the screen");
  return ecran;
}

}  // namespace Banc
