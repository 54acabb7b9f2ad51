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

void CopieEcran(Pc::Loin source, uint8_t* destination) {
  if (const uint8_t* vue = Pc::Acces(source, TailleEcran)) {
    CopieEcran(vue, destination);
    return;
  }
  // A window showing the end of video memory: unbacked bytes read as the machine gives them.
  for (uint32_t i = 0; i < TailleEcran; i += 4) {
    const uint32_t v = Pc::LitDouble(Pc::Avance(source, uint16_t(i)));
    for (uint32_t k = 0; k < 4; ++k) destination[i + k] = uint8_t(v >> (8 * k));
  }
}

}  // namespace Ecran13
