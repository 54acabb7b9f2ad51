// Console: coloured text written straight into the 80x25 text screen, with the BIOS cursor and
// the hardware cursor kept in step with what was written.
#pragma once
#include <cstdint>

#include "diag/chaine.h"

namespace Console {

// Attribute of Ecrit and EcritLigne (low nibble foreground, high nibble background).
extern uint8_t Attribut;
// Byte offset of the next cell to write; recomputed from the BIOS cursor by every write.
extern uint16_t PositionEcran;

void Demarre();
// Sets the 80x25 colour text mode (screen cleared, cursor at 0,0) and Attribut := 7.
void ActiveConsole();
// Writes texte at the cursor (with Attribut, or with couleur); no byte is interpreted, the text
// runs on into the next row and the screen scrolls at the bottom.
void Ecrit(const ChaineCourte& texte);
void EcritCouleur(const ChaineCourte& texte, uint8_t couleur);
// Writes texte and ends the line; an empty texte only starts a new line.
void EcritLigne(const ChaineCourte& texte);
void NouvelleLigne();
void PlaceCurseur(uint8_t colonne, uint8_t ligne);
// The cursor to the cell holding this byte offset of the screen.
void PlaceCurseurDecalage(uint16_t decalage);
// Scrolls the screen up one row; the new bottom row is blank with attribute 07h.
void DefileEcran();

}  // namespace Console
