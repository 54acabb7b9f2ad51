// The VGA card's ports and power-on state, for the machine's bus and BIOS.
#pragma once
#include <cstdint>

namespace Pc::Vga {

// Power-on: text mode 03h state and the text palette in the DAC (the VESA card then sizes and
// clears video memory).
void Reinitialise();
// Every text cell 20h with attribute 07h.
void EffaceTexte();
// The card's ports (DAC 3C6h-3C9h, CRT controller 3D4h/3D5h); false for a port it lacks.
bool LitPort(uint16_t port, uint8_t& valeur);
bool EcritPort(uint16_t port, uint8_t valeur);
void PlaceCurseurMateriel(uint16_t cellule);

}  // namespace Pc::Vga
