// Helpers of the VESA tests: the machine on with a FONDU_VESA value and the diagnostics started,
// the two lines of a VESA report, the adapter's call counts.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/bios/vesa.h"
#include "tests/aide.h"

namespace Aide {

inline void AllumeVesa(const std::string& vesa) {
  Pc::Reglages r;
  r.Vesa = Aide::CarteVesa(vesa);
  std::string erreur;
  ASSERT_TRUE(Aide::AllumeEtOuvre(r, erreur)) << erreur;
  Console::Demarre();
  Erreurs::Demarre();
  Hexa::Demarre();
}

// The two lines of a VESA report, as they must read.
inline std::string Premiere(std::string_view contexte) { return "Erreur VESA lors de " + std::string(contexte) + " :"; }
inline std::string Seconde(std::string_view message) {
  return std::string("└> "_cp437.Vue()) + std::string(message) + ".";
}

inline const Pc::Vesa::Compteurs& Appels() { return Pc::Vesa::CompteursAppels(); }

}  // namespace Aide
