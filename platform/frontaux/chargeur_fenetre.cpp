// The front-end choice of bin/demofondu where the window is built: it links no window library,
// so that a headless run never maps SDL and its libraries. When a window is asked for or looked
// for, the run is handed to the window program (the same program with the window's files and
// their choice, fenetre/choix.cpp, linked in) before anything is done, with the same arguments
// and environment. Where none can be handed to, or the one found cannot start here, the run is
// headless.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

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

// Why the window program found cannot start here, when it cannot.
std::string raisonDemarrage;

// Whether the window program starts at all under this process's limits. The loader maps SDL
// and its libraries before any of the program's code runs; under a small address space
// (ulimit -v) it fails there, with its own line and exit code 127, and after execv nothing could
// catch that. So the program is first started as a child, under the same limits, with its
// output on /dev/null and Sonde set, which ends it with 0 as soon as it runs; a child the
// loader ends says so in the refusal.
bool EssaieDemarrage(const std::filesystem::path& chemin, char** argv) {
  std::vector<std::string> texte;
  for (char** e = environ; *e; ++e) texte.emplace_back(*e);
  texte.emplace_back(std::string(Moniteur::Sonde) + "=1");
  std::vector<char*> env;
  for (auto& t : texte) env.push_back(t.data());
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  pid_t enfant = -1;
  const int e = posix_spawn(&enfant, chemin.c_str(), &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (e != 0) {
    raisonDemarrage = std::strerror(e);
    return false;
  }
  int etat = 0;
  while (waitpid(enfant, &etat, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(etat) && WEXITSTATUS(etat) == 0) return true;
  raisonDemarrage = WIFEXITED(etat) ? "it ended with code " + std::to_string(WEXITSTATUS(etat)) +
                                          (WEXITSTATUS(etat) == 127 ? ", its libraries not loaded" : "")
                                    : "it was ended by signal " + std::to_string(WTERMSIG(etat));
  return false;
}

}  // namespace

void PasseAuProgrammeFenetre(char** argv) {
  // Nothing is handed on when no display is named.
  if (!EcranNomme() || VariableDefinie(Relaye)) return;
  const auto candidats = PlacesAnnexe(Moniteur::NomProgramme);
  if (candidats[0].empty()) return;
  for (const auto& chemin : candidats) {
    if (access(chemin.c_str(), X_OK) != 0) continue;
    if (!EssaieDemarrage(chemin, argv)) {
      raisonDemarrage =
          "the window program '" + CiteValeur(chemin.string()) + "' cannot start here: " + raisonDemarrage;
      return;
    }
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
std::string RaisonFenetreRefusee() { return raisonDemarrage; }

std::string RaisonSansFenetre() {
  if (!raisonDemarrage.empty()) return raisonDemarrage;
  if (!programmeManquant[0].empty())
    return std::string("the window program ") + Moniteur::NomProgramme + " is missing: looked for '" +
           CiteValeur(programmeManquant[0]) + "' and '" + CiteValeur(programmeManquant[1]) + "'";
  return "no display reachable";
}

}  // namespace Pc
