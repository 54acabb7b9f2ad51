// What only the window's benchmark reaches in the window front end, defined beside it
// (platform/frontaux/fenetre/fenetre.cpp, plancher.cpp).
#pragma once
#include <cstdint>

#include "platform/materiel/frontal.h"

namespace Pc::Moniteur {
// Draws the current screen and presents it now, whatever the frame clock says; false when the
// front end is not the window.
bool PresenteMaintenant(Frontal& frontal);
// The floor a frame is held to: a 320x200 8-bit frame and its palette (8-bit RGB) enlarged by
// nearest pixels straight into a 960x720 window's surface (no filtering, no bars, no text mode,
// no change test), SDL_UpdateWindowSurface. Its window opens at the first call; false when it
// cannot.
bool PresentePlancher(const uint8_t* pixels, const uint8_t (*palette)[3]);
void FermePlancher();
}  // namespace Pc::Moniteur
