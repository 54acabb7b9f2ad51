// Palette: runs of DAC entries moved through the VGA DAC ports, one burst of data bytes each
// (a string input or output, as REP INSB and REP OUTSB make them).
#include "screen13/palette.h"

#include "platform/programme/pc.h"

namespace Palette {

namespace {

constexpr uint16_t PortMasque = 0x3C6;
constexpr uint16_t PortIndexLecture = 0x3C7;
constexpr uint16_t PortIndexEcriture = 0x3C8;
constexpr uint16_t PortDonnees = 0x3C9;

// Three data bytes an entry, counted on 16 bits as the original port loop counts them. The DAC
// moves its own index after each third byte and wraps from 255 to 0, so a run past the last
// entry continues at entry 0 and never touches bytes beyond 3 x count of the table.
constexpr uint16_t OctetsDuRun(uint16_t nombre) { return uint16_t(3u * nombre); }

}  // namespace

void Demarre() {}

void LitPalette(uint8_t* table, uint8_t premier, uint16_t nombre) {
  // Every bit of a pixel value takes part in the colour lookup.
  Pc::EcritPort(PortMasque, 0xFF);
  Pc::EcritPort(PortIndexLecture, premier);
  Pc::LitPortChaine(PortDonnees, table, OctetsDuRun(nombre));
}

void EcritPalette(const uint8_t* table, uint8_t premier, uint16_t nombre) {
  Pc::EcritPort(PortMasque, 0xFF);
  Pc::EcritPort(PortIndexEcriture, premier);
  Pc::EcritPortChaine(PortDonnees, table, OctetsDuRun(nombre));
}

}  // namespace Palette
