// The machine's settings: defaults, accepted values, and every refusal with its one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/frontaux/preparation.h"
#include "platform/reglages.h"
#include "tests/aide.h"

namespace {

std::optional<Pc::Reglages> Lit(const std::map<std::string, std::string>& env, std::string& erreur,
                                bool fenetrePossible = false) {
  return Pc::LitReglages(
      [&](const char* nom) -> const char* {
        auto it = env.find(nom);
        return it == env.end() ? nullptr : it->second.c_str();
      },
      fenetrePossible, erreur);
}

TEST(Reglages, DefaultsFollowWhetherAWindowCanOpen) {
  std::string erreur;
  auto sans = Lit({}, erreur, false);
  ASSERT_TRUE(sans);
  EXPECT_FALSE(sans->Fenetre);
  EXPECT_TRUE(sans->AttentesInstantanees);
  EXPECT_EQ(sans->Memoire, 520000u);
  EXPECT_FALSE(sans->SortieCp437);
  EXPECT_FALSE(sans->AspectCarre);
  EXPECT_EQ(sans->Vitesse, Pc::Cadence::Vitesse::Pc386);
  auto avec = Lit({}, erreur, true);
  ASSERT_TRUE(avec);
  EXPECT_TRUE(avec->Fenetre);
  EXPECT_FALSE(avec->AttentesInstantanees);
  EXPECT_EQ(avec->Vitesse, Pc::Cadence::Vitesse::Pc386);
  auto choisis = Lit({{"FONDU_ECRAN", "aucun"},
                      {"FONDU_ATTENTES", "reelles"},
                      {"FONDU_MEMOIRE", "0"},
                      {"FONDU_SORTIE", "cp437"},
                      {"FONDU_ASPECT", "carre"}},
                     erreur, true);
  ASSERT_TRUE(choisis) << erreur;
  EXPECT_FALSE(choisis->Fenetre);
  EXPECT_FALSE(choisis->AttentesInstantanees);
  EXPECT_EQ(choisis->Memoire, 0u);
  EXPECT_TRUE(choisis->SortieCp437);
  EXPECT_TRUE(choisis->AspectCarre);
  const std::pair<const char*, Pc::Cadence::Vitesse> vitesses[] = {
      {"386", Pc::Cadence::Vitesse::Pc386}, {"486", Pc::Cadence::Vitesse::Pc486}, {"hote", Pc::Cadence::Vitesse::Hote}};
  for (const auto& [valeur, vitesse] : vitesses) {
    const auto v = Lit({{"FONDU_VITESSE", valeur}}, erreur);
    ASSERT_TRUE(v) << erreur;
    EXPECT_EQ(v->Vitesse, vitesse) << valeur;
  }
}

TEST(Reglages, EveryUnusableValueIsRefusedWithOneLineNamingIt) {
  const std::pair<const char*, const char*> refus[] = {
      {"FONDU_ECRAN", "fenetres"},
      {"FONDU_ECRAN", "fenetre"},  // no display in this table
      {"FONDU_ECRAN", "window"},
      {"FONDU_ASPECT", "16:9"},
      {"FONDU_TOUCHES", "Entree,,A"},
      {"FONDU_TOUCHES", "Return"},
      {"FONDU_TOUCHES", "F13"},
      {"FONDU_SORTIE", "UTF8"},
      {"FONDU_SORTIE", "utf_8"},
      {"FONDU_VITESSE", "hostt"},
      {"FONDU_FILM", "film.mp4"},
      {"FONDU_FILM", "film.gif.tmp"},
      {"FONDU_FILM", ".gif"},
      {"FONDU_TOUCHES", "é"},
      {"FONDU_ATTENTES", "rapides"},
      {"FONDU_MEMOIRE", "16777217"},
      {"FONDU_MEMOIRE", "-1"},
      {"FONDU_MEMOIRE", "12k"},
      {"FONDU_SORTIE", "latin1"},
      {"FONDU_VITESSE", "586"},
      {"FONDU_VITESSE", "HOTE"},
      {"FONDU_VITESSE", "hôtel"},
      {"FONDU_VITESSE", "386 "},
      {"FONDU_VITESSE", "33"},
      // Only the letters' accents are dropped: a stray byte or a cut letter is still refused.
      {"FONDU_VITESSE", "h\xc3"},
      {"FONDU_ATTENTES",
       "r\xc3\xa9\xc3"
       "elles"},
      {"FONDU_TOUCHES", "\xc3\x89"}};
  for (const auto& [variable, valeur] : refus) {
    std::string erreur;
    EXPECT_FALSE(Lit({{variable, valeur}}, erreur)) << variable << "=" << valeur;
    EXPECT_NE(erreur.find(variable), std::string::npos) << erreur;
    // Appended, not "x" + a temporary: GCC 12 warns wrongly (-Wrestrict) on that at -O2.
    EXPECT_NE(erreur.find(std::string("'").append(Pc::CiteValeur(valeur)).append("'")), std::string::npos) << erreur;
    EXPECT_EQ(erreur.find('\n'), std::string::npos);
  }
}

TEST(Reglages, WordsTypedWithTheirFrenchAccentsAreTheWords) {
  std::string erreur;
  const auto r = Lit({{"FONDU_ATTENTES", "instantanées"},
                      {"FONDU_ASPECT", "carré"},
                      {"FONDU_VITESSE", "hôte"},
                      {"FONDU_TOUCHES", "Entrée,Échap,échap,entrée"},
                      {"FONDU_VESA", "granularité=4;fenêtreA=03"}},
                     erreur);
  ASSERT_TRUE(r) << erreur;
  EXPECT_TRUE(r->AttentesInstantanees);
  EXPECT_TRUE(r->AspectCarre);
  EXPECT_EQ(r->Vitesse, Pc::Cadence::Vitesse::Hote);
  const std::vector<Pc::Touche> touches = {{0x1C, 0x0D}, {0x01, 0x1B}, {0x01, 0x1B}, {0x1C, 0x0D}};
  EXPECT_EQ(r->Touches, touches);
  EXPECT_EQ(r->Vesa, Aide::CarteVesa("granularite=4;fenetreA=03"));
  EXPECT_TRUE(Lit({{"FONDU_ATTENTES", "réelles"}}, erreur));
  // fenêtre is fenetre: refused here only because no window can open.
  EXPECT_FALSE(Lit({{"FONDU_ECRAN", "fenêtre"}}, erreur));
  EXPECT_NE(erreur.find("expected 'aucun' or 'none' here"), std::string::npos) << erreur;
  EXPECT_TRUE(Lit({{"FONDU_ECRAN", "fenêtre"}}, erreur, true));
}

TEST(Reglages, EnglishWordsAreTakenBesideTheFrenchOnes) {
  const struct {
    const char *variable, *francais, *anglais;
  } mots[] = {
      {"FONDU_ECRAN", "fenetre", "window"},
      {"FONDU_ECRAN", "aucun", "none"},
      {"FONDU_ASPECT", "carre", "square"},
      {"FONDU_ATTENTES", "reelles", "real"},
      {"FONDU_ATTENTES", "instantanees", "instant"},
      {"FONDU_SORTIE", "utf8", "utf-8"},
      {"FONDU_VITESSE", "hote", "host"},
      {"FONDU_VESA", "fonction=non", "fonction=no"},
      {"FONDU_TOUCHES", "Entree,Espace,Echap,Retour,Virgule,Haut,Bas,Gauche,Droite",
       "Enter,Space,Escape,Backspace,Comma,Up,Down,Left,Right"},
      {"FONDU_TOUCHES", "entree,ECHAP", "enter,ESCAPE"},
  };
  for (const auto& m : mots) {
    std::string erreur;
    // Read with a window possible, so that 'fenetre' and 'window' are both usable.
    const auto francais = Lit({{m.variable, m.francais}}, erreur, true);
    ASSERT_TRUE(francais) << erreur;
    const auto anglais = Lit({{m.variable, m.anglais}}, erreur, true);
    ASSERT_TRUE(anglais) << m.variable << "=" << m.anglais << ": " << erreur;
    // Each field the same: the English word means what the French one does.
    EXPECT_EQ(anglais->Fenetre, francais->Fenetre) << m.anglais;
    EXPECT_EQ(anglais->AspectCarre, francais->AspectCarre) << m.anglais;
    EXPECT_EQ(anglais->AttentesInstantanees, francais->AttentesInstantanees) << m.anglais;
    EXPECT_EQ(anglais->SortieCp437, francais->SortieCp437) << m.anglais;
    EXPECT_EQ(anglais->Vitesse, francais->Vitesse) << m.anglais;
    EXPECT_EQ(anglais->Touches, francais->Touches) << m.anglais;
    EXPECT_EQ(anglais->Vesa, francais->Vesa) << m.anglais;
  }
  // The English words differ from the defaults, so that a word read as nothing shows.
  std::string erreur;
  const auto r = Lit({{"FONDU_ECRAN", "none"},
                      {"FONDU_ASPECT", "square"},
                      {"FONDU_ATTENTES", "real"},
                      {"FONDU_VITESSE", "host"},
                      {"FONDU_TOUCHES", "Up,Backspace"}},
                     erreur, true);
  ASSERT_TRUE(r) << erreur;
  EXPECT_FALSE(r->Fenetre);
  EXPECT_TRUE(r->AspectCarre);
  EXPECT_FALSE(r->AttentesInstantanees);
  EXPECT_EQ(r->Vitesse, Pc::Cadence::Vitesse::Hote);
  EXPECT_EQ(r->Touches, (std::vector<Pc::Touche>{{0x48, 0x00}, {0x0E, 0x08}}));
  // --help names both, within 79 columns.
  const std::string aide = Pc::TexteAideReglages();
  for (const char* mot : {"'window'", "'none'", "'square'", "'real'", "'instant'", "'utf-8'", "'host'", "Backspace"})
    EXPECT_NE(aide.find(mot), std::string::npos) << mot;
  for (std::size_t debut = 0, fin; debut < aide.size(); debut = fin + 1) {
    fin = aide.find('\n', debut);
    const std::string ligne = aide.substr(debut, fin - debut);
    EXPECT_LE(std::count_if(ligne.begin(), ligne.end(), [](char c) { return (c & 0xC0) != 0x80; }), 79) << ligne;
  }
}

TEST(Reglages, MisleadingValuesAreRefusedWithWhatIsWrong) {
  const struct {
    const char *variable, *valeur, *attendu;
  } cas[] = {
      // A comma where items take ';': the items' separator, not the first key's digits.
      {"FONDU_VESA", "version=0200,memoire=1024",
       "expected key=value items separated by ';' ('version=0200,memoire=1024' runs items together with ',')"},
      {"FONDU_VESA", "modes=0100,0101,memoire=1024", "runs items together with ','"},
      {"FONDU_VESA", "version=0200=memoire", "('version=0200=memoire' runs items together)"},
      // A GIF under another name would surprise: the name is refused before the folder is looked at.
      {"FONDU_FILM", "/nulle/part/film.mp4", "named .gif in any case ('film.mp4' is not)"},
      {"FONDU_FILM", "film", "named .gif in any case ('film' is not)"},
  };
  for (const auto& c : cas) {
    std::string erreur;
    EXPECT_FALSE(Lit({{c.variable, c.valeur}}, erreur)) << c.valeur;
    EXPECT_NE(erreur.find(c.attendu), std::string::npos) << erreur;
  }
  // A list's commas are still a list's, and any case of .gif names a GIF.
  std::string erreur;
  Aide::Dossier dossier;
  const auto r = Lit({{"FONDU_VESA", "modes=0100,0101;memoire=1024"},
                      {"FONDU_FILM", (std::filesystem::path(dossier.Chemin) / "Film.GIF").string()}},
                     erreur);
  ASSERT_TRUE(r) << erreur;
  EXPECT_EQ(r->Vesa.Modes, (std::vector<uint16_t>{0x0100, 0x0101}));
}

TEST(Reglages, AnEmptyValueCountsAsUnsetForEverySetting) {
  const char* variables[] = {"FONDU_ECRAN",   "FONDU_ASPECT", "FONDU_TOUCHES", "FONDU_CAPTURES", "FONDU_ATTENTES",
                             "FONDU_MEMOIRE", "FONDU_SORTIE", "FONDU_VESA",    "FONDU_VITESSE",  "FONDU_FILM"};
  std::string erreur;
  const auto sans = Lit({}, erreur, true);
  ASSERT_TRUE(sans);
  for (const char* variable : variables) {
    EXPECT_NE(Pc::TexteAideReglages().find(std::string("  ") + variable + ":"), std::string::npos) << variable;
    const auto r = Lit({{variable, ""}}, erreur, true);
    ASSERT_TRUE(r) << variable << ": " << erreur;
    EXPECT_EQ(r->Fenetre, sans->Fenetre) << variable;
    EXPECT_EQ(r->AttentesInstantanees, sans->AttentesInstantanees) << variable;
    EXPECT_EQ(r->Memoire, sans->Memoire) << variable;
    EXPECT_EQ(r->Vitesse, sans->Vitesse) << variable;
    EXPECT_TRUE(r->Touches.empty() && r->Captures.empty() && r->Film.empty() && r->Vesa == Pc::Vesa::Carte{})
        << variable;
  }
}

TEST(Reglages, AFonduVariableThatIsNoSettingIsNamedWithTheNearestSetting) {
  const struct {
    std::vector<const char*> env;
    std::vector<std::string> lignes;
  } cas[] = {
      {{"FONDU_VITESE=hote", "PATH=/bin"}, {"unknown setting FONDU_VITESE (FONDU_VITESSE?), ignored"}},
      {{"FONDU_CAPTURE=captures"}, {"unknown setting FONDU_CAPTURE (FONDU_CAPTURES?), ignored"}},
      {{"fondu_vitesse=486", "Fondu_Ecran=aucun"},
       {"unknown setting fondu_vitesse (FONDU_VITESSE?), ignored",
        "unknown setting Fondu_Ecran (FONDU_ECRAN?), ignored"}},
      // English names are matched too, and the French name suggested.
      {{"FONDU_SPEED=host", "FONDU_SCREEN=none", "FONDU_KEYS=Enter", "FONDU_WAITS=real"},
       {"unknown setting FONDU_SPEED (FONDU_VITESSE?), ignored", "unknown setting FONDU_SCREEN (FONDU_ECRAN?), ignored",
        "unknown setting FONDU_KEYS (FONDU_TOUCHES?), ignored",
        "unknown setting FONDU_WAITS (FONDU_ATTENTES?), ignored"}},
      {{"FONDU_MEMORY=1", "FONDU_OUTPUT=cp437", "fondu_sped=1", "FONDU_MEMOIR=1"},
       {"unknown setting FONDU_MEMORY (FONDU_MEMOIRE?), ignored",
        "unknown setting FONDU_OUTPUT (FONDU_SORTIE?), ignored", "unknown setting fondu_sped (FONDU_VITESSE?), ignored",
        "unknown setting FONDU_MEMOIR (FONDU_MEMOIRE?), ignored"}},
      // No name within a few letters: none is suggested.
      {{"FONDU_=", "FONDU_X\x1b[2J=1", "FONDU_VIDEO=1", "FONDU_COULEURS=1"},
       {"unknown setting FONDU_, ignored", "unknown setting FONDU_X\\x1b[2J, ignored",
        "unknown setting FONDU_VIDEO, ignored", "unknown setting FONDU_COULEURS, ignored"}},
      // Settings, and names that only contain the prefix, say nothing.
      {{"FONDU_VITESSE=hote", "FONDU_ECRAN=", "DEMOFONDU_RELAYE=1", "MON_FONDU_X=1", "FONDU"}, {}},
  };
  for (const auto& c : cas) {
    std::vector<const char*> env = c.env;
    env.push_back(nullptr);
    EXPECT_EQ(Pc::ListeReglagesInconnus(env.data()), c.lignes) << c.env[0];
  }
  // The program says it once and runs on.
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  const auto r = Aide::Lance(dossier.Chemin, {{"FONDU_VITESE", "hote"}});
  EXPECT_EQ(r.Code, 0);
  EXPECT_EQ(r.Erreurs, "demofondu: unknown setting FONDU_VITESE (FONDU_VITESSE?), ignored\n");
  EXPECT_EQ(r.Sortie, "Durée : 6.61s\n") << "FONDU_VITESE is not FONDU_VITESSE";
}

TEST(Reglages, ARefusedValueIsQuotedPrintableAndShort) {
  const struct {
    std::string valeur, cite;
  } cas[] = {
      {"rapides", "rapides"},
      {"a\nb", "a\\nb"},
      {"\x1b]0;titre\x07", "\\x1b]0;titre\\x07"},
      {"\r\t\x7f\xc3\xa9", "\\r\\t\\x7f\\xc3\\xa9"},
      {std::string(61, 'x'), std::string(60, 'x') + "..."},
      {std::string(60, 'x'), std::string(60, 'x')},
      // An escape is never cut in the middle.
      {std::string(58, 'x') + "\n", std::string(58, 'x') + "\\n"},
      {std::string(59, 'x') + "\n", std::string(59, 'x') + "..."},
  };
  for (const auto& c : cas) EXPECT_EQ(Pc::CiteValeur(c.valeur), c.cite);
  std::string erreur;
  EXPECT_FALSE(Lit({{"FONDU_ECRAN", "\x1b]2;pris\x07\n"}}, erreur));
  EXPECT_EQ(
      erreur,
      "FONDU_ECRAN='\\x1b]2;pris\\x07\\n' is not usable: expected 'fenetre' or 'aucun' (English 'window' or 'none')");
}

TEST(Reglages, ARefusedRunCreatesNothing) {
  Aide::Dossier dossier;
  const struct {
    const char* variable;
    const char* valeur;
  } cas[] = {{"FONDU_MEMOIRE", "x"}, {"FONDU_VESA", "version=zz"}, {"FONDU_SORTIE", "latin1"}};
  for (const auto& c : cas) {
    const auto captures = std::filesystem::path(dossier.Chemin) / "a" / "b" / "c";
    const auto r = Aide::Lance(dossier.Chemin, {{"FONDU_CAPTURES", captures.string()}, {c.variable, c.valeur}});
    EXPECT_EQ(r.Code, 255) << c.variable;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dossier.Chemin) / "a")) << c.variable;
  }
}

// Reading the settings touches no disk: destinations are checked and made by the start, which
// removes again what it made unless the run starts.
TEST(Reglages, ReadingLeavesTheDiskToTheStart) {
  Aide::Dossier dossier;
  const auto captures = dossier / "a" / "b";
  std::string erreur;
  for (const bool demarre : {false, true}) {
    const auto r =
        Lit({{"FONDU_CAPTURES", captures.string()}, {"FONDU_FILM", (dossier / "film.gif").string()}}, erreur);
    ASSERT_TRUE(r) << erreur;
    EXPECT_FALSE(std::filesystem::exists(dossier / "a"));
    {
      Pc::Destination::Preparatifs preparatifs;
      ASSERT_TRUE(preparatifs.Prepare(*r, erreur)) << erreur;
      EXPECT_TRUE(std::filesystem::is_directory(captures));
      if (demarre) preparatifs.Confirme();
    }
    EXPECT_EQ(std::filesystem::exists(dossier / "a"), demarre) << (demarre ? "a run that started" : "a refused run");
    EXPECT_FALSE(std::filesystem::exists(dossier / "film.gif"));
  }
  std::filesystem::create_directory(dossier / "dossier.gif");
  const std::pair<std::string, std::string> refus[] = {{"FONDU_CAPTURES", "/proc/fondu/x"},
                                                       {"FONDU_FILM", "/proc/fondu/x.gif"},
                                                       {"FONDU_FILM", (dossier / "dossier.gif").string()}};
  for (const auto& [variable, valeur] : refus) {
    const auto r = Lit({{variable, valeur}}, erreur);
    ASSERT_TRUE(r) << variable << ": " << erreur;
    Pc::Destination::Preparatifs preparatifs;
    EXPECT_FALSE(preparatifs.Prepare(*r, erreur)) << valeur;
    EXPECT_EQ(erreur.rfind(std::string(variable) + "='" + valeur + "' is not usable", 0), 0u) << erreur;
  }
}

TEST(Reglages, KeyNamesGiveTheirBiosCodes) {
  const std::pair<const char*, Pc::Touche> touches[] = {
      {"Entree", {0x1C, 0x0D}}, {"Echap", {0x01, 0x1B}},   {"Espace", {0x39, 0x20}},    {"A", {0x1E, 0x41}},
      {"a", {0x1E, 0x61}},      {"F1", {0x3B, 0x00}},      {"F10", {0x44, 0x00}},       {"Tab", {0x0F, 0x09}},
      {"Retour", {0x0E, 0x08}}, {"Virgule", {0x33, 0x2C}}, {"Bas", {0x50, 0x00}},       {"Gauche", {0x4B, 0x00}},
      {"Droite", {0x4D, 0x00}}, {"?", {0x35, 0x3F}},       {"0", {0x0B, 0x30}},         {"Enter", {0x1C, 0x0D}},
      {"Escape", {0x01, 0x1B}}, {"Space", {0x39, 0x20}},   {"Backspace", {0x0E, 0x08}}, {"Comma", {0x33, 0x2C}},
      {"Up", {0x48, 0x00}},     {"Down", {0x50, 0x00}},    {"Left", {0x4B, 0x00}},      {"Right", {0x4D, 0x00}}};
  for (const auto& [nom, touche] : touches) EXPECT_EQ(Pc::ToucheNommee(nom), touche) << nom;
}

TEST(Reglages, TheProgramRefusesABadSettingWithExitCode255) {
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  const std::pair<const char*, const char*> refus[] = {{"FONDU_MEMOIRE", "beaucoup"}, {"FONDU_VITESSE", "8086"}};
  for (const auto& [variable, valeur] : refus) {
    const auto r = Aide::Lance(dossier.Chemin, {{variable, valeur}});
    EXPECT_EQ(r.Code, 255);
    EXPECT_EQ(r.Sortie, "") << "the program did not start";
    EXPECT_NE(r.Erreurs.find(std::string(variable) + "='" + valeur + "'"), std::string::npos) << r.Erreurs;
    EXPECT_EQ(std::count(r.Erreurs.begin(), r.Erreurs.end(), '\n'), 1);
  }
}

}  // namespace
