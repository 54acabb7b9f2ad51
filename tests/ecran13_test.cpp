// Mode 13h services, delay and keyboard, driven on the machine.
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

#include "platform/materiel/horloge.h"
#include "platform/materiel/video.h"
#include "screen13/clavier.h"
#include "screen13/delai.h"
#include "screen13/ecran13.h"
#include "tests/aide/machine.h"
#include "tests/aide.h"

namespace {

TEST(Ecran13, ModeSwitchesGoThroughTheBios) {
  Aide::Allume();
  Ecran13::Demarre();
  EXPECT_EQ(Ecran13::EcranVideo, (Pc::Loin{0xA000, 0}));
  Ecran13::ActiveMode13();
  EXPECT_EQ(Pc::Video::ModeActuel().Numero, 0x13);
  Ecran13::ActiveModeTexte();
  EXPECT_EQ(Pc::Video::ModeActuel().Numero, 0x03);
}

TEST(Ecran13, CopieEcranCopiesAllBytesAndLeavesTheSource) {
  std::vector<uint8_t> source(64000), destination(64000, 0xEE);
  std::iota(source.begin(), source.end(), uint8_t(3));
  const auto avant = source;
  Ecran13::CopieEcran(source.data(), destination.data());
  EXPECT_EQ(destination, source);
  EXPECT_EQ(source, avant);
}

// The demo saves the screen from video memory: with the write window moved so near the end of a
// 64 KiB video memory that the screen has no host view, the copy reads through the machine, the
// backed part as it is and the rest as unbacked bytes read (FFh).
TEST(Ecran13, CopieEcranFromVideoMemoryWithoutAHostView) {
  Pc::Reglages reglages;
  reglages.Vesa = Aide::CarteVesa("memoire=64");
  Aide::Allume(reglages);
  Ecran13::ActiveMode13();
  constexpr uint32_t Taille = 64000, Origine = 0x1000, Visibles = 0x10000 - Origine;
  Pc::Video::FixeOrigines(Origine, Origine);
  ASSERT_EQ(nullptr, Pc::Acces({0xA000, 0}, Taille));
  std::vector<uint8_t> attendu(Taille, 0xFF), destination(Taille, 0xEE);
  std::mt19937 alea(13);
  for (uint32_t i = 0; i < Visibles; ++i) attendu[i] = uint8_t(alea());
  std::copy(attendu.begin(), attendu.begin() + Visibles, Pc::Video::Memoire() + Origine);

  Ecran13::CopieEcran(Pc::Loin{0xA000, 0}, destination.data());

  EXPECT_EQ(destination, attendu);
}

TEST(Ecran13, AttendBalayageReturnsAtARetraceStart) {
  Aide::Allume();
  Ecran13::AttendBalayage();
  EXPECT_LT((Pc::Horloge::Maintenant() * 70) % 1000000, 77000u);
}

TEST(Delai, AttenteAsksTheBiosForMicroseconds) {
  Aide::Allume();
  // 2000 ms is CX = 001Eh, DX = 8480h; 65535 ms is CX = 03E7h, DX = FC18h.
  for (const auto& [ms, micro] : {std::pair<uint16_t, uint64_t>{0, 0}, {2000, 0x001E8480}, {65535, 0x03E7FC18}}) {
    Delai::Attente(ms);
    EXPECT_EQ(Pc::Horloge::DerniereAttente(), micro) << ms;
  }
}

TEST(Clavier, AttendToucheGivesTheCharacterOrTheScanCodeWithBit7) {
  Pc::Reglages r;
  r.Touches = {{0x1E, 0x41}, {0x1C, 0x0D}, {0x3B, 0x00}};
  Aide::Allume(r);
  EXPECT_EQ(Clavier::AttendTouche(), 0x41);
  EXPECT_EQ(Clavier::AttendTouche(), 0x0D);
  EXPECT_EQ(Clavier::AttendTouche(), 0xBB);
}

}  // namespace
