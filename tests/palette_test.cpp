// Palette: runs of DAC entries through the ports, in both directions, with their index and mask.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/machine.h"
#include "platform/programme/pc.h"
#include "platform/materiel/dac.h"
#include "platform/materiel/video.h"
#include "screen13/palette.h"

namespace {

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Pc::Allume(Pc::Reglages{});
    Palette::Demarre();
  }

  // Distinct 6-bit values for every channel of every entry, so a shifted run or a swapped
  // channel shows.
  static std::array<uint8_t, 768> Motif(uint8_t graine) {
    std::array<uint8_t, 768> t{};
    for (int i = 0; i < 768; ++i) t[i] = uint8_t((i * 7 + graine) & 0x3F);
    return t;
  }

  static void ChargeDac(const std::array<uint8_t, 768>& t) { Pc::Dac::Charge(t.data()); }
  static const uint8_t* Entree(int i) { return Pc::Dac::Entrees() + 3 * i; }
};

TEST_F(PaletteTest, WholeTableRoundTrips) {
  const auto ecrite = Motif(5);
  Palette::EcritPalette(ecrite.data(), 0, 256);
  EXPECT_EQ(0, std::memcmp(Pc::Dac::Entrees(), ecrite.data(), 768));

  std::array<uint8_t, 768> lue{};
  Palette::LitPalette(lue.data(), 0, 256);
  EXPECT_EQ(ecrite, lue);
}

TEST_F(PaletteTest, RunFromAnEntryPairsTableByteZeroWithItsRed) {
  const auto avant = Motif(1);
  ChargeDac(avant);
  const uint8_t table[6] = {10, 11, 12, 20, 21, 22};
  Palette::EcritPalette(table, 40, 2);
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) {
      const uint8_t attendu = i == 40 ? table[c] : i == 41 ? table[3 + c] : avant[3 * i + c];
      ASSERT_EQ(attendu, Entree(i)[c]) << "entry " << i << " channel " << c;
    }
  }

  // Reading stops after the run: the guard bytes past 3 x count keep their value.
  uint8_t lue[8];
  std::memset(lue, 0xEE, sizeof lue);
  Palette::LitPalette(lue, 40, 2);
  EXPECT_EQ(0, std::memcmp(lue, table, 6));
  EXPECT_EQ(0xEE, lue[6]);
  EXPECT_EQ(0xEE, lue[7]);
}

TEST_F(PaletteTest, RunPastTheLastEntryWrapsToEntryZero) {
  const auto avant = Motif(3);
  ChargeDac(avant);
  const uint8_t table[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  Palette::EcritPalette(table, 254, 4);
  EXPECT_EQ(0, std::memcmp(Entree(254), table, 6));
  EXPECT_EQ(0, std::memcmp(Entree(0), table + 6, 6));
  EXPECT_EQ(0, std::memcmp(Entree(2), avant.data() + 6, 768 - 6 - 6));

  uint8_t lue[13];
  std::memset(lue, 0xEE, sizeof lue);
  Palette::LitPalette(lue, 254, 4);
  EXPECT_EQ(0, std::memcmp(lue, table, 12));
  EXPECT_EQ(0xEE, lue[12]);
}

// A string input or output (REP INSB, REP OUTSB) moves the DAC on byte by byte as single
// accesses do, paced or not: one that stops inside an entry leaves the next single access at
// the next component, across the wrap from entry 255 to 0, with 6 bits kept of each value.
TEST_F(PaletteTest, StringAccessesMoveTheDacAsSingleOnesDo) {
  for (const auto vitesse : {Pc::Cadence::Vitesse::Hote, Pc::Cadence::Vitesse::Pc386}) {
    Pc::Reglages r;
    r.Vitesse = vitesse;
    Pc::Allume(r);
    const uint8_t table[7] = {1, 2, 3, 4, 5, 6, 0xC7};
    Pc::EcritPort(0x3C8, 255);
    Pc::EcritPortChaine(0x3C9, table, 7);
    Pc::EcritPort(0x3C9, 8);
    Pc::EcritPort(0x3C9, 9);
    const uint8_t attendu[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(0, std::memcmp(Entree(255), attendu, 3)) << int(vitesse);
    EXPECT_EQ(0, std::memcmp(Entree(0), attendu + 3, 6)) << int(vitesse);

    uint8_t lue[8] = {};
    Pc::EcritPort(0x3C7, 255);
    Pc::LitPortChaine(0x3C9, lue, 4);
    lue[4] = Pc::LitPort(0x3C9);
    Pc::LitPortChaine(0x3C9, lue + 5, 3);
    EXPECT_EQ(0, std::memcmp(lue, attendu, 8)) << int(vitesse);
  }
}

// A count of 0 moves no data byte but still sets the mask and the index: the next data bytes on
// 3C9h go to (or come from) the entry just named.
TEST_F(PaletteTest, EmptyRunSetsMaskAndIndexOnly) {
  const auto avant = Motif(9);
  ChargeDac(avant);
  uint8_t table[3] = {0xAA, 0xBB, 0xCC};

  Pc::EcritPort(0x3C6, 0x0F);
  Palette::EcritPalette(table, 77, 0);
  EXPECT_EQ(0, std::memcmp(Pc::Dac::Entrees(), avant.data(), 768));
  EXPECT_EQ(0xFF, Pc::LitPort(0x3C6));
  for (uint8_t v : {uint8_t(1), uint8_t(2), uint8_t(3)}) Pc::EcritPort(0x3C9, v);
  EXPECT_EQ(1, Entree(77)[0]);
  EXPECT_EQ(2, Entree(77)[1]);
  EXPECT_EQ(3, Entree(77)[2]);

  Pc::EcritPort(0x3C6, 0x0F);
  Palette::LitPalette(table, 200, 0);
  EXPECT_EQ(0xAA, table[0]);
  EXPECT_EQ(0xBB, table[1]);
  EXPECT_EQ(0xCC, table[2]);
  EXPECT_EQ(0xFF, Pc::LitPort(0x3C6));
  for (int c = 0; c < 3; ++c) EXPECT_EQ(avant[3 * 200 + c], Pc::LitPort(0x3C9));
}

}  // namespace
