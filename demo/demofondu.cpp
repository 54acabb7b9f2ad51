// DemoFondu: the demo's main sequence. Two pictures shown in mode 13h and turned to gray, the
// second morphed into the first, the morph timed with the BIOS tick count and reported.
#include "demo/demofondu.h"

#include <cstdio>

#include "diag/console.h"
#include "diag/erreurs.h"
#include "diag/hexa.h"
#include "image/fichiers.h"
#include "image/pcx.h"
#include "image/tampon.h"
#include "platform/programme/execution.h"
#include "platform/programme/tas.h"
#include "screen13/clavier.h"
#include "screen13/delai.h"
#include "screen13/ecran13.h"
#include "screen13/palette.h"
#include "screen13/police.h"
#include "vesa2/vesa2.h"

namespace DemoFondu {

uint8_t* ImageSauvee = nullptr;
int32_t DureeTicks = 0;

namespace {
constexpr uint32_t TailleTampon = 64000;
constexpr uint16_t PauseMs = 2000;
constexpr double TicksParSeconde = 18.6;    // the demo's own divisor, kept as it reports
constexpr uint32_t TicksParJour = 1573040;  // 1800B0h: where the BIOS restarts the count at midnight
constexpr Pc::Loin CompteTicks{0x0040, 0x006C};
constexpr Pc::Loin Ecran{0xA000, 0x0000};
}  // namespace

void DemarreModules() {
  Clavier::Demarre();
  Police::Demarre();
  Ecran13::Demarre();
  Delai::Demarre();
  Console::Demarre();
  Erreurs::Demarre();
  Fichiers::Demarre();
  Palette::Demarre();
  Tampon::Demarre();
  Hexa::Demarre();
  Vesa2::Demarre();
  Pcx::Demarre();
}

int32_t TicksEcoules(uint32_t avant, uint32_t apres) {
  auto ticks = static_cast<int32_t>(apres - avant);
  // The count restarts at 0 at midnight: a negative difference means the day turned.
  if (ticks < 0) ticks += static_cast<int32_t>(TicksParJour);
  return ticks;
}

std::string_view LigneDuree(int32_t ticks, char (&tampon)[64]) {
  constexpr auto Etiquette = "Durée : "_cp437;
  const std::string_view etiquette = Etiquette;
  etiquette.copy(tampon, etiquette.size());
  const int n = std::snprintf(tampon + etiquette.size(), sizeof tampon - etiquette.size(), "%2.2fs\r\n",
                              static_cast<double>(ticks) / TicksParSeconde);
  return {tampon, etiquette.size() + static_cast<std::size_t>(n)};
}

void Execute() {
  DemarreModules();
  ImageSauvee = static_cast<uint8_t*>(Pc::Tas::Alloue(TailleTampon));
  Ecran13::ActiveMode13();

  Pcx::AffichePcx(0, 0, "Aube");
  NiveauxDeGris();
  Ecran13::CopieEcran(Ecran, ImageSauvee);
  Ecran13::AttendBalayage();
  Delai::Attente(PauseMs);

  Pcx::AffichePcx(0, 0, "Brume");
  NiveauxDeGris();
  Delai::Attente(PauseMs);

  // Nothing but the morph runs between the two readings.
  const uint32_t avant = Pc::LitDouble(CompteTicks);
  Fondu();
  DureeTicks = TicksEcoules(avant, Pc::LitDouble(CompteTicks));

  Ecran13::EcritGraphique(-1, -1, "Fin du fondu", 63);
  Clavier::AttendTouche();
  Ecran13::ActiveModeTexte();

  char ligne[64];
  Pc::EcritSortie(LigneDuree(DureeTicks, ligne));
  Clavier::AttendTouche();

  Pc::Tas::Libere(ImageSauvee, TailleTampon);
  ImageSauvee = nullptr;
  Pc::TermineProcessus(0);
}

}  // namespace DemoFondu
