// The PNG encoder of the captures: every colour type and size the captures use, its chunks and
// zlib stream checked field by field, and its files read back pixel for pixel by libpng,
// Pillow and ImageMagick.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/frontaux/encodage_png.h"
#include "platform/frontaux/rendu.h"
#include "tests/aide.h"
#include "tests/aide/png.h"

namespace fs = std::filesystem;

namespace {

enum class Contenu { Hasard, Vide, Rayures, Plein };

struct Cas {
  const char* nom;
  int largeur, hauteur;
  bool indexee;
  Contenu contenu;
  int couleurs = 256;  // palette entries of an indexed picture: 16 or fewer are stored at 4 bits
};

// What the captures write: 8-bit screens (mode 13h, the 8-bit VESA modes), RGB screens (the
// 720x400 text screen, the direct-colour modes, the window's 4:3 enlargements); the smallest
// picture, odd widths, a mostly blank screen (long matches), noise (the compressor's output
// buffer filled many times) and a row longer than that buffer.
const Cas Tous[] = {
    {"un_point_indexe", 1, 1, true, Contenu::Hasard},
    {"un_point_rgb", 1, 1, false, Contenu::Hasard},
    {"impaire_indexee", 37, 5, true, Contenu::Rayures},
    {"impaire_rgb", 37, 5, false, Contenu::Rayures},
    {"mode13h", 320, 200, true, Contenu::Hasard},
    {"vesa8_1024x768", 1024, 768, true, Contenu::Rayures},
    {"texte_vide", 720, 400, false, Contenu::Vide},
    {"texte_bruit", 720, 400, false, Contenu::Hasard},
    {"rgb_640x480", 640, 480, false, Contenu::Rayures},
    {"rangee_longue", 6000, 3, false, Contenu::Hasard},
    // Every byte FFh, rows of 24,001 bytes: the Adler-32 sums at their largest, each row four
    // stretches between two reductions and a tail.
    {"plein_rangee_longue", 8000, 2, false, Contenu::Plein},
    // The text screen's 16 colours at 4 bits: a whole screen, and odd widths whose last byte
    // holds one pixel.
    {"texte_16_couleurs", 720, 400, true, Contenu::Hasard, 16},
    {"impaire_16_couleurs", 37, 5, true, Contenu::Rayures, 16},
    {"un_point_16_couleurs", 1, 1, true, Contenu::Hasard, 16},
    {"impaire_2_couleurs", 9, 3, true, Contenu::Hasard, 2},
};

Pc::Rendu::Image Fabrique(const Cas& c) {
  Pc::Rendu::Image image;
  image.Largeur = c.largeur;
  image.Hauteur = c.hauteur;
  image.Indexee = c.indexee;
  image.Couleurs = c.couleurs;
  const int parPoint = c.indexee ? 1 : 3;
  image.Pixels.resize(std::size_t(c.largeur) * std::size_t(c.hauteur) * std::size_t(parPoint));
  std::mt19937 hasard(uint32_t(c.largeur * 7919 + c.hauteur));
  for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
    const std::size_t point = i / std::size_t(parPoint);
    const int x = int(point % std::size_t(c.largeur)), y = int(point / std::size_t(c.largeur));
    switch (c.contenu) {
      case Contenu::Hasard:
        image.Pixels[i] = uint8_t(hasard());
        break;
      case Contenu::Vide:
        image.Pixels[i] = y == 3 && x < 117 ? uint8_t(0xAA + i % 3) : 0;
        break;
      case Contenu::Rayures:
        image.Pixels[i] = uint8_t((x / 3 + y) * 5 + int(i % 3) * 60);
        break;
      case Contenu::Plein:
        image.Pixels[i] = 0xFF;
        break;
    }
  }
  if (c.indexee)
    for (uint8_t& p : image.Pixels) p = uint8_t(p % c.couleurs);
  // Each entry distinct in every channel, so that a channel swapped or an entry shifted shows.
  for (int i = 0; i < 256; ++i) {
    image.Palette[i][0] = uint8_t(i);
    image.Palette[i][1] = uint8_t(255 - i);
    image.Palette[i][2] = uint8_t(i * 7 + 3);
  }
  return image;
}

// The picture as 8-bit RGB, palette expanded.
std::string RgbAttendu(const Pc::Rendu::Image& image) {
  if (!image.Indexee) return std::string(image.Pixels.begin(), image.Pixels.end());
  std::string rgb;
  for (uint8_t p : image.Pixels) rgb.append(reinterpret_cast<const char*>(image.Palette[p]), 3);
  return rgb;
}

uint32_t Mot(const std::vector<uint8_t>& o, std::size_t i) {
  return uint32_t(o[i]) << 24 | uint32_t(o[i + 1]) << 16 | uint32_t(o[i + 2]) << 8 | o[i + 3];
}

class EncodagePng : public ::testing::Test {
 protected:
  void SetUp() override {
    dossier_ = fs::temp_directory_path() / ("fondu-encodage-png-" + std::to_string(getpid()));
    fs::remove_all(dossier_);
    fs::create_directories(dossier_);
  }
  void TearDown() override { fs::remove_all(dossier_); }

  fs::path Ecrit(const Cas& c, const Pc::Rendu::Image& image) {
    std::vector<uint8_t> png;
    EXPECT_TRUE(Pc::Png::Encode(image, png));
    const fs::path chemin = dossier_ / (std::string(c.nom) + ".png");
    Aide::Ecrit(chemin, std::string(png.begin(), png.end()));
    return chemin;
  }

  fs::path dossier_;
};

TEST_F(EncodagePng, ChunksAndZlibStreamAreWhatTheFormatSays) {
  for (const Cas& c : Tous) {
    SCOPED_TRACE(c.nom);
    const auto image = Fabrique(c);
    const bool quatreBits = c.indexee && c.couleurs <= 16;
    std::vector<uint8_t> png;
    ASSERT_TRUE(Pc::Png::Encode(image, png));
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ((std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}),
              std::vector<uint8_t>(png.begin(), png.begin() + 8));
    std::vector<std::string> types;
    std::vector<uint8_t> zlib;
    for (std::size_t i = 8; i < png.size();) {
      ASSERT_LE(i + 12, png.size());
      const uint32_t longueur = Mot(png, i);
      ASSERT_LE(i + 12 + longueur, png.size());
      const std::string type(png.begin() + long(i) + 4, png.begin() + long(i) + 8);
      types.push_back(type);
      const uint8_t* donnees = png.data() + i + 8;
      EXPECT_EQ(crc32(0, png.data() + i + 4, 4 + longueur), Mot(png, i + 8 + longueur)) << type;
      if (type == "IHDR") {
        ASSERT_EQ(13u, longueur);
        EXPECT_EQ(uint32_t(c.largeur), Mot(png, i + 8));
        EXPECT_EQ(uint32_t(c.hauteur), Mot(png, i + 12));
        EXPECT_EQ((std::vector<uint8_t>{uint8_t(quatreBits ? 4 : 8), uint8_t(c.indexee ? 3 : 2), 0, 0, 0}),
                  std::vector<uint8_t>(donnees + 8, donnees + 13));
      } else if (type == "PLTE") {
        ASSERT_EQ(3u * uint32_t(c.couleurs), longueur);
        EXPECT_EQ(0, std::memcmp(donnees, image.Palette, 3u * uint32_t(c.couleurs)));
      } else if (type == "IDAT") {
        zlib.insert(zlib.end(), donnees, donnees + longueur);
      } else {
        EXPECT_EQ("IEND", type);
        EXPECT_EQ(0u, longueur);
      }
      i += 12 + longueur;
    }
    EXPECT_EQ(c.indexee ? (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"})
                        : (std::vector<std::string>{"IHDR", "IDAT", "IEND"}),
              types);
    // zlib's inflate checks the header's check bits and the Adler-32 trailer itself.
    const std::size_t pas = std::size_t(c.largeur) * (c.indexee ? 1 : 3);
    const std::size_t octets = quatreBits ? (std::size_t(c.largeur) + 1) / 2 : pas;
    std::vector<uint8_t> brut(std::size_t(c.hauteur) * (octets + 1) + 1);
    uLongf n = uLongf(brut.size());
    ASSERT_EQ(Z_OK, uncompress(brut.data(), &n, zlib.data(), uLong(zlib.size())));
    ASSERT_EQ(brut.size() - 1, n);
    for (int y = 0; y < c.hauteur; ++y) {
      const uint8_t* rangee = brut.data() + std::size_t(y) * (octets + 1);
      ASSERT_EQ(0, rangee[0]) << "row " << y << ": filter NONE";
      const uint8_t* attendu = image.Pixels.data() + std::size_t(y) * pas;
      if (!quatreBits) {
        ASSERT_EQ(0, std::memcmp(rangee + 1, attendu, pas)) << "row " << y;
        continue;
      }
      // Two pixels a byte, the left one in the high half; the unused half of an odd row's last
      // byte zero.
      for (std::size_t x = 0; x < octets * 2; ++x) {
        const unsigned demi = (rangee[1 + x / 2] >> (x % 2 ? 0 : 4)) & 15;
        ASSERT_EQ(x < pas ? attendu[x] : 0u, demi) << "row " << y << " pixel " << x;
      }
    }
  }
}

TEST_F(EncodagePng, LibpngReadsBackEveryPixelAndThePalette) {
  for (const Cas& c : Tous) {
    SCOPED_TRACE(c.nom);
    const auto image = Fabrique(c);
    const Aide::Png lu = Aide::LitPng(Ecrit(c, image));
    ASSERT_TRUE(lu.Lu);
    EXPECT_EQ(c.indexee ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, lu.TypeCouleur);
    EXPECT_EQ(c.indexee && c.couleurs <= 16 ? 4 : 8, lu.Profondeur);
    ASSERT_EQ(c.largeur, lu.Largeur);
    ASSERT_EQ(c.hauteur, lu.Hauteur);
    EXPECT_TRUE(image.Pixels == lu.Pixels);
    if (c.indexee) {
      ASSERT_EQ(std::size_t(c.couleurs), lu.Palette.size());
      for (int i = 0; i < c.couleurs; ++i)
        EXPECT_EQ(0, std::memcmp(lu.Palette[std::size_t(i)].data(), image.Palette[i], 3)) << i;
    } else {
      EXPECT_TRUE(lu.Palette.empty());
    }
  }
}

// Pillow and ImageMagick each turn every file into 8-bit RGB PPM, compared with the picture.
TEST_F(EncodagePng, PillowAndImageMagickReadEveryPixel) {
  const auto present = [](const char* commande) { return std::system(commande) == 0; };
  const struct {
    const char* quoi;
    bool present;
    const char* commande;  // from NOM.png to NOM.ppm
  } lecteurs[] = {
      {"Pillow", present("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1"),
       "/usr/bin/python3 -c \"import sys; from PIL import Image; i = Image.open(sys.argv[1]); "
       "assert i.mode == sys.argv[3], i.mode; i.convert('RGB').save(sys.argv[2])\" NOM.png NOM.ppm MODE"},
      {"ImageMagick", present("command -v convert >/dev/null 2>&1"), "convert NOM.png -depth 8 ppm:NOM.ppm"},
  };
  int lus = 0;
  for (const Cas& c : Tous) {
    const auto image = Fabrique(c);
    Ecrit(c, image);
    const std::string attendu =
        "P6\n" + std::to_string(c.largeur) + " " + std::to_string(c.hauteur) + "\n255\n" + RgbAttendu(image);
    for (const auto& l : lecteurs) {
      if (!l.present) continue;
      SCOPED_TRACE(std::string(l.quoi) + " " + c.nom);
      std::string commande = "cd '" + dossier_.string() + "' && " + l.commande;
      for (std::size_t i; (i = commande.find("NOM")) != std::string::npos;) commande.replace(i, 3, c.nom);
      if (const std::size_t i = commande.find("MODE"); i != std::string::npos)
        commande.replace(i, 4, c.indexee ? "P" : "RGB");
      ASSERT_EQ(0, std::system(commande.c_str()));
      const std::string lu = Aide::Lit(dossier_ / (std::string(c.nom) + ".ppm"));
      ASSERT_EQ(attendu.size(), lu.size());
      EXPECT_TRUE(attendu == lu);
      ++lus;
    }
  }
  if (lus == 0) GTEST_SKIP() << "neither Pillow nor ImageMagick is installed";
}

// Rows handed over one at a time (a band renderer, video memory) make the very bytes of the
// whole picture, and an encode after another starts afresh in the stream the run keeps: every
// case twice, in both forms, interleaved.
TEST_F(EncodagePng, RowsMakeTheBytesOfTheWholePictureEveryTime) {
  std::vector<std::vector<uint8_t>> entieres;
  for (const Cas& c : Tous) {
    const auto image = Fabrique(c);
    entieres.emplace_back();
    ASSERT_TRUE(Pc::Png::Encode(image, entieres.back())) << c.nom;
  }
  for (int tour = 0; tour < 2; ++tour)
    for (std::size_t k = 0; k < std::size(Tous); ++k) {
      SCOPED_TRACE(Tous[k].nom);
      const auto image = Fabrique(Tous[k]);
      const std::size_t pas = std::size_t(image.Largeur) * (image.Indexee ? 1 : 3);
      int attendue = 0;
      bool dansLOrdre = true;
      const Pc::Png::Rangees rangees{
          image.Largeur, image.Hauteur, image.Indexee, image.Palette, image.Couleurs, [&](int y) {
            dansLOrdre = dansLOrdre && y == attendue++;
            return image.Pixels.data() + std::size_t(y) * pas;
          }};
      std::vector<uint8_t> png;
      ASSERT_TRUE(Pc::Png::Encode(rangees, png));
      EXPECT_TRUE(png == entieres[k]);
      EXPECT_TRUE(dansLOrdre);
      EXPECT_EQ(attendue, image.Hauteur);
      std::vector<uint8_t> encore;
      ASSERT_TRUE(Pc::Png::Encode(image, encore));
      EXPECT_TRUE(encore == entieres[k]);
    }
}

TEST_F(EncodagePng, RefusesAPictureItsPixelsDoNotFill) {
  Pc::Rendu::Image image = Fabrique(Tous[4]);
  std::vector<uint8_t> png{1, 2, 3};
  image.Pixels.pop_back();
  EXPECT_FALSE(Pc::Png::Encode(image, png));
  EXPECT_TRUE(png.empty());
  image.Largeur = 0;
  image.Pixels.clear();
  EXPECT_FALSE(Pc::Png::Encode(image, png));
  image = Fabrique(Tous[1]);
  image.Indexee = true;  // three bytes where one was wanted
  EXPECT_FALSE(Pc::Png::Encode(image, png));
  // Rows with no size, no way to read them, or indexed without a palette.
  const uint8_t rangee[3] = {};
  for (const Pc::Png::Rangees& r : {Pc::Png::Rangees{0, 1, false, nullptr, 256, [&](int) { return rangee; }},
                                    Pc::Png::Rangees{1, 1, false, nullptr, 256, {}},
                                    Pc::Png::Rangees{1, 1, true, nullptr, 256, [&](int) { return rangee; }}}) {
    png = {1};
    EXPECT_FALSE(Pc::Png::Encode(r, png));
    EXPECT_TRUE(png.empty());
  }
}

}  // namespace
