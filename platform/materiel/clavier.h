// The BIOS keyboard (INT 16h AH=00h): scripted keys of FONDU_TOUCHES first, then the front
// end's keyboard; headless with no key left, Entree at once.
#pragma once
#include <vector>

#include "platform/materiel/frontal.h"
#include "platform/materiel/possede.h"
#include "platform/materiel/touche.h"

namespace Pc::Clavier {

// The keyboard's state, owned by the machine: the keys of FONDU_TOUCHES, then those of this
// front end.
struct Etat;
Possede<Etat> Cree(const std::vector<Touche>& script, Frontal& frontal);
// The keyboard of the machine powered on now.
inline Etat& Actuel() { return EtatActuel<Etat>(); }
// Waits for the next key, telling the front end first that a key wait begins.
Touche LitTouche();

}  // namespace Pc::Clavier
