// The memory map: conventional RAM with the BIOS data area, the A000h graphics window onto
// banked video memory, the B800h text screen and the video ROM.
#include "platform/materiel/memoire.h"

#include "platform/materiel/vierge.h"

#include <cstring>

#include "platform/materiel/cadence.h"
#include "platform/materiel/horloge.h"
#include "platform/materiel/polices.h"
#include "platform/materiel/video.h"

namespace Pc::Memoire {
namespace {
constexpr uint32_t TailleRam = 0xA0000;
constexpr uint32_t DebutDonnees = 0x10000;  // program data from 1000h:0000h
}  // namespace

struct Etat {
  MemoireVierge ram{TailleRam};  // zero pages until the program writes them
  MemoireVierge rom{TailleRom};
  uint32_t prochaineDonnee = DebutDonnees;
};

Possede<Etat> Cree() {
  Possede<Etat> e(new Etat);
  e->ram.Dimensionne(TailleRam);
  e->rom.Dimensionne(TailleRom);
  std::memcpy(e->rom.Octets() + DecalagePolice8x8, Polices::Police8x8, sizeof Polices::Police8x8);
  return e;
}

uint8_t* Ram() { return Actuel().ram.Octets(); }
uint8_t* Rom() { return Actuel().rom.Octets(); }

}  // namespace Pc::Memoire

template <>
void Pc::Detruit<Pc::Memoire::Etat>::operator()(Pc::Memoire::Etat* etat) const {
  delete etat;
}

namespace Pc {
namespace {
using namespace Memoire;

constexpr uint32_t DebutFenetre = 0xA0000, FinFenetre = 0xB0000;
constexpr uint32_t DebutTexte = 0xB8000, FinTexte = 0xC0000;
constexpr uint32_t DebutRom = 0xC0000, FinRom = 0xC0000 + TailleRom;
constexpr uint32_t Ticks = 0x46C;  // BIOS tick count, 32 bits

enum class Zone { Ram, Fenetre, Texte, Rom, Aucune };

Zone ZoneDe(uint32_t l) {
  if (l < 0xA0000) return Zone::Ram;
  if (l < FinFenetre) return Zone::Fenetre;
  if (l >= DebutTexte && l < FinTexte) return Zone::Texte;
  if (l >= DebutRom && l < FinRom) return Zone::Rom;
  return Zone::Aucune;
}

// The byte cell behind a linear address for a read or a write; nullptr when nothing backs it.
uint8_t* Cellule(uint32_t l, bool ecriture) {
  switch (ZoneDe(l)) {
    case Zone::Ram:
      return Ram() + l;
    case Zone::Fenetre: {
      const uint32_t v = (ecriture ? Video::OrigineEcriture() : Video::OrigineLecture()) + (l - DebutFenetre);
      return v < Video::TailleMemoire() ? Video::Memoire() + v : nullptr;
    }
    case Zone::Texte:
      return Video::MemoireTexte() + (l - DebutTexte);
    case Zone::Rom:
      return ecriture ? nullptr : Rom() + (l - DebutRom);
    case Zone::Aucune:
      return nullptr;
  }
  return nullptr;
}

uint8_t LitLineaire(uint32_t l) {
  l &= 0xFFFFF;
  if (l - Ticks < 4) return uint8_t(Horloge::Ticks() >> (8 * (l - Ticks)));
  const uint8_t* c = Cellule(l, false);
  return c ? *c : 0xFF;
}

void EcritLineaire(uint32_t l, uint8_t v) {
  l &= 0xFFFFF;
  if (l - Ticks < 4) return;  // the timer interrupt owns the tick count
  if (uint8_t* c = Cellule(l, true)) *c = v;
}
}  // namespace

Loin ReserveDonnees(uint16_t taille) {
  uint32_t& prochaineDonnee = Actuel().prochaineDonnee;
  const uint32_t debut = prochaineDonnee;
  prochaineDonnee = (debut + taille + 15u) & ~15u;
  if (prochaineDonnee > TailleRam) prochaineDonnee = TailleRam;  // never reached by the program
  std::memset(Ram() + debut, 0, std::min<uint32_t>(taille, TailleRam - debut));
  return {uint16_t(debut >> 4), uint16_t(debut & 15)};
}

namespace {
// Video memory (the A000h window and the B800h text screen) sits on the VGA card, across the
// bus: while the machine is paced, each access to it costs the bus transfers it takes. A change
// of pace asked for (the pace keys) takes effect at such an access too, so that a program busy
// in video memory alone (the morph's byte loop) changes pace mid-way.
bool SurCarte(uint32_t l) {
  const Zone z = ZoneDe(l & 0xFFFFF);
  return z == Zone::Fenetre || z == Zone::Texte;
}
void ChargeLecture(Loin a, uint32_t octets) {
  Cadence::AppliqueChangement();
  if (Cadence::Cadencee() && SurCarte(Lineaire(a))) Cadence::LectureVideo(octets);
}
void ChargeEcriture(Loin a, uint32_t octets) {
  Cadence::AppliqueChangement();
  if (Cadence::Cadencee() && SurCarte(Lineaire(a))) Cadence::EcritureVideo(octets);
}

uint16_t LitMotLineaire(Loin a) {
  return uint16_t(LitLineaire(Lineaire(a)) | (LitLineaire(Lineaire(Avance(a, 1))) << 8));
}
void EcritMotLineaire(Loin a, uint16_t v) {
  EcritLineaire(Lineaire(a), Bas(v));
  EcritLineaire(Lineaire(Avance(a, 1)), Haut(v));
}
}  // namespace

uint8_t LitOctet(Loin a) {
  ChargeLecture(a, 1);
  return LitLineaire(Lineaire(a));
}
void EcritOctet(Loin a, uint8_t v) {
  ChargeEcriture(a, 1);
  EcritLineaire(Lineaire(a), v);
}

uint16_t LitMot(Loin a) {
  ChargeLecture(a, 2);
  return LitMotLineaire(a);
}
void EcritMot(Loin a, uint16_t v) {
  ChargeEcriture(a, 2);
  EcritMotLineaire(a, v);
}
uint32_t LitDouble(Loin a) {
  if (Lineaire(a) == Ticks) return Horloge::Ticks();
  ChargeLecture(a, 4);
  return LitMotLineaire(a) | (uint32_t(LitMotLineaire(Avance(a, 2))) << 16);
}
void EcritDouble(Loin a, uint32_t v) {
  ChargeEcriture(a, 4);
  EcritMotLineaire(a, uint16_t(v));
  EcritMotLineaire(Avance(a, 2), uint16_t(v >> 16));
}

uint8_t* Acces(Loin a, uint32_t taille) {
  const uint32_t l = Lineaire(a);
  if (taille == 0 || uint32_t(a.Decalage) + taille > 0x10000u) return nullptr;
  const uint32_t fin = l + taille;  // one past the last byte
  const Zone z = ZoneDe(l);
  if (z == Zone::Aucune || ZoneDe(fin - 1) != z) return nullptr;
  if (z == Zone::Ram && l <= Ticks + 3 && fin > Ticks) return nullptr;  // the live tick count
  if (z == Zone::Fenetre) {
    // Reads and writes through different banks have no single view; byte accesses take each
    // through its own window.
    if (Video::OrigineLecture() != Video::OrigineEcriture()) return nullptr;
    // Paced, video memory is reached through the byte accesses only, which are charged.
    if (Cadence::Cadencee()) return nullptr;
    // In 64 bits: a window placed near 4 GiB must not wrap round to the start of video memory.
    const uint64_t v = uint64_t(Video::OrigineEcriture()) + (l - DebutFenetre);
    if (v + taille > Video::TailleMemoire()) return nullptr;
    return Video::Memoire() + v;
  }
  if (z == Zone::Texte && Cadence::Cadencee()) return nullptr;
  return Cellule(l, false);
}

}  // namespace Pc
