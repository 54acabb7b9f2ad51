// The period PCs' costs and the charges that move the machine's clock by them, the program's own
// reported work among them. The figures and how each was reached are in docs/FIDELITY.md.
#include "platform/materiel/cadence.h"

#include <algorithm>
#include <optional>

#include "platform/materiel/horloge.h"
#include "platform/programme/pc.h"

namespace Pc::Cadence {
namespace {

constexpr Couts Hote{};

// 386DX at 33 MHz (30 ns a clock), 16-bit ISA VGA card on an 8.33 MHz bus (120 ns a clock).
constexpr Couts Pc386{
    .LectureVideo = 1350,  // ISA read with the card's wait states, 600 ns, + 25 clocks of loop
    .EcritureVideo = 930,  // ISA write, 480 ns, + 15 clocks: the moved pixel's step, its store
    .OctetsParTransfert = 2,
    .Port = 1100,           // 8-bit ISA I/O cycle, 720 ns, + IN/OUT's 11-13 clocks
    .AppelDisque = 200000,  // DOS's work for one read call
    .KioDisque = 1562500,   // 640 KiB/s sustained
    .Mode = 18000000,       // 256 KiB of planes cleared, the DAC loaded, registers set
    .Cycle = 30,
};

// 486DX2 at 66 MHz (15 ns a clock), 32-bit VESA local-bus VGA card at 33 MHz (30 ns a clock).
constexpr Couts Pc486{
    .LectureVideo = 435,   // local-bus read, 10 bus clocks, 300 ns, + 9 clocks of loop
    .EcritureVideo = 210,  // posted local-bus write, 90 ns, + 8 clocks: the moved pixel's step
    .OctetsParTransfert = 4,
    .Port = 400,  // local-bus I/O cycle and the RAMDAC's recovery, + IN/OUT's 14-16 clocks
    .AppelDisque = 60000,
    .KioDisque = 625000,  // 1600 KiB/s sustained
    .Mode = 3000000,
    .Cycle = 15,
};

}  // namespace

struct Etat {
  Vitesse vitesse;
  const Couts* couts;
  bool enService = false;
  std::optional<Vitesse> demandee;  // a change asked for
};

namespace {
uint32_t Transferts(const Couts& couts, uint32_t octets) {
  return (octets + couts.OctetsParTransfert - 1u) / couts.OctetsParTransfert;
}
// What an access costs now: nothing before the machine is in service or at host speed.
const Couts* Facture() {
  const Etat& e = Actuel();
  return e.enService && e.vitesse != Vitesse::Hote ? e.couts : nullptr;
}
}  // namespace

const Couts& CoutsDe(Vitesse v) {
  switch (v) {
    case Vitesse::Pc386:
      return Pc386;
    case Vitesse::Pc486:
      return Pc486;
    case Vitesse::Hote:
      break;
  }
  return Hote;
}

Possede<Etat> Cree(Vitesse v) { return Possede<Etat>(new Etat{v, &CoutsDe(v), false, std::nullopt}); }
void MetEnService() { Actuel().enService = true; }

bool Cadencee() { return Actuel().vitesse != Vitesse::Hote; }
Vitesse VitesseActuelle() { return Actuel().vitesse; }

Vitesse Voisine(Vitesse v, bool plusVite) {
  // From the slowest to the fastest.
  constexpr Vitesse ordre[] = {Vitesse::Pc386, Vitesse::Pc486, Vitesse::Hote};
  int i = 0;
  while (i < 2 && ordre[i] != v) ++i;
  return ordre[plusVite ? std::min(i + 1, 2) : std::max(i - 1, 0)];
}

Vitesse ChangeVitesseDUnPas(bool plusVite) {
  Etat& e = Actuel();
  const Vitesse v = Voisine(e.demandee.value_or(e.vitesse), plusVite);
  e.demandee = v;
  return v;
}

void AppliqueChangement() {
  Etat& e = Actuel();
  if (!e.demandee) return;
  const bool etaitCadencee = e.vitesse != Vitesse::Hote;
  e.vitesse = *e.demandee;
  e.couts = &CoutsDe(e.vitesse);
  e.demandee.reset();
  if (etaitCadencee != (e.vitesse != Vitesse::Hote)) Horloge::Bascule(e.vitesse != Vitesse::Hote);
}

void LectureVideo(uint32_t octets) {
  if (const Couts* c = Facture()) Horloge::AjouteCout(uint64_t(Transferts(*c, octets)) * c->LectureVideo);
}

void EcritureVideo(uint32_t octets) {
  if (const Couts* c = Facture()) Horloge::AjouteCout(uint64_t(Transferts(*c, octets)) * c->EcritureVideo);
}

void AccesPort() {
  if (const Couts* c = Facture()) Horloge::AjouteCout(c->Port);
}

void LectureDisque(uint32_t octets) {
  AppliqueChangement();
  if (const Couts* c = Facture()) Horloge::AjouteCout(c->AppelDisque + uint64_t(octets) * c->KioDisque / 1024u);
}

void EtablissementMode() {
  if (const Couts* c = Facture()) Horloge::AjouteCout(c->Mode);
}

}  // namespace Pc::Cadence

template <>
void Pc::Detruit<Pc::Cadence::Etat>::operator()(Pc::Cadence::Etat* etat) const {
  delete etat;
}

namespace Pc {

// The one branch at host speed; paced, the clocks of the processor the machine stands for.
void Calcule(Cycles cycles) {
  using namespace Cadence;
  if (const Couts* c = Facture()) Horloge::AjouteCout(uint64_t(c == &Pc486 ? cycles.Sur486 : cycles.Sur386) * c->Cycle);
}

}  // namespace Pc
