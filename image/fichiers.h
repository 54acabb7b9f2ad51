// Fichiers: opening files with a default extension, and the French texts of DOS file errors.
#pragma once
#include <cstdint>

#include "diag/chaine.h"
#include "platform/programme/dos.h"

namespace Fichiers {

void Demarre();
// Adds the default extension (its first 4 characters) when the name has none, stores mode in
// the runtime's file-open mode (kept for every later open) and opens the existing file.
// Returns 0 or the DOS error code of the open; never stops.
uint8_t OuvreFichier(Pc::Dos::Fichier& fichier, uint8_t mode, ChaineCourte& nom, const ChaineCourte& extension);
// Appends the extension when the last part of the name (after the last backslash) has no dot.
void ExtensionParDefaut(ChaineCourte& nom, const ChaineCourte& extension);
ChaineCourte TexteErreurDos(uint8_t code);
// Returns when code is 0; otherwise reports the failed open and ends the run with that code.
void VerifieOuverture(uint8_t code, const ChaineCourte& contexte, const ChaineCourte& nom);

}  // namespace Fichiers
