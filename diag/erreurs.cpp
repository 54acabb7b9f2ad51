// Erreurs: the fatal report frame (text mode, coloured lines, empty row, process end) and the
// two general reports built on it.
#include "diag/erreurs.h"

#include "diag/console.h"
#include "platform/programme/execution.h"

namespace Erreurs {

uint8_t CodeSortie = 0;

namespace {

// Set while a report is on its way to the process end.
bool RapportEnCours = false;

constexpr uint8_t RougeClair = 12;
constexpr uint8_t Blanc = 15;
constexpr uint8_t GrisClair = 7;
constexpr uint8_t MagentaClair = 13;

// First line: "Erreur lors de " + context + " :" in light red.
void EcritContexte(const Chaine<63>& contexte) {
  Console::Attribut = RougeClair;
  Console::Ecrit("Erreur lors de "_cp437);
  Console::Ecrit(contexte);
  Console::EcritLigne(" :"_cp437);
}

}  // namespace

void Demarre() {
  CodeSortie = 1;
  RapportEnCours = false;
}

void CommenceRapport(uint8_t code) {
  // A failure while a report is being written must not start a second report over the first.
  if (RapportEnCours) Pc::TermineProcessus(code);
  RapportEnCours = true;
  Console::ActiveConsole();
}

void EcritRaison(const Chaine<76>& message) {
  Console::EcritCouleur("└> "_cp437, Blanc);
  Console::Attribut = GrisClair;
  Console::Ecrit(message);
  Console::EcritLigne("."_cp437);
}

void TermineRapport(uint8_t code) {
  Console::NouvelleLigne();
  Pc::TermineProcessus(code);
}

void ErreurFatale(const ChaineCourte& contexte, const ChaineCourte& message) {
  const Chaine<63> c = contexte;
  const Chaine<76> m = message;
  CommenceRapport(CodeSortie);
  EcritContexte(c);
  EcritRaison(m);
  TermineRapport(CodeSortie);
}

void ErreurFataleDetail(const ChaineCourte& contexte, const ChaineCourte& message, const ChaineCourte& detail) {
  const Chaine<63> c = contexte;
  const Chaine<76> m = message;
  const Chaine<78> d = detail;
  CommenceRapport(CodeSortie);
  EcritContexte(c);
  EcritRaison(m);
  Console::Attribut = MagentaClair;
  Console::Ecrit("("_cp437);
  Console::Ecrit(d);
  Console::EcritLigne(")"_cp437);
  Console::Attribut = GrisClair;
  TermineRapport(CodeSortie);
}

}  // namespace Erreurs
