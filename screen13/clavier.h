// Clavier: waits for one key through the BIOS (INT 16h AH=00h).
#pragma once
#include <cstdint>

namespace Clavier {

void Demarre();
// The character code, or the scan code with bit 7 set for keys without one.
uint8_t AttendTouche();

}  // namespace Clavier
