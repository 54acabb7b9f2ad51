// What the host's environment says to the front ends.
#include "platform/frontaux/environnement.h"

#include <cstdlib>
#include <system_error>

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
  std::error_code e;
  const auto programme = std::filesystem::read_symlink("/proc/self/exe", e);
  return e ? std::filesystem::path() : programme.parent_path();
}

std::array<std::filesystem::path, 2> PlacesAnnexe(const char* nom) {
  const auto ici = DossierProgramme();
  if (ici.empty()) return {};
  return {ici / nom, ici.parent_path() / "lib" / "demofondu" / nom};
}

}  // namespace Pc
