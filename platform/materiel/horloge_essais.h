// What only the tests reach in the clock (defined in horloge.cpp, which includes this header so
// that the compiler checks both sides): no program call, and no module of the machine, uses it.
#pragma once
#include <cstdint>

namespace Pc::Horloge {

// The interval of the last INT 15h wait, in microseconds (what the program asked for).
uint64_t DerniereAttente();
// Moves the machine's clock by this many microseconds (negative: back), the clock built again
// at that time as a change of pace builds it.
void Decale(int64_t microsecondes);
// Holds the host's clock, as the machine's clock reads it, at its present reading (tenu), or
// lets it run again; while held it moves only by AvanceHote.
void TiensHote(bool tenu);
void AvanceHote(uint64_t microsecondes);

}  // namespace Pc::Horloge
