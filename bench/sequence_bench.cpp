// Benchmarks of the demo's spine: the whole-screen copy and the whole headless sequence.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "demo/demofondu.h"
#include "platform/frontaux/enregistrement.h"
#include "platform/machine.h"
#include "platform/materiel/horloge.h"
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

// The whole demo, headless with instant waits, on the sample pictures, at host speed: power-on,
// both pictures, the gray conversions, the cross-fade, the text screen and the exit. The
// retrace wait costs no host time: with instant waits a poll of port 3DAh outside the retrace
// moves the machine's clock to the next one.
static void BM_SequenceComplete(benchmark::State& etat) {
  const auto ancien = std::filesystem::current_path();
  std::filesystem::current_path(FONDU_IMAGES);
  for (auto _ : etat) {
    Pc::Allume(Pc::Reglages{});
    const int code = Pc::Execute(&DemoFondu::Execute);
    if (code != 0) etat.SkipWithError("the demo did not complete");
    benchmark::DoNotOptimize(code);
  }
  std::filesystem::current_path(ancien);
}
BENCHMARK(BM_SequenceComplete)->Unit(benchmark::kMicrosecond);

namespace {
double SecondesProcesseur() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
}  // namespace

// The whole demo paced as a 386, headless with instant waits: every video access, port access,
// disk read and mode set charged, a frame due at each of the machine's retraces. The counter
// is the host's processor time for each second the machine's clock showed (target: under 0.05).
// With film: the same run recording its film (FONDU_FILM) into the system's temporary folder;
// the counter octets_film is the film's size. The difference between the two is the film's cost
// (target: under a second of host time for the whole run).
static void SequenceCadencee386(benchmark::State& etat, bool avecFilm) {
  const auto ancien = std::filesystem::current_path();
  std::filesystem::current_path(FONDU_IMAGES);
  const auto film = std::filesystem::temp_directory_path() / "fondu-banc-film.gif";
  double processeur = 0, machine = 0;
  for (auto _ : etat) {
    std::string erreur;
    Pc::Reglages r;
    r.Vitesse = Pc::Cadence::Vitesse::Pc386;
    if (avecFilm) r.Film = film.string();
    Pc::Allume(r);
    if (!Pc::Enregistrement::Ouvre(r, erreur)) etat.SkipWithError(erreur.c_str());
    const uint64_t debut = Pc::Horloge::Maintenant();
    const double avant = SecondesProcesseur();
    const int code = Pc::Execute(&DemoFondu::Execute);
    processeur += SecondesProcesseur() - avant;
    machine += double(Pc::Horloge::Maintenant() - debut) / 1e6;
    if (code != 0) etat.SkipWithError("the demo did not complete");
    benchmark::DoNotOptimize(code);
  }
  etat.counters["s_machine"] = machine / double(etat.iterations());
  etat.counters["s_hote_par_s_machine"] = processeur / machine;
  if (avecFilm) {
    std::error_code e;
    etat.counters["octets_film"] = double(std::filesystem::file_size(film, e));
    std::filesystem::remove(film, e);
  }
  std::filesystem::current_path(ancien);
}
static void BM_SequenceCadencee386(benchmark::State& etat) { SequenceCadencee386(etat, false); }
static void BM_SequenceCadencee386AvecFilm(benchmark::State& etat) { SequenceCadencee386(etat, true); }
BENCHMARK(BM_SequenceCadencee386)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SequenceCadencee386AvecFilm)->Unit(benchmark::kMillisecond);
