// The VGA card's ports and power-on state, for the machine's bus and BIOS.
#pragma once
#include <cstdint>

namespace Pc::Vga {

// Power-on: text mode 03h with its palette in the DAC, the DAC's indexes and mask at rest.
void Reinitialise();
// The card's ports (DAC 3C6h-3C9h, CRT controller 3D4h/3D5h); false for a port it lacks.
bool LitPort(uint16_t port, uint8_t& valeur);
bool EcritPort(uint16_t port, uint8_t valeur);
// nombre reads of LitPort, or writes of EcritPort, of one port in one loop.
void LitPortChaine(uint16_t port, uint8_t* octets, uint16_t nombre);
void EcritPortChaine(uint16_t port, const uint8_t* octets, uint16_t nombre);
// The hardware cursor location (CRT registers 0Eh/0Fh), a cell index.
uint16_t PositionCurseur();
void PlaceCurseurMateriel(uint16_t cellule);

}  // namespace Pc::Vga
