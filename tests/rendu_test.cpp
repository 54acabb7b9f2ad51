// The screen picture of each kind of mode, and the text screen as terminal rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/machine.h"
#include "platform/programme/pc.h"
#include "platform/materiel/polices.h"
#include "platform/frontaux/rendu.h"
#include "platform/materiel/dac.h"
#include "platform/materiel/video.h"
#include "tests/aide/machine.h"
#include "tests/aide.h"

namespace {

using Aide::FixeModeBios;
using Pc::Rendu::CouleursTexte;

class Rendu : public ::testing::Test {
 protected:
  void SetUp() override { Pc::Allume(Pc::Reglages{}); }
  // A character and attribute at column c, row l of the text screen, as the program puts it.
  static void Cellule(int c, int l, uint8_t code, uint8_t attribut) {
    const auto decalage = uint16_t(2 * (l * 80 + c));
    Pc::EcritOctet({0xB800, decalage}, code);
    Pc::EcritOctet({0xB800, uint16_t(decalage + 1)}, attribut);
  }
  static void PlaceCurseur(uint16_t cellule) {
    Pc::EcritPortMot(0x3D4, Pc::Mot(Pc::Haut(cellule), 0x0E));
    Pc::EcritPortMot(0x3D4, Pc::Mot(Pc::Bas(cellule), 0x0F));
  }
  static bool Egal(const Pc::Rendu::Image& image, int x, int y, const uint8_t* rgb) {
    return std::memcmp(&image.Pixels[(size_t(y) * size_t(image.Largeur) + size_t(x)) * 3], rgb, 3) == 0;
  }
  // Every dot of the 9x16 cell at (c, l) is the foreground where allume says, else background.
  template <typename Allume>
  static void VerifieCellule(const Pc::Rendu::Image& image, int c, int l, int avant, int fond, Allume allume) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 9; ++x) {
        const uint8_t* attendu = allume(x, y) ? CouleursTexte[avant] : CouleursTexte[fond];
        ASSERT_TRUE(Egal(image, c * 9 + x, l * 16 + y, attendu)) << "dot " << x << "," << y;
      }
  }
};

bool Point16(uint8_t code, int x, int y) { return (Pc::Polices::Police8x16[code * 16 + y] >> (7 - x)) & 1; }

TEST_F(Rendu, TextColoursAreTheVgaSixteen) {
  // The text palette's 6-bit levels 00h, 15h, 2Ah, 3Fh widened; brown has its green halved.
  const uint8_t attendu[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                  {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                  {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                  {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(attendu[i][k], CouleursTexte[i][k]) << i << "," << k;
}

TEST_F(Rendu, TextCellsUseTheFontAndTheNinthColumnRule) {
  // Codes each side of the C0h..DFh range that copies its eighth column into the ninth.
  const uint8_t codes[] = {'A', 0xB3, 0xBF, 0xC0, 0xC4, 0xDB, 0xDF, 0xE0};
  for (size_t i = 0; i < std::size(codes); ++i) Cellule(int(i), 2, codes[i], 0x1E);
  const auto image = Pc::Rendu::ImageEcran();
  ASSERT_EQ(720, image.Largeur);
  ASSERT_EQ(400, image.Hauteur);
  ASSERT_FALSE(image.Indexee);
  ASSERT_EQ(size_t(720 * 400 * 3), image.Pixels.size());
  for (size_t i = 0; i < std::size(codes); ++i) {
    const uint8_t code = codes[i];
    const bool prolonge = code >= 0xC0 && code <= 0xDF;
    SCOPED_TRACE(int(code));
    VerifieCellule(image, int(i), 2, 0x0E, 0x01,
                   [&](int x, int y) { return x < 8 ? Point16(code, x, y) : prolonge && Point16(code, 7, y); });
  }
  // The rest of the screen is the cleared screen: blanks, light gray on black.
  VerifieCellule(image, 79, 24, 7, 0, [](int, int) { return false; });
}

TEST_F(Rendu, BlinkBitHidesTheCharacterAndLeavesEightBackgrounds) {
  Cellule(0, 0, 'X', 0xCE);  // blinking yellow on red: bit 7 is not a bright background
  Cellule(1, 0, 'X', 0x4E);
  const auto montre = Pc::Rendu::ImageEcran(false, true);
  const auto cache = Pc::Rendu::ImageEcran(false, false);
  const auto glyphe = [](int x, int y) { return x < 8 && Point16('X', x, y); };
  VerifieCellule(montre, 0, 0, 0x0E, 0x04, glyphe);
  VerifieCellule(cache, 0, 0, 0x0E, 0x04, [](int, int) { return false; });
  // A cell without the blink bit is drawn the same in both phases.
  VerifieCellule(cache, 1, 0, 0x0E, 0x04, glyphe);
}

TEST_F(Rendu, CursorIsAnUnderlineInTheCellsForeground) {
  Cellule(1, 1, ' ', 0x2C);
  PlaceCurseur(81);
  const auto avec = Pc::Rendu::ImageEcran(true, true);
  const auto sans = Pc::Rendu::ImageEcran(false, true);
  VerifieCellule(avec, 1, 1, 0x0C, 0x02, [](int, int y) { return y >= 14; });
  VerifieCellule(sans, 1, 1, 0x0C, 0x02, [](int, int) { return false; });
  // A cursor moved off the screen draws nothing.
  PlaceCurseur(2000);
  EXPECT_EQ(sans.Pixels, Pc::Rendu::ImageEcran(true, true).Pixels);
}

TEST_F(Rendu, Mode13hIsVideoMemoryThroughTheDac) {
  FixeModeBios(0x13);
  for (uint32_t i = 0; i < 64000; ++i) Pc::EcritOctet({uint16_t(0xA000), uint16_t(i)}, uint8_t(i * 7 + i / 320));
  // Distinct values per channel, so a swap of red and blue shows.
  const auto dac = Aide::DacDecale();
  Pc::Dac::Charge(dac.data());
  const auto image = Pc::Rendu::ImageEcran();
  ASSERT_TRUE(image.Indexee);
  ASSERT_EQ(320, image.Largeur);
  ASSERT_EQ(200, image.Hauteur);
  ASSERT_EQ(0, std::memcmp(image.Pixels.data(), Pc::Video::Memoire(), 64000));
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 3; ++k) ASSERT_EQ(Pc::Dac::Elargit(dac[3 * i + k]), image.Palette[i][k]) << i;
  // EnRgb shows each pixel in its palette colour.
  const auto rgb = Pc::Rendu::EnRgb(image);
  ASSERT_EQ(size_t(64000 * 3), rgb.size());
  const size_t p = 12345;
  EXPECT_EQ(0, std::memcmp(&rgb[3 * p], image.Palette[image.Pixels[p]], 3));
}

TEST_F(Rendu, EightBitVesaModeHasItsOwnSize) {
  Pc::Video::FixeMode({0x101, Pc::Video::Genre::Graphique, 640, 480, 8});
  Pc::Video::Memoire()[640 * 479 + 639] = 0x5A;
  const auto image = Pc::Rendu::ImageEcran();
  ASSERT_TRUE(image.Indexee);
  ASSERT_EQ(640 * 480, int(image.Pixels.size()));
  EXPECT_EQ(0x5A, image.Pixels.back());
}

struct CasDirect {
  uint16_t Numero;
  uint8_t Bits;
  std::vector<uint8_t> Octets;  // one pixel in video memory
  uint8_t Rouge, Vert, Bleu;
};

TEST_F(Rendu, DirectColourModesDecodeTheirPixels) {
  const CasDirect cas[] = {
      // 15 bits 0RRRRRGGGGGBBBBB: red 1Fh, green 10h, blue 01h
      {0x110, 15, {0x01, 0x7E}, 0xFF, 0x84, 0x08},
      // 16 bits RRRRRGGGGGGBBBBB: red 01h, green 20h, blue 1Fh
      {0x111, 16, {0x1F, 0x0C}, 0x08, 0x82, 0xFF},
      {0x112, 24, {0x11, 0x22, 0x33}, 0x33, 0x22, 0x11},
      {0x121, 32, {0x11, 0x22, 0x33, 0x99}, 0x33, 0x22, 0x11},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(int(c.Bits));
    Pc::Video::FixeMode({c.Numero, Pc::Video::Genre::Graphique, 640, 480, c.Bits});
    std::memset(Pc::Video::Memoire(), 0, 640 * 480 * 4);
    // The pixel at (3, 2): pitch = width x bytes a pixel.
    const size_t octets = c.Octets.size();
    std::memcpy(Pc::Video::Memoire() + (2 * 640 + 3) * octets, c.Octets.data(), octets);
    const auto image = Pc::Rendu::ImageEcran();
    ASSERT_FALSE(image.Indexee);
    ASSERT_EQ(640, image.Largeur);
    ASSERT_EQ(480, image.Hauteur);
    const uint8_t attendu[3] = {c.Rouge, c.Vert, c.Bleu};
    EXPECT_TRUE(Egal(image, 3, 2, attendu));
    const uint8_t noir[3] = {0, 0, 0};
    EXPECT_TRUE(Egal(image, 2, 2, noir));
    EXPECT_TRUE(Egal(image, 4, 2, noir));
  }
}

TEST_F(Rendu, ModeLargerThanVideoMemoryShowsBlackBeyondIt) {
  std::string erreur;
  Pc::Reglages reglages;
  reglages.Vesa = Aide::CarteVesa("memoire=1024");
  ASSERT_TRUE(Aide::AllumeEtOuvre(reglages, erreur)) << erreur;
  ASSERT_EQ(1024u * 1024u, Pc::Video::TailleMemoire());
  Pc::Video::FixeMode({0x118, Pc::Video::Genre::Graphique, 1024, 768, 24});
  std::memset(Pc::Video::Memoire(), 0xFF, Pc::Video::TailleMemoire());
  const auto image = Pc::Rendu::ImageEcran();
  ASSERT_EQ(size_t(1024 * 768 * 3), image.Pixels.size());
  const size_t couverts = 1024 * 1024 / 3;
  EXPECT_EQ(0xFF, image.Pixels[couverts * 3 - 1]);
  EXPECT_EQ(0x00, image.Pixels[couverts * 3]);
  EXPECT_EQ(0x00, image.Pixels.back());
}

TEST_F(Rendu, TextMirrorKeepsTheRowsBetweenTheFirstAndLastWritten) {
  EXPECT_EQ("", Pc::Rendu::TexteEcranUtf8(false));
  const char* premiere = "Erreur lors de l'ouverture";
  for (int c = 0; premiere[c]; ++c) Cellule(c, 3, uint8_t(premiere[c]), 0x07);
  Cellule(2, 5, 0x82, 0x07);   // é, after a blank row
  Cellule(5, 5, 0xC4, 0x07);   // inner blanks stay, trailing blanks go
  Cellule(79, 6, 0xFF, 0x4F);  // FFh shows nothing: the row counts as blank
  EXPECT_EQ("Erreur lors de l'ouverture\n\n  é  ─\n", Pc::Rendu::TexteEcranUtf8(false));
}

TEST_F(Rendu, TextMirrorColoursFollowTheAttributes) {
  Cellule(0, 0, 'A', 0x4F);  // white on red
  Cellule(1, 0, 'B', 0x4F);
  Cellule(2, 0, 'C', 0x07);  // the terminal's own colours
  Cellule(3, 0, 'D', 0x9A);  // blinking light green on blue
  Cellule(0, 1, 'E', 0x06);  // brown (dark yellow)
  EXPECT_EQ(
      "\x1b[0;97;41mAB\x1b[0mC\x1b[0;92;44;5mD\x1b[0m\n"
      "\x1b[0;33mE\x1b[0m\n",
      Pc::Rendu::TexteEcranUtf8(true));
  EXPECT_EQ("ABCD\nE\n", Pc::Rendu::TexteEcranUtf8(false));
}

TEST_F(Rendu, WordsForTheWindowShowTheSamePicture) {
  // The window draws from 0RGB words; they must be the captures' picture in every kind of mode.
  Cellule(0, 0, 0xC4, 0x9E);  // blinking, line graphics
  Cellule(1, 0, 'A', 0x1F);
  PlaceCurseur(1);
  for (int i = 0; i < 640 * 480 * 4; ++i) Pc::Video::Memoire()[i] = uint8_t(i * 37 + i / 1999);
  const Pc::Video::Mode modes[] = {
      {0x03, Pc::Video::Genre::Texte, 80, 25, 0},         {0x13, Pc::Video::Genre::Graphique, 320, 200, 8},
      {0x110, Pc::Video::Genre::Graphique, 640, 480, 15}, {0x111, Pc::Video::Genre::Graphique, 640, 480, 16},
      {0x112, Pc::Video::Genre::Graphique, 640, 480, 24}, {0x121, Pc::Video::Genre::Graphique, 640, 480, 32},
  };
  for (const auto& mode : modes) {
    // FixeMode clears the screens: the test's bytes go in again after it.
    std::vector<uint8_t> memoire(Pc::Video::Memoire(), Pc::Video::Memoire() + 640 * 480 * 4);
    std::vector<uint8_t> texte(Pc::Video::MemoireTexte(), Pc::Video::MemoireTexte() + 4000);
    Pc::Video::FixeMode(mode);
    std::copy(memoire.begin(), memoire.end(), Pc::Video::Memoire());
    std::copy(texte.begin(), texte.end(), Pc::Video::MemoireTexte());
    PlaceCurseur(1);
    for (const bool phase : {false, true}) {
      SCOPED_TRACE(std::to_string(mode.Numero) + (phase ? " visible" : " hidden"));
      const auto rgb = Pc::Rendu::EnRgb(Pc::Rendu::ImageEcran(phase, phase));
      std::vector<uint32_t> mots;
      int largeur = 0, hauteur = 0;
      Pc::Rendu::ImageEcranMots(mots, largeur, hauteur, phase, phase);
      ASSERT_EQ(rgb.size(), mots.size() * 3);
      ASSERT_EQ(size_t(largeur) * size_t(hauteur), mots.size());
      for (size_t i = 0; i < mots.size(); ++i)
        ASSERT_EQ(uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2], mots[i]) << i;
    }
  }
}

}  // namespace

TEST_F(Rendu, EveryCodeWithEveryAttributeAndAReusedPicture) {
  // Cells are drawn from per colour pair patterns: every pair and every row of dots against the font.
  Pc::Rendu::Image reprise;
  FixeModeBios(0x13);
  Pc::Rendu::ImageEcran(reprise, false, true);  // an indexed picture first: its buffer is reused
  FixeModeBios(0x03);
  for (int i = 0; i < 2000; ++i) Cellule(i % 80, i / 80, uint8_t(i * 7), uint8_t(i));
  const auto image = Pc::Rendu::ImageEcran(false, true);
  Pc::Rendu::ImageEcran(reprise, false, true);
  EXPECT_FALSE(reprise.Indexee);
  EXPECT_EQ(image.Pixels, reprise.Pixels);
  for (int i = 0; i < 2000; ++i) {
    SCOPED_TRACE("cell " + std::to_string(i));
    const auto code = uint8_t(i * 7);
    const bool prolonge = code >= 0xC0 && code <= 0xDF;
    VerifieCellule(image, i % 80, i / 80, i & 0x0F, (i >> 4) & 0x07,
                   [&](int x, int y) { return x < 8 ? Point16(code, x, y) : prolonge && Point16(code, 7, y); });
  }
}
