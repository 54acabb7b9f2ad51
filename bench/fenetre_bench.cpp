// Cost of presenting one frame in the window at its default 960x720, drawn in full (as when the
// screen changes every frame), for the screens the demo shows (mode 13h, text) and a large
// direct colour mode.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>
#include <memory>
#include <string>

#include "platform/frontaux/frontaux.h"
#include "platform/machine.h"
#include "platform/programme/pc.h"
#include "platform/materiel/video.h"

#ifdef FONDU_AVEC_FENETRE
#include "platform/frontaux/fenetre/fenetre_essais.h"
#include "platform/frontaux/fenetre/plancher_essais.h"

namespace {

// The machine on in the given screen state, and the window open; nothing without a display.
std::unique_ptr<Pc::Frontal> Prepare(benchmark::State& etat, void (*ecran)()) {
  if (!Pc::FenetrePossible()) {
    etat.SkipWithError("no display reachable");
    return nullptr;
  }
  Pc::Reglages reglages;
  reglages.Fenetre = true;
  Pc::Allume(reglages);
  ecran();
  // A virtual X server just started may refuse the first window for a moment.
  auto fenetre = Pc::CreeFrontalFenetre(reglages);
  for (int essai = 0; !fenetre && essai < 20; ++essai) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    fenetre = Pc::CreeFrontalFenetre(reglages);
  }
  if (!fenetre) etat.SkipWithError("the window could not be opened");
  return fenetre;
}

void Presente(benchmark::State& etat, void (*ecran)()) {
  auto fenetre = Prepare(etat, ecran);
  if (!fenetre) return;
  for (auto _ : etat) Pc::Moniteur::PresenteMaintenant(*fenetre);
}

void Mode13h() {
  Pc::Registres r;
  r.ax = 0x0013;
  Pc::Interruption(0x10, r);
  for (uint32_t i = 0; i < 64000; ++i) Pc::Video::Memoire()[i] = uint8_t(i * 13 + i / 320);
}

void Texte() {
  for (uint32_t i = 0; i < 2000; ++i) {
    Pc::Video::MemoireTexte()[2 * i] = uint8_t('A' + i % 50);
    Pc::Video::MemoireTexte()[2 * i + 1] = uint8_t(i % 0x80);
  }
}

void Vesa1024x768x32() {
  Pc::Video::EtablitMode({0x0118, Pc::Video::Genre::Graphique, 1024, 768, 32});
  for (uint32_t i = 0; i < 1024 * 768 * 4; ++i) Pc::Video::Memoire()[i] = uint8_t(i * 7);
}

void BM_PresenteMode13h(benchmark::State& etat) { Presente(etat, Mode13h); }

// Our mode 13h frame and SDL's floor for the same frame, presented alternately (runs of 20
// frames) in two windows of 960x720 so that the load of the moment weighs on both alike: the
// iteration's time is our frame's, the counters both medians and their ratio. The floor skips what the window does
// besides (the change test, the 4:3 fit with its filtered rows, the bars, text mode).
void BM_PresenteMode13h_ContrePlancherSdl(benchmark::State& etat) {
  auto fenetre = Prepare(etat, Mode13h);
  if (!fenetre) return;
  uint8_t palette[256][3];
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 3; ++k) palette[i][k] = uint8_t(i * (k + 1));
  if (!Pc::Moniteur::PresentePlancher(Pc::Video::Memoire(), palette)) {
    etat.SkipWithError("the floor's window could not be opened");
    return;
  }
  // Alternating runs of frames rather than single frames: each present waits for the display
  // server to take its pixels, and a run keeps the other window's frames out of that wait.
  std::vector<double> nous, plancher;
  using Montre = std::chrono::steady_clock;
  constexpr int Serie = 20;
  for (auto _ : etat) {
    const auto t0 = Montre::now();
    for (int k = 0; k < Serie; ++k) Pc::Moniteur::PresentePlancher(Pc::Video::Memoire(), palette);
    const auto t1 = Montre::now();
    for (int k = 0; k < Serie; ++k) Pc::Moniteur::PresenteMaintenant(*fenetre);
    const auto t2 = Montre::now();
    plancher.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count() / Serie);
    nous.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count() / Serie);
    etat.SetIterationTime(nous.back() / 1e3);
  }
  Pc::Moniteur::FermePlancher();
  const auto mediane = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  etat.counters["nous_ms"] = mediane(nous);
  etat.counters["plancher_ms"] = mediane(plancher);
  etat.counters["nous_sur_plancher"] = mediane(nous) / mediane(plancher);
}
void BM_PresenteTexte(benchmark::State& etat) { Presente(etat, Texte); }
void BM_PresenteVesa1024x768x32(benchmark::State& etat) { Presente(etat, Vesa1024x768x32); }

BENCHMARK(BM_PresenteMode13h)->Unit(benchmark::kMillisecond)->UseRealTime();
// The floor alone, for its own figure (an 8-bit picture of one colour).
void BM_PlancherSdl(benchmark::State& etat) {
  uint8_t palette[256][3] = {};
  std::vector<uint8_t> image(64000, 7);
  for (auto _ : etat) Pc::Moniteur::PresentePlancher(image.data(), palette);
  Pc::Moniteur::FermePlancher();
}
BENCHMARK(BM_PlancherSdl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PresenteMode13h_ContrePlancherSdl)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);
BENCHMARK(BM_PresenteTexte)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PresenteVesa1024x768x32)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
#endif
