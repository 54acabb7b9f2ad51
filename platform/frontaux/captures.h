// Captures of the screen into FONDU_CAPTURES: NNN-touche.png at every key wait, NNN-fin.png at
// process end (with NNN-*.texte beside them in text mode). Files appear whole or not at all.
#pragma once
#include <string>

#include "platform/frontaux/rendu.h"

namespace Pc::Captures {

void Reinitialise(const std::string& dossier);
// Writes the next capture with this suffix ("touche", "fin") when captures are on. A capture
// that cannot be written costs one line on standard error with the reason, never the run.
void Prend(const char* suffixe);
// Ctrl+F5: the screen and its enlargement as ecran-NNN.png and ecran-NNN-4x3.png in dossier
// (the current folder when empty), under the first number whose two names are free; both or
// neither, said on standard error as absolute paths.
void Photographie(const std::string& dossier, const Rendu::Image& ecran, const Rendu::Image& agrandi);

}  // namespace Pc::Captures
