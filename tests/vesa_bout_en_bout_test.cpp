// The program run headless with an adapter described by FONDU_VESA: VESA reports end the run
// with exit code 1 and their lines on standard error; starts in a VBE mode run the demo.
#include <gtest/gtest.h>

#include "platform/programme/cp437.h"
#include "tests/aide.h"
#include "tests/aide/vesa.h"

namespace {

using Aide::Octets;

std::string Utf8(std::string_view octets) { return Pc::Cp437::EnUtf8(octets, true); }

TEST(VesaBoutEnBout, Reports) {
  const struct {
    const char* vesa;
    const char* premiere;
    const char* seconde;
  } cas[] = {
      {"version=0101",
       "Erreur VESA lors de l'initialisation de l'unité Vesa2 :", "└> Version du VESA 1.2 au minimum demandée."},
      {"modes=0100,0101,0121",
       "Erreur VESA lors de la recherche d'un mode vidéo :", "└> Mode vidéo (320x200x8) introuvable."},
      {"statut00=014F", "Erreur VESA lors de la lecture des information sur le VESA (Video Electronics :",
       "└> Appel de fonction échoué."},
      {"mode=0101;fenetreA=03;fenetreB=03",
       "Erreur VESA lors de l'initialisation du mode vidéo 101h :", "└> Aucune fenêtre écrisible."},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.vesa);
    Aide::Dossier dossier;
    Aide::CopieImages(dossier.Chemin);
    const auto r = Aide::Lance(dossier.Chemin, {{"FONDU_VESA", c.vesa}, {"NO_COLOR", "1"}});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Sortie, "");
    EXPECT_NE(r.Erreurs.find(std::string(c.premiere) + "\n" + c.seconde + "\n"), std::string::npos) << r.Erreurs;
  }
}

// Function 00h answering 4F00h: the report screen as the capture at the end saved it.
TEST(VesaBoutEnBout, ScreenOfTheAdaptersReport) {
  Aide::Dossier dossier;
  const auto r =
      Aide::Lance(dossier.Chemin, {{"FONDU_VESA", "statut00=4F00"}, {"FONDU_CAPTURES", (dossier / "c").string()}});
  EXPECT_EQ(r.Code, 1);
  const std::string ecran = Aide::Lit(dossier / "c" / "001-fin.texte");
  ASSERT_EQ(ecran.size(), 4000u);
  const std::string premiere = "Erreur VESA lors de la lecture des information sur le VESA (Video Electronics :";
  const std::string seconde = Octets("└> "_cp437) + "Erreur VESA inconnue (0h).";
  ASSERT_EQ(premiere.size(), 79u);
  for (std::size_t i = 0; i < 80; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ecran[2 * i], i < premiere.size() ? premiere[i] : ' ');
    EXPECT_EQ(uint8_t(ecran[2 * i + 1]), i >= 7 && i < 11 ? 14 : i < premiere.size() ? 12 : 7);
    EXPECT_EQ(ecran[160 + 2 * i], i < seconde.size() ? seconde[i] : ' ');
    EXPECT_EQ(uint8_t(ecran[160 + 2 * i + 1]), i < 3 ? 15 : 7);
  }
  for (std::size_t i = 320; i < 4000; i += 2) ASSERT_EQ(ecran.substr(i, 2), " \x07") << i;
  EXPECT_NE(r.Erreurs.find(premiere + "\n" + Utf8(seconde) + "\n"), std::string::npos) << r.Erreurs;
}

TEST(VesaBoutEnBout, RefusedSetting) {
  Aide::Dossier dossier;
  const auto r = Aide::Lance(dossier.Chemin, {{"FONDU_VESA", "granularite=100"}});
  EXPECT_EQ(r.Code, 255);
  EXPECT_NE(r.Erreurs.find("FONDU_VESA='granularite=100' is not usable: expected granularite="), std::string::npos)
      << r.Erreurs;
}

// A start in mode 13h or in a VBE mode sets that mode up and the demo runs to its end.
TEST(VesaBoutEnBout, StartsInAGraphicsMode) {
  for (const char* vesa : {"mode=0013", "mode=0101", "mode=0101;granularite=4;fonction=non", "mode=C101;position=2"}) {
    SCOPED_TRACE(vesa);
    Aide::Dossier dossier;
    Aide::CopieImages(dossier.Chemin);
    const auto r = Aide::Lance(dossier.Chemin, {{"FONDU_VESA", vesa}});
    EXPECT_EQ(r.Code, 0) << r.Erreurs;
    EXPECT_EQ(r.Sortie.rfind("Durée : ", 0), 0u) << r.Sortie;
  }
}

}  // namespace
