// What only the window's benchmark reaches in the window front end (defined in fenetre.cpp,
// which includes this header so that the compiler checks both sides).
#pragma once
#include "platform/materiel/frontal.h"

namespace Pc::Moniteur {

// Draws the current screen and presents it now, whatever the frame clock says; false when the
// front end is not the window.
bool PresenteMaintenant(Frontal& frontal);
}  // namespace Pc::Moniteur
