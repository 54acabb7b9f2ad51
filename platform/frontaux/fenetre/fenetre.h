// What the window front end offers beyond the Frontal calls, for its benchmark and tests.
#pragma once
#include <memory>

#include "platform/materiel/frontal.h"
#include "platform/reglages.h"

namespace Pc::Moniteur {

// Whether a window can open here (SDL's video starts and finds a display).
bool Possible();
// The window, or nullptr when it cannot open.
std::unique_ptr<Frontal> CreeFrontal(const Reglages& reglages);

// Draws the current screen and presents it now, whatever the frame clock says; false when the
// front end is not the window.
bool PresenteMaintenant(Frontal& frontal);

}  // namespace Pc::Moniteur
