// The period PCs' costs and the charges that move the machine's clock by them. The figures and
// how each was reached are in docs/FIDELITY.md.
#include "platform/materiel/cadence.h"

#include "platform/materiel/horloge.h"

namespace Pc::Cadence {
namespace {

constexpr Couts Hote{};

// 386DX at 33 MHz (30 ns a clock), 16-bit ISA VGA card on an 8.33 MHz bus (120 ns a clock).
constexpr Couts Pc386{
    .LectureVideo = 1350,   // ISA read with the card's wait states, 600 ns, + 25 clocks of loop
    .EcritureVideo = 600,   // ISA write, 480 ns, + 4 clocks
    .OctetsParTransfert = 2,
    .Port = 1100,           // 8-bit ISA I/O cycle, 720 ns, + IN/OUT's 11-13 clocks
    .AppelDisque = 200000,  // DOS's work for one read call
    .KioDisque = 1562500,   // 640 KiB/s sustained
    .Mode = 18000000,       // 256 KiB of planes cleared, the DAC loaded, registers set
};

// 486DX2 at 66 MHz (15 ns a clock), 32-bit VESA local-bus VGA card at 33 MHz (30 ns a clock).
constexpr Couts Pc486{
    .LectureVideo = 315,    // local-bus read, 180 ns, + 9 clocks of loop
    .EcritureVideo = 120,   // posted local-bus write, 90 ns, + 2 clocks
    .OctetsParTransfert = 4,
    .Port = 400,            // local-bus I/O cycle and the RAMDAC's recovery, + IN/OUT's 14-16 clocks
    .AppelDisque = 60000,
    .KioDisque = 625000,    // 1600 KiB/s sustained
    .Mode = 3000000,
};

Vitesse vitesse = Vitesse::Hote;
const Couts* couts = &Hote;

uint32_t Transferts(uint32_t octets) {
  return (octets + couts->OctetsParTransfert - 1u) / couts->OctetsParTransfert;
}
}  // namespace

const Couts& CoutsDe(Vitesse v) {
  switch (v) {
    case Vitesse::Pc386: return Pc386;
    case Vitesse::Pc486: return Pc486;
    case Vitesse::Hote: break;
  }
  return Hote;
}

void Reinitialise(Vitesse v) {
  vitesse = v;
  couts = &CoutsDe(v);
}

bool Cadencee() { return vitesse != Vitesse::Hote; }

void LectureVideo(uint32_t octets) {
  if (Cadencee()) Horloge::Avance(uint64_t(Transferts(octets)) * couts->LectureVideo);
}

void EcritureVideo(uint32_t octets) {
  if (Cadencee()) Horloge::Avance(uint64_t(Transferts(octets)) * couts->EcritureVideo);
}

void AccesPort() {
  if (Cadencee()) Horloge::Avance(couts->Port);
}

void LectureDisque(uint32_t octets) {
  if (Cadencee()) Horloge::Avance(couts->AppelDisque + uint64_t(octets) * couts->KioDisque / 1024u);
}

void EtablissementMode() {
  if (Cadencee()) Horloge::Avance(couts->Mode);
}

}  // namespace Pc::Cadence
