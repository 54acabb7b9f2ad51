// The demo sequence: its duration line, its timing across midnight, and whole headless runs.
#include <gtest/gtest.h>

#include "demo/demofondu.h"
#include "platform/materiel/horloge.h"
#include "tests/aide.h"
#include "tests/aide/png.h"

#include <regex>

namespace {

namespace fs = std::filesystem;

TEST(DemoFondu, DurationLineDividesBy18Point6WithTwoDecimals) {
  const std::pair<int32_t, const char*> lignes[] = {
      {0, "0.00"}, {93, "5.00"}, {100, "5.38"}, {1000, "53.76"}, {-5, "-0.27"}};
  for (const auto& [ticks, nombre] : lignes) {
    char tampon[64];
    EXPECT_EQ(DemoFondu::LigneDuree(ticks, tampon), std::string("Dur\x82"
                                                                "e : ") +
                                                        nombre + "s\r\n");
  }
}

TEST(DemoFondu, TicksAcrossMidnightCountTheRealDuration) {
  EXPECT_EQ(DemoFondu::TicksEcoules(1000, 1093), 93);
  EXPECT_EQ(DemoFondu::TicksEcoules(Pc::Horloge::TicksParJour - 3, 4), 7);
  EXPECT_EQ(DemoFondu::TicksEcoules(5, 5), 0);
}

struct Course {
  Aide::Dossier Dossier;
  Aide::Resultat Resultat;
  explicit Course(std::map<std::string, std::string> env = {}) {
    Aide::CopieImages(Dossier.Chemin);
    env.emplace("FONDU_CAPTURES", (Dossier / "captures").string());
    Resultat = Aide::Lance(Dossier.Chemin, env);
  }
  fs::path Capture(const std::string& nom) const { return Dossier / "captures" / nom; }
};

// Paced, only the period costs and the waits move the clock: the morph's duration no longer
// depends on the host, and a run gives the same bytes every time.
TEST(DemoFondu, APacedHeadlessRunShowsTheSameDurationEveryTime) {
  const std::pair<const char*, const char*> vitesses[] = {{"386", "Durée : 6.61s\n"}, {"486", "Durée : 2.04s\n"}};
  for (const auto& [vitesse, ligne] : vitesses) {
    for (int fois = 0; fois < 2; ++fois) {
      const Course course(std::map<std::string, std::string>{{"FONDU_VITESSE", vitesse}});
      EXPECT_EQ(course.Resultat.Code, 0) << course.Resultat.Erreurs;
      EXPECT_EQ(course.Resultat.Sortie, ligne) << vitesse;
    }
  }
}

TEST(DemoFondu, TheScreensAreTheSameAtEverySpeed) {
  const Course hote(std::map<std::string, std::string>{{"FONDU_VITESSE", "hote"}});
  // At host speed the line shows this host's own speed (0.00s here, more under a sanitizer).
  EXPECT_TRUE(std::regex_match(hote.Resultat.Sortie, std::regex("Durée : [0-9]+\\.[0-9]{2}s\n")))
      << hote.Resultat.Sortie;
  const std::string image = Aide::Lit(hote.Capture("001-touche.png"));
  ASSERT_FALSE(image.empty());
  for (const char* vitesse : {"386", "486"}) {
    const Course course(std::map<std::string, std::string>{{"FONDU_VITESSE", vitesse}});
    EXPECT_EQ(Aide::Lit(course.Capture("001-touche.png")), image) << vitesse;
  }
}

TEST(DemoFondu, AHeadlessRunEndsWithOneDurationLineAndThreeCaptures) {
  Course course;
  const auto& r = course.Resultat;
  EXPECT_EQ(r.Code, 0) << r.Erreurs;
  EXPECT_TRUE(std::regex_match(r.Sortie, std::regex("Durée : -?[0-9]+\\.[0-9]{2}s\n"))) << r.Sortie;
  EXPECT_EQ(r.Erreurs, "");
  const auto premiere = Aide::LitPng(course.Capture("001-touche.png"));
  EXPECT_EQ(premiere.Largeur, 320);
  EXPECT_TRUE(premiere.Indexee);
  const auto deuxieme = Aide::LitPng(course.Capture("002-touche.png"));
  EXPECT_EQ(deuxieme.Largeur, 720);
  EXPECT_EQ(deuxieme.Hauteur, 400);
  EXPECT_TRUE(fs::exists(course.Capture("002-touche.texte")));
  EXPECT_TRUE(fs::exists(course.Capture("003-fin.png")));
  EXPECT_FALSE(fs::exists(course.Capture("004-fin.png")));
  // The duration line is on the text screen too, at the top left.
  const std::string texte = Aide::Lit(course.Capture("002-touche.texte"));
  ASSERT_EQ(texte.size(), 4000u);
  std::string ligne;
  for (int i = 0; i < 16; i += 2) ligne += texte[i];
  EXPECT_EQ(ligne,
            "Dur\x82"
            "e : ");
}

TEST(DemoFondu, Cp437OutputGivesTheDosBytes) {
  Course course(std::map<std::string, std::string>{{"FONDU_SORTIE", "cp437"}});
  EXPECT_EQ(course.Resultat.Code, 0);
  EXPECT_TRUE(std::regex_match(course.Resultat.Sortie, std::regex("Dur\x82"
                                                                  "e : [0-9]+\\.[0-9]{2}s\r\n")))
      << course.Resultat.Sortie;
}

// Started in a 640-wide VBE mode, the pictures are drawn with that mode's pitch and the window
// moves to bank 1 under mode 13h; on a 64 KiB card the screen then has no host view, and the
// saving of the first picture must still read it through the machine.
TEST(DemoFondu, ARunStartedInAVbeModeOnA64KibCardEndsNormally) {
  for (const char* carte : {"mode=0101;memoire=64", "mode=0112;memoire=64", "mode=0101"}) {
    Course course(std::map<std::string, std::string>{{"FONDU_VESA", carte}});
    EXPECT_EQ(course.Resultat.Code, 0) << carte << " " << course.Resultat.Erreurs;
    EXPECT_TRUE(std::regex_match(course.Resultat.Sortie, std::regex("Durée : [0-9]+\\.[0-9]{2}s\n")))
        << carte << " " << course.Resultat.Sortie;
  }
}

TEST(DemoFondu, TooLittleHeapStopsWith203BeforeAnyModeChange) {
  Course course(std::map<std::string, std::string>{{"FONDU_MEMOIRE", "63999"}});
  EXPECT_EQ(course.Resultat.Code, 203);
  EXPECT_EQ(course.Resultat.Sortie, "");
  EXPECT_NE(course.Resultat.Erreurs.find("Runtime error 203."), std::string::npos);
  // Still in text mode: the only capture is the text screen at the end.
  const auto fin = Aide::LitPng(course.Capture("001-fin.png"));
  EXPECT_EQ(fin.Largeur, 720);
}

}  // namespace
