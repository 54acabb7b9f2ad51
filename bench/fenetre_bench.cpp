// Cost of presenting one frame in the window at its default 960x720, drawn in full (as when the
// screen changes every frame), for the screens the demo shows (mode 13h, text) and a large
// direct colour mode.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/frontaux/frontaux.h"
#include "platform/machine.h"
#include "platform/programme/pc.h"
#include "platform/materiel/video.h"

#ifdef FONDU_AVEC_FENETRE
#include "platform/frontaux/fenetre/fenetre_essais.h"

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
  auto fenetre = Pc::CreeFrontalFenetre(reglages);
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
void BM_PresenteTexte(benchmark::State& etat) { Presente(etat, Texte); }
void BM_PresenteVesa1024x768x32(benchmark::State& etat) { Presente(etat, Vesa1024x768x32); }

BENCHMARK(BM_PresenteMode13h)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PresenteTexte)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PresenteVesa1024x768x32)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
#endif
