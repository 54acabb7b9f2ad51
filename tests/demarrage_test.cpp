// Start-up: a run without a window never maps the window's libraries: the program links none,
// and hands the run to the window program only where a window may be wanted.
#include <gtest/gtest.h>

#include <string>

#include "tests/aide.h"

namespace {

// Runs the program in dossier with these settings and the dynamic loader's file trace; returns
// the trace and the program's own standard error.
std::string TraceDuChargeur(const Aide::Dossier& dossier, const std::string& reglages) {
  const auto trace = dossier / ".trace";
  const std::string commande = "cd '" + dossier.Chemin.string() + "' && env -i PATH=\"$PATH\" LD_DEBUG=files " +
                               reglages + " '" + FONDU_PROGRAMME + "' >/dev/null 2>'" + trace.string() + "'";
  EXPECT_EQ(std::system(commande.c_str()), 0) << commande;
  return Aide::Lit(trace);
}

TEST(Demarrage, AHeadlessRunNeverLoadsTheWindowLibrary) {
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  const struct {
    const char* reglages;
    bool fenetreCherchee;
  } cas[] = {
      {"FONDU_ECRAN=aucun DISPLAY=:987", false},  // told to stay headless, a display named
      {"", false},                                // headless by default: no display named
      // The check's own witness: a display named, so the run goes to the window program, which
      // maps SDL, finds no server there and goes on headless.
      {"DISPLAY=:987", true},
  };
  for (const auto& c : cas) {
    const std::string trace = TraceDuChargeur(dossier, c.reglages);
    EXPECT_EQ(trace.find("libSDL2") != std::string::npos, c.fenetreCherchee) << c.reglages << "\n"
                                                                             << trace.substr(0, 300);
  }
}

}  // namespace
