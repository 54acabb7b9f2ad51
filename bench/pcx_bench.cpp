// Cost of showing a PCX picture with AffichePcx, against other decoders doing the same work on
// the same files: Pillow's Image.open(...).load() timed inside its own process, and as whole
// processes the demo's modules showing the picture (montre_pcx) against netpbm's pcxtoppm and
// ImageMagick's convert writing PPM to /dev/null (their normal output). The pictures: plasma
// fractals of the 1024x768 screen made by ImageMagick at set-up (8-bit and 24-bit, shown in
// modes 0105h and 0118h so that every row is decoded), and the demo's two sample pictures in
// mode 13h.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/outils/processus.h"
#include "demo/demofondu.h"
#include "image/pcx.h"
#include "platform/machine.h"
#include "platform/programme/execution.h"
#include "screen13/ecran13.h"
#include "tests/aide/carte_vesa.h"

namespace {

namespace fs = std::filesystem;

// The pictures, each with the screen mode that shows every one of its rows.
struct Image {
  const char* Nom;   // DOS name, without the extension
  const char* Vesa;  // FONDU_VESA; empty for mode 13h
};
constexpr Image Plasma8{"plasma8", "mode=0105"};
constexpr Image Plasma24{"plasma24", "mode=0118"};
constexpr Image Aube{"Aube", ""};
constexpr Image Brume{"Brume", ""};
// 4000x3000 plasma pictures shown in mode 13h: 200 rows of 320 pixels on the screen.
constexpr Image Large8{"large8", ""};
constexpr Image Large24{"large24", ""};

// A folder holding the pictures, the current directory for the whole run. Generated pictures
// are never stored: ImageMagick makes the plasma (same seed, so the same files every run).
const fs::path& Dossier() {
  static const fs::path dossier = [] {
    char modele[] = "/tmp/fondu-bench-pcx-XXXXXX";
    const fs::path d = mkdtemp(modele);
    if (Banc::Disponible("convert-im6.q16")) {
      const std::string plasma = "convert-im6.q16 -size 1024x768 -seed 14 plasma:fractal ";
      if (std::system((plasma + "-colors 256 " + (d / "plasma8.pcx").string()).c_str()) != 0 ||
          std::system((plasma + (d / "plasma24.pcx").string()).c_str()) != 0)
        std::fprintf(stderr, "convert-im6.q16 could not make the plasma pictures\n");
      const std::string large = "convert-im6.q16 -size 4000x3000 -seed 14 plasma:fractal ";
      if (std::system((large + "-colors 256 " + (d / "large8.pcx").string()).c_str()) != 0 ||
          std::system((large + (d / "large24.pcx").string()).c_str()) != 0)
        std::fprintf(stderr, "convert-im6.q16 could not make the 4000x3000 plasma pictures\n");
    }
    for (const char* nom : {"Aube.pcx", "Brume.pcx"})
      fs::copy_file(fs::path(FONDU_IMAGES) / nom, d / nom, fs::copy_options::overwrite_existing);
    fs::current_path(d);
    return d;
  }();
  return dossier;
}

std::string Fichier(const Image& image) { return std::string(image.Nom) + ".pcx"; }

bool Present(benchmark::State& etat, const Image& image) {
  if (fs::exists(Dossier() / Fichier(image))) return true;
  etat.SkipWithError(("no " + Fichier(image) + " (ImageMagick missing?)").c_str());
  return false;
}

void CompteOctets(benchmark::State& etat, const Image& image) {
  etat.SetBytesProcessed(static_cast<int64_t>(etat.iterations()) *
                         static_cast<int64_t>(fs::file_size(Dossier() / Fichier(image))));
}

// In process: the machine on once in the picture's mode, then AffichePcx again and again.
// At column 319 a wide picture shows one pixel a row: its rows are read and nearly all counted.
void Affiche(benchmark::State& etat, const Image& image, int16_t colonne = 0) {
  if (!Present(etat, image)) return;
  Pc::Reglages reglages;
  reglages.Vesa = Aide::CarteVesa(image.Vesa);
  Pc::Allume(reglages);
  try {
    DemoFondu::DemarreModules();
    if (*image.Vesa == '\0') Ecran13::ActiveMode13();
    for (auto _ : etat) Pcx::AffichePcx(colonne, 0, image.Nom);
  } catch (const Pc::FinProcessus& fin) {
    etat.SkipWithError(("the run ended with code " + std::to_string(fin.Code)).c_str());
    return;
  }
  CompteOctets(etat, image);
}

// The same cold, as a run shows a picture once: before each one, untimed, the machine powered
// on again in the mode (its video memory handed back, so the screen's pages are mapped again
// inside the timed call) and 64 MiB written to push the file's pages, the screen and the
// decoder's state out of every cache.
void AfficheFroid(benchmark::State& etat, const Image& image) {
  if (!Present(etat, image)) return;
  static std::vector<uint8_t> balai(64u << 20);
  Pc::Reglages reglages;
  reglages.Vesa = Aide::CarteVesa(image.Vesa);
  try {
    for (auto _ : etat) {
      etat.PauseTiming();
      Pc::Allume(reglages);
      DemoFondu::DemarreModules();
      if (*image.Vesa == '\0') Ecran13::ActiveMode13();
      for (std::size_t i = 0; i < balai.size(); i += 64) balai[i] = uint8_t(balai[i] + 1);
      benchmark::ClobberMemory();
      etat.ResumeTiming();
      Pcx::AffichePcx(0, 0, image.Nom);
    }
  } catch (const Pc::FinProcessus& fin) {
    etat.SkipWithError(("the run ended with code " + std::to_string(fin.Code)).c_str());
    return;
  }
  CompteOctets(etat, image);
}

// A whole process per iteration, wall time from spawn to exit.
void Processus(benchmark::State& etat, const Image& image, const std::vector<std::string>& arguments,
               const std::vector<std::string>& ajouts = {}) {
  if (!Present(etat, image)) return;
  if (!Banc::Disponible(arguments[0].c_str())) {
    etat.SkipWithError((arguments[0] + " is not installed").c_str());
    return;
  }
  for (auto _ : etat) {
    if (Banc::Lance({arguments, ajouts, {}}) != 0) {
      etat.SkipWithError((arguments[0] + " failed").c_str());
      return;
    }
  }
  CompteOctets(etat, image);
}

// The demo's modules on the virtual PC, headless at host speed, showing the picture.
void MontrePcx(benchmark::State& etat, const Image& image) {
  std::vector<std::string> arguments{FONDU_MONTRE_PCX, image.Nom};
  if (*image.Vesa == '\0') arguments.emplace_back("13");
  Processus(etat, image, arguments,
            {"FONDU_ECRAN=aucun", "FONDU_VITESSE=hote", std::string("FONDU_VESA=") + image.Vesa});
}
void Pcxtoppm(benchmark::State& etat, const Image& image) { Processus(etat, image, {"pcxtoppm", Fichier(image)}); }
void Convert(benchmark::State& etat, const Image& image) {
  Processus(etat, image, {"convert-im6.q16", Fichier(image), "ppm:-"});
}

// The same two processes run alternately, pcxtoppm just before ours: counter nous_sur_base
// is our median over pcxtoppm's (the target is at most 1/2.5 = 0.4).
void MontrePcxContrePcxtoppm(benchmark::State& etat, const Image& image) {
  if (!Present(etat, image)) return;
  std::vector<std::string> arguments{FONDU_MONTRE_PCX, image.Nom};
  if (*image.Vesa == '\0') arguments.emplace_back("13");
  Banc::ContreBase(
      etat, {{"pcxtoppm", Fichier(image)}, {}, {}}, 0,
      {arguments, {"FONDU_ECRAN=aucun", "FONDU_VITESSE=hote", std::string("FONDU_VESA=") + image.Vesa}, {}}, 0);
  CompteOctets(etat, image);
}

// Pillow in its own process timing itself: one warm-up, then one iteration per decode, each
// given the time Pillow measured.
constexpr int FoisPillow = 30;
void Pillow(benchmark::State& etat, const Image& image) {
  if (!Present(etat, image)) return;
  int tube[2];
  if (pipe(tube) != 0) {
    etat.SkipWithError("no pipe");
    return;
  }
  const bool lance =
      Banc::Lance(
          {{"/usr/bin/python3", FONDU_BENCH_DIR "/pillow_pcx.py", Fichier(image), std::to_string(FoisPillow)}, {}, {}},
          tube[1]) == 0;
  close(tube[1]);
  std::string texte;
  char morceau[4096];
  for (ssize_t n; (n = read(tube[0], morceau, sizeof morceau)) > 0;) texte.append(morceau, static_cast<std::size_t>(n));
  close(tube[0]);
  std::vector<double> temps;
  for (std::size_t debut = 0, fin; (fin = texte.find('\n', debut)) != std::string::npos; debut = fin + 1)
    temps.push_back(std::strtod(texte.c_str() + debut, nullptr));
  if (!lance || temps.size() != FoisPillow) {
    etat.SkipWithError("Pillow (python3-pil) could not decode the picture");
    return;
  }
  std::size_t i = 0;
  for (auto _ : etat) etat.SetIterationTime(temps[i++]);
  CompteOctets(etat, image);
}

// Per picture, in this order: ours in process, Pillow in process, then the three processes.
const bool Enregistres = [] {
  const struct {
    Image image;
    const char* mode;
    const char* titre;
  } images[] = {{Plasma8, "Mode0105", "Plasma8"},
                {Plasma24, "Mode0118", "Plasma24"},
                {Aube, "Mode13h", "Aube"},
                {Brume, "Mode13h", "Brume"}};
  for (const auto& i : images) {
    const Image image = i.image;
    const std::string titre = i.titre, mode = i.mode;
    benchmark::RegisterBenchmark(("AffichePcx_" + titre + "_" + mode).c_str(),
                                 [image](benchmark::State& e) { Affiche(e, image); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("AffichePcx_" + titre + "_" + mode + "_Froid").c_str(),
                                 [image](benchmark::State& e) { AfficheFroid(e, image); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("Pillow_" + titre).c_str(), [image](benchmark::State& e) { Pillow(e, image); })
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->Iterations(FoisPillow);
    benchmark::RegisterBenchmark(("Processus_MontrePcx_" + titre + "_" + mode).c_str(),
                                 [image](benchmark::State& e) { MontrePcx(e, image); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->MinTime(0.5);
    benchmark::RegisterBenchmark(("Processus_Pcxtoppm_" + titre).c_str(),
                                 [image](benchmark::State& e) { Pcxtoppm(e, image); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->MinTime(0.5);
    benchmark::RegisterBenchmark(("Processus_MontrePcx_ContrePcxtoppm_" + titre).c_str(),
                                 [image](benchmark::State& e) { MontrePcxContrePcxtoppm(e, image); })
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->MinTime(1.0);
    benchmark::RegisterBenchmark(("Processus_Convert_" + titre).c_str(),
                                 [image](benchmark::State& e) { Convert(e, image); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->MinTime(0.5);
  }
  for (const auto& [image, nom] : {std::pair{Large8, "Large8"}, std::pair{Large24, "Large24"}}) {
    const Image i = image;
    const std::string titre = nom;
    benchmark::RegisterBenchmark(("AffichePcx_" + titre + "_Mode13h").c_str(),
                                 [i](benchmark::State& e) { Affiche(e, i); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("AffichePcx_" + titre + "_Mode13h_Colonne319").c_str(),
                                 [i](benchmark::State& e) { Affiche(e, i, 319); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
  }
  return true;
}();

}  // namespace
