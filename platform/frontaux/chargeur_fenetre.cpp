// The front-end choice of bin/demofondu where the window is built: it links no window library,
// so that a headless run never maps SDL and its libraries. When a window is asked for or looked
// for, the run is handed to the window program (the same program with the window's files and
// their choice, fenetre/choix.cpp, linked in) before anything is done, with the same arguments
// and environment. Where none can be handed to, the run is headless.
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/frontaux/fenetre/entree.h"
#include "platform/frontaux/environnement.h"
#include "platform/frontaux/frontaux.h"

namespace Pc {
namespace {

// Set for the window program: a file in its place that is not one never hands the run on again.
constexpr const char* Relaye = "DEMOFONDU_RELAYE";

// Where the window program was looked for, when a display was named and none was found: a
// copy of bin/demofondu alone would otherwise be told that no display is reachable.
std::array<std::string, 2> programmeManquant;

std::filesystem::path DossierProgramme() {
  std::error_code e;
  const auto programme = std::filesystem::read_symlink("/proc/self/exe", e);
  return e ? std::filesystem::path() : programme.parent_path();
}

}  // namespace

void PasseAuProgrammeFenetre(char** argv) {
  // Nothing is handed on when no display is named.
  if (!EcranNomme() || VariableDefinie(Relaye)) return;
  const auto ici = DossierProgramme();
  if (ici.empty()) return;
  // Beside the program (the build's folder), or where an installation under any prefix puts it.
  const std::filesystem::path candidats[] = {ici / Moniteur::NomProgramme,
                                             ici.parent_path() / "lib" / "demofondu" / Moniteur::NomProgramme};
  for (const auto& chemin : candidats) {
    if (access(chemin.c_str(), X_OK) != 0) continue;
    setenv(Relaye, "1", 1);
    execv(chemin.c_str(), argv);
    // Still here: the run goes on headless, as it does where no window program is installed.
    std::fprintf(stderr, "demofondu: the window program '%s' could not be started: %s\n",
                 CiteChemin(chemin.string()).c_str(), std::strerror(errno));
    unsetenv(Relaye);
    return;
  }
  programmeManquant = {candidats[0].string(), candidats[1].string()};
}

// Still here: no window program took the run, and this one has no window.
bool FenetrePossible() { return false; }
std::unique_ptr<Frontal> CreeFrontalFenetre(const Reglages&) { return nullptr; }

std::string RaisonSansFenetre() {
  if (!programmeManquant[0].empty())
    return std::string("the window program ") + Moniteur::NomProgramme + " is missing: looked for '" +
           CiteValeur(programmeManquant[0]) + "' and '" + CiteValeur(programmeManquant[1]) + "'";
  return "no display reachable";
}

}  // namespace Pc
