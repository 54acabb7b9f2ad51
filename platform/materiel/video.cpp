// The VGA card's video state: the mode shown, video memory in banks behind the A000h window,
// the two windows' positions, the B800h text memory, and the one mode set.
#include "platform/materiel/video.h"

#include "platform/materiel/vierge.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/materiel/cadence.h"

namespace Pc::Video {
namespace {
Mode mode;
MemoireVierge memoire(4u << 20);  // zero pages until the program writes them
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
}  // namespace

const Mode& ModeActuel() { return mode; }

void EtablitMode(const Mode& m, bool garde) {
  // The video BIOS programs the card's registers, loads the DAC and clears the screen across
  // the bus: paced, that is the period time of one mode set.
  Cadence::EtablissementMode();
  mode = m;
  if (!garde) {
    // Block copies rather than byte loops: a mode set clears up to megabytes.
    if (m.Type == Genre::Texte) {
      texte[0] = 0x20;
      texte[1] = 0x07;
      for (uint32_t n = 2; n < TailleMemoireTexte; n *= 2)
        std::memcpy(texte + n, texte, std::min(n, TailleMemoireTexte - n));
    } else {
      memoire.Efface();  // costs what was written, not the card's megabytes
    }
  }
  // A graphics mode is set to draw its screen: the pages the screen shows are mapped in one go
  // (each first write would fault on its own, at microseconds a page), when video memory is
  // first reached, so that a run ending before it draws anything maps nothing. Contents do
  // not change.
  aPreparer = m.Type != Genre::Texte ? std::size_t(m.Largeur) * m.Hauteur * OctetsParPixel(m.BitsParPixel) : 0;
  positions[0] = positions[1] = 0;
  PlaceOrigines();
  if (m.Type == Genre::Texte)
    Dac::Charge(Dac::PaletteTexte());
  else if (m.BitsParPixel == 8)
    Dac::Charge(Dac::PaletteVga());
}

void FixeMode(const Mode& m) { mode = m; }

uint8_t* Memoire() {
  if (aPreparer != 0) {
    memoire.Prepare(aPreparer);
    aPreparer = 0;
  }
  return memoire.Octets();
}
uint32_t TailleMemoire() { return uint32_t(memoire.Taille()); }
void ReinitialiseMemoire(uint32_t taille) { memoire.Dimensionne(taille); }

void ConfigureFenetres(uint32_t granulariteOctets, uint8_t lecture, uint8_t ecriture) {
  granularite = granulariteOctets;
  fenetreLecture = lecture & 1;
  fenetreEcriture = ecriture & 1;
  PlaceOrigines();
}
void PlaceFenetre(uint8_t fenetre, uint16_t position) {
  positions[fenetre & 1] = position;
  PlaceOrigines();
}
uint16_t PositionFenetre(uint8_t fenetre) { return positions[fenetre & 1]; }
uint32_t OrigineLecture() { return origineLecture; }
uint32_t OrigineEcriture() { return origineEcriture; }
void FixeOrigines(uint32_t lecture, uint32_t ecriture) {
  origineLecture = lecture;
  origineEcriture = ecriture;
}

uint8_t* MemoireTexte() { return texte; }

}  // namespace Pc::Video
