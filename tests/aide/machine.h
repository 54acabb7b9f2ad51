// What only the tests reach in the machine: setters and counters that no program call has,
// defined beside the state they touch (platform/materiel/).
#pragma once
#include <cstdint>

#include "platform/bios/vesa_carte.h"
#include "platform/materiel/video.h"

namespace Pc::Video {
// The mode shown changes, nothing else (no clear, no palette, windows kept).
void FixeMode(const Mode& mode);
// The window origins in bytes, whatever the granularity.
void FixeOrigines(uint32_t lecture, uint32_t ecriture);
}  // namespace Pc::Video

namespace Pc::Horloge {
// The interval of the last INT 15h wait, in microseconds (what the program asked for).
uint64_t DerniereAttente();
// Moves the machine's clock (microseconds may be negative).
void Decale(int64_t microsecondes);
// Sets the clock to this many microseconds after midnight.
void Regle(uint64_t depuisMinuit);
// Holds the host's clock, as the machine's clock reads it, at its present reading (tenu), or
// lets it run again; while held it moves only by AvanceHote.
void TiensHote(bool tenu);
void AvanceHote(uint64_t microsecondes);
// The host's clock held for as long as the object lives: a test of the machine's clock reads
// what the test made it, however busy the host.
struct HoteTenu {
  HoteTenu() { TiensHote(true); }
  ~HoteTenu() { TiensHote(false); }
  HoteTenu(const HoteTenu&) = delete;
  HoteTenu& operator=(const HoteTenu&) = delete;
};
}  // namespace Pc::Horloge

namespace Pc::Vesa {
// The calls the adapter has answered since power-on.
const Compteurs& CompteursAppels();
}  // namespace Pc::Vesa

namespace Pc::Clavier {
// How many BIOS key waits the program has made.
unsigned NombreAttentes();
}  // namespace Pc::Clavier
