// What only the tests reach in the keyboard (defined in clavier.cpp, which includes this header
// so that the compiler checks both sides).
#pragma once

namespace Pc::Clavier {

// How many BIOS key waits the program has made.
unsigned NombreAttentes();

}  // namespace Pc::Clavier
