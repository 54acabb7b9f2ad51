// Vesa2: the banked block writer in every depth, across banks, with and without a window
// function, checked in the machine's video memory.
#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/aide/vesa.h"
#include "vesa2/vesa2.h"

namespace {

using namespace Aide;

class Vesa2Bloc : public ::testing::Test {
 protected:
  // A start in mode: its information read, its windows and banks set up.
  static void DemarreEn(const std::string& vesa) {
    AllumeVesa(vesa);
    ASSERT_EQ(CodeFin(Vesa2::Demarre), -1);
  }
  static std::vector<uint8_t> Motif(std::size_t n, uint8_t graine) {
    std::vector<uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = uint8_t(graine + i * 7 + (i >> 8));
    return v;
  }
  static const uint8_t* Video() { return Pc::Video::Memoire(); }
  static bool VideEntre(uint32_t debut, uint32_t fin) {
    return std::all_of(Video() + debut, Video() + fin, [](uint8_t o) { return o == 0; });
  }
};

// Row 102 of 640x480x8 starts 256 bytes before the end of bank 0.
TEST_F(Vesa2Bloc, RowAcrossABankBoundary) {
  for (const char* vesa :
       {"mode=0101", "mode=0101;granularite=16", "mode=0101;fonction=non", "mode=0101;granularite=4;fonction=non"}) {
    SCOPED_TRACE(vesa);
    DemarreEn(vesa);
    const unsigned fenetre = Appels().AppelsFenetre, bios = Appels().Fonction05;
    const auto rangee = Motif(640, 1);
    Vesa2::EcritBlocVesa(0, 102, 640, rangee.data());
    EXPECT_EQ(std::memcmp(Video() + 65280, rangee.data(), 640), 0);
    EXPECT_TRUE(VideEntre(0, 65280));
    EXPECT_TRUE(VideEntre(65920, Pc::Video::TailleMemoire()));
    EXPECT_EQ(Vesa2::BanqueEcriture, 1);
    EXPECT_EQ(Pc::Video::OrigineEcriture(), 65536u);
    const bool fonction = std::string(vesa).find("fonction=non") == std::string::npos;
    EXPECT_EQ(Appels().AppelsFenetre - fenetre, fonction ? 1u : 0u);
    EXPECT_EQ(Appels().Fonction05 - bios, fonction ? 0u : 1u);
    // The next row lies in bank 1 already.
    Vesa2::EcritBlocVesa(0, 103, 640, rangee.data());
    EXPECT_EQ(std::memcmp(Video() + 65920, rangee.data(), 640), 0);
    EXPECT_EQ(Appels().AppelsFenetre - fenetre + Appels().Fonction05 - bios, 1u);
  }
}

TEST_F(Vesa2Bloc, RunEndingExactlyAtTheEndOfABank) {
  DemarreEn("mode=0101");
  const auto run = Motif(256, 9);
  Vesa2::EcritBlocVesa(0, 102, 256, run.data());
  EXPECT_EQ(std::memcmp(Video() + 65280, run.data(), 256), 0);
  EXPECT_TRUE(VideEntre(65536, 65536 + 1024));
  // The window moved on to the next bank with nothing left to copy.
  EXPECT_EQ(Vesa2::BanqueEcriture, 1);
  EXPECT_EQ(Appels().AppelsFenetre, 1u);
}

TEST_F(Vesa2Bloc, OtherBankAndZeroCount) {
  DemarreEn("mode=0101");
  // Count 0 writes nothing but still moves the window to the bank of (x, y).
  Vesa2::EcritBlocVesa(0, 200, 0, nullptr);
  EXPECT_EQ(Vesa2::BanqueEcriture, 1);
  EXPECT_EQ(Appels().AppelsFenetre, 1u);
  EXPECT_TRUE(VideEntre(0, Pc::Video::TailleMemoire()));
  Vesa2::EcritBlocVesa(5, 200, 0, nullptr);
  EXPECT_EQ(Appels().AppelsFenetre, 1u);
  // A run in bank 3: one move before any byte.
  const auto run = Motif(100, 3);
  Vesa2::EcritBlocVesa(0, 400, 100, run.data());
  EXPECT_EQ(Vesa2::BanqueEcriture, 3);
  EXPECT_EQ(Appels().AppelsFenetre, 2u);
  EXPECT_EQ(std::memcmp(Video() + 256000, run.data(), 100), 0);
  // Back in bank 0.
  Vesa2::EcritBlocVesa(10, 0, 100, run.data());
  EXPECT_EQ(std::memcmp(Video() + 10, run.data(), 100), 0);
  EXPECT_EQ(Vesa2::BanqueEcriture, 0);
}

TEST_F(Vesa2Bloc, WindowBWritesAtA000Too) {
  DemarreEn("mode=0101;fenetreA=03;fenetreB=05");
  ASSERT_EQ(Vesa2::FenetreEcriture, 1);
  const auto rangee = Motif(640, 5);
  Vesa2::EcritBlocVesa(0, 102, 640, rangee.data());
  EXPECT_EQ(std::memcmp(Video() + 65280, rangee.data(), 640), 0);
  EXPECT_EQ(Pc::Video::OrigineEcriture(), 65536u);
  EXPECT_EQ(Pc::Video::OrigineLecture(), 0u);  // window A did not move
}

// A text start leaves the state at zero and the 320x200x8 description: mode 13h layout.
TEST_F(Vesa2Bloc, Mode13hAfterAStartInTextMode) {
  DemarreEn("");
  Pc::Registres r;
  r.ax = 0x0013;
  Pc::Interruption(0x10, r);
  const auto rangee = Motif(320, 2);
  for (uint16_t y = 0; y < 200; ++y) Vesa2::EcritBlocVesa(0, y, 320, rangee.data());
  for (uint32_t y = 0; y < 200; ++y) ASSERT_EQ(std::memcmp(Video() + y * 320, rangee.data(), 320), 0) << y;
  EXPECT_EQ(Appels().AppelsFenetre, 0u);
  EXPECT_TRUE(VideEntre(64000, 65536 * 2));
}

TEST_F(Vesa2Bloc, ColourConversions) {
  const uint8_t bgr[] = {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF,
                         0x07, 0x07, 0x07, 0x12, 0x34, 0x56, 0x9A, 0xBC, 0xDE};
  const struct {
    const char* vesa;
    std::vector<uint8_t> attendu;
  } cas[] = {
      {"mode=010D", {0xFF, 0x7F, 0xE0, 0x03, 0x00, 0x7C, 0x00, 0x00, 0xC2, 0x28, 0xF3, 0x6E}},
      {"mode=010E", {0xFF, 0xFF, 0xE0, 0x07, 0x00, 0xF8, 0x20, 0x00, 0xA2, 0x51, 0xF3, 0xDD}},
      {"mode=010F", std::vector<uint8_t>(bgr, bgr + 18)},
      {"mode=0120", {0xFF, 0xFF, 0xFF, 0, 0x00, 0xFF, 0x00, 0, 0x00, 0x00, 0xFF, 0,
                     0x07, 0x07, 0x07, 0, 0x12, 0x34, 0x56, 0, 0x9A, 0xBC, 0xDE, 0}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.vesa);
    DemarreEn(c.vesa);
    // Row 1, column 2 of a 320-pixel mode.
    Vesa2::EcritBlocVesa(2, 1, 6, bgr);
    const uint32_t octets = uint32_t(c.attendu.size() / 6);
    const uint32_t debut = (320 + 2) * octets;
    EXPECT_EQ(std::vector<uint8_t>(Video() + debut, Video() + debut + c.attendu.size()), c.attendu);
    EXPECT_TRUE(VideEntre(0, debut));
    EXPECT_TRUE(VideEntre(debut + uint32_t(c.attendu.size()), 65536));
  }
}

// Pixels that keep a few low bits check the cut (never rounded) at every bit position.
TEST_F(Vesa2Bloc, ConversionOverEveryValue) {
  for (const char* vesa : {"mode=010D", "mode=010E"}) {
    SCOPED_TRACE(vesa);
    DemarreEn(vesa);
    const bool seize = std::string(vesa) == "mode=010E";
    std::vector<uint8_t> bgr(256 * 3);
    for (int v = 0; v < 256; ++v) {
      bgr[3 * v] = uint8_t(v);
      bgr[3 * v + 1] = uint8_t(255 - v);
      bgr[3 * v + 2] = uint8_t(v ^ 0x5A);
    }
    Vesa2::EcritBlocVesa(0, 0, 256, bgr.data());
    for (int v = 0; v < 256; ++v) {
      const unsigned b = bgr[3 * v], g = bgr[3 * v + 1], r = bgr[3 * v + 2];
      const unsigned attendu =
          seize ? (b >> 3) | (g >> 2) << 5 | (r >> 3) << 11 : (b >> 3) | (g >> 3) << 5 | (r >> 3) << 10;
      ASSERT_EQ(Video()[2 * v] | Video()[2 * v + 1] << 8, int(attendu)) << v;
    }
  }
}

// Every run length up to a few groups of pixels, so the grouped and the single-pixel parts of
// the conversion meet at every boundary; bytes after the run stay as they were and nothing is
// read past the run.
TEST_F(Vesa2Bloc, ConversionForEveryLength) {
  for (const char* vesa : {"mode=010D", "mode=010E", "mode=0120"}) {
    SCOPED_TRACE(vesa);
    DemarreEn(vesa);
    const uint8_t bits = Vesa2::ModeInfoBlock.BitsPerPixel;
    const uint32_t b = bits == 32 ? 4 : 2;
    for (uint16_t n = 0; n <= 40; ++n) {
      SCOPED_TRACE(n);
      // Exactly the run's bytes, so a sanitizer build sees any read past them.
      const auto bgr = Motif(3u * n, 77);
      std::fill(Pc::Video::Memoire(), Pc::Video::Memoire() + 65536, 0xEE);
      Vesa2::EcritBlocVesa(1, 0, n, bgr.data());
      for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* p = &bgr[3 * i];
        const uint8_t* o = Video() + b * (1 + i);
        if (bits == 32) {
          ASSERT_EQ(std::vector<uint8_t>(o, o + 4), (std::vector<uint8_t>{p[0], p[1], p[2], 0})) << i;
        } else {
          const unsigned v = bits == 16 ? (p[0] >> 3) | (p[1] >> 2) << 5 | (p[2] >> 3) << 11
                                        : (p[0] >> 3) | (p[1] >> 3) << 5 | (p[2] >> 3) << 10;
          ASSERT_EQ(o[0] | o[1] << 8, int(v)) << i;
        }
      }
      EXPECT_EQ(Video()[0], 0xEE);
      EXPECT_EQ(Video()[b * (1 + n)], 0xEE);
    }
  }
}

TEST_F(Vesa2Bloc, UnknownDepth) {
  DemarreEn("mode=0101");
  Vesa2::ModeInfoBlock.BitsPerPixel = 4;
  const auto run = Motif(640, 1);
  Vesa2::EcritBlocVesa(0, 102, 640, run.data());
  EXPECT_TRUE(VideEntre(0, Pc::Video::TailleMemoire()));
  EXPECT_EQ(Appels().AppelsFenetre, 0u);
}

TEST_F(Vesa2Bloc, RowStrideIsBytesPerScanLineNotXResolution) {
  DemarreEn("mode=0112");
  Vesa2::ModeInfoBlock.BytesPerScanLine = 4096;
  const auto run = Motif(3, 1);
  Vesa2::EcritBlocVesa(0, 1, 1, run.data());
  EXPECT_EQ(std::memcmp(Video() + 640 * 3, run.data(), 3), 0);
}

// Runs longer than the conversion buffer (or than one window copy) give what one pass would.
TEST_F(Vesa2Bloc, RunsLongerThanTheBuffer) {
  const struct {
    const char* vesa;
    uint16_t y, count;
  } cas[] = {{"mode=0116", 60, 5000}, {"mode=0117", 0, 65535}, {"mode=0121", 25, 3000},
             {"mode=0121", 0, 40000}, {"mode=0118", 1, 30000}, {"mode=0105", 3, 65535}};
  for (const auto& c : cas) {
    SCOPED_TRACE(testing::Message() << c.vesa << " " << c.count);
    DemarreEn(std::string(c.vesa) + ";memoire=16384");
    const uint8_t bits = Vesa2::ModeInfoBlock.BitsPerPixel;
    const auto entree = Motif(std::size_t(c.count) * (bits == 8 ? 1 : 3), 11);
    Vesa2::EcritBlocVesa(7, c.y, c.count, entree.data());
    const uint32_t b = bits == 15 ? 2 : bits / 8u;
    const uint32_t debut = (uint32_t(c.y) * Vesa2::ModeInfoBlock.XResolution + 7) * b;
    std::vector<uint8_t> attendu;
    for (uint32_t i = 0; i < c.count; ++i) {
      const uint8_t* p = &entree[bits == 8 ? i : 3 * i];
      if (bits == 8) {
        attendu.push_back(p[0]);
      } else if (bits == 16 || bits == 15) {
        const unsigned v = bits == 16 ? (p[0] >> 3) | (p[1] >> 2) << 5 | (p[2] >> 3) << 11
                                      : (p[0] >> 3) | (p[1] >> 3) << 5 | (p[2] >> 3) << 10;
        attendu.push_back(uint8_t(v));
        attendu.push_back(uint8_t(v >> 8));
      } else {
        attendu.insert(attendu.end(), p, p + 3);
        if (bits == 32) attendu.push_back(0);
      }
    }
    EXPECT_TRUE(std::equal(attendu.begin(), attendu.end(), Video() + debut));
    EXPECT_TRUE(VideEntre(0, debut));
    EXPECT_TRUE(VideEntre(debut + uint32_t(attendu.size()), Pc::Video::TailleMemoire()));
    EXPECT_EQ(Vesa2::BanqueEcriture, (debut + attendu.size()) >> 16);
  }
}

// Video memory ends inside the run: the bytes beyond are dropped, nothing else is touched.
TEST_F(Vesa2Bloc, EndOfVideoMemory) {
  DemarreEn("mode=0101;memoire=64");
  const auto rangee = Motif(640, 4);
  Vesa2::EcritBlocVesa(0, 102, 640, rangee.data());
  EXPECT_EQ(std::memcmp(Video() + 65280, rangee.data(), 256), 0);
  Vesa2::EcritBlocVesa(0, 479, 640, rangee.data());
  EXPECT_EQ(Vesa2::BanqueEcriture, 4);
  EXPECT_EQ(Pc::Video::TailleMemoire(), 65536u);
}

}  // namespace
