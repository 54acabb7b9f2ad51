// What only the window's benchmark reaches of the floor its frame is measured against (defined
// in plancher.cpp, which includes this header so that the compiler checks both sides).
#pragma once
#include <cstdint>

namespace Pc::Moniteur {

// The floor a frame is held to: a 320x200 8-bit frame and its palette (8-bit RGB) enlarged by
// nearest pixels straight into a 960x720 window's surface (no filtering, no bars, no text mode,
// no change test), SDL_UpdateWindowSurface. Its window opens at the first call; false when it
// cannot.
bool PresentePlancher(const uint8_t* pixels, const uint8_t (*palette)[3]);
void FermePlancher();

}  // namespace Pc::Moniteur
