// What the host's environment says to the front ends.
#include "platform/frontaux/environnement.h"

#include <cstdlib>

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

}  // namespace Pc
