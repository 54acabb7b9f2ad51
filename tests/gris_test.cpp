// NiveauxDeGris: gray levels from the DAC, the fixed ramp in the DAC, every pixel remapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "demo/demofondu.h"
#include "demo/gris_noyaux.h"
#include "demo/gris_noyaux_essais.h"
#include "platform/machine.h"
#include "platform/programme/pc.h"
#include "platform/materiel/dac.h"
#include "platform/materiel/video.h"
#include "tests/aide.h"

namespace {

constexpr uint32_t TailleEcran = 64000;

class GrisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ecran = Aide::AllumeEnMode13();
    ASSERT_NE(nullptr, ecran);
  }

  static std::array<uint8_t, 768> Rampe() {
    std::array<uint8_t, 768> t{};
    for (int i = 0; i < 256; ++i) {
      t[3 * i] = i < 64 ? uint8_t(i) : 0;
      t[3 * i + 1] = i < 64 ? uint8_t(i) : 63;
      t[3 * i + 2] = i < 64 ? uint8_t(i) : 0;
    }
    return t;
  }

  uint8_t* ecran = nullptr;
};

TEST_F(GrisTest, GrayLevelIsTheMeanWithTheRemainderDropped) {
  struct Cas {
    uint8_t Index, Rouge, Vert, Bleu, Gris;
  };
  const Cas cas[] = {
      {0, 0, 0, 0, 0},   {1, 63, 63, 63, 63}, {2, 63, 0, 0, 21},   {3, 1, 1, 0, 0},       {4, 2, 2, 2, 2},
      {5, 0, 63, 0, 21}, {6, 0, 0, 63, 21},   {7, 62, 63, 63, 62}, {255, 10, 20, 32, 20},
  };
  std::array<uint8_t, 768> dac{};
  for (const Cas& c : cas) {
    dac[3 * c.Index] = c.Rouge;
    dac[3 * c.Index + 1] = c.Vert;
    dac[3 * c.Index + 2] = c.Bleu;
  }
  Pc::Dac::Charge(dac.data());
  for (const Cas& c : cas) ecran[c.Index] = c.Index;

  DemoFondu::NiveauxDeGris();

  for (const Cas& c : cas) {
    EXPECT_EQ(c.Gris, DemoFondu::TableGris[c.Index]) << "index " << int(c.Index);
    EXPECT_EQ(c.Gris, ecran[c.Index]) << "pixel of index " << int(c.Index);
  }
}

// Every pixel ends as the gray of its old colour, wherever it lies on the screen, with the
// default VGA palette in the DAC.
TEST_F(GrisTest, EveryPixelTakesTheGrayOfItsColour) {
  std::array<uint8_t, 768> avant{};
  std::memcpy(avant.data(), Pc::Dac::Entrees(), 768);
  std::vector<uint8_t> image(TailleEcran);
  std::mt19937 alea(12);
  for (auto& p : image) p = uint8_t(alea());
  std::memcpy(ecran, image.data(), TailleEcran);

  DemoFondu::NiveauxDeGris();

  for (uint32_t p = 0; p < TailleEcran; ++p) {
    const uint8_t* e = avant.data() + 3 * image[p];
    ASSERT_EQ((e[0] + e[1] + e[2]) / 3, ecran[p]) << "offset " << p;
  }
}

TEST_F(GrisTest, ScreenOfOneIndexBecomesItsGray) {
  for (uint8_t k : {uint8_t(0), uint8_t(15), uint8_t(40), uint8_t(255)}) {
    SetUp();
    std::memset(ecran, k, TailleEcran);
    DemoFondu::NiveauxDeGris();
    const uint8_t* e = Pc::Dac::PaletteVga() + 3 * k;
    const uint8_t gris = uint8_t((e[0] + e[1] + e[2]) / 3);
    for (uint32_t p = 0; p < TailleEcran; ++p) ASSERT_EQ(gris, ecran[p]) << "index " << int(k);
  }
}

TEST_F(GrisTest, DacAndWorkingPaletteHoldTheRampAfterwards) {
  std::array<uint8_t, 768> quelconque{};
  std::mt19937 alea(3);
  for (auto& v : quelconque) v = uint8_t(alea() & 0x3F);
  Pc::Dac::Charge(quelconque.data());

  DemoFondu::NiveauxDeGris();

  const auto rampe = Rampe();
  EXPECT_EQ(0, std::memcmp(Pc::Dac::Entrees(), rampe.data(), 768));
  EXPECT_EQ(0, std::memcmp(DemoFondu::PaletteTravail, rampe.data(), 768));
}

TEST_F(GrisTest, ConvertingAGrayPictureAgainChangesNothing) {
  std::mt19937 alea(8);
  for (uint32_t p = 0; p < TailleEcran; ++p) ecran[p] = uint8_t(alea());
  DemoFondu::NiveauxDeGris();
  std::vector<uint8_t> gris(ecran, ecran + TailleEcran);

  DemoFondu::NiveauxDeGris();

  EXPECT_EQ(0, std::memcmp(gris.data(), ecran, TailleEcran));
  for (int n = 0; n < 64; ++n) EXPECT_EQ(n, DemoFondu::TableGris[n]);
}

// Without a host view of the screen (write window moved near the end of a 64 KiB video memory),
// the pixels are remapped through the machine's byte accesses.
TEST(GrisSansVue, RemapsThroughByteAccessesWhereTheScreenHasNoHostView) {
  Aide::AllumeEcranSansVue();
  constexpr uint32_t Origine = Aide::OrigineSansVue, Visibles = 0x10000 - Origine;
  ASSERT_EQ(nullptr, Pc::Acces({0xA000, 0}, TailleEcran));
  std::vector<uint8_t> image(Visibles);
  std::mt19937 alea(21);
  for (auto& p : image) p = uint8_t(alea());
  uint8_t* video = Pc::Video::Memoire() + Origine;
  std::memcpy(video, image.data(), Visibles);
  const uint8_t* dac = Pc::Dac::PaletteVga();

  DemoFondu::NiveauxDeGris();

  for (uint32_t p = 0; p < Visibles; ++p) {
    const uint8_t* e = dac + 3 * image[p];
    ASSERT_EQ((e[0] + e[1] + e[2]) / 3, video[p]) << "offset " << p;
  }
}

// Every kernel against the byte loop: each of the 256 values at each of the 64 places of a
// 64-byte line, then every start in a line and every length up to 130 with the bytes either
// side left alone.
TEST(GrisNoyaux, EachKernelLooksUpAsTheByteLoopDoes) {
  using DemoFondu::NoyauGris;
  std::mt19937 alea(27);
  uint8_t table[256];
  for (auto& t : table) t = uint8_t(alea());
  const auto attendu = [&](std::vector<uint8_t> v) {
    for (auto& o : v) o = table[o];
    return v;
  };
  for (const NoyauGris noyau : {NoyauGris::Octets, NoyauGris::Avx2, NoyauGris::Vbmi}) {
    if (!DemoFondu::NoyauGrisDisponible(noyau)) continue;
    const std::string nom = "kernel " + std::to_string(int(noyau));
    std::vector<uint8_t> tous(256 * 64);
    for (std::size_t i = 0; i < tous.size(); ++i) tous[i] = uint8_t(i % 256 + i / 256);
    const std::vector<uint8_t> voulu = attendu(tous);
    DemoFondu::RemplaceParTable(tous.data(), uint32_t(tous.size()), table, noyau);
    EXPECT_EQ(tous, voulu) << nom;

    alignas(64) uint8_t zone[64 + 130 + 64];
    for (uint32_t debut = 0; debut < 64; ++debut)
      for (uint32_t longueur = 0; longueur <= 130; ++longueur) {
        for (auto& o : zone) o = uint8_t(alea());
        std::vector<uint8_t> avant(zone, zone + sizeof zone);
        std::copy_n(attendu({avant.begin() + debut, avant.begin() + debut + longueur}).begin(), longueur,
                    avant.begin() + debut);
        DemoFondu::RemplaceParTable(zone + debut, longueur, table, noyau);
        ASSERT_EQ(std::vector<uint8_t>(zone, zone + sizeof zone), avant)
            << nom << " from " << debut << ", " << longueur;
      }
  }
}

// NiveauxDeGris through each kernel, the one it uses forced by the tests' hook, gives the same
// screen.
TEST_F(GrisTest, EveryKernelGivesTheSameScreen) {
  using DemoFondu::NoyauGris;
  std::mt19937 alea(5);
  std::array<uint8_t, 768> dac{};
  for (auto& d : dac) d = uint8_t(alea() % 64);
  std::vector<uint8_t> image(TailleEcran);
  for (auto& p : image) p = uint8_t(alea());
  std::vector<uint8_t> reference;
  for (const NoyauGris noyau : {NoyauGris::Octets, NoyauGris::Avx2, NoyauGris::Vbmi}) {
    if (!DemoFondu::NoyauGrisDisponible(noyau)) continue;
    Pc::Dac::Charge(dac.data());
    std::copy(image.begin(), image.end(), ecran);
    DemoFondu::ImposeNoyauGris(noyau);
    ASSERT_EQ(DemoFondu::NoyauGrisActuel(), noyau);
    DemoFondu::NiveauxDeGris();
    DemoFondu::RetireNoyauGrisImpose();
    if (reference.empty())
      reference.assign(ecran, ecran + TailleEcran);
    else
      EXPECT_EQ(std::vector<uint8_t>(ecran, ecran + TailleEcran), reference) << "kernel " << int(noyau);
  }
}

}  // namespace
