// Erreurs: the fatal error reports. None returns: the process ends with the report's exit code.
#pragma once
#include <cstdint>
#include <string_view>

#include "diag/chaine.h"

namespace Erreurs {

// Exit code of ErreurFatale and ErreurFataleDetail (1 after start-up; a failed open sets the
// DOS code).
extern uint8_t CodeSortie;

void Demarre();

[[noreturn]] void ErreurFatale(const ChaineCourte& contexte, const ChaineCourte& message);
[[noreturn]] void ErreurFataleDetail(const ChaineCourte& contexte, const ChaineCourte& message,
                                     const ChaineCourte& detail);

// The report frame, shared with the VESA reports: CommenceRapport restores text mode (and
// guards against a report raised while one is being written: that one ends at once with its
// code); TermineRapport leaves the empty row and ends the process.
void CommenceRapport(uint8_t code = 1);
// The second line: the arrow in white, the message and its full stop in light gray.
void EcritRaison(const Chaine<76>& message);
[[noreturn]] void TermineRapport(uint8_t code);

}  // namespace Erreurs
