// The machine's entry: --help and --version answered without starting anything, and the one line
// a headless run that nobody asked for and that records nothing owes its user. The pictures
// given as arguments: tests/images_utilisateur_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

#include "platform/reglages.h"
#include "tests/aide.h"

namespace {

namespace fs = std::filesystem;

TEST(Principal, HelpAndVersionAnswerWithoutStartingTheMachine) {
  const std::string reglages = Pc::TexteAideReglages();
  const struct {
    std::vector<std::string> arguments;
    bool aide;
  } cas[] = {{{"--help"}, true}, {{"--version"}, false}, {{"autre", "--version", "--help"}, false}};
  for (const auto& c : cas) {
    Aide::Dossier dossier;
    // A setting that would be refused and a captures folder that would be made: neither is
    // looked at.
    const auto r = Aide::Lance(
        dossier.Chemin, {{"FONDU_MEMOIRE", "beaucoup"}, {"FONDU_CAPTURES", (dossier / "c").string()}}, c.arguments);
    const std::string quoi = c.arguments.back();
    EXPECT_EQ(r.Code, 0) << quoi;
    EXPECT_EQ(r.Erreurs, "") << quoi;
    EXPECT_FALSE(fs::exists(dossier / "c")) << quoi;
    if (!c.aide) {
      EXPECT_TRUE(std::regex_match(r.Sortie, std::regex("DemoFondu [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << r.Sortie;
      continue;
    }
    // Every row of the settings table, and the settings on their way, once each.
    std::size_t debut = 0;
    while (debut < reglages.size()) {
      const std::size_t fin = reglages.find('\n', debut);
      const std::string ligne = reglages.substr(debut, fin - debut + 1);
      EXPECT_NE(r.Sortie.find(ligne), std::string::npos) << ligne;
      debut = fin + 1;
    }
    for (const char* variable : {"FONDU_ECRAN:", "FONDU_VITESSE:", "FONDU_FILM:", "FONDU_CAPTURES:"}) {
      const std::size_t ou = r.Sortie.find(variable);
      EXPECT_NE(ou, std::string::npos) << variable;
      EXPECT_EQ(r.Sortie.find(variable, ou + 1), std::string::npos) << variable << " twice";
    }
    for (const char* code : {"\n  0 ", "\n  1 ", "\n  2, 3, 5", "203", "\n  255 ", "the display lost", "Ctrl+F9"})
      EXPECT_NE(r.Sortie.find(code), std::string::npos) << code;
    // Readable in an 80-column terminal: 79 columns at most (a UTF-8 character is one column).
    std::istringstream lignes(r.Sortie);
    for (std::string ligne; std::getline(lignes, ligne);)
      EXPECT_LE(std::count_if(ligne.begin(), ligne.end(), [](char o) { return (o & 0xC0) != 0x80; }), 79) << ligne;
  }
}

TEST(Principal, ACopyOfTheProgramAloneNamesTheWindowProgramItMisses) {
  const fs::path programme(FONDU_PROGRAMME);
  if (!fs::exists(programme.parent_path() / "demofondu-fenetre")) GTEST_SKIP() << "built without the window";
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  fs::copy_file(programme, dossier / "demofondu");
  const std::string cherche =
      "the window program demofondu-fenetre is missing: looked for '" + (dossier / "demofondu-fenetre").string() + "'";
  const struct {
    const char* ecran;
    int code;
  } cas[] = {{"", 0}, {"FONDU_ECRAN=fenetre", 255}};
  for (const auto& c : cas) {
    // A display is named, so the copy looks for the window program; it never reaches the display.
    const std::string commande = "cd '" + dossier.Chemin.string() + "' && env -i PATH=\"$PATH\" DISPLAY=:4321 " +
                                 c.ecran + " ./demofondu >/dev/null 2>erreurs";
    const int etat = std::system(commande.c_str());
    EXPECT_EQ(WIFEXITED(etat) ? WEXITSTATUS(etat) : -1, c.code) << c.ecran;
    const std::string erreurs = Aide::Lit(dossier / "erreurs");
    EXPECT_NE(erreurs.find(cherche), std::string::npos) << erreurs;
    EXPECT_EQ(erreurs.find("no display reachable"), std::string::npos) << erreurs;
    EXPECT_EQ(std::count(erreurs.begin(), erreurs.end(), '\n'), 1) << erreurs;
  }
}

TEST(Principal, AHeadlessRunNobodyAskedForThatRecordsNothingSaysSo) {
  const std::string ligne =
      "demofondu: no window can open here (no display reachable), so this run shows nothing: set "
      "FONDU_CAPTURES to a folder, or FONDU_FILM to a GIF file, to see its screens\n";
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  const struct {
    const char* quoi;
    std::map<std::string, std::string> env;
    bool ligne;
  } cas[] = {
      {"no display named", {}, true},
      // SDL looks for it; in sanitizer builds, what D-Bus keeps under SDL is not ours.
      {"a display that is not there",
       {{"DISPLAY", ":4321"},
        {"LSAN_OPTIONS", "suppressions=" FONDU_SOURCES "/tests/lsan_fenetre.supp:print_suppressions=0"}},
       true},
      {"headless asked for", {{"FONDU_ECRAN", "aucun"}}, false},
      {"captures", {{"FONDU_CAPTURES", (dossier / "captures").string()}}, false},
      {"a film", {{"FONDU_FILM", (dossier / "film.gif").string()}}, false},
  };
  for (const auto& c : cas) {
    const auto r = Aide::Lance(dossier.Chemin, c.env, {}, true);
    EXPECT_EQ(r.Code, 0) << c.quoi << ": " << r.Erreurs;
    EXPECT_EQ(r.Erreurs, c.ligne ? ligne : "") << c.quoi;
  }
}

}  // namespace
