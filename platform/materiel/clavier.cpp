// The BIOS keyboard: the scripted keys of FONDU_TOUCHES in order, then the front end's keys;
// headless with nothing left, Entree at once. The front end hears of every key wait first.
#include "platform/materiel/clavier.h"
#include "platform/materiel/clavier_essais.h"

#include "platform/materiel/horloge.h"

namespace Pc::Clavier {
namespace {
constexpr Touche Entree{0x1C, 0x0D};
}  // namespace

struct Etat {
  Frontal* frontal;
  std::vector<Touche> script;
  std::size_t suivante = 0;
  unsigned attentes = 0;
};

Possede<Etat> Cree(const std::vector<Touche>& touches, Frontal& f) {
  return Possede<Etat>(new Etat{&f, touches, 0, 0});
}

Touche LitTouche() {
  Etat& e = Actuel();
  ++e.attentes;
  // Paced with real waits, a host slower than the PC has left the clock behind its own: the
  // wait's screen is taken at the host's time, when the window shows it.
  Horloge::RejointHote();
  e.frontal->DebutAttenteTouche();
  Horloge::PasseAttenteTouche();
  if (e.suivante < e.script.size()) return e.script[e.suivante++];
  const auto t = e.frontal->AttendTouche();
  // The PC's clock ran on while the user took his time.
  Horloge::RejointHote();
  return t ? *t : Entree;
}

unsigned NombreAttentes() { return Actuel().attentes; }

}  // namespace Pc::Clavier

template <>
void Pc::Detruit<Pc::Clavier::Etat>::operator()(Pc::Clavier::Etat* etat) const {
  delete etat;
}
