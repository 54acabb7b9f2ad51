// The user's own pictures: a 12-megapixel photo converted as demofondu --pcx converts it (the
// program, the converter it hands the photo to, the gray-exact palette, the PCX files written),
// each run paired with the same JPEG decoded whole by the same library in a process of its own;
// and the palette's choice alone, in process, on the photo's 320x200 screen.
//
// What the pair does not show: the converter asks the JPEG decoder for a picture of at least
// 1280x1280 (it scales by eighths in its transform), so it decodes less than the baseline does;
// the pair's ratio is the user's wait against a plain decode, not the library's speed. Our side
// also starts two processes (the program and the converter), the baseline one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "bench/outils/processus.h"
#include "platform/photos/photos.h"

namespace {

namespace fs = std::filesystem;

struct Photo {
  fs::path Dossier, Jpeg, Sortie;
  bool Faite = false;
};

// A 4000x3000 photo-like JPEG (smooth colour fields and grain), made once by ImageMagick.
const Photo& LaPhoto() {
  static const Photo p = [] {
    char modele[] = "/tmp/fondu-bench-images-XXXXXX";
    Photo r;
    r.Dossier = mkdtemp(modele);
    r.Jpeg = r.Dossier / "photo.jpg";
    r.Sortie = r.Dossier / "sortie";
    fs::copy_file(fs::path(FONDU_IMAGES) / "Brume.pcx", r.Dossier / "Brume.pcx");
    const std::string commande =
        "convert -seed 4 -size 1000x750 plasma:fractal -resize 4000x3000! "
        "-attenuate 0.3 +noise Gaussian -quality 90 '" +
        r.Jpeg.string() + "' 2>/dev/null";
    r.Faite = std::system(commande.c_str()) == 0;
    return r;
  }();
  return p;
}

void BM_ConversionPhoto12Mpx_ContreDecodageSeul(benchmark::State& etat) {
  const Photo& p = LaPhoto();
  if (!p.Faite) {
    etat.SkipWithError("ImageMagick's convert could not make the photo");
    return;
  }
  const Banc::Commande decodage{{FONDU_DECODE_SEUL, p.Jpeg.string()}, {}, p.Dossier.string()};
  const Banc::Commande conversion{
      {FONDU_PROGRAMME, "--pcx", p.Jpeg.string(), "Brume.pcx", p.Sortie.string()}, {}, p.Dossier.string()};
  Banc::ContreBase(etat, decodage, 0, conversion, 0);
}
BENCHMARK(BM_ConversionPhoto12Mpx_ContreDecodageSeul)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(8)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The palette and pixels chosen for the photo's screen, as the converter's RGB gives it.
void BM_QuantifiePhoto(benchmark::State& etat) {
  const Photo& p = LaPhoto();
  if (!p.Faite) {
    etat.SkipWithError("ImageMagick's convert could not make the photo");
    return;
  }
  const std::string commande = std::string("'") + fs::path(FONDU_PROGRAMME).parent_path().string() +
                               "/demofondu-images' < '" + p.Jpeg.string() + "' > '" +
                               (p.Dossier / "photo.rvb").string() + "'";
  std::ifstream f;
  if (std::system(commande.c_str()) == 0) f.open(p.Dossier / "photo.rvb", std::ios::binary);
  const std::string reponse((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (reponse.size() != 1 + Pc::Photos::TailleRvb) {
    etat.SkipWithError("the converter gave no screen");
    return;
  }
  const auto* rvb = reinterpret_cast<const uint8_t*>(reponse.data() + 1);
  for (auto _ : etat) benchmark::DoNotOptimize(Pc::Photos::Quantifie(rvb));
}
BENCHMARK(BM_QuantifiePhoto)->Unit(benchmark::kMillisecond);

}  // namespace
