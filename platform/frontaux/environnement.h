// What the host's environment says to the front ends, read in one way everywhere.
#pragma once

namespace Pc {

// Whether the variable is set to something: an empty value counts as unset, as for the settings.
bool VariableDefinie(const char* nom);
// Whether the environment names a display a window could be looked for on (X11, Wayland, or a
// driver SDL is told to use).
bool EcranNomme();

}  // namespace Pc
