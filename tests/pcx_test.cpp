// Pcx: header checks, the run-length stream, both depths, centring, the palette, and files
// written by other programs read pixel for pixel as those programs read them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "image/pcx.h"
#include "image/pcx_noyaux.h"
#include "platform/programme/dos.h"
#include "platform/materiel/dac.h"
#include "platform/materiel/video.h"
#include "tests/aide.h"
#include "tests/aide/pcx.h"

namespace {

using Aide::CodeFin;
using Aide::FichierPcx;
using Aide::Octets;
using Aide::Rangee;
using Aide::Suite;
namespace fs = std::filesystem;

uint8_t Pixel(int x, int y) { return Pc::Video::Memoire()[y * 320 + x]; }

class AffichagePcx : public ::testing::Test {
 protected:
  void SetUp() override { Allume(); }
  void Allume(Pc::Reglages r = {}) {
    Aide::Demarre(r);
    Ecran13::ActiveMode13();
  }
  // Writes the picture as image.pcx and shows it; the exit code, or -1 when it returned.
  int Affiche(const FichierPcx& image, int16_t x = 0, int16_t y = 0) {
    image.Ecrit(dossier_ / "image.pcx");
    return CodeFin([&] { Pcx::AffichePcx(x, y, "image"); });
  }
  std::string Ligne(int y, int n) {
    return std::string(reinterpret_cast<const char*>(Pc::Video::Memoire()) + y * 320, static_cast<std::size_t>(n));
  }
  Aide::DossierCourant dossier_;
};

TEST_F(AffichagePcx, MissingFileIsReportedWithItsExtension) {
  EXPECT_EQ(CodeFin([] { Pcx::AffichePcx(0, 0, "Aube"); }), 2);
  EXPECT_EQ(Rangee(0), "Erreur lors de l'affichage d'une image PCX :");
  EXPECT_EQ(Rangee(1), Octets("└> Fichier introuvable."_cp437));
  EXPECT_EQ(Rangee(2), "(fichier:'Aube.pcx')");
}

TEST_F(AffichagePcx, HeaderRefusalsComeInOrder) {
  const std::string zsoft = "Cette image n'est pas au format Zsoft Paintbrush (.pcx)";
  const std::string version = Octets("Version de l'image non supportée (demandée : 3.0)"_cp437);
  const std::string compression = "Compression inconnu";
  const std::string profondeur = Octets("Seules les images en 8 et 24 bits/pixel sont supportées"_cp437);
  const struct {
    const char* quoi;
    std::function<void(FichierPcx&)> change;
    std::string message;
  } cas[] = {
      {"manufacturer 0Bh", [](FichierPcx& f) { f.Manufacturer = 0x0B; }, zsoft},
      {"everything wrong",
       [](FichierPcx& f) {
         f.Manufacturer = 0;
         f.Version = 3;
         f.Encoding = 0;
         f.BitsPerPixel = 4;
       },
       zsoft},
      {"version 4", [](FichierPcx& f) { f.Version = 4; }, version},
      {"version and encoding",
       [](FichierPcx& f) {
         f.Version = 0;
         f.Encoding = 2;
         f.NPlanes = 4;
       },
       version},
      {"encoding 0", [](FichierPcx& f) { f.Encoding = 0; }, compression},
      {"encoding and depth",
       [](FichierPcx& f) {
         f.Encoding = 2;
         f.BitsPerPixel = 4;
       },
       compression},
      {"8 x 4 planes", [](FichierPcx& f) { f.NPlanes = 4; }, profondeur},
      {"4 x 1 plane", [](FichierPcx& f) { f.BitsPerPixel = 4; }, profondeur},
      {"1 x 1 plane", [](FichierPcx& f) { f.BitsPerPixel = 1; }, profondeur},
      {"8 x 0 planes", [](FichierPcx& f) { f.NPlanes = 0; }, profondeur},
      {"8 x 32 planes (256)", [](FichierPcx& f) { f.NPlanes = 32; }, profondeur},
  };
  for (const auto& c : cas) {
    Allume();
    FichierPcx image(3, 0);
    image.Flux = Suite({1, 2, 3, 4});
    c.change(image);
    EXPECT_EQ(Affiche(image), 1) << c.quoi;
    EXPECT_EQ(Rangee(0), "Erreur lors de l'affichage de l'image PCX 'image.pcx' :") << c.quoi;
    EXPECT_EQ(Rangee(1), Octets("└> "_cp437) + c.message + ".") << c.quoi;
    EXPECT_EQ(Rangee(2), "") << c.quoi;
  }
}

TEST_F(AffichagePcx, OnlyTheDepthProductCounts) {
  // Products kept in 8 bits: 8 x 33 = 264 is 8. Depth-8 products are one plane of indices.
  const struct { uint8_t bits, plans; } huit[] = {{8, 1}, {1, 8}, {2, 4}, {4, 2}, {8, 33}};
  for (const auto& c : huit) {
    Allume();
    FichierPcx image(3, 0, c.bits, c.plans);
    image.Flux = Suite({1, 2, 3, 4});
    EXPECT_EQ(Affiche(image), -1) << int(c.bits) << "x" << int(c.plans);
    EXPECT_EQ(Ligne(0, 5), Suite({1, 2, 3, 4, 0})) << int(c.bits) << "x" << int(c.plans);
  }
  const struct { uint8_t bits, plans; } vingtQuatre[] = {{8, 3}, {24, 1}, {3, 8}, {1, 24}};
  for (const auto& c : vingtQuatre) {
    Allume();
    FichierPcx image(1, 0, c.bits, c.plans);
    image.AvecPalette = false;
    image.Flux = Suite({0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F});
    EXPECT_EQ(Affiche(image), -1) << int(c.bits) << "x" << int(c.plans);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Pcx::LigneImage), 6),
              Suite({0x0E, 0x0C, 0x0A, 0x0F, 0x0D, 0x0B}))
        << int(c.bits) << "x" << int(c.plans);
  }
}

TEST_F(AffichagePcx, RowWidthIsXmaxPlusOneMadeEven) {
  const struct {
    uint16_t xmax;
    int w;
  } cas[] = {{318, 320}, {319, 320}, {0, 2}, {1, 2}, {2, 4}, {99, 100}};
  for (const auto& c : cas) {
    Allume();
    FichierPcx image(c.xmax, 1);
    // Exactly w samples a row: row 0 all 1, row 1 all 2; a wrong width mixes them.
    image.Flux = std::string(static_cast<std::size_t>(c.w), '\1') + std::string(static_cast<std::size_t>(c.w), '\2');
    ASSERT_EQ(Affiche(image), -1) << c.xmax;
    EXPECT_EQ(Ligne(0, c.w), std::string(static_cast<std::size_t>(c.w), '\1')) << c.xmax;
    EXPECT_EQ(Ligne(1, c.w), std::string(static_cast<std::size_t>(c.w), '\2')) << c.xmax;
    if (c.w < 320) {
      EXPECT_EQ(Pixel(c.w, 0), 0) << c.xmax;
    }
  }
}

TEST_F(AffichagePcx, StreamTokens) {
  const struct {
    const char* quoi;
    std::string flux;
    std::string ligne0, ligne1;
  } cas[] = {
      {"literals", Suite({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), Suite({1, 2, 3, 4, 5, 6}),
       Suite({7, 8, 9, 10, 11, 12})},
      {"C0h swallows its value", Suite({0xC0, 0x33, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}), Suite({1, 2, 3, 4, 5, 6}),
       Suite({7, 8, 9, 10, 11, 13})},
      {"C1h 05h is one 05h", Suite({0xC1, 5, 0xC1, 0xC8, 3, 4, 5, 6, 9, 9, 9, 9, 9, 9}), Suite({5, 0xC8, 3, 4, 5, 6}),
       Suite({9, 9, 9, 9, 9, 9})},
      {"run of 63 three samples before the end", Suite({1, 2, 3, 0xFF, 7, 8, 0xC5, 4}), Suite({1, 2, 3, 7, 7, 7}),
       Suite({8, 4, 4, 4, 4, 4})},
      {"run exactly to the end", Suite({0xC6, 0xEE, 0xC6, 0x11}), Suite({0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}),
       Suite({0x11, 0x11, 0x11, 0x11, 0x11, 0x11})},
      // The data end is the palette's start: the 0Ch in front of it is the stream's last byte.
      {"stream shorter than the picture", Suite({1, 2, 3, 4, 5, 6, 7}), Suite({1, 2, 3, 4, 5, 6}),
       Suite({7, 0x0C, 0, 0, 0, 0})},
  };
  for (const auto& c : cas) {
    Allume();
    FichierPcx image(5, 1);
    image.Flux = c.flux;
    ASSERT_EQ(Affiche(image), -1) << c.quoi;
    EXPECT_EQ(Ligne(0, 6), c.ligne0) << c.quoi;
    EXPECT_EQ(Ligne(1, 6), c.ligne1) << c.quoi;
  }
}

TEST_F(AffichagePcx, TwentyFourBitPlanesBecomeBlueGreenRedPixels) {
  FichierPcx image(1, 1, 8, 3);
  image.AvecPalette = false;
  // Row 0 as in the format's own example; row 1 with a run that crosses the red line's end:
  // it goes on into the green line and the blue one.
  image.Flux = Suite({0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0xC5, 0x21, 0x22});
  ASSERT_EQ(Affiche(image), -1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Pcx::LigneImage), 6),
            Suite({0x21, 0x21, 0x21, 0x22, 0x21, 0x21}));

  // A picture with one row shows its row bytes; the stream's end leaves black.
  Allume();
  FichierPcx court(1, 0, 8, 3);
  court.AvecPalette = false;
  court.Flux = Suite({0x0A, 0x0B, 0x0C});
  ASSERT_EQ(Affiche(court), -1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Pcx::LigneImage), 6), Suite({0, 0x0C, 0x0A, 0, 0, 0x0B}));
}

// The vector kernel makes, for every length, the bytes the byte loop makes, and only its whole
// steps: what it leaves is the loop's.
TEST(EntrelacementPcx, TheKernelMakesTheByteLoopsPixels) {
  if (!Processeur::AvecSsse3()) GTEST_SKIP() << "no SSSE3 here";
  std::vector<uint8_t> plans(3 * 80);
  for (std::size_t i = 0; i < plans.size(); ++i) plans[i] = uint8_t(i * 37 + 11);
  const uint8_t *rouge = plans.data(), *vert = rouge + 80, *bleu = vert + 80;
  for (uint32_t n = 0; n <= 80; ++n) {
    std::vector<uint8_t> attendu(3 * 80, 0xEE), obtenu(3 * 80, 0xEE);
    for (uint32_t i = 0; i < n; ++i) {
      attendu[3 * i] = bleu[i];
      attendu[3 * i + 1] = vert[i];
      attendu[3 * i + 2] = rouge[i];
    }
    const uint32_t faits = Pcx::EntrelaceSsse3(rouge, vert, bleu, n, obtenu.data());
    EXPECT_EQ(faits, n / 16 * 16) << n;
    for (uint32_t i = 3 * faits; i < 3 * n; ++i) obtenu[i] = attendu[i];  // the loop's part
    EXPECT_EQ(obtenu, attendu) << n;
  }
}

TEST_F(AffichagePcx, DacIsUntouchedAtTwentyFourBits) {
  uint8_t avant[768];
  std::memcpy(avant, Pc::Dac::Entrees(), 768);
  FichierPcx image(1, 0, 8, 3);
  image.AvecPalette = false;
  image.Flux = Suite({1, 2, 3, 4, 5, 6});
  // Whatever follows the stream is not a palette at this depth.
  image.Flux += std::string(800, '\x55');
  ASSERT_EQ(Affiche(image), -1);
  EXPECT_EQ(std::memcmp(avant, Pc::Dac::Entrees(), 768), 0);
}

TEST_F(AffichagePcx, PaletteIsTheLastBytesCutToSixBits) {
  FichierPcx image(1, 0);
  image.Flux = Suite({1, 2});
  for (int i = 0; i < 768; ++i) image.Palette[static_cast<std::size_t>(i)] = static_cast<char>(i * 5 + 3);
  image.Palette[0] = '\xFF';
  image.Palette[1] = '\x03';
  image.Palette[2] = '\x80';
  ASSERT_EQ(Affiche(image), -1);
  const uint8_t* dac = Pc::Dac::Entrees();
  EXPECT_EQ(dac[0], 63);
  EXPECT_EQ(dac[1], 0);
  EXPECT_EQ(dac[2], 0x20);
  for (int i = 3; i < 768; ++i) ASSERT_EQ(dac[i], static_cast<uint8_t>(i * 5 + 3) >> 2) << i;

  // The byte in front of the palette is not looked at.
  Allume();
  std::string octets = image.Contenu();
  octets[octets.size() - 769] = 0x00;
  Aide::Ecrit(dossier_ / "image.pcx", octets);
  ASSERT_EQ(CodeFin([] { Pcx::AffichePcx(0, 0, "image"); }), -1);
  EXPECT_EQ(Pc::Dac::Entrees()[0], 63);
}

TEST_F(AffichagePcx, RowsAreDrawnWithThePreviousPaletteThenTheFilesComes) {
  // The rows went out before the DAC changed: a picture whose palette is all 0 leaves the
  // pixels as drawn and only the DAC black.
  FichierPcx image(3, 0);
  image.Flux = Suite({9, 8, 7, 6});
  ASSERT_EQ(Affiche(image), -1);
  EXPECT_EQ(Ligne(0, 4), Suite({9, 8, 7, 6}));
  for (int i = 0; i < 768; ++i) ASSERT_EQ(Pc::Dac::Entrees()[i], 0);
  EXPECT_EQ(Pc::Dos::ModeOuverture(), 0);        // the picture was opened read-only
  EXPECT_EQ(Tampon::FichierTampon.Poignee, -1);  // and closed
}

TEST_F(AffichagePcx, Centring) {
  const struct {
    uint16_t xmax, ymax;
    int16_t x, y;
    int colonne, rangee;
  } cas[] = {
      {99, 9, -1, 0, 110, 0},                           // W = 100
      {98, 9, -1, 0, 110, 0},                           // W = 100 too
      {9, 49, 0, -1, 0, 75},    {9, 50, 0, -1, 0, 75},  // the vertical term is Ymax, not the row count
      {9, 100, 0, -1, 0, 50},   {9, 9, 5, -1, 5, 95},   // each axis on its own
      {9, 9, -7, 3, 155, 3},    {319, 199, -1, -1, 0, 0}, {399, 9, -1, -1, 0, 95},  // wider than the screen: at 0
      {9, 250, -1, -1, 155, 0},                                                     // taller than the screen: at 0
  };
  for (const auto& c : cas) {
    Allume();
    const int w = (c.xmax + 2) & ~1;
    FichierPcx image(c.xmax, c.ymax);
    // The top-left pixel is 9, the others 1: where the 9 lands is where the picture is.
    image.Flux = Suite({9}) + std::string(static_cast<std::size_t>(w * (c.ymax + 1) - 1), '\1');
    ASSERT_EQ(Affiche(image, c.x, c.y), -1) << c.xmax << "x" << c.ymax;
    const uint8_t* memoire = Pc::Video::Memoire();
    const auto neuf = std::find(memoire, memoire + 64000, 9) - memoire;
    EXPECT_EQ(neuf % 320, c.colonne) << c.xmax << "x" << c.ymax << " at " << c.x << "," << c.y;
    EXPECT_EQ(neuf / 320, c.rangee) << c.xmax << "x" << c.ymax << " at " << c.x << "," << c.y;
  }
}

TEST_F(AffichagePcx, OddWidthWithUnpaddedLines) {
  const struct {
    const char* quoi;
    uint16_t bytesPerLine;
    std::string flux, ligne0, ligne1;
  } cas[] = {
      {"unpadded, BytesPerLine = Xmax + 1", 3, Suite({1, 2, 3, 4, 5, 6}), Suite({1, 2, 3, 0}), Suite({4, 5, 6, 0})},
      {"padded, BytesPerLine = W", 4, Suite({1, 2, 3, 9, 4, 5, 6, 9}), Suite({1, 2, 3, 9}), Suite({4, 5, 6, 9})},
      // The stream's last byte is the 0Ch in front of the palette.
      {"BytesPerLine past W: its last samples are read, not drawn", 5, Suite({1, 2, 3, 9, 4, 5, 6, 9}),
       Suite({1, 2, 3, 9}), Suite({5, 6, 9, 0x0C})},
      {"a run past the short line", 3, Suite({0xC5, 7, 0xC2, 8, 5}), Suite({7, 7, 7, 0}), Suite({8, 8, 5, 0})},
  };
  for (const auto& c : cas) {
    Allume();
    FichierPcx image(2, 1);
    image.BytesPerLine = c.bytesPerLine;
    image.Flux = c.flux;
    ASSERT_EQ(Affiche(image), -1) << c.quoi;
    EXPECT_EQ(Ligne(0, 4), c.ligne0) << c.quoi;
    EXPECT_EQ(Ligne(1, 4), c.ligne1) << c.quoi;
  }
  // At 24 bits the three plane lines are short alike.
  Allume();
  FichierPcx image(0, 0, 8, 3);
  image.BytesPerLine = 1;
  image.AvecPalette = false;
  image.Flux = Suite({0x0A, 0x0B, 0x0C, 0x77});
  ASSERT_EQ(Affiche(image), -1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Pcx::LigneImage), 6), Suite({0x0C, 0x0B, 0x0A, 0, 0, 0}));
}

TEST_F(AffichagePcx, PicturesThatCannotBeDrawnAreRefused) {
  const std::string large = "Image trop large (29184 octets par ligne au plus)";
  const std::string haute = Octets("Image trop haute (dernière ligne au-delà de 65535)"_cp437);
  const struct {
    uint16_t xmax, ymax;
    uint8_t plans;
    int16_t y;
    std::string message;  // empty: shown
  } cas[] = {
      {29183, 0, 1, 0, ""},                                   // W = 29184: the buffer exactly
      {29184, 0, 1, 0, large},     {65534, 0, 1, 0, large},   // W would wrap to 0 in 16 bits
      {65535, 0, 1, 0, large},     {9727, 0, 3, 0, ""},       // 3 x 9728 = 29184
      {9728, 0, 3, 0, large},      {1, 32768, 1, 32767, ""},  // last row 65535
      {1, 32769, 1, 32767, haute}, {1, 65535, 1, -1, ""},     // centred, taller than the screen: from row 0 to 65535
  };
  for (const auto& c : cas) {
    Allume();
    FichierPcx image(c.xmax, c.ymax, 8, c.plans);
    image.AvecPalette = c.plans == 1;
    const int code = Affiche(image, 0, c.y);
    if (c.message.empty()) {
      EXPECT_EQ(code, -1) << c.xmax << "x" << c.ymax;
    } else {
      EXPECT_EQ(code, 1) << c.xmax << "x" << c.ymax;
      EXPECT_EQ(Rangee(0), "Erreur lors de l'affichage de l'image PCX 'image.pcx' :");
      EXPECT_EQ(Rangee(1), Octets("└> "_cp437) + c.message + ".");
    }
  }
}

TEST_F(AffichagePcx, RowMustAlsoFitAsADirectColourWriterReadsIt) {
  // In a 24-bit mode the writer reads three bytes a pixel even from an 8-bit picture.
  const struct {
    uint16_t xmax;
    int code;
  } cas[] = {{9727, -1}, {9728, 1}};
  for (const auto& c : cas) {
    Pc::Reglages r;
    r.Vesa = Aide::CarteVesa("mode=0112");
    Aide::Demarre(r);
    ASSERT_EQ(Vesa2::ModeInfoBlock.BitsPerPixel, 24);
    EXPECT_EQ(Affiche(FichierPcx(c.xmax, 0)), c.code) << c.xmax;
  }
  EXPECT_EQ(Rangee(1), Octets("└> Image trop large (29184 octets par ligne au plus)."_cp437));
}

TEST_F(AffichagePcx, ShortFilesEndInDefinedWays) {
  // Shorter than the header: the header's block read stops the run.
  Aide::Ecrit(dossier_ / "image.pcx", FichierPcx(3, 0).Entete().substr(0, 100));
  EXPECT_EQ(CodeFin([] { Pcx::AffichePcx(0, 0, "image"); }), 100);

  // An 8-bit file under 768 bytes: the rows come from what it holds, the palette read stops.
  Allume();
  FichierPcx petit(3, 0);
  petit.AvecPalette = false;
  petit.Flux = Suite({4, 3, 2, 1});
  EXPECT_EQ(Affiche(petit), 100);

  // 768 to 895 bytes: the data end lies in front of the stream, so every pixel is 0, and the
  // palette is the file's last 768 bytes, header included.
  Allume();
  FichierPcx moyen(3, 0);
  moyen.AvecPalette = false;
  moyen.Flux = std::string(672, '\x2A');  // 800 bytes in all
  const std::string octets = moyen.Contenu();
  ASSERT_EQ(octets.size(), 800u);
  Ecran13::ActiveMode13();
  std::memset(Pc::Video::Memoire(), 0x11, 16);
  EXPECT_EQ(Affiche(moyen), -1);
  EXPECT_EQ(Ligne(0, 5), Suite({0, 0, 0, 0, 0x11}));
  for (int i = 0; i < 768; ++i)
    ASSERT_EQ(Pc::Dac::Entrees()[i], static_cast<uint8_t>(octets[32 + static_cast<std::size_t>(i)]) >> 2);
}

TEST_F(AffichagePcx, PublicTestFilesEndAsTheirHeadersSay) {
  const fs::path donnees = FONDU_DONNEES_TEST;
  if (!fs::exists(donnees)) GTEST_SKIP() << "no test data";
  const std::string version = Octets("Version de l'image non supportée (demandée : 3.0)"_cp437);
  const std::string profondeur = Octets("Seules les images en 8 et 24 bits/pixel sont supportées"_cp437);
  const struct {
    const char* nom;
    int code;
    std::string message;
  } cas[] = {
      {"01r_00.pcx", -1, ""},  // 836 bytes: the data end lies in front of the stream
      {"odd_stride.pcx", -1, ""},       {"ossfuzz-4836216264589312.pcx", 1, version},
      {"pcx_overrun2.bin", 1, version}, {"p_4_planes.pcx", 1, profondeur},
      {"pil184.pcx", 1, profondeur},    {"pcx_overrun.bin", 1, profondeur},
  };
  for (const auto& c : cas) {
    Allume();
    fs::copy_file(donnees / c.nom, dossier_ / c.nom, fs::copy_options::overwrite_existing);
    EXPECT_EQ(CodeFin([&] { Pcx::AffichePcx(0, 0, c.nom); }), c.code) << c.nom;
    if (c.code == 1) {
      EXPECT_EQ(Rangee(0), "Erreur lors de l'affichage de l'image PCX '" + std::string(c.nom) + "' :") << c.nom;
      EXPECT_EQ(Rangee(1), Octets("└> "_cp437) + c.message + ".") << c.nom;
    }
  }
  // The picture that its stream does not hold is all 0, in its palette of the last 768 bytes.
  Allume();
  std::memset(Pc::Video::Memoire(), 0x11, 64000);
  EXPECT_EQ(CodeFin([] { Pcx::AffichePcx(0, 0, "01r_00.pcx"); }), -1);
  EXPECT_EQ(Pixel(88, 0), 0x11);
  for (int y = 0; y < 52; ++y) ASSERT_EQ(Ligne(y, 88), std::string(88, '\0')) << y;
  const std::string octets = Aide::Lit(dossier_ / "01r_00.pcx");
  for (int i = 0; i < 768; ++i)
    ASSERT_EQ(Pc::Dac::Entrees()[i],
              static_cast<uint8_t>(octets[octets.size() - 768 + static_cast<std::size_t>(i)]) >> 2);
}

// Run-length encodes a picture as its writers do, row after row: echantillon(x, y, plan) for x
// below bytesPerLine. Runs stop at every plane line's end, or, with aTravers, only at the row's.
std::string Encode(int bytesPerLine, int rangees, int plans, const std::function<uint8_t(int, int, int)>& echantillon,
                   bool aTravers = false) {
  std::string flux;
  std::vector<uint8_t> rangee;
  auto encode = [&] {
    for (std::size_t x = 0; x < rangee.size();) {
      std::size_t n = 1;
      while (x + n < rangee.size() && n < 63 && rangee[x + n] == rangee[x]) ++n;
      if (n > 1 || rangee[x] >= 0xC0) flux += static_cast<char>(0xC0 | n);
      flux += static_cast<char>(rangee[x]);
      x += n;
    }
    rangee.clear();
  };
  for (int y = 0; y < rangees; ++y) {
    for (int p = 0; p < plans; ++p) {
      for (int x = 0; x < bytesPerLine; ++x) rangee.push_back(echantillon(x, y, p));
      if (!aTravers) encode();
    }
    encode();
  }
  return flux;
}

// Palette indices of a test picture: bands 8 pixels wide that move on by 3 a row, so a shear or
// a misplaced row shows; never 0, the screen's colour after a mode set.
uint8_t Motif(int x, int y) { return static_cast<uint8_t>(1 + (x / 8 + 3 * y) % 200); }
// Colour samples of a 24-bit test picture, distinct per plane.
uint8_t Canal(int x, int y, int plan) {
  const int bande = x / 8;
  return static_cast<uint8_t>(plan == 0 ? bande * 9 + y : plan == 1 ? 0x40 + y * 5 + bande : (bande * 3) ^ y);
}
constexpr uint8_t Bourrage = 0xD7;  // what writers leave past the picture in a padded line

// Test pictures of largeur x hauteur, plane lines of bytesPerLine samples (0: W), padded with
// Bourrage; the 8-bit ones with a palette of distinct colours.
FichierPcx ImageHuit(int largeur, int hauteur, int bytesPerLine = 0) {
  FichierPcx f(static_cast<uint16_t>(largeur - 1), static_cast<uint16_t>(hauteur - 1));
  if (bytesPerLine != 0) f.BytesPerLine = static_cast<uint16_t>(bytesPerLine);
  f.Flux = Encode(f.BytesPerLine, hauteur, 1, [&](int x, int y, int) { return x < largeur ? Motif(x, y) : Bourrage; });
  for (int i = 0; i < 256; ++i) {
    f.Palette[3 * static_cast<std::size_t>(i)] = static_cast<char>(i);
    f.Palette[3 * static_cast<std::size_t>(i) + 1] = static_cast<char>(i * 5);
    f.Palette[3 * static_cast<std::size_t>(i) + 2] = static_cast<char>(255 - i);
  }
  return f;
}
FichierPcx ImageVingtQuatre(int largeur, int hauteur, int bytesPerLine = 0) {
  FichierPcx f(static_cast<uint16_t>(largeur - 1), static_cast<uint16_t>(hauteur - 1), 8, 3);
  if (bytesPerLine != 0) f.BytesPerLine = static_cast<uint16_t>(bytesPerLine);
  f.AvecPalette = false;
  f.Flux =
      Encode(f.BytesPerLine, hauteur, 3, [&](int x, int y, int p) { return x < largeur ? Canal(x, y, p) : Bourrage; });
  return f;
}
// The same picture with its header's span moved to start at (xmin, ymin).
FichierPcx Decalee(FichierPcx f, uint16_t xmin, uint16_t ymin) {
  f.Xmin = xmin;
  f.Ymin = ymin;
  f.Xmax = static_cast<uint16_t>(f.Xmax + xmin);
  f.Ymax = static_cast<uint16_t>(f.Ymax + ymin);
  return f;
}
// A 24-bit picture whose every run but the last of a row crosses into the next plane line: the
// red line ends as the green one starts, and the green one as the blue one starts.
FichierPcx PlansEnchaines(int largeur, int hauteur) {
  FichierPcx f(static_cast<uint16_t>(largeur - 1), static_cast<uint16_t>(hauteur - 1), 8, 3);
  f.AvecPalette = false;
  const int moitie = largeur / 2;
  f.Flux = Encode(
      f.BytesPerLine, hauteur, 3,
      [&](int x, int y, int p) {
        const int bas[] = {1 + y, 0x30, 0x50 + y}, haut[] = {0x30, 0x50 + y, 0x70};
        return static_cast<uint8_t>(x < moitie ? bas[p] : haut[p]);
      },
      true);
  return f;
}

// The screen's bytes from offset 0 on, against the expected ones: the first difference, or "".
std::string Difference(const std::vector<uint8_t>& attendu) {
  const uint8_t* memoire = Pc::Video::Memoire();
  const auto ecart = std::mismatch(attendu.begin(), attendu.end(), memoire);
  if (ecart.first == attendu.end()) return "";
  return "byte " + std::to_string(ecart.first - attendu.begin()) + ": " + std::to_string(*ecart.second) + " for " +
         std::to_string(*ecart.first);
}

TEST_F(AffichagePcx, RunsGoOnAcrossThePlaneLinesOfARow) {
  const struct {
    const char* quoi;
    uint16_t xmax, ymax;
    std::string flux;
    std::string rangees;  // blue-green-red pixels, row after row
  } cas[] = {
      // 8 samples of FFh for red, then one run of 16 zeros for green and blue.
      {"an 8x8 red picture", 7, 7,
       [] {
         std::string f;
         for (int y = 0; y < 8; ++y) f += Suite({0xC8, 0xFF, 0xD0, 0x00});
         return f;
       }(),
       [] {
         std::string r;
         for (int i = 0; i < 64; ++i) r += Suite({0, 0, 0xFF});
         return r;
       }()},
      {"red into green, green into blue", 3, 0, Suite({0x10, 0x11, 0xC4, 0x20, 0x30, 0xC3, 0x40, 0x50, 0x51}),
       Suite({0x40, 0x20, 0x10, 0x40, 0x20, 0x11, 0x50, 0x30, 0x20, 0x51, 0x40, 0x20})},
      {"one run through all three", 1, 0, Suite({0xC5, 0xAA, 0x11}), Suite({0xAA, 0xAA, 0xAA, 0x11, 0xAA, 0xAA})},
      // Past the row's last plane line the surplus is dropped; the next row starts afresh.
      {"a run past the blue line", 1, 1, Suite({1, 2, 3, 4, 5, 0xC5, 6, 7, 8, 9, 10, 11, 12}),
       Suite({5, 3, 1, 6, 4, 2, 11, 9, 7, 12, 10, 8})},
  };
  for (const auto& c : cas) {
    Pc::Reglages r;
    r.Vesa = Aide::CarteVesa("mode=0112");
    Aide::Demarre(r);
    std::memset(Pc::Video::Memoire(), 0xEE, 640 * 480 * 3);
    FichierPcx image(c.xmax, c.ymax, 8, 3);
    image.AvecPalette = false;
    image.Flux = c.flux;
    ASSERT_EQ(Affiche(image), -1) << c.quoi;
    const std::size_t rangee = 3u * (c.xmax + 1u);
    std::vector<uint8_t> attendu(640 * 3 * (c.ymax + 2u), 0xEE);
    for (std::size_t y = 0; y <= c.ymax; ++y)
      std::copy_n(c.rangees.begin() + static_cast<std::ptrdiff_t>(y * rangee), rangee,
                  attendu.begin() + static_cast<std::ptrdiff_t>(y * 640 * 3));
    EXPECT_EQ(Difference(attendu), "") << c.quoi;
  }
}

// The decoder takes its tokens from the bytes the reader holds: wherever the refills fall (a
// run's count the last byte of one fill and its value the first of the next, literals either
// side, the data end between a count and its value), the screen is what one byte at a time
// gives. Buffers of 256 bytes and more, shifted by a lead of 0 to 7 literals, put the refill at
// every place of the stream's pattern.
TEST_F(AffichagePcx, TokensAcrossTheReadBuffersRefills) {
  constexpr uint16_t W = 40, Rangees = 30;
  // One token after another: literals, runs short and long, runs of values from C0h, empty runs,
  // runs passing the row's end; the stream stops in the middle of a run.
  std::string motif;
  for (int i = 0; motif.size() < 1400; ++i) {
    motif += static_cast<char>(i * 7 % 0xC0);
    if (i % 3 == 0) motif += Suite({0xC0 | (i % 64), i * 13 & 0xFF});
    if (i % 11 == 0) motif += Suite({0xC0, 0x55});
  }
  for (const int plans : {1, 3}) {
    for (uint32_t tampon = 256; tampon <= 256 + 8 * 4; tampon += 8) {
      for (int tete = 0; tete < 8; ++tete) {
        std::string flux = std::string(static_cast<std::size_t>(tete), '\x21') + motif;
        if (plans == 3) flux.push_back(static_cast<char>(0xC9));  // a count with no value
        // One byte at a time as the format reads it: plane lines back to back, a row's surplus
        // dropped, every byte past the data end 0 (the 0Ch in front of an 8-bit palette is the
        // stream's last byte).
        const std::string donnees = plans == 1 ? flux + "\x0C" : flux;
        std::size_t lu = 0;
        auto octet = [&] { return lu < donnees.size() ? static_cast<uint8_t>(donnees[lu++]) : uint8_t(0); };
        std::vector<uint8_t> attendu;
        for (int y = 0; y < Rangees; ++y) {
          std::vector<uint8_t> echantillons;
          while (echantillons.size() < std::size_t(plans) * W) {
            const uint8_t b = octet();
            const uint8_t v = b >= 0xC0 ? octet() : b;
            for (int k = b >= 0xC0 ? b & 0x3F : 1; k > 0 && echantillons.size() < std::size_t(plans) * W; --k)
              echantillons.push_back(v);
          }
          for (int x = 0; x < W; ++x)
            for (int p = plans - 1; p >= 0; --p) attendu.push_back(echantillons[std::size_t(p * W + x)]);
        }
        Pc::Reglages r;
        r.Memoire = tampon;
        r.Vesa = Aide::CarteVesa(plans == 1 ? "" : "mode=010F");
        Aide::Demarre(r);
        if (plans == 1) Ecran13::ActiveMode13();
        FichierPcx image(W - 1, Rangees - 1, 8, static_cast<uint8_t>(plans));
        image.AvecPalette = plans == 1;
        image.Flux = flux;
        const std::string quoi =
            std::to_string(plans) + " planes, " + std::to_string(tampon) + "-byte buffer, lead " + std::to_string(tete);
        ASSERT_EQ(Affiche(image), -1) << quoi;
        ASSERT_EQ(uint32_t(Tampon::TailleTampon), tampon) << quoi;
        const std::size_t rangee = std::size_t(plans) * W, pas = plans == 1 ? 320 : 960;
        for (int y = 0; y < Rangees; ++y)
          ASSERT_EQ(0, std::memcmp(Pc::Video::Memoire() + std::size_t(y) * pas,
                                   attendu.data() + std::size_t(y) * rangee, rangee))
              << quoi << ", row " << y;
      }
    }
  }
}

TEST_F(AffichagePcx, PictureSpansXminToXmaxAndYminToYmax) {
  const struct {
    uint16_t xmin, ymin, xmax, ymax;
    int16_t x, y;
    int colonne, rangee, w, rangees;
  } cas[] = {
      {1, 1, 320, 200, 0, 0, 0, 0, 320, 200},  // a game's full screen picture
      {1, 1, 6, 3, 0, 0, 0, 0, 6, 3},
      {1, 0, 7, 1, 0, 0, 0, 0, 8, 2},  // 7 wide, made even
      {2, 5, 9, 8, 4, 6, 4, 6, 8, 4},
      {3, 2, 2, 1, 0, 0, 0, 0, 4, 2},  // minimum past maximum: from 0
      {1, 1, 100, 50, -1, -1, 110, 75, 100, 50},
      {0, 1, 9, 101, 0, -1, 0, 50, 10, 101},  // centred on the row count less one
  };
  for (const auto& c : cas) {
    Allume();
    FichierPcx image(c.xmax, c.ymax);
    image.Xmin = c.xmin;
    image.Ymin = c.ymin;
    image.BytesPerLine = static_cast<uint16_t>(c.w);
    image.Flux = Encode(c.w, c.rangees, 1, [](int x, int y, int) { return Motif(x, y); });
    ASSERT_EQ(Affiche(image, c.x, c.y), -1) << c.xmin << "," << c.ymin << " " << c.xmax << "," << c.ymax;
    std::vector<uint8_t> attendu(64000, 0);
    for (int y = 0; y < c.rangees; ++y)
      for (int x = 0; x < c.w; ++x)
        attendu[static_cast<std::size_t>((c.rangee + y) * 320 + c.colonne + x)] = Motif(x, y);
    EXPECT_EQ(Difference(attendu), "") << c.xmin << "," << c.ymin << " " << c.xmax << "," << c.ymax;
  }
}

TEST_F(AffichagePcx, PlaneLinesAreBytesPerLineLong) {
  // Zeros to the end of a plane line of n samples whose first four are given.
  auto zeros = [](int n) {
    std::string s;
    for (; n > 0; n -= 63) s += Suite({0xC0 | std::min(n, 63), 0});
    return s;
  };
  const struct {
    const char* quoi;
    uint16_t xmax, bytesPerLine;
    std::string flux, ligne0, ligne1;  // each row with the pixel after W
  } huit[] = {
      {"two bytes of padding", 3, 6, Suite({1, 2, 3, 4, 0xC2, 0xD7, 5, 6, 7, 8, 0xC2, 0xD7}), Suite({1, 2, 3, 4, 0}),
       Suite({5, 6, 7, 8, 0})},
      {"odd width, unpadded", 4, 5, Suite({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), Suite({1, 2, 3, 4, 5, 0, 0}),
       Suite({6, 7, 8, 9, 10, 0, 0})},
      {"odd width, padded to 4 bytes", 4, 8, Suite({1, 2, 3, 4, 5, 0xC3, 0xD7, 6, 7, 8, 9, 10, 0xC3, 0xD7}),
       Suite({1, 2, 3, 4, 5, 0xD7, 0}), Suite({6, 7, 8, 9, 10, 0xD7, 0})},
      {"a run into the padding", 3, 6, Suite({0xC9, 7, 1, 2, 3, 4, 5, 6}), Suite({7, 7, 7, 7, 0}),
       Suite({1, 2, 3, 4, 0})},
      {"the longest line that fits", 3, 29122, Suite({1, 2, 3, 4}) + zeros(29118) + Suite({5, 6, 7, 8}) + zeros(29118),
       Suite({1, 2, 3, 4, 0}), Suite({5, 6, 7, 8, 0})},
      // Otherwise the lines hold W samples.
      {"too long to fit", 3, 29123, Suite({1, 2, 3, 4, 5, 6, 7, 8}), Suite({1, 2, 3, 4, 0}), Suite({5, 6, 7, 8, 0})},
      {"shorter than the picture", 3, 2, Suite({1, 2, 3, 4, 5, 6, 7, 8}), Suite({1, 2, 3, 4, 0}),
       Suite({5, 6, 7, 8, 0})},
  };
  for (const auto& c : huit) {
    Allume();
    FichierPcx image(c.xmax, 1);
    image.BytesPerLine = c.bytesPerLine;
    image.Flux = c.flux;
    ASSERT_EQ(Affiche(image), -1) << c.quoi;
    EXPECT_EQ(Ligne(0, static_cast<int>(c.ligne0.size())), c.ligne0) << c.quoi;
    EXPECT_EQ(Ligne(1, static_cast<int>(c.ligne1.size())), c.ligne1) << c.quoi;
  }
  const struct {
    const char* quoi;
    uint16_t xmax, bytesPerLine;
    std::string flux, pixels;  // the row's blue-green-red pixels
  } vingtQuatre[] = {
      {"two bytes of padding", 1, 4, Suite({10, 11, 0xC2, 0xD7, 12, 13, 0xC2, 0xD7, 14, 15, 0xC2, 0xD7}),
       Suite({14, 12, 10, 15, 13, 11})},
      {"odd width, unpadded", 2, 3, Suite({1, 2, 3, 4, 5, 6, 7, 8, 9}), Suite({7, 4, 1, 8, 5, 2, 9, 6, 3, 0, 0, 0})},
      {"the longest line that fits", 1, 9666,
       Suite({10, 11}) + zeros(9664) + Suite({12, 13}) + zeros(9664) + Suite({14, 15}) + zeros(9664),
       Suite({14, 12, 10, 15, 13, 11})},
      {"too long to fit", 1, 9667, Suite({10, 11, 12, 13, 14, 15}), Suite({14, 12, 10, 15, 13, 11})},
  };
  for (const auto& c : vingtQuatre) {
    Allume();
    FichierPcx image(c.xmax, 0, 8, 3);
    image.BytesPerLine = c.bytesPerLine;
    image.AvecPalette = false;
    image.Flux = c.flux;
    ASSERT_EQ(Affiche(image), -1) << c.quoi;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Pcx::LigneImage), c.pixels.size()), c.pixels) << c.quoi;
  }
}

TEST_F(AffichagePcx, OnlyThePartOnTheScreenIsDrawn) {
  const struct {
    const char* quoi;
    int largeur, hauteur;
    int16_t x, y;
    int colonne, rangee;
  } cas[] = {
      {"320x240", 320, 240, 0, 0, 0, 0},
      {"400x150", 400, 150, 0, 0, 0, 0},
      {"400x150 centred", 400, 150, -1, -1, 0, 25},
      {"over the bottom right corner", 40, 10, 300, 195, 300, 195},
      {"right of the screen", 10, 10, 320, 0, 320, 0},
      {"below the screen", 10, 10, 0, 200, 0, 200},
  };
  for (const auto& c : cas) {
    Allume();
    // Bank 0 past the screen, and bank 1, stay as they were.
    std::memset(Pc::Video::Memoire(), 0xEE, 2 * 65536);
    const FichierPcx image = ImageHuit(c.largeur, c.hauteur);
    ASSERT_EQ(Affiche(image, c.x, c.y), -1) << c.quoi;
    std::vector<uint8_t> attendu(2 * 65536, 0xEE);
    for (int y = c.rangee; y < 200; ++y)
      for (int x = c.colonne; x < 320; ++x)
        if (x - c.colonne < c.largeur && y - c.rangee < c.hauteur)
          attendu[static_cast<std::size_t>(y * 320 + x)] = Motif(x - c.colonne, y - c.rangee);
    EXPECT_EQ(Difference(attendu), "") << c.quoi;
    EXPECT_EQ(Vesa2::BanqueEcriture, 0) << c.quoi;
    EXPECT_EQ(Pc::Video::OrigineEcriture(), 0u) << c.quoi;
    // The palette is still the file's last 768 bytes.
    EXPECT_EQ(Pc::Dac::Entrees()[3 * 200 + 2], (255 - 200) >> 2) << c.quoi;
  }

  // A small file that claims 65535 rows of 29182 pixels: decoding stops with the screen's last
  // row, so it ends as soon as a real picture would.
  Allume();
  std::memset(Pc::Video::Memoire(), 0xEE, 2 * 65536);
  FichierPcx image(29181, 65534);
  image.Flux = Suite({0xC3, 7, 5});
  image.Palette[0] = '\x40';
  ASSERT_EQ(image.Contenu().size(), 900u);
  ASSERT_EQ(Affiche(image), -1);
  std::vector<uint8_t> attendu(2 * 65536, 0xEE);
  std::fill_n(attendu.begin(), 64000, 0);
  const std::string debut = Suite({7, 7, 7, 5, 0x0C});  // the stream, up to the data end
  std::copy(debut.begin(), debut.end(), attendu.begin());
  EXPECT_EQ(Difference(attendu), "");
  EXPECT_EQ(Vesa2::BanqueEcriture, 0);
  EXPECT_EQ(Pc::Dac::Entrees()[0], 0x10);
}

TEST_F(AffichagePcx, OnlyTheScreenIsDrawnInVesaModes) {
  const struct {
    const char* mode;
    int octets;  // a pixel, on the screen and in the picture's row
    int largeur, hauteur;
    int16_t x, y;
  } cas[] = {
      {"mode=0105", 1, 1024, 800, 0, 0},
      {"mode=0101", 1, 100, 100, 600, 450},
      {"mode=0112", 3, 700, 500, 0, 0},
  };
  for (const auto& c : cas) {
    Pc::Reglages r;
    r.Vesa = Aide::CarteVesa(c.mode);
    Aide::Demarre(r);
    const int xRes = Vesa2::ModeInfoBlock.XResolution, yRes = Vesa2::ModeInfoBlock.YResolution;
    const auto ecran = static_cast<std::size_t>(xRes * yRes * c.octets);
    // Two banks past the screen must stay as they were.
    std::vector<uint8_t> attendu(ecran + 2 * 65536, 0xEE);
    std::memset(Pc::Video::Memoire(), 0xEE, attendu.size());
    const FichierPcx image = c.octets == 1 ? ImageHuit(c.largeur, c.hauteur) : ImageVingtQuatre(c.largeur, c.hauteur);
    ASSERT_EQ(Affiche(image, c.x, c.y), -1) << c.mode;
    for (int y = c.y; y < yRes && y - c.y < c.hauteur; ++y)
      for (int x = c.x; x < xRes && x - c.x < c.largeur; ++x) {
        uint8_t* pixel = attendu.data() +
                         (static_cast<std::size_t>(y) * static_cast<std::size_t>(xRes) + static_cast<std::size_t>(x)) *
                             static_cast<std::size_t>(c.octets);
        if (c.octets == 1)
          pixel[0] = Motif(x - c.x, y - c.y);
        else
          for (int p = 0; p < 3; ++p) pixel[2 - p] = Canal(x - c.x, y - c.y, p);
      }
    EXPECT_EQ(Difference(attendu), "") << c.mode;
    // The window is left on the screen's banks (the last row may end exactly at a bank's end,
    // which moves the window on to the next bank with nothing left to write), as it shows.
    EXPECT_LE(Vesa2::BanqueEcriture, ecran >> 16) << c.mode;
    EXPECT_EQ(Pc::Video::OrigineEcriture(), uint32_t(Vesa2::BanqueEcriture) << 16) << c.mode;
  }
}

// Past the screen's right edge the stream is read but not stored: a run that starts on the
// screen and ends past it, or starts past it and goes on into the next plane line or the next
// row, leaves every pixel on the screen as the whole row decoded gives it.
TEST_F(AffichagePcx, RunsAcrossTheScreensRightEdge) {
  const struct {
    const char* mode;
    int octets;
    int largeur;
    int16_t x;
  } cas[] = {
      {"", 1, 400, 0},          {"", 1, 400, 3},          {"", 1, 400, 290},
      {"mode=0112", 3, 700, 0}, {"mode=0112", 3, 700, 5}, {"mode=0112", 3, 700, 611},
  };
  constexpr int hauteur = 6;
  // Runs of 13 samples: never aligned with the screen's edge, with the plane lines or the rows.
  const auto echantillon = [](int x, int y, int p) {
    return static_cast<uint8_t>(1 + ((x + 5 * y) / 13 * 7 + 40 * p) % 190);
  };
  for (const auto& c : cas) {
    Pc::Reglages r;
    r.Vesa = Aide::CarteVesa(c.mode);
    Aide::Demarre(r);
    if (c.octets == 1) Ecran13::ActiveMode13();
    const int xRes = Vesa2::ModeInfoBlock.XResolution;
    const int plans = c.octets;
    std::vector<uint8_t> attendu(static_cast<std::size_t>(xRes * (hauteur + 1) * c.octets), 0xEE);
    std::memset(Pc::Video::Memoire(), 0xEE, attendu.size());
    FichierPcx image(static_cast<uint16_t>(c.largeur - 1), hauteur - 1, 8, static_cast<uint8_t>(plans));
    image.AvecPalette = plans == 1;
    image.Flux = Encode(image.BytesPerLine, hauteur, plans, echantillon, true);
    ASSERT_EQ(Affiche(image, c.x, 0), -1) << c.mode << " at " << c.x;
    for (int y = 0; y < hauteur; ++y)
      for (int x = c.x; x < xRes; ++x)
        for (int p = 0; p < plans; ++p)
          attendu[static_cast<std::size_t>((y * xRes + x) * c.octets + (plans == 1 ? 0 : 2 - p))] =
              echantillon(x - c.x, y, p);
    EXPECT_EQ(Difference(attendu), "") << c.mode << " at " << c.x;
  }
}

// Files written by other programs, compared with those programs' own reading (PPM, 8 bits a
// channel). Each pixel of the screen is read back through the DAC, so values are compared at
// the DAC's 6 bits.
class PcxEtrangers : public AffichagePcx {
 protected:
  static bool Outil(const char* nom) {
    return std::system((std::string("command -v ") + nom + " >/dev/null 2>&1").c_str()) == 0;
  }
  struct Ppm {
    int Largeur = 0, Hauteur = 0;
    std::string Rgb;
  };
  static Ppm LitPpm(const fs::path& chemin) {
    const std::string s = Aide::Lit(chemin);
    Ppm p;
    std::size_t i = 0;
    int champs[3] = {};
    auto mot = [&]() {
      while (i < s.size() && (std::isspace(static_cast<unsigned char>(s[i])) || s[i] == '#')) {
        if (s[i] == '#')
          while (i < s.size() && s[i] != '\n') ++i;
        else
          ++i;
      }
      std::size_t debut = i;
      while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
      return s.substr(debut, i - debut);
    };
    if (mot() != "P6") return p;
    for (int& c : champs) c = std::stoi(mot());
    ++i;
    p.Largeur = champs[0];
    p.Hauteur = champs[1];
    p.Rgb = s.substr(i);
    return p;
  }
  // Builds a test picture of this size: smooth ramps plus a few sharp edges, 8-bit values.
  void Source(const fs::path& chemin, int largeur, int hauteur) {
    std::string s = "P6\n" + std::to_string(largeur) + " " + std::to_string(hauteur) + "\n255\n";
    for (int y = 0; y < hauteur; ++y)
      for (int x = 0; x < largeur; ++x) {
        s += static_cast<char>((x * 255) / std::max(1, largeur - 1));
        s += static_cast<char>((y * 255) / std::max(1, hauteur - 1));
        s += static_cast<char>(((x / 4 + y / 3) % 2) ? 0xC8 : 0x13);
      }
    Aide::Ecrit(chemin, s);
  }
  static bool Lance(const std::string& commande) { return std::system(commande.c_str()) == 0; }

  // Shows nom at (0, 0) and checks every visible pixel against the reference reading, at 8 bits
  // (24-bit modes) or through the DAC.
  void Compare(const std::string& nom, const Ppm& attendu) {
    ASSERT_GT(attendu.Largeur, 0);
    ASSERT_EQ(CodeFin([&] { Pcx::AffichePcx(0, 0, ChaineCourte(nom)); }), -1) << nom;
    const Vesa2::ModeInfo& mode = Vesa2::ModeInfoBlock;
    const int pas = mode.BytesPerScanLine != 0 ? mode.BytesPerScanLine : mode.XResolution;
    const int largeur = std::min<int>(attendu.Largeur, mode.XResolution);
    const int hauteur = std::min<int>(attendu.Hauteur, mode.YResolution);
    const uint8_t* memoire = Pc::Video::Memoire();
    const uint8_t* dac = Pc::Dac::Entrees();
    int erreurs = 0;
    for (int y = 0; y < hauteur && erreurs < 5; ++y)
      for (int x = 0; x < largeur && erreurs < 5; ++x) {
        const auto* rgb = reinterpret_cast<const uint8_t*>(attendu.Rgb.data()) + 3 * (y * attendu.Largeur + x);
        uint8_t vu[3];
        bool egal;
        if (mode.BitsPerPixel == 8) {
          const uint8_t* entree = dac + 3 * memoire[y * pas + x];
          for (int k = 0; k < 3; ++k) vu[k] = entree[k];
          egal = vu[0] == rgb[0] >> 2 && vu[1] == rgb[1] >> 2 && vu[2] == rgb[2] >> 2;
        } else {
          const uint8_t* p = memoire + y * pas + x * 3;
          vu[0] = p[2], vu[1] = p[1], vu[2] = p[0];
          egal = vu[0] == rgb[0] && vu[1] == rgb[1] && vu[2] == rgb[2];
        }
        if (!egal) {
          ++erreurs;
          ADD_FAILURE() << nom << " pixel (" << x << "," << y << "): " << int(vu[0]) << "," << int(vu[1]) << ","
                        << int(vu[2]) << " for " << int(rgb[0]) << "," << int(rgb[1]) << "," << int(rgb[2]);
        }
      }
  }
  // The machine started in a 640x480 VESA mode of this depth (8: 0101h, 24: 0112h), where the
  // whole picture fits.
  void AllumeVesa(int bits) {
    Pc::Reglages r;
    r.Vesa = Aide::CarteVesa(bits == 8 ? "mode=0101" : "mode=0112");
    Aide::Demarre(r);
    ASSERT_EQ(Vesa2::ModeInfoBlock.BitsPerPixel, bits);
    ASSERT_EQ(Vesa2::ModeInfoBlock.XResolution, 640);
    // What the picture does not cover stays EEh.
    std::memset(Pc::Video::Memoire(), 0xEE, 640 * 480 * 3);
  }
};

// Another program's PCX writer: the commands that make its 8-bit file (at most 256 colours, with
// its palette) and its 24-bit file from source.ppm, each with the picture its own reader makes.
struct Ecrivain {
  const char* Nom;
  std::vector<const char*> Outils;
  const char* Paquet;
  const char* Huit;         // writes and reads back <Prefixe>8
  const char* VingtQuatre;  // writes and reads back <Prefixe>24
  std::string Prefixe;
};

class PcxEcrivains : public PcxEtrangers, public ::testing::WithParamInterface<Ecrivain> {};

TEST_P(PcxEcrivains, EachDepthAndWidthDrawsAsTheWritersOwnReaderReadsIt) {
  const Ecrivain& e = GetParam();
  for (const char* outil : e.Outils)
    if (!Outil(outil)) GTEST_SKIP() << e.Paquet << " is not installed";
  // An odd width is written with unpadded plane lines.
  for (const int largeur : {40, 37, 301}) {
    Source(dossier_ / "source.ppm", largeur, 23);
    ASSERT_TRUE(Lance(e.Huit));
    AllumeVesa(8);
    Compare(e.Prefixe + "8", LitPpm(dossier_ / (e.Prefixe + "8.ppm")));
    ASSERT_TRUE(Lance(e.VingtQuatre));
    AllumeVesa(24);
    Compare(e.Prefixe + "24", LitPpm(dossier_ / (e.Prefixe + "24.ppm")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    PcxEtrangers, PcxEcrivains,
    ::testing::Values(
        Ecrivain{"netpbm",
                 {"ppmtopcx", "pcxtoppm"},
                 "netpbm",
                 "pnmquant 200 source.ppm 2>/dev/null > peu.ppm && ppmtopcx -8bit peu.ppm > n8.pcx 2>/dev/null"
                 " && pcxtoppm n8.pcx > n8.ppm 2>/dev/null",
                 "ppmtopcx -24bit source.ppm > n24.pcx 2>/dev/null && pcxtoppm n24.pcx > n24.ppm 2>/dev/null",
                 "n"},
        Ecrivain{"ImageMagick",
                 {"convert"},
                 "ImageMagick",
                 "convert source.ppm -colors 200 -type Palette m8.pcx 2>/dev/null && convert m8.pcx m8.ppm 2>/dev/null",
                 "convert source.ppm -type TrueColor m24.pcx 2>/dev/null && convert m24.pcx m24.ppm",
                 "m"}),
    [](const ::testing::TestParamInfo<Ecrivain>& i) { return std::string(i.param.Nom); });

TEST_F(PcxEtrangers, OddStrideFileFromTheTestData) {
  const fs::path source = fs::path(FONDU_DONNEES_TEST) / "odd_stride.pcx";
  if (!fs::exists(source)) GTEST_SKIP() << "no test data";
  if (!Outil("pcxtoppm")) GTEST_SKIP() << "netpbm is not installed";
  fs::copy_file(source, dossier_ / "odd.pcx");
  ASSERT_TRUE(Lance("pcxtoppm odd.pcx > odd.ppm 2>/dev/null"));
  const Ppm attendu = LitPpm(dossier_ / "odd.ppm");
  ASSERT_EQ(attendu.Largeur, 371);
  AllumeVesa(8);
  Compare("odd", attendu);
  // Every row is drawn one pixel wider, that pixel 0.
  for (int y = 0; y < 150; ++y) {
    EXPECT_EQ(Pc::Video::Memoire()[y * 640 + 371], 0) << y;
    EXPECT_EQ(Pc::Video::Memoire()[y * 640 + 372], 0xEE) << y;
  }
}

TEST_F(PcxEtrangers, MendedReadingsAgreeWithOtherReaders) {
  // Pillow is asked only about the runs across plane lines and the span: its reading of line
  // lengths differs from the format's in other ways.
  const bool pillow = std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") == 0;
  const struct {
    const char* nom;
    FichierPcx image;
    const char* vesa;  // the machine's start mode; none: mode 13h
    bool avecPillow;
  } cas[] = {
      {"rouge",
       [] {
         FichierPcx f(7, 7, 8, 3);
         f.AvecPalette = false;
         for (int y = 0; y < 8; ++y) f.Flux += Suite({0xC8, 0xFF, 0xD0, 0x00});
         return f;
       }(),
       "mode=0112", true},
      {"enchaines", PlansEnchaines(16, 9), "mode=0112", true},
      {"enchaines_long", PlansEnchaines(301, 7), "mode=0112", true},
      {"decalee", Decalee(ImageHuit(320, 200), 1, 1), "mode=0101", true},
      {"decalee_impaire", Decalee(ImageHuit(37, 5, 38), 3, 2), "mode=0101", true},
      {"decalee24", Decalee(ImageVingtQuatre(38, 6), 1, 1), "mode=0112", true},
      {"longues", ImageHuit(30, 5, 32), "mode=0101", false},
      {"longues24", ImageVingtQuatre(30, 5, 32), "mode=0112", false},
      {"impaire", ImageHuit(37, 5, 37), "mode=0101", false},
      {"impaire24", ImageVingtQuatre(37, 5, 37), "mode=0112", false},
      {"impaire_par4", ImageHuit(37, 5, 40), "mode=0101", false},
      {"haute", ImageHuit(320, 240), nullptr, false},
      {"large", ImageHuit(400, 150), nullptr, false},
      {"grande", ImageHuit(1024, 800), "mode=0105", false},
  };
  const struct {
    const char* quoi;
    bool present;
    const char* commande;  // from NOM.pcx to NOM.ppm
  } lecteurs[] = {
      {"netpbm", Outil("pcxtoppm"), "pcxtoppm NOM.pcx > NOM.ppm 2>/dev/null"},
      {"ImageMagick", Outil("convert"), "convert NOM.pcx ppm:NOM.ppm 2>/dev/null"},
      {"Pillow", pillow,
       "/usr/bin/python3 -c \"import sys; from PIL import Image; "
       "Image.open(sys.argv[1]).convert('RGB').save(sys.argv[2])\""
       " NOM.pcx NOM.ppm 2>/dev/null"},
  };
  int lus = 0;
  for (const auto& c : cas) {
    const std::string nom = c.nom;
    c.image.Ecrit(dossier_ / (nom + ".pcx"));
    for (const auto& l : lecteurs) {
      if (!l.present || (std::string(l.quoi) == "Pillow" && !c.avecPillow)) continue;
      std::string commande = l.commande;
      for (std::size_t i; (i = commande.find("NOM")) != std::string::npos;) commande.replace(i, 3, nom);
      ASSERT_TRUE(Lance(commande)) << l.quoi << " " << nom;
      const Ppm attendu = LitPpm(dossier_ / (nom + ".ppm"));
      if (c.vesa == nullptr) {
        Allume();
      } else {
        Pc::Reglages r;
        r.Vesa = Aide::CarteVesa(c.vesa);
        Aide::Demarre(r);
      }
      SCOPED_TRACE(std::string(l.quoi) + " " + nom);
      Compare(nom, attendu);
      ++lus;
    }
  }
  if (lus == 0) GTEST_SKIP() << "no other reader is installed";
}

}  // namespace
