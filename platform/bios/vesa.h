// The VESA BIOS extension of the machine's card: FONDU_VESA, INT 10h AH=4Fh and the window
// function in ROM.
#pragma once
#include "platform/materiel/possede.h"
#include "platform/programme/pc.h"

namespace Pc::Vesa {

// The adapter's state, owned by the machine: built from the card the settings read from
// FONDU_VESA (vesa_carte.h).
struct Carte;
struct Etat;
Possede<Etat> Cree(const Carte& carte);
// The adapter of the machine powered on now.
inline Etat& Actuel() { return EtatActuel<Etat>(); }
// Power-on, once the machine is built: the adapter's ROM, the video memory size and windows it
// describes, and its start mode.
void Demarre();
// INT 10h with AH = 4Fh.
void Int10(Registres& r);
// A far call into the machine's ROM that the adapter answers (the window function); false
// when the address is not the adapter's.
bool AppelRom(Loin adresse, Registres& r);

}  // namespace Pc::Vesa
