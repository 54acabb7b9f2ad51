// Vesa2: the window and bank set-up of a start in a VBE mode, with every report it can make.
#include "tests/aide/vesa.h"
#include "platform/materiel/vga.h"
#include "vesa2/vesa2.h"

namespace {

using namespace Aide;

std::string Init(const char* mode) { return Octets("l'initialisation du mode vidéo "_cp437) + mode; }

TEST(Vesa2Fenetres, GranularityShift) {
  const struct {
    const char* vesa;
    uint8_t decalage, banque;
  } cas[] = {
      {"mode=0101;granularite=64;position=0", 0, 0}, {"mode=0101;granularite=64;position=3", 0, 3},
      {"mode=0101;granularite=32;position=5", 1, 2}, {"mode=0101;granularite=16;position=8", 2, 2},
      {"mode=0101;granularite=4;position=10", 4, 1}, {"mode=0101;granularite=4;position=F", 4, 0},
      {"mode=0101;granularite=1;position=C0", 6, 3}, {"mode=0101;granularite=48;position=5", 1, 2},
      {"mode=0101;granularite=2;position=1F", 5, 0}, {"mode=0013;granularite=16;position=4", 2, 1},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.vesa);
    AllumeVesa(c.vesa);
    EXPECT_EQ(CodeFin(Vesa2::Demarre), -1);
    EXPECT_EQ(Vesa2::DecalageGranularite, c.decalage);
    EXPECT_EQ(Vesa2::BanqueEcriture, c.banque);
    EXPECT_EQ(Vesa2::FenetreEcriture, 0);
    EXPECT_EQ(Appels().Fonction01, 1u);  // the current mode's information, no search
    EXPECT_EQ(Appels().Fonction05, 1u);
  }
}

TEST(Vesa2Fenetres, ChoiceOfTheWriteWindow) {
  const struct {
    const char* vesa;
    uint8_t fenetre, banque;
  } cas[] = {
      {"mode=0101;fenetreA=07;fenetreB=00", 0, 1}, {"mode=0101;fenetreA=03;fenetreB=05", 1, 3},
      {"mode=0101;fenetreA=05;fenetreB=03", 0, 1}, {"mode=0101;fenetreA=07;fenetreB=07", 0, 1},
      {"mode=0101;fenetreA=02;fenetreB=04", 1, 3}, {"mode=0101;fenetreA=06;fenetreB=06", 0, 1},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.vesa);
    AllumeVesa(c.vesa);
    // The two windows at different banks, so the bank read shows which window was asked.
    Pc::Registres r;
    r.ax = 0x4F05;
    r.bx = 0x0000;
    r.dx = 1;
    Pc::Interruption(0x10, r);
    r.ax = 0x4F05;
    r.bx = 0x0001;
    r.dx = 3;
    Pc::Interruption(0x10, r);
    EXPECT_EQ(CodeFin(Vesa2::Demarre), -1);
    EXPECT_EQ(Vesa2::FenetreEcriture, c.fenetre);
    EXPECT_EQ(Vesa2::BanqueEcriture, c.banque);
  }
}

TEST(Vesa2Fenetres, UnusableModesAreRefused) {
  const std::string lecture = Octets("la lecture des informations sur le mode vidéo 101h"_cp437);
  const std::string incorrect = Octets("Information sur le mode vidéo ou mode vidéo incorrect"_cp437);
  const std::string lisible = Octets("Aucune fenêtre lisible"_cp437);
  const std::string ecrisible = Octets("Aucune fenêtre écrisible"_cp437);
  const std::string echoue = Octets("Appel de fonction échoué"_cp437);
  const std::string invalide = Octets("Fonction invalide dans ce mode vidéo"_cp437);
  const struct {
    const char* vesa;
    std::string contexte, message;
    unsigned appels05;
  } cas[] = {
      {"mode=0101;statut01.0101=0300", lecture, invalide, 0},
      {"mode=0101;statut01=014F", lecture, echoue, 0},
      {"mode=0101;granularite=0", Init("101h"), incorrect, 0},
      {"mode=0101;granularite=0;fenetreA=00", Init("101h"), incorrect, 0},
      {"mode=0101;fenetreA=05;fenetreB=04", Init("101h"), lisible, 0},
      {"mode=0101;fenetreA=00;fenetreB=00", Init("101h"), lisible, 0},
      {"mode=0101;fenetreA=03;fenetreB=03", Init("101h"), ecrisible, 0},
      {"mode=0121;fenetreA=03;fenetreB=00", Init("121h"), ecrisible, 0},
      {"mode=4105;fenetreA=02;fenetreB=01", Init("105h"), ecrisible, 0},
      // The window position read is checked: a failed one must not set the bank.
      {"mode=0101;statut05=014F", Init("101h"), echoue, 1},
      {"mode=0013;statut05=0300", Init("13h"), invalide, 1},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.vesa);
    AllumeVesa(c.vesa);
    EXPECT_EQ(CodeFin(Vesa2::Demarre), 1);
    EXPECT_EQ(Rangee(0), Premiere(c.contexte));
    EXPECT_EQ(Rangee(1), Seconde(c.message));
    EXPECT_EQ(Rangee(2), "");
    EXPECT_EQ(Pc::Vga::PositionCurseur(), 3 * 80);
    EXPECT_EQ(Pc::Video::ModeActuel().Numero, 0x03);
    EXPECT_EQ(Appels().Fonction05, c.appels05);
  }
}

TEST(Vesa2Fenetres, ZeroGranularityLeavesTheShift) {
  AllumeVesa("mode=0101;granularite=16");
  ASSERT_EQ(CodeFin(Vesa2::Demarre), -1);
  Vesa2::BanqueEcriture = 5;
  Vesa2::ModeInfoBlock.WinGranularity = 0;
  EXPECT_FALSE(Vesa2::InitGranularite());
  EXPECT_EQ(Vesa2::DecalageGranularite, 2);
  EXPECT_EQ(Vesa2::BanqueEcriture, 0);
}

}  // namespace
