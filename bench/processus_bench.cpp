// The program as a user starts it: bin/demofondu headless at host speed, as a whole process,
// each run paired with a baseline run just before it. The baselines: a C program that does
// nothing (the floor of any process start here), and netpbm's pcxtoppm decoding one sample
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

const std::vector<std::string> Tete{"FONDU_ECRAN=aucun", "FONDU_VITESSE=hote"};

Banc::Commande Demo(const fs::path& dossier, std::vector<std::string> ajouts = {}) {
  ajouts.insert(ajouts.begin(), Tete.begin(), Tete.end());
  return {{FONDU_PROGRAMME}, ajouts, dossier.string()};
}
const Banc::Commande RienC{{FONDU_RIEN_C}, {}, {}};

// A folder without pictures: the machine starts, the demo finds no Aube.pcx, reports it in
// text mode and ends with DOS error 2.
void BM_Processus_SansImages_ContreRienC(benchmark::State& etat) {
  Banc::ContreBase(etat, RienC, 0, Demo(LesDossiers().Vide), 2);
}

// The whole demo on the sample pictures: both pictures, the gray, the 64 passes, the duration.
void BM_Processus_Demo_ContreRienC(benchmark::State& etat) {
  Banc::ContreBase(etat, RienC, 0, Demo(LesDossiers().Images), 0);
}
void BM_Processus_Demo_ContrePcxtoppm(benchmark::State& etat) {
  const Banc::Commande pcxtoppm{{"pcxtoppm", "Aube.pcx"}, {}, LesDossiers().Images.string()};
  Banc::ContreBase(etat, pcxtoppm, 0, Demo(LesDossiers().Images), 0);
}

// The same run keeping its three captures (two key waits and the end), cleared after each run.
void BM_Processus_DemoCaptures_ContreRienC(benchmark::State& etat) {
  const fs::path captures = LesDossiers().Captures;
  Banc::ContreBase(etat, RienC, 0, Demo(LesDossiers().Images, {"FONDU_CAPTURES=" + captures.string()}), 0, [&] {
    std::error_code e;
    fs::remove_all(captures, e);
  });
}

BENCHMARK(BM_Processus_SansImages_ContreRienC)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_Processus_Demo_ContreRienC)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_Processus_Demo_ContrePcxtoppm)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_Processus_DemoCaptures_ContreRienC)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(1.0);

}  // namespace
