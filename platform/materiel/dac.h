// The VGA's DAC: 256 entries of three 6-bit values, the palettes the mode sets load into it,
// and its ports' state (3C6h mask, 3C7h/3C8h indexes, 3C9h data), which platform/materiel/vga.cpp
// answers.
#pragma once
#include <cstdint>

#include "platform/materiel/possede.h"

namespace Pc::Dac {

// The DAC's state, owned by the machine: the text mode's palette loaded, indexes at 0, mask FFh.
struct Etat;
Possede<Etat> Cree();
// The DAC of the machine powered on now.
inline Etat& Actuel() { return EtatActuel<Etat>(); }

// The 256 DAC entries, three 6-bit values each, red, green, blue.
const uint8_t* Entrees();  // 768 bytes
// Loads a whole table, as a mode set does (values keep their low 6 bits).
void Charge(const uint8_t table[768]);
// The standard VGA 256-colour default palette of mode 13h, and the text mode's one.
const uint8_t* PaletteVga();
const uint8_t* PaletteTexte();
// One way to widen a 6-bit value to 8 bits.
constexpr uint8_t Elargit(uint8_t v) { return uint8_t(((v & 0x3F) << 2) | ((v & 0x3F) >> 4)); }

// The ports' side: 3C6h mask, 3C7h read index (read back: 3 while reading, 0 while writing),
// 3C8h write index, 3C9h the next value, three an entry, the index moving on after the third.
uint8_t LitPort(uint16_t port);
void EcritPort(uint16_t port, uint8_t valeur);
// nombre bytes through 3C9h in one loop, as that many reads or writes would move them: through
// the 768 bytes of the entries from the index and component reached, wrapping from entry 255's
// last byte to entry 0's first.
void LitChaine(uint8_t* octets, uint16_t nombre);
void EcritChaine(const uint8_t* octets, uint16_t nombre);

}  // namespace Pc::Dac
