// What only the tests reach in the VESA BIOS (defined in vesa.cpp, which includes this header so
// that the compiler checks both sides).
#pragma once

#include "platform/bios/vesa_carte.h"

namespace Pc::Vesa {

// The calls the adapter has answered since power-on.
const Compteurs& CompteursAppels();

}  // namespace Pc::Vesa
