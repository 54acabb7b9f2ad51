// Captures of the screen into FONDU_CAPTURES: NNN-touche.png at every key wait, NNN-fin.png at
// process end (with NNN-*.texte beside them in text mode). Files appear whole or not at all.
#pragma once
#include <string>

namespace Pc::Captures {

void Reinitialise(const std::string& dossier);
// Writes the next capture with this suffix ("touche", "fin") when captures are on. A capture
// that cannot be written costs one line on standard error with the reason, never the run.
void Prend(const char* suffixe);

}  // namespace Pc::Captures
