// The machine's pace: what each access the program makes to the PC's slow parts (video memory,
// I/O ports, the disk, the video BIOS's mode set) and each step of its own work that it reports
// (Pc::Calcule) cost on the period PC it stands for. The devices charge it; the charges move the
// machine's clock. At host speed nothing is charged.
#pragma once
#include <cstdint>

#include "platform/materiel/possede.h"

namespace Pc::Cadence {

// FONDU_VITESSE: hote, 386 (a 386DX at 33 MHz, 16-bit ISA VGA card), 486 (a 486DX2 at 66 MHz,
// local-bus VGA card).
enum class Vitesse : uint8_t { Hote, Pc386, Pc486 };

// A profile's costs, in nanoseconds of the machine's clock (docs/FIDELITY.md gives their
// sources). A video memory access costs its bus transfers, each with the processor's own work
// around one pixel of a byte loop folded in.
struct Couts {
  uint32_t LectureVideo = 0;       // one read transfer from video memory
  uint32_t EcritureVideo = 0;      // one write transfer to video memory
  uint8_t OctetsParTransfert = 1;  // bus width to the card: 2 on ISA, 4 on the local bus
  uint32_t Port = 0;               // one 8-bit IN or OUT to the VGA's ports
  uint32_t AppelDisque = 0;        // one DOS block read, before its bytes move
  uint32_t KioDisque = 0;          // each KiB of it, at the disk's sustained rate
  uint32_t Mode = 0;               // one mode set of the video BIOS
  uint32_t Cycle = 0;              // one clock of the period processor
};

const Couts& CoutsDe(Vitesse vitesse);

// The pace's state, owned by the machine: the one place that says whether it is paced. The
// power-on's own work (the card's start mode) is not the program's and is not charged: the
// charges begin with MetEnService.
struct Etat;
Possede<Etat> Cree(Vitesse vitesse);
// The pace of the machine powered on now.
inline Etat& Actuel() { return EtatActuel<Etat>(); }
void MetEnService();

// Whether accesses are charged (any speed but hote). While paced, video memory has no host
// view (Pc::Acces gives none), so that every access to it is seen and charged.
bool Cadencee();
// The pace the machine runs at now (what the page shows beside its pace choice).
Vitesse VitesseActuelle();
// The pace's word in FONDU_VITESSE: 386, 486 or hote.
constexpr const char* MotDe(Vitesse v) { return v == Vitesse::Pc386 ? "386" : v == Vitesse::Pc486 ? "486" : "hote"; }

// The pace keys (Ctrl+F11 slower, Ctrl+F12 faster): one step from the pace asked for last (or
// the pace now) through 386, 486 and hote, staying at the ends. Returns the pace asked for. The
// change takes effect at the program's next access through the machine (AppliqueChangement),
// the clock switching between its two ways of running and keeping the machine's time.
Vitesse ChangeVitesseDUnPas(bool plusVite);
// The pace one step slower or faster than this one, the same one at the ends.
Vitesse Voisine(Vitesse vitesse, bool plusVite);
// Called as the program calls the machine (the bus, the charged accesses to video memory),
// never from inside the clock: a change asked for takes effect here.
void AppliqueChangement();

// The charges, each moving the machine's clock by its cost (nothing at host speed).
void LectureVideo(uint32_t octets);
void EcritureVideo(uint32_t octets);
void AccesPort();
void LectureDisque(uint32_t octets);
void EtablissementMode();

}  // namespace Pc::Cadence
