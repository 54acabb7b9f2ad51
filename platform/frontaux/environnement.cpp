// What the host's environment says to the front ends.
#include "platform/frontaux/environnement.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace Pc {

bool VariableDefinie(const char* nom) {
  const char* valeur = std::getenv(nom);
  return valeur && *valeur;
}

bool EcranNomme() {
#if defined(__unix__) && !defined(__APPLE__)
  return VariableDefinie("DISPLAY") || VariableDefinie("WAYLAND_DISPLAY") || VariableDefinie("SDL_VIDEODRIVER");
#else
  return true;  // elsewhere the system has one display, always there to look for
#endif
}

std::filesystem::path DossierProgramme() {
  // One readlink: the library's read_symlink asks the link's size first, a second call into
  // /proc.
  char chemin[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", chemin, sizeof chemin);
  if (n <= 0 || std::size_t(n) >= sizeof chemin) return {};
  return std::filesystem::path(std::string(chemin, std::size_t(n))).parent_path();
}

std::array<std::filesystem::path, 2> PlacesAnnexe(const char* nom) {
  const auto ici = DossierProgramme();
  if (ici.empty()) return {};
  return {ici / nom, ici.parent_path() / "lib" / "demofondu" / nom};
}

}  // namespace Pc
