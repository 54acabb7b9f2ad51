// The built program on the sample pictures: the final screen is the gray dawn picture with the
// closing text, and a missing second picture ends the run with its DOS code.
#include <gtest/gtest.h>

#include <regex>

#include "tests/aide.h"
#include "tests/aide/png.h"

namespace {

namespace fs = std::filesystem;

// The sample picture decoded here on its own (8 bits, 320x200, whole rows of 320 samples), and
// each pixel's gray level as the demo computes it from the 6-bit DAC values.
std::vector<uint8_t> GrisAttendu(const std::string& pcx) {
  std::vector<uint8_t> indices;
  std::size_t i = 128;
  const std::size_t fin = pcx.size() - 768;
  while (indices.size() < 64000 && i < fin) {
    const auto b = static_cast<uint8_t>(pcx[i++]);
    if (b >= 0xC0) {
      const auto v = static_cast<uint8_t>(pcx[i++]);
      indices.insert(indices.end(), b & 0x3Fu, v);
    } else {
      indices.push_back(b);
    }
  }
  indices.resize(64000);
  std::vector<uint8_t> gris(64000);
  const auto* palette = reinterpret_cast<const uint8_t*>(pcx.data() + fin);
  for (int p = 0; p < 64000; ++p) {
    const uint8_t* e = palette + 3 * indices[static_cast<std::size_t>(p)];
    gris[static_cast<std::size_t>(p)] = static_cast<uint8_t>(((e[0] >> 2) + (e[1] >> 2) + (e[2] >> 2)) / 3);
  }
  return gris;
}

TEST(ImagesDemo, CompleteRunShowsTheGrayDawnWithTheClosingTextThenTheDuration) {
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  const auto r = Aide::Lance(dossier.Chemin, {{"FONDU_CAPTURES", (dossier / "captures").string()}});
  ASSERT_EQ(r.Code, 0) << r.Erreurs;

  const auto ecran = Aide::LitPng(dossier / "captures" / "001-touche.png");
  ASSERT_EQ(ecran.Largeur, 320);
  ASSERT_EQ(ecran.Hauteur, 200);
  ASSERT_TRUE(ecran.Indexee);
  for (int n = 0; n < 64; ++n) {
    const auto v = static_cast<uint8_t>((n << 2) | (n >> 4));
    ASSERT_EQ(ecran.Palette[static_cast<std::size_t>(n)], (std::array<uint8_t, 3>{v, v, v})) << n;
  }
  const std::vector<uint8_t> gris = GrisAttendu(Aide::Lit(dossier / "Aube.pcx"));
  int texte = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const std::size_t p = static_cast<std::size_t>(y * 320 + x);
      const bool boite = y >= 96 && y <= 103 && x >= 112 && x <= 207;
      if (boite && ecran.Pixels[p] == 63 && gris[p] != 63) {
        ++texte;
        continue;
      }
      ASSERT_EQ(ecran.Pixels[p], gris[p]) << "(" << x << "," << y << ")";
    }
  // "Fin du fondu": 12 characters of 8x8 dots, a good share of them lit.
  EXPECT_GT(texte, 150);

  const std::string lignes = Aide::Lit(dossier / "captures" / "002-touche.texte");
  ASSERT_EQ(lignes.size(), 4000u);
  std::string rangee;
  for (int c = 0; c < 80; ++c) rangee += lignes[static_cast<std::size_t>(2 * c)];
  rangee.erase(rangee.find_last_not_of(' ') + 1);
  EXPECT_TRUE(std::regex_match(rangee, std::regex("Dur\x82"
                                                  "e : [0-9]+\\.[0-9]{2}s")))
      << rangee;
  EXPECT_EQ(r.Sortie,
            "Dur\xC3\xA9"
            "e : " +
                rangee.substr(8) + "\n");
}

// Either picture missing: the run ends with code 2 before any key wait, the report on the screen
// and mirrored on standard error in UTF-8, then one English line on where the samples are.
class ImageManquante : public ::testing::TestWithParam<const char*> {};

TEST_P(ImageManquante, EndsWithCode2AndTheReportMirroredOnStandardErrorInUtf8) {
  const std::string nom = GetParam();
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  fs::remove(dossier / nom);
  const auto r = Aide::Lance(dossier.Chemin, {{"FONDU_CAPTURES", (dossier / "captures").string()}});
  EXPECT_EQ(r.Code, 2);
  EXPECT_EQ(r.Sortie, "");
  EXPECT_EQ(r.Erreurs,
            "Erreur lors de l'affichage d'une image PCX :\n"
            "└> Fichier introuvable.\n"
            "(fichier:'" +
                nom +
                "')\n"
                "demofondu: Aube.pcx or Brume.pcx is not in this folder; the sample pictures are in '" +
                fs::canonical(FONDU_IMAGES).string() +
                "': cd there and run demofondu again, or give two pictures of your own: demofondu PHOTO1 PHOTO2\n");
  // No key wait came before the report: the one capture is the report screen.
  EXPECT_TRUE(fs::exists(dossier / "captures" / "001-fin.texte"));
  EXPECT_FALSE(fs::exists(dossier / "captures" / "002-fin.png"));
}

INSTANTIATE_TEST_SUITE_P(ImagesDemo, ImageManquante, ::testing::Values("Aube.pcx", "Brume.pcx"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           return std::string(i.param).substr(0, std::string(i.param).find('.'));
                         });

TEST(ImagesDemo, PictureNamesAreFoundWhateverTheirCase) {
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  fs::rename(dossier / "Aube.pcx", dossier / "AUBE.PCX");
  fs::rename(dossier / "Brume.pcx", dossier / "brume.pcx");
  const auto r = Aide::Lance(dossier.Chemin, {});
  EXPECT_EQ(r.Code, 0) << r.Erreurs;
}

}  // namespace
