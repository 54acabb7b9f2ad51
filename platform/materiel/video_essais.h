// What only the tests reach in video memory (defined in video.cpp, which includes this header so
// that the compiler checks both sides): setters that no program call has.
#pragma once
#include <cstdint>

#include "platform/materiel/video.h"

namespace Pc::Video {

// The mode shown changes, nothing else (no clear, no palette, windows kept).
void FixeMode(const Mode& mode);
// The window origins in bytes, whatever the granularity.
void FixeOrigines(uint32_t lecture, uint32_t ecriture);

}  // namespace Pc::Video
