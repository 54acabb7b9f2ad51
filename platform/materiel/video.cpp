// The VGA card's video state: the mode shown, video memory in banks behind the A000h window,
// the two windows' positions, the B800h text memory, and the one mode set.
#include "platform/materiel/video.h"
#include "platform/materiel/video_essais.h"

#include "platform/materiel/vierge.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/materiel/cadence.h"
#include "platform/materiel/dac.h"

namespace Pc::Video {

struct Etat {
  Mode mode;
  MemoireVierge memoire{4u << 20};  // zero pages until the program writes them
  uint8_t texte[TailleMemoireTexte];
  uint32_t granularite = 0x10000;
  uint8_t fenetreLecture = 0, fenetreEcriture = 0;
  uint16_t positions[2] = {0, 0};
  uint32_t origineLecture = 0, origineEcriture = 0;
  std::size_t aPreparer = 0;  // bytes of the graphics screen to map when video memory is first reached

  void PlaceOrigines() {
    origineLecture = positions[fenetreLecture] * granularite;
    origineEcriture = positions[fenetreEcriture] * granularite;
  }
  // Text mode's clear screen: every cell a blank on grey. Block copies rather than byte loops.
  void EffaceTexte() {
    texte[0] = 0x20;
    texte[1] = 0x07;
    for (uint32_t n = 2; n < TailleMemoireTexte; n *= 2)
      std::memcpy(texte + n, texte, std::min(n, TailleMemoireTexte - n));
  }
};

Possede<Etat> Cree() {
  Possede<Etat> e(new Etat);
  e->EffaceTexte();
  return e;
}

const Mode& ModeActuel() { return Actuel().mode; }

void EtablitMode(const Mode& m, bool garde) {
  // The video BIOS programs the card's registers, loads the DAC and clears the screen across
  // the bus: paced, that is the period time of one mode set.
  Cadence::EtablissementMode();
  Etat& e = Actuel();
  e.mode = m;
  if (!garde) {
    if (m.Type == Genre::Texte)
      e.EffaceTexte();
    else
      e.memoire.Efface();  // costs what was written, not the card's megabytes
  }
  // A graphics mode is set to draw its screen: the pages the screen shows are mapped in one go
  // (each first write would fault on its own, at microseconds a page), when video memory is
  // first reached, so that a run ending before it draws anything maps nothing. Contents do
  // not change.
  e.aPreparer = m.Type != Genre::Texte ? std::size_t(m.Largeur) * m.Hauteur * OctetsParPixel(m.BitsParPixel) : 0;
  e.positions[0] = e.positions[1] = 0;
  e.PlaceOrigines();
  if (m.Type == Genre::Texte)
    Dac::Charge(Dac::PaletteTexte());
  else if (m.BitsParPixel == 8)
    Dac::Charge(Dac::PaletteVga());
}

void FixeMode(const Mode& m) { Actuel().mode = m; }

uint8_t* Memoire() {
  Etat& e = Actuel();
  if (e.aPreparer != 0) {
    e.memoire.Prepare(e.aPreparer);
    e.aPreparer = 0;
  }
  return e.memoire.Octets();
}
uint32_t TailleMemoire() { return uint32_t(Actuel().memoire.Taille()); }
void ReinitialiseMemoire(uint32_t taille) { Actuel().memoire.Dimensionne(taille); }

void ConfigureFenetres(uint32_t granulariteOctets, uint8_t lecture, uint8_t ecriture) {
  Etat& e = Actuel();
  e.granularite = granulariteOctets;
  e.fenetreLecture = lecture & 1;
  e.fenetreEcriture = ecriture & 1;
  e.PlaceOrigines();
}
void PlaceFenetre(uint8_t fenetre, uint16_t position) {
  Etat& e = Actuel();
  e.positions[fenetre & 1] = position;
  e.PlaceOrigines();
}
uint16_t PositionFenetre(uint8_t fenetre) { return Actuel().positions[fenetre & 1]; }
uint32_t OrigineLecture() { return Actuel().origineLecture; }
uint32_t OrigineEcriture() { return Actuel().origineEcriture; }
void FixeOrigines(uint32_t lecture, uint32_t ecriture) {
  Etat& e = Actuel();
  e.origineLecture = lecture;
  e.origineEcriture = ecriture;
}

uint8_t* MemoireTexte() { return Actuel().texte; }

}  // namespace Pc::Video

template <>
void Pc::Detruit<Pc::Video::Etat>::operator()(Pc::Video::Etat* etat) const {
  delete etat;
}
