// Captures read back with libpng: the numbering, the picture of each mode and the text screen.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/frontaux/aparte.h"
#include "platform/frontaux/captures.h"
#include "tests/aide/carte_vesa.h"
#include "tests/aide/machine.h"
#include "tests/aide.h"
#include "tests/aide/png.h"
#include "platform/machine.h"
#include "platform/programme/cp437.h"
#include "platform/programme/execution.h"
#include "platform/programme/pc.h"
#include "platform/frontaux/rendu.h"
#include "platform/materiel/dac.h"
#include "platform/materiel/video.h"
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Aide::FixeModeBios;
using Aide::LitPng;
using Aide::Png;

std::vector<std::string> Noms(const fs::path& dossier) {
  std::vector<std::string> noms;
  if (!fs::exists(dossier)) return noms;
  for (const auto& e : fs::directory_iterator(dossier)) noms.push_back(e.path().filename().string());
  std::sort(noms.begin(), noms.end());
  return noms;
}

// One picture through the machine's writer: written aside, then put in place.
bool EcritPngAparte(const std::string& chemin, const Pc::Rendu::Image& image) {
  Pc::Aparte fichier(chemin);
  return fichier.EcritPng(image) && fichier.Publie();
}

class Captures : public ::testing::Test {
 protected:
  void SetUp() override {
    dossier_ = fs::temp_directory_path() / ("fondu-captures-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dossier_);
    Allume(dossier_ / "sous" / "dossier");
  }
  void TearDown() override { fs::remove_all(dossier_); }
  void Allume(const fs::path& captures) {
    Pc::Reglages reglages;
    reglages.Captures = captures.string();
    std::string erreur;
    ASSERT_TRUE(Aide::AllumeEtOuvre(reglages, erreur)) << erreur;
  }
  fs::path Captures_() const { return dossier_ / "sous" / "dossier"; }
  fs::path dossier_;
};

TEST_F(Captures, Mode13hIsIndexedWithTheVideoMemoryAndTheWidenedDac) {
  FixeModeBios(0x13);
  for (uint32_t i = 0; i < 64000; ++i) Pc::EcritOctet({0xA000, uint16_t(i)}, uint8_t(i ^ (i >> 8)));
  // Every one of the 64 DAC values in each channel, shifted per channel so a swap shows.
  const auto dac = Aide::DacDecale();
  Pc::Dac::Charge(dac.data());
  Pc::Captures::Prend("touche");

  ASSERT_EQ((std::vector<std::string>{"001-touche.png"}), Noms(Captures_()));
  const Png png = LitPng(Captures_() / "001-touche.png");
  ASSERT_TRUE(png.Lu);
  EXPECT_EQ(PNG_COLOR_TYPE_PALETTE, png.TypeCouleur);
  EXPECT_EQ(8, png.Profondeur);
  ASSERT_EQ(320, png.Largeur);
  ASSERT_EQ(200, png.Hauteur);
  ASSERT_EQ(0, std::memcmp(png.Pixels.data(), Pc::Video::Memoire(), 64000));
  ASSERT_EQ(256u, png.Palette.size());
  for (int i = 0; i < 256; ++i) {
    const uint8_t attendu[3] = {png.Palette[i][0], png.Palette[i][1], png.Palette[i][2]};
    for (int k = 0; k < 3; ++k) {
      const int v = dac[3 * i + k];
      // The widening written out: the top bits repeated into the two new low bits.
      ASSERT_EQ((v << 2) | (v >> 4), attendu[k]) << "entry " << i << " channel " << k;
    }
  }
  EXPECT_EQ(0, png.Palette[0][0]);
  EXPECT_EQ(255, png.Palette[63][0]);
}

TEST_F(Captures, TextModeGivesTheVgaPictureAndTheRawScreen) {
  // A line-graphics cell (ninth column copied) beside a letter (ninth column blank).
  Pc::EcritOctet({0xB800, 0}, 0xC4);
  Pc::EcritOctet({0xB800, 1}, 0x1F);
  Pc::EcritOctet({0xB800, 2}, 'A');
  Pc::EcritOctet({0xB800, 3}, 0x1F);
  Pc::EcritOctet({0xB800, 3998}, 0xDB);
  Pc::EcritOctet({0xB800, 3999}, 0xCE);
  Pc::Captures::Prend("fin");

  ASSERT_EQ((std::vector<std::string>{"001-fin.png", "001-fin.texte"}), Noms(Captures_()));
  std::ifstream f(Captures_() / "001-fin.texte", std::ios::binary);
  const std::vector<char> texte((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_EQ(4000u, texte.size());
  EXPECT_EQ(0, std::memcmp(texte.data(), Pc::Video::MemoireTexte(), 4000));

  // Indexed with the 16 text colours at 4 bits a pixel; read as RGB, the VGA's picture.
  const Png indexee = LitPng(Captures_() / "001-fin.png");
  ASSERT_TRUE(indexee.Lu);
  EXPECT_EQ(PNG_COLOR_TYPE_PALETTE, indexee.TypeCouleur);
  EXPECT_EQ(4, indexee.Profondeur);
  ASSERT_EQ(16u, indexee.Palette.size());
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(0, std::memcmp(indexee.Palette[std::size_t(i)].data(), Pc::Rendu::CouleursTexte[i], 3)) << i;
  const Png png = LitPng(Captures_() / "001-fin.png", true);
  ASSERT_TRUE(png.Lu);
  ASSERT_EQ(720, png.Largeur);
  ASSERT_EQ(400, png.Hauteur);
  EXPECT_EQ(Pc::Rendu::ImageEcran(false, true).Pixels, png.Pixels);
  const auto point = [&](int x, int y) { return &png.Pixels[(size_t(y) * 720 + size_t(x)) * 3]; };
  // Find the row of the horizontal line and look at the ninth column of both cells.
  int ligne = -1;
  for (int y = 0; y < 16 && ligne < 0; ++y)
    if (std::memcmp(point(0, y), Pc::Rendu::CouleursTexte[15], 3) == 0) ligne = y;
  ASSERT_GE(ligne, 0);
  EXPECT_EQ(0, std::memcmp(point(8, ligne), Pc::Rendu::CouleursTexte[15], 3));
  for (int y = 0; y < 16; ++y) EXPECT_EQ(0, std::memcmp(point(17, y), Pc::Rendu::CouleursTexte[1], 3)) << y;
  // The blinking block in the last cell is captured in its visible phase.
  EXPECT_EQ(0, std::memcmp(point(719 - 1, 399), Pc::Rendu::CouleursTexte[14], 3));
}

// A text screen of every character in every colour pair, blinking ones among them, read back
// by libpng, Pillow and ImageMagick (where installed): each gives the RGB picture the VGA shows,
// pixel for pixel, as text captures held when they were stored as RGB.
TEST_F(Captures, EveryReaderSeesTheTextCaptureAsTheVgaShowsIt) {
  for (int i = 0; i < 2000; ++i) {
    Pc::EcritOctet({0xB800, uint16_t(2 * i)}, uint8_t(i * 7));
    Pc::EcritOctet({0xB800, uint16_t(2 * i + 1)}, uint8_t(i * 13 + i / 256));
  }
  Pc::Captures::Prend("touche");
  const std::vector<uint8_t> rgb = Pc::Rendu::ImageEcran(false, true).Pixels;
  const fs::path png = Captures_() / "001-touche.png";
  EXPECT_EQ(LitPng(png, true).Pixels, rgb) << "libpng";
  const struct {
    const char* quoi;
    std::string present, commande;  // the picture as raw RGB into lu.rgb
  } lecteurs[] = {
      {"Pillow", "/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1",
       "/usr/bin/python3 -c \"import sys; from PIL import Image; i = Image.open(sys.argv[1]); "
       "assert i.mode == 'P', i.mode; open(sys.argv[2], 'wb').write(i.convert('RGB').tobytes())\" '" +
           png.string() + "' '" + (dossier_ / "lu.rgb").string() + "'"},
      {"ImageMagick", "command -v convert >/dev/null 2>&1",
       "convert '" + png.string() + "' -depth 8 rgb:'" + (dossier_ / "lu.rgb").string() + "'"},
  };
  for (const auto& l : lecteurs) {
    if (std::system(l.present.c_str()) != 0) continue;
    SCOPED_TRACE(l.quoi);
    fs::remove(dossier_ / "lu.rgb");
    ASSERT_EQ(0, std::system(l.commande.c_str()));
    const std::string lu = Aide::Lit(dossier_ / "lu.rgb");
    ASSERT_EQ(lu.size(), rgb.size());
    EXPECT_EQ(0, std::memcmp(rgb.data(), lu.data(), rgb.size()));
  }
}

// The demo captures its last screen twice (the last key wait, then the end): a screen captured
// again unchanged is the same file, and any change since (a cell, the palette, the mode) makes
// it again.
TEST_F(Captures, AScreenCapturedAgainUnchangedIsTheSameFile) {
  const auto octets = [&](const char* nom) { return Aide::Lit(Captures_() / nom); };
  Pc::EcritSortie("Durée : 6.61s\r\n"_cp437);
  Pc::Captures::Prend("touche");
  Pc::Captures::Prend("fin");
  EXPECT_EQ(octets("001-touche.png"), octets("002-fin.png"));
  EXPECT_EQ(octets("001-touche.texte"), octets("002-fin.texte"));
  Pc::EcritOctet({0xB800, 3999}, 0x4E);  // only the last cell's colours
  Pc::Captures::Prend("fin");
  EXPECT_NE(octets("002-fin.png"), octets("003-fin.png"));
  EXPECT_EQ(LitPng(Captures_() / "003-fin.png", true).Pixels, Pc::Rendu::ImageEcran(false, true).Pixels);
  FixeModeBios(0x13);
  Pc::Captures::Prend("touche");
  Pc::Dac::Charge(Aide::DacDecale().data());  // the same bytes through another palette
  Pc::Captures::Prend("touche");
  const Png avant = LitPng(Captures_() / "004-touche.png"), apres = LitPng(Captures_() / "005-touche.png");
  EXPECT_EQ(avant.Pixels, apres.Pixels);
  EXPECT_NE(avant.Palette, apres.Palette);
  EXPECT_EQ(apres.Palette[1][1], (Aide::DacDecale()[4] << 2) | (Aide::DacDecale()[4] >> 4));
}

TEST_F(Captures, DirectColourModeIsRgbOfTheModesSize) {
  Pc::Video::FixeMode({0x10F, Pc::Video::Genre::Graphique, 320, 200, 24});
  uint8_t* m = Pc::Video::Memoire();
  m[0] = 0x10;
  m[1] = 0x20;
  m[2] = 0x30;  // blue, green, red
  Pc::Captures::Prend("touche");
  const Png png = LitPng(Captures_() / "001-touche.png");
  ASSERT_TRUE(png.Lu);
  EXPECT_EQ(PNG_COLOR_TYPE_RGB, png.TypeCouleur);
  EXPECT_EQ(320, png.Largeur);
  EXPECT_EQ(200, png.Hauteur);
  EXPECT_EQ((std::vector<uint8_t>{0x30, 0x20, 0x10, 0, 0, 0}),
            std::vector<uint8_t>(png.Pixels.begin(), png.Pixels.begin() + 6));
  // No raw text file outside text mode.
  EXPECT_EQ((std::vector<std::string>{"001-touche.png"}), Noms(Captures_()));
}

// 8-bit modes are encoded from video memory row by row: a mode larger than the card's memory
// (800x600 on 256 KiB, the memory ending inside a row) is black beyond it, as the window shows it.
TEST_F(Captures, An8BitModeBeyondVideoMemoryIsWhatTheScreenShows) {
  Pc::Reglages reglages;
  reglages.Captures = Captures_().string();
  reglages.Vesa = Aide::CarteVesa("memoire=256");
  std::string erreur;
  ASSERT_TRUE(Aide::AllumeEtOuvre(reglages, erreur)) << erreur;
  ASSERT_EQ(256u * 1024u, Pc::Video::TailleMemoire());
  Pc::Video::FixeMode({0x103, Pc::Video::Genre::Graphique, 800, 600, 8});
  for (uint32_t i = 0; i < Pc::Video::TailleMemoire(); ++i) Pc::Video::Memoire()[i] = uint8_t(i * 7 ^ i >> 9);
  const auto dac = Aide::DacDecale();
  Pc::Dac::Charge(dac.data());
  Pc::Captures::Prend("touche");
  const Png png = LitPng(Captures_() / "001-touche.png");
  ASSERT_TRUE(png.Lu);
  EXPECT_EQ(PNG_COLOR_TYPE_PALETTE, png.TypeCouleur);
  ASSERT_EQ(800, png.Largeur);
  ASSERT_EQ(600, png.Hauteur);
  const Pc::Rendu::Image ecran = Pc::Rendu::ImageEcran(false, true);
  EXPECT_TRUE(png.Pixels == ecran.Pixels);
  EXPECT_EQ(png.Pixels[262143], uint8_t(262143 * 7 ^ 262143 >> 9));
  EXPECT_EQ(png.Pixels[262144], 0);
  ASSERT_EQ(256u, png.Palette.size());
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 3; ++k) ASSERT_EQ(ecran.Palette[i][k], png.Palette[i][k]) << i << " " << k;
}

TEST_F(Captures, NumbersCountAcrossTheRunAndRestartAtPowerOn) {
  Pc::Captures::Prend("touche");
  FixeModeBios(0x13);
  Pc::Captures::Prend("touche");
  Pc::Captures::Prend("fin");
  EXPECT_EQ((std::vector<std::string>{"001-touche.png", "001-touche.texte", "002-touche.png", "003-fin.png"}),
            Noms(Captures_()));
  Allume(dossier_ / "autre");
  Pc::Captures::Prend("fin");
  EXPECT_EQ((std::vector<std::string>{"001-fin.png", "001-fin.texte"}), Noms(dossier_ / "autre"));
}

TEST_F(Captures, NothingIsWrittenWithoutAFolder) {
  Allume("");
  Pc::Captures::Prend("fin");
  EXPECT_TRUE(Noms(dossier_).empty());
}

TEST_F(Captures, AFileIsWrittenWholeOrNotAtAll) {
  fs::create_directories(dossier_);
  Pc::Rendu::Image image;
  image.Largeur = 2;
  image.Hauteur = 1;
  image.Pixels = {1, 2, 3, 4, 5, 6};
  // Replacing an older file leaves the new picture only.
  const fs::path chemin = dossier_ / "ecran.png";
  { std::ofstream(chemin) << "old"; }
  ASSERT_TRUE(EcritPngAparte(chemin.string(), image));
  EXPECT_EQ(image.Pixels, LitPng(chemin).Pixels);
  // A target that cannot be replaced (a folder) and a picture whose pixels do not fill it fail
  // and leave nothing behind.
  fs::create_directories(dossier_ / "pris.png");
  EXPECT_FALSE(EcritPngAparte((dossier_ / "pris.png").string(), image));
  image.Pixels.pop_back();
  EXPECT_FALSE(EcritPngAparte((dossier_ / "court.png").string(), image));
  EXPECT_FALSE(EcritPngAparte((dossier_ / "absent" / "x.png").string(), image));
  EXPECT_EQ((std::vector<std::string>{"ecran.png", "pris.png"}), Noms(dossier_));
}

// Someone who can write in the captures folder plants links at the names a capture might use
// for its temporary file: the files they point at stay as they were.
TEST_F(Captures, PlantedLinksAreLeftAlone) {
  FixeModeBios(0x13);
  fs::create_directories(Captures_());
  const fs::path victime = dossier_ / "victime";
  { std::ofstream(victime) << "intact"; }
  for (const char* nom : {"001-fin.png.tmp", "001-fin.png.tmp.tmp", "001-fin.texte.tmp"})
    fs::create_symlink(victime, Captures_() / nom);
  Pc::Captures::Prend("fin");
  EXPECT_EQ(Aide::Lit(victime), "intact");
  for (const char* nom : {"001-fin.png.tmp", "001-fin.png.tmp.tmp", "001-fin.texte.tmp"})
    EXPECT_TRUE(fs::is_symlink(Captures_() / nom)) << nom;
  EXPECT_EQ(LitPng(Captures_() / "001-fin.png").Largeur, 320);
  EXPECT_EQ((std::vector<std::string>{"001-fin.png", "001-fin.png.tmp", "001-fin.png.tmp.tmp", "001-fin.texte.tmp"}),
            Noms(Captures_()));
}

// A folder of about longueur bytes under base, of parts of octet repeated; made.
fs::path DossierLong(const fs::path& base, std::size_t longueur, char octet) {
  fs::path p = base;
  while (p.string().size() + 2 < longueur)
    p /= std::string(std::min<std::size_t>(longueur - p.string().size() - 1, 200), octet);
  fs::create_directories(p);
  return p;
}

bool UneLigneImprimable(const std::string& texte) {
  for (const char c : texte.substr(0, texte.size() - 1))
    if (c < 0x20 || c >= 0x7F) return false;
  return !texte.empty() && texte.back() == '\n';
}

// A line quoting a path of any length is one printable line of at most 300 bytes that still
// names the file: a lost capture in a folder of 3,788 bytes that all need escaping, the two
// screenshots of Ctrl+F5 in a folder of 4,080 bytes (their names pass PATH_MAX: written too).
TEST_F(Captures, LinesQuotingALongPathStayBounded) {
  FixeModeBios(0x13);
  const struct {
    std::size_t longueur;
    char octet;
    bool photographie;
    const char* fin;  // the end of the line's first path
  } cas[] = {{3788, '\xff', false, "001-touche'"}, {4080, 'd', true, "ecran-001.png'"}};
  for (const auto& c : cas) {
    const fs::path long_ = DossierLong(dossier_ / "l", c.longueur, c.octet);
    testing::internal::CaptureStderr();
    if (c.photographie) {
      Pc::Rendu::Image ecran;
      Pc::Rendu::ImageEcran(ecran, false, true);
      Pc::Captures::Photographie(long_.string(), ecran, ecran);
    } else {
      fs::create_directory(long_ / "001-touche.png");  // the capture lost
      Allume(long_);
      Pc::Captures::Prend("touche");
    }
    const std::string ligne = testing::internal::GetCapturedStderr();
    EXPECT_LE(ligne.size(), 300u) << ligne;
    EXPECT_TRUE(UneLigneImprimable(ligne)) << ligne;
    EXPECT_NE(ligne.find(c.fin), std::string::npos) << ligne;
    if (c.photographie) {
      EXPECT_GT(LitPng(long_ / "ecran-001.png").Largeur, 0);
      EXPECT_EQ(Noms(long_), (std::vector<std::string>{"ecran-001-4x3.png", "ecran-001.png"}));
    }
    // rm works relative to each folder: names past PATH_MAX go too.
    EXPECT_EQ(std::system(("rm -rf '" + (dossier_ / "l").string() + "'").c_str()), 0);
  }
}

TEST_F(Captures, ACaptureThatCannotBeWrittenLeavesTheRunGoing) {
  // The captures folder is a file: nothing can be made inside; the call returns.
  fs::create_directories(dossier_);
  { std::ofstream(dossier_ / "fichier") << "x"; }
  Allume(dossier_ / "fichier");
  Pc::Captures::Prend("fin");
  EXPECT_EQ((std::vector<std::string>{"fichier"}), Noms(dossier_));
}

}  // namespace
