// Fuzz target: arbitrary bytes as a PCX file, shown by AffichePcx on a freshly powered machine.
// Every input must end in a defined way: shown, reported, or stopped by the runtime.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "demo/demofondu.h"
#include "image/pcx.h"
#include "platform/dos/dos.h"
#include "platform/frontaux/enregistrement.h"
#include "platform/machine.h"
#include "platform/programme/execution.h"
#include "screen13/ecran13.h"
#include "tests/aide/carte_vesa.h"

namespace {

// The work of a picture grows with its pixels and rows, not with the input's size: a 129-byte
// input may claim millions of pixels. Pictures of more than 16384 pixels (a quarter of the mode
// 13h screen), or of more rows than twice the screen's, add no new paths, only time, and are left
// out: pictures wider (330x49) or taller (40x401) than the screen stay in play, as do full rows
// of the 24-bit screen (640 pixels, 25 rows).
constexpr uint64_t PixelsMaximum = 16384;

bool TropGrande(const uint8_t* data, std::size_t size, uint64_t hauteurEcran) {
  if (size < 12) return false;
  const uint64_t xmax = data[8] | (data[9] << 8), ymax = data[10] | (data[11] << 8);
  return (xmax + 2) * (ymax + 1) > PixelsMaximum || ymax + 1 > 2 * hauteurEcran;
}

}  // namespace

// libFuzzer calls it by this name; declared for -Wmissing-prototypes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The header's Reserved byte (offset 64), which the decoder never reads, picks the screen:
  // mode 13h as in the demo, or a 24-bit VESA mode whose writer reads three bytes a pixel. A
  // small video memory keeps power-on and mode sets cheap.
  const bool vingtQuatre = size > 64 && (data[64] & 1) != 0;
  if (TropGrande(data, size, vingtQuatre ? 480 : 200)) return -1;
  static const Pc::Vesa::Carte carteVingtQuatre = Aide::CarteVesa("mode=0112;memoire=1024"),
                               carteMode13 = Aide::CarteVesa("memoire=256");
  Pc::Reglages reglages;
  reglages.Vesa = vingtQuatre ? carteVingtQuatre : carteMode13;
  // The picture comes from the input's own bytes, not through the host's disk.
  Pc::Dos::InsereImages(std::vector<uint8_t>(data, data + size), {});
  std::string erreur;
  Pc::Allume(reglages);
  if (!Pc::Enregistrement::Ouvre(reglages, erreur)) std::abort();
  try {
    DemoFondu::DemarreModules();
    if (!vingtQuatre) Ecran13::ActiveMode13();
    Pcx::AffichePcx(0, 0, "Aube");
  } catch (const Pc::FinProcessus&) {
    // A report or a runtime stop: a defined end.
  }
  return 0;
}
