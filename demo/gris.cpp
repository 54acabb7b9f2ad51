// NiveauxDeGris: the mode 13h screen and the DAC turned into 64 gray levels of one fixed ramp.
#include "demo/demofondu.h"

#include "demo/gris_noyaux.h"

#include "platform/programme/pc.h"
#include "screen13/ecran13.h"
#include "screen13/palette.h"

namespace DemoFondu {

uint8_t PaletteTravail[768];
uint8_t TableGris[256];

namespace {

constexpr Pc::Loin EcranGraphique{0xA000, 0x0000};

// Gray level of every palette index: the plain mean of its three 6-bit values.
void CalculeTableGris() {
  for (int i = 0; i < 256; ++i) {
    const int somme = PaletteTravail[3 * i] + PaletteTravail[3 * i + 1] + PaletteTravail[3 * i + 2];
    TableGris[i] = uint8_t(somme / 3);
  }
}

// Index n shows gray n; the entries above 63 are green, and no converted pixel uses them.
void PrepareRampe() {
  for (int i = 0; i < 64; ++i) {
    PaletteTravail[3 * i] = PaletteTravail[3 * i + 1] = PaletteTravail[3 * i + 2] = uint8_t(i);
  }
  for (int i = 64; i < 256; ++i) {
    PaletteTravail[3 * i] = 0;
    PaletteTravail[3 * i + 1] = 63;
    PaletteTravail[3 * i + 2] = 0;
  }
}

// One read and one write per pixel, in place, from the first pixel to the last.
void RemplacePixels() {
  if (uint8_t* ecran = Pc::Acces(EcranGraphique, Ecran13::TailleEcran)) {
    RemplaceParTable(ecran, Ecran13::TailleEcran, TableGris, NoyauGrisActuel());
    return;
  }
  for (uint32_t p = 0; p < Ecran13::TailleEcran; ++p) {
    const Pc::Loin a = Pc::Avance(EcranGraphique, uint16_t(p));
    Pc::EcritOctet(a, TableGris[Pc::LitOctet(a)]);
  }
}

}  // namespace

void NiveauxDeGris() {
  Palette::LitPalette(PaletteTravail, 0, 256);
  CalculeTableGris();
  PrepareRampe();
  // The ramp reaches the DAC before any pixel is remapped: the lower, not yet converted part
  // of the picture shows through the new ramp meanwhile, as it did on the PC.
  Palette::EcritPalette(PaletteTravail, 0, 256);
  RemplacePixels();
}

}  // namespace DemoFondu
