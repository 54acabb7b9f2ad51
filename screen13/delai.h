// Delai: waits a number of milliseconds through the BIOS (INT 15h AH=86h).
#pragma once
#include <cstdint>

namespace Delai {

void Demarre();
void Attente(uint16_t millisecondes);

}  // namespace Delai
