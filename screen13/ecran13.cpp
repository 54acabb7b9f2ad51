// Ecran13: the BIOS mode switches, the retrace wait on port 3DAh and the whole-screen copy.
#include "screen13/ecran13.h"

#include <cstring>

namespace Ecran13 {

Pc::Loin EcranVideo;

void Demarre() { EcranVideo = {0xA000, 0x0000}; }

void ActiveMode13() {
  Pc::Registres r;
  r.ax = 0x0013;
  Pc::Interruption(0x10, r);
}

void ActiveModeTexte() {
  Pc::Registres r;
  r.ax = 0x0003;
  Pc::Interruption(0x10, r);
}

void AttendBalayage() {
  // Let a retrace in progress end, then catch the start of the next one.
  while (Pc::LitPort(0x3DA) & 0x08) {
  }
  while (!(Pc::LitPort(0x3DA) & 0x08)) {
  }
}

void CopieEcran(const uint8_t* source, uint8_t* destination) {
  // 16000 moves of 32 bits, first byte first.
  for (uint32_t i = 0; i < TailleEcran; i += 4) {
    uint32_t v;
    std::memcpy(&v, source + i, 4);
    std::memcpy(destination + i, &v, 4);
  }
}

}  // namespace Ecran13
