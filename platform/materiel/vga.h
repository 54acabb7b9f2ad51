// The VGA card's ports, for the machine's bus and BIOS.
#pragma once
#include <cstdint>

#include "platform/materiel/possede.h"

namespace Pc::Vga {

// The card's port state, owned by the machine: the CRT controller's registers all 0.
struct Etat;
Possede<Etat> Cree();
// The card of the machine powered on now.
inline Etat& Actuel() { return EtatActuel<Etat>(); }
// The card's ports (DAC 3C6h-3C9h, CRT controller 3D4h/3D5h, input status 1 3DAh). A port it
// lacks leaves valeur as it was and drops a write.
void LitPort(uint16_t port, uint8_t& valeur);
void EcritPort(uint16_t port, uint8_t valeur);
// nombre reads of LitPort, or writes of EcritPort, of one port in one loop.
void LitPortChaine(uint16_t port, uint8_t* octets, uint16_t nombre);
void EcritPortChaine(uint16_t port, const uint8_t* octets, uint16_t nombre);
// The hardware cursor location (CRT registers 0Eh/0Fh), a cell index.
uint16_t PositionCurseur();
void PlaceCurseurMateriel(uint16_t cellule);

}  // namespace Pc::Vga
