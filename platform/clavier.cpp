// The BIOS keyboard: the scripted keys of FONDU_TOUCHES in order, then the front end's keys;
// headless with nothing left, Entree at once. Every key wait is captured first.
#include "platform/clavier.h"

#include "platform/captures.h"
#include "platform/frontal.h"

namespace Pc::Clavier {
namespace {
std::vector<Touche> script;
std::size_t suivante = 0;
unsigned attentes = 0;
constexpr Touche Entree{0x1C, 0x0D};
}  // namespace

void Reinitialise(const std::vector<Touche>& touches) {
  script = touches;
  suivante = 0;
  attentes = 0;
}

Touche LitTouche() {
  ++attentes;
  Captures::Prend("touche");
  if (suivante < script.size()) return script[suivante++];
  if (auto t = FrontalActuel().AttendTouche()) return *t;
  return Entree;
}

unsigned NombreAttentes() { return attentes; }

}  // namespace Pc::Clavier
