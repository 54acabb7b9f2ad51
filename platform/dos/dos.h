// DOS and its runtime as the machine powers them on; the program's side of them is in
// platform/programme/ (dos.h files, tas.h heap, execution.h output and process end).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/materiel/possede.h"

namespace Pc::Dos {
// The DOS files' state, owned by the machine: no file open, access mode 2, no file served from
// memory. Files still open when the machine goes are closed.
struct Etat;
Possede<Etat> Cree();
// The DOS of the machine powered on now.
inline Etat& Actuel() { return EtatActuel<Etat>(); }
// The pictures the host hands the machine (demofondu PHOTO1 PHOTO2, the page's chooser), as
// a floppy in the drive: every machine powered on after this serves them, ahead of the host's
// disk, as AUBE.PCX and BRUME.PCX (in any case, from any folder), read only. An empty one is
// not served. They stay until replaced.
void InsereImages(std::vector<uint8_t> aube, std::vector<uint8_t> brume);
}  // namespace Pc::Dos

namespace Pc::Tas {
// The heap's state, owned by the machine: taille bytes, all free.
struct Etat;
Possede<Etat> Cree(uint32_t taille);
inline Etat& Actuel() { return EtatActuel<Etat>(); }
}  // namespace Pc::Tas

namespace Pc::Execution {
// The runtime's state, owned by the machine: standard output as the DOS bytes
// (FONDU_SORTIE=cp437) or as UTF-8 with LF line ends.
struct Etat;
Possede<Etat> Cree(bool sortieCp437);
inline Etat& Actuel() { return EtatActuel<Etat>(); }
// At the process start, before anything is opened: standard input, output and error that are
// closed are opened on /dev/null (0 for writing, 1 and 2 for reading), so that they still fail
// as closed ones do and no file takes their numbers.
void GardeDescripteursStandard();
}  // namespace Pc::Execution
