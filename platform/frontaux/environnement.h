// What the host's environment says to the front ends, read in one way everywhere.
#pragma once
#include <array>
#include <filesystem>

namespace Pc {

// Whether the variable is set to something: an empty value counts as unset, as for the settings.
bool VariableDefinie(const char* nom);
// Whether the environment names a display a window could be looked for on (X11, Wayland, or a
// driver SDL is told to use).
bool EcranNomme();
// The folder this program runs from (empty when the system does not say).
std::filesystem::path DossierProgramme();
// Where a companion program of this one (the window program, the picture converter) is looked
// for: beside it (a build's folder), then where an installation under any prefix puts it
// (PREFIX/lib/demofondu from PREFIX/bin). Empty paths when the program's folder is unknown.
std::array<std::filesystem::path, 2> PlacesAnnexe(const char* nom);

}  // namespace Pc
