// The window's program: bin/demofondu links no window library, so that a headless run never
// maps SDL and its libraries. When a window is asked for or looked for, the run is handed to the
// window program (the same program with the window's files linked in) before anything is done,
// with the same arguments and environment. A program that links the window's files itself (the
// window program, the tests, the benchmarks) uses their entry points and hands nothing on.
#ifdef FONDU_AVEC_FENETRE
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
#include "platform/frontaux/frontaux.h"

// Weak: resolved only when the executable holds the window's files itself.
extern "C" __attribute__((weak)) bool FonduFenetrePossible();
extern "C" __attribute__((weak)) Pc::Frontal* FonduCreeFrontalFenetre(const Pc::Reglages& reglages);

namespace Pc {
namespace {

// Set for the window program: a file in its place that is not one never hands the run on again.
constexpr const char* Relaye = "DEMOFONDU_RELAYE";

bool Defini(const char* variable) {
  const char* valeur = std::getenv(variable);
  return valeur && *valeur;
}

// Whether a display can be looked for at all: nothing is handed on when none is named.
bool EcranNomme() {
  return Defini("DISPLAY") || Defini("WAYLAND_DISPLAY") || Defini("SDL_VIDEODRIVER");
}

bool FenetreLiee() { return FonduFenetrePossible && FonduCreeFrontalFenetre; }

// Where the window program was first looked for, when a display was named and none was found:
// a copy of bin/demofondu alone would otherwise be told that no display is reachable.
std::array<std::string, 2> programmeManquant;  // where the window program was looked for, when missing

std::filesystem::path DossierProgramme() {
  std::error_code e;
  const auto programme = std::filesystem::read_symlink("/proc/self/exe", e);
  return e ? std::filesystem::path() : programme.parent_path();
}

}  // namespace

void PasseAuProgrammeFenetre(char** argv) {
  if (FenetreLiee() || !EcranNomme() || Defini(Relaye)) return;
  const auto ici = DossierProgramme();
  if (ici.empty()) return;
  // Beside the program (the build's folder), or where an installation under any prefix puts it.
  const std::filesystem::path candidats[] = {ici / Fenetre::NomProgramme,
                                             ici.parent_path() / "lib" / "demofondu" / Fenetre::NomProgramme};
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

bool FenetrePossible() { return EcranNomme() && FenetreLiee() && FonduFenetrePossible(); }

std::string RaisonSansFenetre() {
  if (!programmeManquant[0].empty())
    return std::string("the window program ") + Fenetre::NomProgramme + " is missing: looked for '" +
           CiteValeur(programmeManquant[0]) + "' and '" + CiteValeur(programmeManquant[1]) + "'";
  return "no display reachable";
}

std::unique_ptr<Frontal> CreeFrontalFenetre(const Reglages& reglages) {
  return FenetreLiee() ? std::unique_ptr<Frontal>(FonduCreeFrontalFenetre(reglages)) : nullptr;
}

}  // namespace Pc

// The leak checker reads its suppressions from the program itself.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FONDU_LSAN 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define FONDU_LSAN 1
#endif
#ifdef FONDU_LSAN
// Under the leak checker: the D-Bus client library SDL loads while it looks for a display keeps
// allocations it never frees (with a DISPLAY naming no server, for one); they are the system's,
// not ours, and would fail every run.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif
#endif
