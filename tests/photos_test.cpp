// The palette and pixels chosen for a user's picture: a picture of at most 256 colours keeps
// them exactly; any other gets, for every pixel, an entry of exactly its own gray level (the
// demo's gray: the DAC's 6 bits of each channel, summed, divided by 3), close to its colour;
// and the PCX file the demo reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "platform/photos/photos.h"

namespace {

using Pc::Photos::NiveauGris;
using Pc::Photos::TaillePixels;

std::vector<uint8_t> Uni(uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> rvb(Pc::Photos::TailleRvb);
  for (std::size_t p = 0; p < TaillePixels; ++p) rvb[3 * p] = r, rvb[3 * p + 1] = g, rvb[3 * p + 2] = b;
  return rvb;
}

// A photo-like picture: smooth colour fields over the whole range, with grain, so that almost
// every pixel has a colour of its own.
std::vector<uint8_t> PhotoSynthetique() {
  std::vector<uint8_t> rvb(Pc::Photos::TailleRvb);
  std::srand(7);
  for (int y = 0; y < Pc::Photos::Hauteur; ++y)
    for (int x = 0; x < Pc::Photos::Largeur; ++x) {
      const double fx = x / 320.0, fy = y / 200.0;
      const double v[3] = {0.5 + 0.45 * std::sin(6 * fx + 2 * fy) * std::cos(3 * fy),
                           0.5 + 0.45 * std::sin(4 * fy - 3 * fx + 1), 0.5 + 0.45 * std::cos(5 * fx * fy + 2 * fx)};
      for (int k = 0; k < 3; ++k) {
        const int grain = std::rand() % 13 - 6;
        rvb[(std::size_t(y) * 320 + std::size_t(x)) * 3 + std::size_t(k)] =
            uint8_t(std::clamp(int(std::lround(v[k] * 255)) + grain, 0, 255));
      }
    }
  return rvb;
}

// How far the chosen picture is from the one asked for: its gray against the picture's own,
// and its colours as the DAC shows them (6 bits, widened back).
struct Ecarts {
  double DansUnNiveau = 0, GrisMoyen = 0, CouleurMoyenne = 0;
  std::size_t Couleurs = 0;
};

Ecarts Mesure(const std::vector<uint8_t>& rvb, const Pc::Photos::ImageIndexee& im) {
  Ecarts e;
  std::set<int> utilisees;
  std::size_t proches = 0;
  double gris = 0, couleur = 0;
  for (std::size_t p = 0; p < TaillePixels; ++p) {
    const uint8_t* c = &rvb[3 * p];
    const uint8_t* entree = &im.Palette[3 * std::size_t(im.Pixels[p])];
    utilisees.insert(im.Pixels[p]);
    const int montre = (entree[0] / 4 + entree[1] / 4 + entree[2] / 4) / 3;
    const int ecart = std::abs(montre - NiveauGris(c[0], c[1], c[2]));
    proches += ecart <= 1;
    gris += ecart;
    for (int k = 0; k < 3; ++k) {
      const int v = entree[k] >> 2;
      couleur += std::abs(((v << 2) | (v >> 4)) - c[k]);
    }
  }
  e.DansUnNiveau = double(proches) / double(TaillePixels);
  e.GrisMoyen = gris / double(TaillePixels);
  e.CouleurMoyenne = couleur / double(3 * TaillePixels);
  e.Couleurs = utilisees.size();
  return e;
}

TEST(Photos, AFewColoursAreKeptExactly) {
  std::vector<uint8_t> toutes(Pc::Photos::TailleRvb);
  // 256 colours in all, each channel distinct so that a swap shows.
  for (std::size_t p = 0; p < TaillePixels; ++p) {
    const auto i = uint8_t((p * 7 + p / 320) % 256);
    toutes[3 * p] = i, toutes[3 * p + 1] = uint8_t(255 - i), toutes[3 * p + 2] = uint8_t(i ^ 0x5A);
  }
  const struct {
    const char* quoi;
    std::vector<uint8_t> rvb;
  } cas[] = {{"white", Uni(255, 255, 255)},
             {"black", Uni(0, 0, 0)},
             {"gray", Uni(127, 127, 127)},
             {"one colour", Uni(200, 30, 90)},
             {"256 colours", toutes}};
  for (const auto& c : cas) {
    const auto im = Pc::Photos::Quantifie(c.rvb.data());
    for (std::size_t p = 0; p < TaillePixels; ++p)
      for (std::size_t k = 0; k < 3; ++k)
        ASSERT_EQ(im.Palette[3 * std::size_t(im.Pixels[p]) + k], c.rvb[3 * p + k]) << c.quoi << " pixel " << p;
  }
}

TEST(Photos, APhotoGetsItsOwnGrayAtEveryPixelAndColoursCloseToIts) {
  const auto rvb = PhotoSynthetique();
  const auto im = Pc::Photos::Quantifie(rvb.data());
  const Ecarts e = Mesure(rvb, im);
  EXPECT_GT(e.Couleurs, 200u);  // the picture did need a palette chosen for it
  EXPECT_EQ(e.DansUnNiveau, 1.0);
  EXPECT_EQ(e.GrisMoyen, 0.0);
  EXPECT_LE(e.CouleurMoyenne, 16.0);
  // Each entry's gray is the level of the pixels it serves: 6-bit values the DAC keeps as such.
  for (std::size_t i = 0; i < 768; ++i)
    EXPECT_EQ(im.Palette[i], uint8_t((im.Palette[i] >> 2 << 2) | (im.Palette[i] >> 6)));
}

TEST(Photos, MoreColoursThanEntriesInOneGrayLevelStillTakeThatLevel) {
  // Every pixel at gray level 40 (sums of 6-bit channels 120..122), in thousands of hues.
  std::vector<uint8_t> rvb(Pc::Photos::TailleRvb);
  for (std::size_t p = 0; p < TaillePixels; ++p) {
    const int r = int(p % 60), g = int((p / 60) % 60);
    const int b = std::clamp(120 - r - g, 0, 63);
    const int reste = 120 - r - g - b;  // where blue cannot take it all
    rvb[3 * p] = uint8_t(std::min(63, r + std::max(0, reste)) << 2);
    rvb[3 * p + 1] = uint8_t(g << 2), rvb[3 * p + 2] = uint8_t(b << 2);
  }
  const auto im = Pc::Photos::Quantifie(rvb.data());
  const Ecarts e = Mesure(rvb, im);
  EXPECT_EQ(e.DansUnNiveau, 1.0);
  EXPECT_EQ(e.GrisMoyen, 0.0);
}

TEST(Photos, ThePcxFileIsTheScreensFormAndOnlySuchAFileIsTakenAsItStands) {
  const auto rvb = PhotoSynthetique();
  const auto im = Pc::Photos::Quantifie(rvb.data());
  const std::vector<uint8_t> pcx = Pc::Photos::EncodePcx(im);
  ASSERT_TRUE(Pc::Photos::EstPcxEcran(pcx.data(), pcx.size()));
  // The palette at the end, after its marker, as the demo reads it.
  ASSERT_GT(pcx.size(), 128u + 769u);
  EXPECT_EQ(pcx[pcx.size() - 769], 0x0C);
  EXPECT_TRUE(std::equal(im.Palette.begin(), im.Palette.end(), pcx.end() - 768));
  // The run-length stream decodes to the pixels.
  std::vector<uint8_t> pixels;
  for (std::size_t i = 128; i < pcx.size() - 769;) {
    const uint8_t o = pcx[i++];
    const int n = o >= 0xC0 ? o & 0x3F : 1;
    const uint8_t v = o >= 0xC0 ? pcx[i++] : o;
    pixels.insert(pixels.end(), std::size_t(n), v);
  }
  EXPECT_EQ(pixels, im.Pixels);
  const struct {
    const char* quoi;
    std::size_t decalage;
    uint8_t valeur;
  } autres[] = {{"24 bits", 65, 3},
                {"4 bits", 3, 4},
                {"321 wide", 8, 64},
                {"version 3", 1, 3},
                {"no palette marker", pcx.size() - 769, 0}};
  for (const auto& a : autres) {
    std::vector<uint8_t> f = pcx;
    f[a.decalage] = a.valeur;
    EXPECT_FALSE(Pc::Photos::EstPcxEcran(f.data(), f.size())) << a.quoi;
  }
  EXPECT_FALSE(Pc::Photos::EstPcxEcran(pcx.data(), 200));
}

}  // namespace
