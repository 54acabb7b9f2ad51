// Stand-ins used only until the VESA layer lands: a mode 13h row writer.
#include <cstring>

#include "platform/pc.h"
#include "vesa2/vesa2.h"

namespace Vesa2 {
__attribute__((weak)) uint16_t StatutVesa = 0;
__attribute__((weak)) VbeInfo VbeInfoBlock = {};
__attribute__((weak)) ModeInfo ModeInfoBlock = [] {
  ModeInfo m{};
  m.ModeAttributes = 1;
  m.XResolution = 320;
  m.YResolution = 200;
  m.BitsPerPixel = 8;
  return m;
}();
__attribute__((weak)) void Demarre() {}
__attribute__((weak)) void EcritBlocVesa(uint16_t x, uint16_t y, uint16_t count, const uint8_t* buffer) {
  uint32_t lin = uint32_t(y) * 320 + x;
  for (uint16_t i = 0; i < count; ++i, ++lin)
    if (lin < 65536) Pc::EcritOctet({0xA000, uint16_t(lin)}, buffer[i]);
}
}  // namespace Vesa2
