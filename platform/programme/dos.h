// DOS files as the runtime offers them: untyped files of record size 1 opened by DOS name.
// Open failures come back as DOS codes; every later failure stops the run (runtime error).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace Pc::Dos {

// An untyped file variable.
struct Fichier {
  int Poignee = -1;  // machine handle, -1 when closed
  std::string Nom;   // DOS name (code page 437 bytes) given by Assigne
};

void Assigne(Fichier& f, std::string_view nom);
// The runtime's file-open mode (access mode of every open; default 2).
uint8_t ModeOuverture();
void FixeModeOuverture(uint8_t mode);
// Opens an existing file with record size 1; returns 0 or the DOS error code (2, 3, 4, 5),
// never stops.
uint8_t Ouvre(Fichier& f);
// Block read of exactly n bytes; fewer bytes in the file stop the run (100).
void LitBloc(Fichier& f, void* destination, uint32_t n);
void Positionne(Fichier& f, int32_t position);
int32_t Taille(Fichier& f);
int32_t Position(Fichier& f);
void Ferme(Fichier& f);

}  // namespace Pc::Dos
