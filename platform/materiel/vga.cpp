// The VGA card's ports: the CRT controller (3D4h/3D5h: registers 0Eh/0Fh hold the cursor
// location), input status 1 (3DAh: bit 3 the vertical retrace, from the machine's clock) and
// the DAC (3C6h-3C9h, platform/materiel/dac.cpp).
#include "platform/materiel/vga.h"

#include "platform/materiel/dac.h"
#include "platform/materiel/horloge.h"

namespace Pc::Vga {

struct Etat {
  uint8_t indexCrtc = 0;
  uint8_t registresCrtc[256] = {};
};

Possede<Etat> Cree() { return Possede<Etat>(new Etat); }

void LitPort(uint16_t port, uint8_t& valeur) {
  Etat& e = Actuel();
  switch (port) {
    case 0x3C6:
    case 0x3C7:
    case 0x3C8:
    case 0x3C9:
      valeur = Dac::LitPort(port);
      break;
    case 0x3D4:
      valeur = e.indexCrtc;
      break;
    case 0x3D5:
      valeur = e.registresCrtc[e.indexCrtc];
      break;
    // Input status 1: bit 3 vertical retrace; bit 0 display disabled (set during it too).
    case 0x3DA:
      valeur = Horloge::SondeRetrace() ? 0x09 : 0x00;
      break;
    default:
      break;
  }
}

void EcritPort(uint16_t port, uint8_t valeur) {
  Etat& e = Actuel();
  switch (port) {
    case 0x3C6:
    case 0x3C7:
    case 0x3C8:
    case 0x3C9:
      Dac::EcritPort(port, valeur);
      break;
    case 0x3D4:
      e.indexCrtc = valeur;
      break;
    case 0x3D5:
      e.registresCrtc[e.indexCrtc] = valeur;
      break;
    default:
      break;
  }
}

// On the DAC's data port a string is the DAC's own (Dac::LitChaine, Dac::EcritChaine);
// elsewhere it is as many single accesses.
void LitPortChaine(uint16_t port, uint8_t* octets, uint16_t nombre) {
  if (port == 0x3C9) return Dac::LitChaine(octets, nombre);
  for (uint16_t i = 0; i < nombre; ++i) {
    octets[i] = 0xFF;
    LitPort(port, octets[i]);
  }
}

void EcritPortChaine(uint16_t port, const uint8_t* octets, uint16_t nombre) {
  if (port == 0x3C9) return Dac::EcritChaine(octets, nombre);
  for (uint16_t i = 0; i < nombre; ++i) EcritPort(port, octets[i]);
}

uint16_t PositionCurseur() {
  const Etat& e = Actuel();
  return uint16_t((e.registresCrtc[0x0E] << 8) | e.registresCrtc[0x0F]);
}

void PlaceCurseurMateriel(uint16_t cellule) {
  Etat& e = Actuel();
  e.registresCrtc[0x0E] = uint8_t(cellule >> 8);
  e.registresCrtc[0x0F] = uint8_t(cellule);
}

}  // namespace Pc::Vga

template <>
void Pc::Detruit<Pc::Vga::Etat>::operator()(Pc::Vga::Etat* etat) const {
  delete etat;
}
