// The one place that dispatches the program's port accesses, interrupts and far calls to the
// machine's devices. Each access also lets the front end present a frame when one is due.
#include "platform/bios/bios.h"
#include "platform/bios/vesa.h"
#include "platform/machine.h"
#include "platform/materiel/cadence.h"
#include "platform/materiel/vga.h"
#include "platform/programme/pc.h"

namespace Pc {

uint8_t LitPort(uint16_t port) {
  Cadence::AppliqueChangement();
  FrontalActuel().Anime();
  // Every I/O cycle crosses the bus to the card; paced, it costs its period time.
  Cadence::AccesPort();
  uint8_t v = 0xFF;
  Vga::LitPort(port, v);
  return v;
}

void EcritPort(uint16_t port, uint8_t v) {
  Cadence::AccesPort();
  Vga::EcritPort(port, v);
}

void EcritPortMot(uint16_t port, uint16_t v) {
  EcritPort(port, Bas(v));
  EcritPort(uint16_t(port + 1), Haut(v));
}

void LitPortChaine(uint16_t port, uint8_t* octets, uint16_t nombre) {
  // Paced, or on the status port whose reads move the clock, each byte is a read of its own;
  // at host speed the card hands the bytes over in one loop, the front end seeing the string
  // once (nothing the screen shows changes during it).
  if (Cadence::Cadencee() || port == 0x3DA) {
    for (uint16_t i = 0; i < nombre; ++i) octets[i] = LitPort(port);
    return;
  }
  FrontalActuel().Anime();
  Vga::LitPortChaine(port, octets, nombre);
}

void EcritPortChaine(uint16_t port, const uint8_t* octets, uint16_t nombre) {
  // Paced, each byte is an I/O cycle of its own, charged as EcritPort charges it; at host speed
  // nothing is charged, and the card takes the bytes in one loop.
  if (Cadence::Cadencee()) {
    for (uint16_t i = 0; i < nombre; ++i) EcritPort(port, octets[i]);
    return;
  }
  Vga::EcritPortChaine(port, octets, nombre);
}

void Interruption(uint8_t numero, Registres& r) {
  Cadence::AppliqueChangement();
  FrontalActuel().Anime();
  switch (numero) {
    case 0x10:
      if (Haut(r.ax) == 0x4F)
        Vesa::Int10(r);
      else
        Bios::Int10(r);
      break;
    case 0x15:
      Bios::Int15(r);
      break;
    case 0x16:
      Bios::Int16(r);
      break;
    default:
      break;  // no other service is wired: the call returns with registers unchanged
  }
}

void AppelLointain(Loin adresse, Registres& r) {
  // Only the VESA window function lives in the machine's ROM; a call elsewhere returns at once.
  Vesa::AppelRom(adresse, r);
}

}  // namespace Pc
