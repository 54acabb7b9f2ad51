// The program as a user starts it: bin/demofondu headless at host speed with instant waits, as
// a whole process, each run paired with a baseline run just before it (posix_spawn, standard
// streams on /dev/null). 40 pairs a round, 3 rounds (repetitions); each round's counters are
// the medians of its pairs, and the aggregates give the median of the rounds. The baselines: a
// C program that does nothing linked as ours is (-static-pie: the floor of a process start
// here), the same linked with the shared C library, and netpbm's pcxtoppm decoding one sample
// picture to /dev/null.
#include <filesystem>
#include <string>
#include <system_error>

#include "bench/outils/processus.h"

namespace {

namespace fs = std::filesystem;

// Folders for the runs: one with the sample pictures, one without.
struct Dossiers {
  fs::path Images, Vide, Captures;
};

const Dossiers& LesDossiers() {
  static const Dossiers d = [] {
    char modele[] = "/tmp/fondu-bench-processus-XXXXXX";
    const fs::path racine = mkdtemp(modele);
    Dossiers r{racine / "images", racine / "vide", racine / "captures"};
    fs::create_directories(r.Images);
    fs::create_directories(r.Vide);
    for (const char* nom : {"Aube.pcx", "Brume.pcx"})
      fs::copy_file(fs::path(FONDU_IMAGES) / nom, r.Images / nom, fs::copy_options::overwrite_existing);
    return r;
  }();
  return d;
}

const std::vector<std::string> Tete{"FONDU_ECRAN=aucun", "FONDU_VITESSE=hote", "FONDU_ATTENTES=instantanees"};

Banc::Commande Demo(const fs::path& dossier, std::vector<std::string> ajouts = {},
                    std::vector<std::string> arguments = {}) {
  ajouts.insert(ajouts.begin(), Tete.begin(), Tete.end());
  arguments.insert(arguments.begin(), FONDU_PROGRAMME);
  return {arguments, ajouts, dossier.string()};
}
const Banc::Commande RienStatique{{FONDU_RIEN_C_STATIQUE}, {}, {}};
const Banc::Commande RienDynamique{{FONDU_RIEN_C}, {}, {}};

// A folder without pictures: the machine starts, the demo finds no Aube.pcx, reports it in
// text mode and ends with DOS error 2.
void BM_Processus_SansImages_ContreRienStatique(benchmark::State& etat) {
  Banc::ContreBase(etat, RienStatique, 0, Demo(LesDossiers().Vide), 2);
}
void BM_Processus_SansImages_ContreRienDynamique(benchmark::State& etat) {
  Banc::ContreBase(etat, RienDynamique, 0, Demo(LesDossiers().Vide), 2);
}
// --version: the settings read, the line written, no machine.
void BM_Processus_Version_ContreRienStatique(benchmark::State& etat) {
  Banc::ContreBase(etat, RienStatique, 0, Demo(LesDossiers().Vide, {}, {"--version"}), 0);
}

// The whole demo on the sample pictures: both pictures, the gray, the 64 passes, the duration.
void BM_Processus_Demo_ContreRienStatique(benchmark::State& etat) {
  Banc::ContreBase(etat, RienStatique, 0, Demo(LesDossiers().Images), 0);
}
void BM_Processus_Demo_ContrePcxtoppm(benchmark::State& etat) {
  const Banc::Commande pcxtoppm{{"pcxtoppm", "Aube.pcx"}, {}, LesDossiers().Images.string()};
  Banc::ContreBase(etat, pcxtoppm, 0, Demo(LesDossiers().Images), 0);
}

// The same run keeping its three captures (two key waits and the end), cleared after each run.
void BM_Processus_DemoCaptures_ContreRienStatique(benchmark::State& etat) {
  const fs::path captures = LesDossiers().Captures;
  Banc::ContreBase(etat, RienStatique, 0, Demo(LesDossiers().Images, {"FONDU_CAPTURES=" + captures.string()}), 0, [&] {
    std::error_code e;
    fs::remove_all(captures, e);
  });
}

// The captures' cost on their own: the same run with its three captures against the run
// without them, each pair just after the other, a fresh captures folder each run.
void BM_Processus_DemoCaptures_ContreDemo(benchmark::State& etat) {
  const fs::path captures = LesDossiers().Captures;
  Banc::ContreBase(etat, Demo(LesDossiers().Images), 0,
                   Demo(LesDossiers().Images, {"FONDU_CAPTURES=" + captures.string()}), 0, [&] {
                     std::error_code e;
                     fs::remove_all(captures, e);
                   });
}

// The film: the whole demo headless at the 386's pace (instant waits), with FONDU_FILM against
// the same run without it, by the host CPU time each process took (a paced run's wall time is
// its CPU time here, but CPU time is what the film adds). The film is written into a fresh
// folder each run and removed after.
void BM_Processus_Film386_ContreSansFilm(benchmark::State& etat) {
  const std::vector<std::string> paced{"FONDU_ECRAN=aucun", "FONDU_VITESSE=386"};
  const fs::path film = LesDossiers().Captures.parent_path() / "film.gif";
  std::vector<std::string> avecFilm = paced;
  avecFilm.push_back("FONDU_FILM=" + film.string());
  const Banc::Commande sans{{FONDU_PROGRAMME}, paced, LesDossiers().Images.string()};
  const Banc::Commande avec{{FONDU_PROGRAMME}, avecFilm, LesDossiers().Images.string()};
  Banc::ContreBase(
      etat, sans, 0, avec, 0,
      [&] {
        std::error_code e;
        etat.counters["octets_film"] = double(fs::file_size(film, e));
        fs::remove(film, e);
      },
      true);
}

#define FONDU_PAIRES(b)               \
  BENCHMARK(b)                        \
      ->Unit(benchmark::kMicrosecond) \
      ->UseManualTime()               \
      ->Iterations(40)                \
      ->Repetitions(3)                \
      ->ReportAggregatesOnly(true)
FONDU_PAIRES(BM_Processus_SansImages_ContreRienStatique);
FONDU_PAIRES(BM_Processus_SansImages_ContreRienDynamique);
FONDU_PAIRES(BM_Processus_Version_ContreRienStatique);
FONDU_PAIRES(BM_Processus_Demo_ContreRienStatique);
FONDU_PAIRES(BM_Processus_Demo_ContrePcxtoppm);
FONDU_PAIRES(BM_Processus_DemoCaptures_ContreRienStatique);
FONDU_PAIRES(BM_Processus_DemoCaptures_ContreDemo);
FONDU_PAIRES(BM_Processus_Film386_ContreSansFilm);

}  // namespace
