// Cost of writing one capture (PNG encode and the file written aside and renamed), for the
// screens a run captures: the 720x400 text screen with the duration line, a text screen full
// of varied characters and colours (the worst text case), and a mode 13h picture. Beside them,
// drawing the text screen against a dot-by-dot loop, and the deflate settings side by side.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/demofondu.h"
#include "image/pcx.h"
#include "platform/frontaux/aparte.h"
#include "platform/frontaux/encodage_png.h"
#include "platform/frontaux/rendu.h"
#include "platform/machine.h"
#include "platform/materiel/polices.h"
#include "platform/materiel/vga.h"
#include "platform/materiel/video.h"
#include "platform/programme/cp437.h"
#include "platform/programme/execution.h"
#include "screen13/ecran13.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Dossier() {
  static const fs::path dossier = [] {
    char modele[] = "/tmp/fondu-bench-captures-XXXXXX";
    return fs::path(mkdtemp(modele));
  }();
  return dossier;
}

// libpng as the captures used it before the encoder: no filter, level 2, memory level 5 (or
// the deflate settings given). An empty sortie says libpng failed.
void EncodeLibpng(const Pc::Rendu::Image& image, std::vector<uint8_t>& sortie, int niveauMemoire = 5,
                  int strategie = Z_DEFAULT_STRATEGY) {
  sortie.clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    sortie.clear();
    return;
  }
  png_set_write_fn(
      png, &sortie,
      [](png_structp p, png_bytep octets, png_size_t n) {
        auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        v->insert(v->end(), octets, octets + n);
      },
      nullptr);
  png_set_IHDR(png, info, png_uint_32(image.Largeur), png_uint_32(image.Hauteur), 8,
               image.Indexee ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  if (image.Indexee) {
    for (int i = 0; i < 256; ++i) palette[i] = {image.Palette[i][0], image.Palette[i][1], image.Palette[i][2]};
    png_set_PLTE(png, info, palette, 256);
  }
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 2);
  png_set_compression_mem_level(png, niveauMemoire);
  png_set_compression_strategy(png, strategie);
  png_write_info(png, info);
  const size_t pas = size_t(image.Largeur) * (image.Indexee ? 1 : 3);
  for (int y = 0; y < image.Hauteur; ++y) png_write_row(png, image.Pixels.data() + size_t(y) * pas);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

// One capture written aside and renamed, its PNG made by the captures' encoder (range(0) 0), or
// by libpng as the captures used it before (1, the same run's baseline: encoded in memory, then
// written in one piece; libpng itself wrote its 8 KiB chunks to the same stream as they came).
bool Capture(benchmark::State& etat, const std::string& chemin, const Pc::Rendu::Image& image) {
  Pc::Aparte fichier(chemin);
  if (etat.range(0) == 0) return fichier.EcritPng(image) && fichier.Publie();
  static std::vector<uint8_t> png;
  EncodeLibpng(image, png);
  return !png.empty() && fichier.EcritOctets(png.data(), png.size()) && fichier.Publie();
}

void Etiquette(benchmark::State& etat) {
  etat.SetLabel(etat.range(0) == 0 ? "zlib raw deflate, its own checksums" : "libpng before");
}

void Ecrit(benchmark::State& etat, const Pc::Rendu::Image& image) {
  const std::string chemin = (Dossier() / "capture.png").string();
  Etiquette(etat);
  for (auto _ : etat)
    if (!Capture(etat, chemin, image)) etat.SkipWithError("the capture could not be written");
  etat.counters["octets_png"] = static_cast<double>(fs::file_size(chemin));
}

// The machine on, headless.
void Allume() { Pc::Allume(Pc::Reglages{}); }

// The demo's second key wait: the duration line on a cleared text screen.
void BM_CaptureTexte_Duree(benchmark::State& etat) {
  Allume();
  Pc::EcritSortie("Durée : 0.00s\r\n"_cp437);
  Ecrit(etat, Pc::Rendu::ImageEcran(false, true));
}
BENCHMARK(BM_CaptureTexte_Duree)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// Every cell a different character and colour pair.
void BM_CaptureTexte_Pleine(benchmark::State& etat) {
  Allume();
  uint8_t* texte = Pc::Video::MemoireTexte();
  for (int i = 0; i < 2000; ++i) {
    texte[2 * i] = static_cast<uint8_t>(i * 7 + 1);
    texte[2 * i + 1] = static_cast<uint8_t>((i * 13) & 0x7F);
  }
  Ecrit(etat, Pc::Rendu::ImageEcran(false, true));
}
BENCHMARK(BM_CaptureTexte_Pleine)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// The whole text capture as a key wait takes it: the screen drawn, then encoded and written.
void BM_CaptureTexte_Duree_Complete(benchmark::State& etat) {
  Allume();
  Pc::EcritSortie("Durée : 0.00s\r\n"_cp437);
  const std::string chemin = (Dossier() / "capture.png").string();
  Etiquette(etat);
  for (auto _ : etat)
    if (!Capture(etat, chemin, Pc::Rendu::ImageEcran(false, true)))
      etat.SkipWithError("the capture could not be written");
}
BENCHMARK(BM_CaptureTexte_Duree_Complete)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// The whole text capture as the captures take it now: drawn indexed with the 16 text colours
// and stored at 4 bits a pixel (Indexee), beside the same screen drawn and stored as 720x400
// RGB as before (Rgb), in one run: /0 the duration line, /1 the full screen of
// BM_CaptureTexte_Pleine. Counter octets_png: the file's size.
void CaptureTexteComplete(benchmark::State& etat, bool indexee) {
  Allume();
  if (etat.range(0) == 0) {
    Pc::EcritSortie("Durée : 0.00s\r\n"_cp437);
  } else {
    uint8_t* texte = Pc::Video::MemoireTexte();
    for (int i = 0; i < 2000; ++i) {
      texte[2 * i] = static_cast<uint8_t>(i * 7 + 1);
      texte[2 * i + 1] = static_cast<uint8_t>((i * 13) & 0x7F);
    }
  }
  const std::string chemin = (Dossier() / "capture.png").string();
  Pc::Rendu::Image image;
  for (auto _ : etat) {
    if (indexee)
      Pc::Rendu::ImageTexteIndexee(image, false, true);
    else
      Pc::Rendu::ImageEcran(image, false, true);
    Pc::Aparte fichier(chemin);
    if (!fichier.EcritPng(image) || !fichier.Publie()) etat.SkipWithError("the capture could not be written");
  }
  etat.counters["octets_png"] = static_cast<double>(fs::file_size(chemin));
}
void BM_CaptureTexteComplete_Indexee(benchmark::State& etat) { CaptureTexteComplete(etat, true); }
void BM_CaptureTexteComplete_Rgb(benchmark::State& etat) { CaptureTexteComplete(etat, false); }
BENCHMARK(BM_CaptureTexteComplete_Indexee)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaptureTexteComplete_Rgb)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// The same cold, as a run takes it once: before each capture, untimed, the machine powered on
// again and 64 MiB written, which pushes the screen, the font, the drawn picture and zlib's
// tables out of every cache. The drawn picture's pages stay mapped (the captures keep it for
// the run): their first-touch faults, which a run's first capture pays, are not in it.
void BM_CaptureTexte_Duree_Froide(benchmark::State& etat) {
  const std::string chemin = (Dossier() / "capture.png").string();
  static std::vector<uint8_t> balai(64u << 20);
  Etiquette(etat);
  for (auto _ : etat) {
    etat.PauseTiming();
    Allume();
    Pc::EcritSortie("Durée : 0.00s\r\n"_cp437);
    for (std::size_t i = 0; i < balai.size(); i += 64) balai[i] = uint8_t(balai[i] + 1);
    benchmark::ClobberMemory();
    etat.ResumeTiming();
    if (!Capture(etat, chemin, Pc::Rendu::ImageEcran(false, true)))
      etat.SkipWithError("the capture could not be written");
  }
}
BENCHMARK(BM_CaptureTexte_Duree_Froide)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// zlib's Adler-32, which zlib's own wrapper runs over every raw byte of a capture, against
// libdeflate's, which the encoder uses, over the 720x400 text screen's rows as the PNG holds
// them (a filter byte, then 2160 bytes).
void BM_Adler32_Capture(benchmark::State& etat) {
  std::vector<uint8_t> octets(400u * (1 + 720 * 3));
  for (std::size_t i = 0; i < octets.size(); ++i) octets[i] = uint8_t(i * 31 / 7);
  const bool zlib = etat.range(0) == 0;
  etat.SetLabel(zlib ? "zlib 1.2.13" : "libdeflate 1.14");
  for (auto _ : etat) {
    uint32_t a = zlib ? uint32_t(adler32(1, octets.data(), uInt(octets.size())))
                      : libdeflate_adler32(1, octets.data(), octets.size());
    benchmark::DoNotOptimize(a);
  }
  etat.SetBytesProcessed(int64_t(etat.iterations()) * int64_t(octets.size()));
}
BENCHMARK(BM_Adler32_Capture)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

void RemplitTexte() {
  uint8_t* texte = Pc::Video::MemoireTexte();
  for (int i = 0; i < 2000; ++i) {
    texte[2 * i] = static_cast<uint8_t>(i * 7 + 1);
    texte[2 * i + 1] = static_cast<uint8_t>(i * 13);  // blinking attributes too
  }
}

// The text screen drawn as ImageEcran draws it: 9-dot cells as three 3-dot patterns copied.
void BM_RenduTexte_Pleine(benchmark::State& etat) {
  Allume();
  RemplitTexte();
  for (auto _ : etat) {
    auto image = Pc::Rendu::ImageEcran(false, true);
    benchmark::DoNotOptimize(image.Pixels.data());
  }
}
BENCHMARK(BM_RenduTexte_Pleine)->Unit(benchmark::kMicrosecond);

// Baseline: the same picture (ninth column, blinking, cursor, fresh buffer) drawn dot by dot,
// each dot's three bytes picked from its two colours.
void BM_RenduTexte_Pleine_ParPoint(benchmark::State& etat) {
  Allume();
  RemplitTexte();
  const bool curseurVisible = false, clignotementVisible = true;
  for (auto _ : etat) {
    std::vector<uint8_t> image(720 * 400 * 3);
    uint8_t* __restrict pixels = image.data();
    const uint8_t* __restrict texte = Pc::Video::MemoireTexte();
    const unsigned curseur = Pc::Vga::PositionCurseur();
    for (int cellule = 0; cellule < 2000; ++cellule) {
      const uint8_t code = texte[2 * cellule], attribut = texte[2 * cellule + 1];
      const uint8_t* avant = Pc::Rendu::CouleursTexte[attribut & 0x0F];
      const uint8_t* fond = Pc::Rendu::CouleursTexte[(attribut >> 4) & 0x07];
      const bool cache = (attribut & 0x80) && !clignotementVisible;
      const bool prolonge = code >= 0xC0 && code <= 0xDF;
      const uint8_t* __restrict forme = Pc::Polices::Police8x16 + code * 16;
      for (int r = 0; r < 16; ++r) {
        const unsigned rangee = cache ? 0 : forme[r];
        unsigned points = rangee << 1 | (prolonge ? rangee & 1 : 0);
        if (curseurVisible && cellule == int(curseur) && r >= 14) points = 0x1FF;
        uint8_t* __restrict p = pixels + (size_t((cellule / 80) * 16 + r) * 720 + size_t(cellule % 80) * 9) * 3;
        for (int c = 0; c < 9; ++c, p += 3) {
          const uint8_t* couleur = (points >> (8 - c)) & 1 ? avant : fond;
          p[0] = couleur[0];
          p[1] = couleur[1];
          p[2] = couleur[2];
        }
      }
    }
    benchmark::DoNotOptimize(pixels);
  }
}
BENCHMARK(BM_RenduTexte_Pleine_ParPoint)->Unit(benchmark::kMicrosecond);

// The deflate settings, encoded to memory with the captures' filter (none) and level (2):
// range(0) the screen (0 the duration line, 1 the full screen), range(1) zlib's memory level
// (8 its default, 5 the captures'), range(2) the strategy (0 default, 3 Z_RLE). Run with
// --benchmark_enable_random_interleaving=true for a fair comparison on a busy machine.
void BM_EncodePngTexte_Reglages(benchmark::State& etat) {
  Allume();
  if (etat.range(0) == 0)
    Pc::EcritSortie("Durée : 0.00s\r\n"_cp437);
  else
    RemplitTexte();
  const auto image = Pc::Rendu::ImageEcran(false, true);
  std::vector<uint8_t> sortie;
  sortie.reserve(1 << 20);
  for (auto _ : etat) {
    EncodeLibpng(image, sortie, static_cast<int>(etat.range(1)), static_cast<int>(etat.range(2)));
    if (sortie.empty()) {
      etat.SkipWithError("libpng failed");
      return;
    }
  }
  etat.counters["octets_png"] = static_cast<double>(sortie.size());
}
BENCHMARK(BM_EncodePngTexte_Reglages)
    ->ArgsProduct({{0, 1}, {1, 5, 8}, {Z_DEFAULT_STRATEGY, Z_RLE}})
    ->Unit(benchmark::kMicrosecond);

// The end of the first picture: Aube in mode 13h.
bool MontreAube(benchmark::State& etat) {
  Allume();
  const auto ancien = fs::current_path();
  fs::current_path(FONDU_IMAGES);
  bool montree = true;
  try {
    DemoFondu::DemarreModules();
    Ecran13::ActiveMode13();
    Pcx::AffichePcx(0, 0, "Aube");
  } catch (const Pc::FinProcessus&) {
    etat.SkipWithError("Aube.pcx could not be shown");
    montree = false;
  }
  fs::current_path(ancien);
  return montree;
}

// An indexed capture.
void BM_CaptureMode13h_Aube(benchmark::State& etat) {
  if (MontreAube(etat)) Ecrit(etat, Pc::Rendu::ImageEcran(false, true));
}
BENCHMARK(BM_CaptureMode13h_Aube)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// libdeflate's own compressor at a level over the image data (rows copied beside their filter
// bytes into one buffer, as it compresses whole buffers), the zlib stream alone: no chunks, no
// CRC. Its compressor and buffers are kept from one picture to the next.
void EncodeLibdeflate(const Pc::Rendu::Image& image, int niveau, std::vector<uint8_t>& brut,
                      std::vector<uint8_t>& sortie) {
  static libdeflate_compressor* compresseurs[13] = {};
  libdeflate_compressor*& c = compresseurs[niveau];
  if (!c) c = libdeflate_alloc_compressor(niveau);
  const size_t pas = size_t(image.Largeur) * (image.Indexee ? 1 : 3), n = size_t(image.Hauteur) * (pas + 1);
  if (brut.size() < n) brut.resize(n);
  if (sortie.size() < libdeflate_zlib_compress_bound(c, n)) sortie.resize(libdeflate_zlib_compress_bound(c, n));
  for (size_t y = 0; y < size_t(image.Hauteur); ++y) {
    brut[y * (pas + 1)] = 0;
    std::memcpy(&brut[y * (pas + 1) + 1], image.Pixels.data() + y * pas, pas);
  }
  sortie.resize(libdeflate_zlib_compress(c, brut.data(), n, sortie.data(), sortie.size()));
}

// The encoders side by side, to memory: range(0) the screen (0 the duration line, 1 the full
// text screen, 2 Aube in mode 13h, 3 the blank mode 13h screen), range(1) the encoder: 0 the captures' (zlib's raw
// deflate, its own checksums), 1 libpng as before it, 2 and 3 libdeflate's compressor at levels 1 and 2 (the image
// data only). Run interleaved.
void BM_EncodePng(benchmark::State& etat) {
  if (etat.range(0) == 2) {
    if (!MontreAube(etat)) return;
  } else {
    Allume();
    if (etat.range(0) == 3)
      Ecran13::ActiveMode13();
    else if (etat.range(0) == 0)
      Pc::EcritSortie("Durée : 0.00s\r\n"_cp437);
    else
      RemplitTexte();
  }
  const auto image = Pc::Rendu::ImageEcran(false, true);
  const int codeur = int(etat.range(1));
  static constexpr const char* Noms[] = {"ours: zlib raw, its own checksums", "libpng", "libdeflate level 1",
                                         "libdeflate level 2"};
  etat.SetLabel(Noms[codeur]);
  std::vector<uint8_t> sortie, brut;
  for (auto _ : etat) {
    if (codeur == 0)
      Pc::Png::Encode(image, sortie);
    else if (codeur == 1)
      EncodeLibpng(image, sortie);
    else
      EncodeLibdeflate(image, codeur - 1, brut, sortie);
    benchmark::DoNotOptimize(sortie.data());
  }
  if (sortie.empty()) etat.SkipWithError("the encoder failed");
  etat.counters["octets"] = static_cast<double>(sortie.size());
}
BENCHMARK(BM_EncodePng)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3}})->Unit(benchmark::kMicrosecond);

}  // namespace
