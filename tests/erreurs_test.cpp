// Erreurs: the report screens byte for byte (characters and attributes), the cursor after them,
// the exit codes, the cuts of over-long texts and the guard against a report inside a report.
#include <gtest/gtest.h>

#include <string>

#include "diag/console.h"
#include "diag/erreurs.h"
#include "diag/hexa.h"
#include "platform/programme/execution.h"
#include "platform/machine.h"
#include "platform/programme/pc.h"
#include "platform/materiel/vga.h"
#include "platform/materiel/video.h"
#include "vesa2/vesa2.h"
#include "tests/aide/vesa.h"

namespace {

// One row of the expected screen: runs of text, each with its attribute.
struct Morceau {
  std::string texte;
  uint8_t attribut;
};
using Rangee = std::vector<Morceau>;

class ErreursTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Aide::AllumeVesa("");
    // A report starts from a cleared text screen even from a graphics mode full of pixels.
    Aide::FixeModeBios(0x13);
  }

  template <typename F>
  static int CodeDe(F&& rapport) {
    const int code = Aide::CodeFin(rapport);
    if (code < 0) ADD_FAILURE() << "the report returned";
    return code;
  }

  // The whole text screen must be these rows, then blank cells with attribute 07h.
  static void AttendEcran(const std::vector<Rangee>& rangees) {
    std::string attendu;
    for (const Rangee& r : rangees) {
      std::string ligne;
      for (const Morceau& m : r)
        for (char c : m.texte) {
          ligne += c;
          ligne += char(m.attribut);
        }
      ASSERT_LE(ligne.size(), 160u);
      while (ligne.size() < 160) ligne += " \x07";
      attendu += ligne;
    }
    while (attendu.size() < 4000) attendu += " \x07";
    const std::string ecran(reinterpret_cast<const char*>(Pc::Video::MemoireTexte()), 4000);
    for (int rangee = 0; rangee < 25; ++rangee)
      EXPECT_EQ(ecran.substr(rangee * 160, 160), attendu.substr(rangee * 160, 160)) << "row " << rangee;
  }

  static void AttendCurseur(int colonne, int ligne) {
    EXPECT_EQ(Pc::LitOctet({0x0040, 0x0050}), colonne);
    EXPECT_EQ(Pc::LitOctet({0x0040, 0x0051}), ligne);
    EXPECT_EQ(Pc::Vga::PositionCurseur(), ligne * 80 + colonne);
    EXPECT_EQ(Pc::Video::ModeActuel().Numero, 0x03);
  }
};

constexpr auto FlecheCp437 = "└> "_cp437;
const std::string Fleche(FlecheCp437.Vue());

TEST_F(ErreursTest, PictureThatIsNotPcx) {
  const int code = CodeDe([] {
    Erreurs::ErreurFatale("l'affichage de l'image PCX 'Aube.pcx'",
                          "Cette image n'est pas au format Zsoft Paintbrush (.pcx)");
  });
  EXPECT_EQ(code, 1);
  AttendEcran({{{"Erreur lors de l'affichage de l'image PCX 'Aube.pcx' :", 12}},
               {{Fleche, 15}, {"Cette image n'est pas au format Zsoft Paintbrush (.pcx).", 7}},
               {}});
  AttendCurseur(0, 3);
}

TEST_F(ErreursTest, FailedOpenWithItsDosCode) {
  Erreurs::CodeSortie = 2;
  const int code = CodeDe(
      [] { Erreurs::ErreurFataleDetail("l'affichage d'une image PCX", "Fichier introuvable", "fichier:'Aube.pcx'"); });
  EXPECT_EQ(code, 2);
  AttendEcran({{{"Erreur lors de l'affichage d'une image PCX :", 12}},
               {{Fleche, 15}, {"Fichier introuvable.", 7}},
               {{"(fichier:'Aube.pcx')", 13}},
               {}});
  AttendCurseur(0, 4);
  EXPECT_EQ(Console::Attribut, 7);
}

TEST_F(ErreursTest, TooLongTextsAreCut) {
  const std::string contexte(70, 'c'), message(90, 'm'), detail(100, 'd');
  const int code =
      CodeDe([&] { Erreurs::ErreurFataleDetail(ChaineCourte(contexte), ChaineCourte(message), ChaineCourte(detail)); });
  EXPECT_EQ(code, 1);
  // Each line fills its row exactly, so no empty row comes between them.
  AttendEcran({{{"Erreur lors de ", 12}, {std::string(63, 'c'), 12}, {" :", 12}},
               {{Fleche, 15}, {std::string(76, 'm') + ".", 7}},
               {{"(" + std::string(78, 'd') + ")", 13}},
               {}});
  AttendCurseur(0, 4);
}

TEST_F(ErreursTest, ContextOfSixtyThreeCharacters) {
  const std::string contexte(63, 'x');
  EXPECT_EQ(CodeDe([&] { Erreurs::ErreurFatale(ChaineCourte(contexte), "court"); }), 1);
  AttendEcran({{{"Erreur lors de " + contexte + " :", 12}}, {{Fleche, 15}, {"court.", 7}}, {}});
  AttendCurseur(0, 3);
}

TEST_F(ErreursTest, EmptyTexts) {
  EXPECT_EQ(CodeDe([] { Erreurs::ErreurFataleDetail("", "", ""); }), 1);
  AttendEcran({{{"Erreur lors de  :", 12}}, {{Fleche, 15}, {".", 7}}, {{"()", 13}}, {}});
  AttendCurseur(0, 4);
}

TEST_F(ErreursTest, BytesPassUnchanged) {
  const auto contexte = "la recherche d'un mode vidéo"_cp437;
  EXPECT_EQ(CodeDe([&] { Erreurs::ErreurFatale(contexte, "\x07\x0D\x0A"); }), 1);
  AttendEcran(
      {{{"Erreur lors de " + std::string(contexte.Vue()) + " :", 12}}, {{Fleche, 15}, {"\x07\x0D\x0A.", 7}}, {}});
}

TEST_F(ErreursTest, AReportDuringAReportEndsAtOnce) {
  Erreurs::CommenceRapport(1);
  Console::Ecrit("premier");
  // The second report neither clears the screen nor writes: it ends with its own code.
  EXPECT_EQ(CodeDe([] {
              Erreurs::CodeSortie = 5;
              Erreurs::ErreurFatale("second", "second");
            }),
            5);
  AttendEcran({{{"premier", 7}}});
}

// The VESA report raised by the start-up when function 00h answers 4F00h: the context cut to
// 57 characters, "VESA" in yellow, a first line of 79 characters.
TEST_F(ErreursTest, FailedReadOfTheVesaInformation) {
  Pc::Reglages r;
  r.Vesa = Aide::CarteVesa("statut00=4F00");
  std::string erreur;
  ASSERT_TRUE(Aide::AllumeEtOuvre(r, erreur)) << erreur;
  Console::Demarre();
  Erreurs::Demarre();
  Erreurs::CodeSortie = 9;  // not the exit code of a VESA report
  EXPECT_EQ(CodeDe(Vesa2::Demarre), 1);
  AttendEcran(
      {{{"Erreur ", 12}, {"VESA", 14}, {" lors de la lecture des information sur le VESA (Video Electronics :", 12}},
       {{Fleche, 15}, {"Erreur VESA inconnue (0h).", 7}},
       {}});
  AttendCurseur(0, 3);
}

}  // namespace
