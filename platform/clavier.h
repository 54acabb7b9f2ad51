// The BIOS keyboard (INT 16h AH=00h): scripted keys of FONDU_TOUCHES first, then the front
// end's keyboard; headless with no key left, Entree at once.
#pragma once
#include <vector>

#include "platform/reglages.h"

namespace Pc::Clavier {

void Reinitialise(const std::vector<Touche>& script);
// Waits for the next key (a capture is taken first when captures are on).
Touche LitTouche();
// How many BIOS key waits the program has made.
unsigned NombreAttentes();

}  // namespace Pc::Clavier
