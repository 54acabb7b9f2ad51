// Vesa2: status texts and checks, the current mode, the mode search and the version test.
#include "tests/aide/vesa.h"
#include "platform/materiel/vga.h"
#include "vesa2/vesa2.h"

namespace {

using namespace Aide;

const auto ContexteInfo = "la lecture des information sur le VESA (Video Electronics Standarts Association)"_cp437;
const auto ContexteRecherche = "la recherche d'un mode vidéo"_cp437;

std::string LectureMode(const char* hexa) {
  return Octets("la lecture des informations sur le mode vidéo "_cp437) + hexa;
}

class Vesa2Test : public ::testing::Test {
 protected:
  // A default adapter and a successful start-up, for the operations called afterwards.
  void SetUp() override {
    AllumeVesa("");
    ASSERT_EQ(CodeFin(Vesa2::Demarre), -1);
  }
};

// Only AX = 004Fh is a success; a high byte of 01h..03h names the failure whatever AL holds.
TEST_F(Vesa2Test, StatusesAndTheirTexts) {
  const struct {
    uint16_t statut;
    std::string texte;
  } cas[] = {
      {0x004F, std::string("Aucune erreur!")},
      {0x014F, Octets("Appel de fonction échoué"_cp437)},
      {0x0100, Octets("Appel de fonction échoué"_cp437)},
      {0x0200, Octets("Fonction non supporté par la carte vidéo ou l'écran"_cp437)},
      {0x024F, Octets("Fonction non supporté par la carte vidéo ou l'écran"_cp437)},
      {0x0300, Octets("Fonction invalide dans ce mode vidéo"_cp437)},
      {0x0312, Octets("Fonction invalide dans ce mode vidéo"_cp437)},
      {0x0000, Octets("Erreur=0 ! Si vous lisez ce message, le programme est bogué"_cp437)},
      {0x4F00, "Erreur VESA inconnue (0h)"},
      {0x00FF, "Erreur VESA inconnue (0FFh)"},
      {0x044F, "Erreur VESA inconnue (4Fh)"},
      {0x1234, "Erreur VESA inconnue (34h)"},
      {0x0001, "Erreur VESA inconnue (1h)"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.statut);
    Vesa2::StatutVesa = c.statut;
    EXPECT_EQ(Vesa2::TexteStatutVesa().Vue(), c.texte);
    Erreurs::Demarre();
    const int code = CodeFin([] { Vesa2::VerifieStatutVesa("le contexte"); });
    if (c.statut == 0x004F) {
      EXPECT_EQ(code, -1);
      continue;
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(Rangee(0), Premiere("le contexte"));
    EXPECT_EQ(Rangee(1), Seconde(c.texte));
  }
}

TEST_F(Vesa2Test, CurrentModeWithoutItsFlags) {
  const struct {
    const char* vesa;
    uint16_t mode;
  } cas[] = {{"mode=4003", 0x0003}, {"mode=C003", 0x0003}, {"mode=8101", 0x0101}, {"mode=0013", 0x0013}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.vesa);
    AllumeVesa(c.vesa);
    EXPECT_EQ(Vesa2::ModeVesaActuel(), c.mode);
    EXPECT_EQ(Vesa2::StatutVesa, 0x004F);
  }
}

TEST_F(Vesa2Test, SearchInTheModeList) {
  const unsigned avant = Appels().Fonction01;
  EXPECT_EQ(Vesa2::ChercheModeVesa(640, 480, 16), 0x0111);
  // Every entry up to the match costs one call: 0013h ... 0111h is the tenth.
  EXPECT_EQ(Appels().Fonction01 - avant, 10u);
  EXPECT_EQ(Vesa2::ModeInfoBlock.XResolution, 640);
  EXPECT_EQ(Vesa2::ModeInfoBlock.BitsPerPixel, 16);
  EXPECT_EQ(Vesa2::ChercheModeVesa(320, 200, 8), 0x0013);
  EXPECT_EQ(Appels().Fonction01 - avant, 11u);
}

// A list with no end marker in reach: entries at 5000h:0000h filled by hand.
TEST_F(Vesa2Test, TooLongModeList) {
  const std::string introuvable = Octets("Mode vidéo (1x2x3) introuvable"_cp437);
  const struct {
    uint16_t finA;  // entry that holds FFFFh, 0 for none
    std::string message;
    unsigned appels;
  } cas[] = {{32760, introuvable, 32760}, {32761, introuvable, 32761}, {0, "La liste des modes est incorrecte", 32761}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.finA);
    AllumeVesa("");
    ASSERT_EQ(CodeFin(Vesa2::Demarre), -1);
    for (uint32_t k = 0; k < 32768; ++k) Pc::EcritMot({0x5000, uint16_t(2 * k)}, k == c.finA && k ? 0xFFFF : 0x0100);
    Vesa2::VbeInfoBlock.VideoModePtr = 0x50000000;
    const unsigned avant = Appels().Fonction01;
    EXPECT_EQ(CodeFin([] { Vesa2::ChercheModeVesa(1, 2, 3); }), 1);
    EXPECT_EQ(Appels().Fonction01 - avant, c.appels);
    EXPECT_EQ(Rangee(0), Premiere(ContexteRecherche.Vue()));
    EXPECT_EQ(Rangee(1), Seconde(c.message));
  }
}

struct CasDemarrage {
  const char* vesa;
  std::string premiere, seconde;
  unsigned appels01;
};

// Start-ups that end with a VESA report, exit code 1.
TEST(Vesa2Demarrage, FailuresAreReported) {
  const std::string introuvable = Octets("Mode vidéo (320x200x8) introuvable"_cp437);
  const std::string version = Octets("Version du VESA 1.2 au minimum demandée"_cp437);
  const std::string unite = Octets("l'initialisation de l'unité Vesa2"_cp437);
  const std::string echoue = Octets("Appel de fonction échoué"_cp437);
  const std::string invalide = Octets("Fonction invalide dans ce mode vidéo"_cp437);
  const std::string recherche(ContexteRecherche.Vue());
  const CasDemarrage cas[] = {
      {"statut00=4F00", Premiere(ContexteInfo.Vue().substr(0, 57)), Seconde("Erreur VESA inconnue (0h)"), 0},
      {"statut00=014F", Premiere(ContexteInfo.Vue().substr(0, 57)), Seconde(echoue), 0},
      {"version=0101", Premiere(unite), Seconde(version), 0},
      {"version=0100", Premiere(unite), Seconde(version), 0},
      {"version=0012", Premiere(unite), Seconde(version), 0},
      {"version=0000", Premiere(unite), Seconde(version), 0},
      {"statut03=014F", Premiere(Octets("la lecture du mode vidéo actuel"_cp437)), Seconde(echoue), 0},
      {"modes=", Premiere(recherche), Seconde(introuvable), 0},
      {"modes=0100,0101,0121", Premiere(recherche), Seconde(introuvable), 3},
      {"modes=0013,0100;attributs.0013=001A", Premiere(recherche), Seconde(introuvable), 2},
      {"modes=0100,0101,0013;statut01.0101=0100", Premiere(LectureMode("101h")), Seconde(echoue), 2},
      {"modes=0013;statut01=0300", Premiere(LectureMode("13h")), Seconde(invalide), 1},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.vesa);
    AllumeVesa(c.vesa);
    EXPECT_EQ(CodeFin(Vesa2::Demarre), 1);
    EXPECT_EQ(Rangee(0), c.premiere);
    EXPECT_EQ(Rangee(1), c.seconde);
    EXPECT_EQ(Rangee(2), "");
    EXPECT_EQ(Pc::Vga::PositionCurseur(), 3 * 80);
    EXPECT_EQ(Appels().Fonction01, c.appels01);
  }
}

TEST(Vesa2Demarrage, AcceptedVersions) {
  for (const char* v : {"version=0102", "version=0199", "version=0200", "version=0300", "version=0A00"}) {
    SCOPED_TRACE(v);
    AllumeVesa(v);
    EXPECT_EQ(CodeFin(Vesa2::Demarre), -1);
  }
}

// From text mode: the 320x200 8-bit mode is found and read once more, the bank state stays 0.
TEST(Vesa2Demarrage, FromTextMode) {
  for (const char* v : {"", "mode=4003", "mode=C003;modes=0101,0013"}) {
    SCOPED_TRACE(v);
    AllumeVesa(v);
    EXPECT_EQ(CodeFin(Vesa2::Demarre), -1);
    EXPECT_EQ(Vesa2::ModeVesa, 0x0013);
    EXPECT_EQ(Vesa2::ModeInfoBlock.XResolution, 320);
    EXPECT_EQ(Vesa2::ModeInfoBlock.YResolution, 200);
    EXPECT_EQ(Vesa2::ModeInfoBlock.BitsPerPixel, 8);
    EXPECT_EQ(Vesa2::BanqueEcriture, 0);
    EXPECT_EQ(Vesa2::FenetreEcriture, 0);
    EXPECT_EQ(Vesa2::DecalageGranularite, 0);
    EXPECT_EQ(Appels().Fonction05, 0u);
    EXPECT_EQ(std::string(Vesa2::VbeInfoBlock.VbeSignature, 4), "VESA");
    EXPECT_EQ(Vesa2::VbeInfoBlock.VbeVersion, 0x0200);
  }
  EXPECT_EQ(Appels().Fonction01, 3u);  // 0101h and 0013h in the search, 0013h again
  AllumeVesa("modes=0013");
  Vesa2::Demarre();
  EXPECT_EQ(Appels().Fonction01, 2u);
}

}  // namespace
