// The card a FONDU_VESA value describes, read as the settings read it, for the tests, fuzzers
// and benchmarks that power the machine on with one.
#pragma once
#include <stdexcept>
#include <string>

#include "platform/bios/vesa_carte.h"

namespace Aide {

// Throws on a value the settings refuse, with their reason: a test that gets one is wrong.
inline Pc::Vesa::Carte CarteVesa(const std::string& vesa) {
  Pc::Vesa::Carte carte;
  std::string attendu;
  if (!Pc::Vesa::LitCarte(vesa, carte, attendu))
    throw std::invalid_argument("FONDU_VESA='" + vesa + "' is refused: expected " + attendu);
  return carte;
}

}  // namespace Aide
