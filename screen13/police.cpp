// Police: asks the video BIOS once where its 8x8 character shapes are.
#include "screen13/police.h"

namespace Police {

Pc::Loin PoliceBios;

void Demarre() { TrouvePolice(); }

void TrouvePolice() {
  // INT 10h AX=1130h, BH=03h: font information for the 8x8 shapes; only ES:BP is used.
  Pc::Registres r;
  r.ax = 0x1130;
  r.bx = Pc::Mot(0x03, 0x00);
  Pc::Interruption(0x10, r);
  PoliceBios = {r.es, r.bp};
}

}  // namespace Police
