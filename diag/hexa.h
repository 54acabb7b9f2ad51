// Hexa: short hexadecimal notation for messages (upper-case digits, "h", a "0" before a letter).
#pragma once
#include <cstdint>

#include "diag/chaine.h"

namespace Hexa {

extern const char ChiffresHexa[17];

void Demarre();
Chaine<4> HexaOctet(uint8_t valeur);
Chaine<6> HexaMot(uint16_t valeur);

}  // namespace Hexa
