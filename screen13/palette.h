// Palette: runs of DAC entries (red, green, blue, 6 bits each) read and written through the
// VGA DAC ports.
#pragma once
#include <cstdint>

namespace Palette {

void Demarre();
void LitPalette(uint8_t* table, uint8_t premier, uint16_t nombre);
void EcritPalette(const uint8_t* table, uint8_t premier, uint16_t nombre);

}  // namespace Palette
