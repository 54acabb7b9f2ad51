// What only the tests reach in the machine: the devices' own test headers (declared beside each
// device, defined in its file), and conveniences built on them and on the product's calls.
#pragma once
#include <cstdint>

#include "platform/bios/vesa_essais.h"
#include "platform/materiel/cadence.h"
#include "platform/materiel/clavier_essais.h"
#include "platform/materiel/horloge.h"
#include "platform/materiel/horloge_essais.h"
#include "platform/materiel/video_essais.h"

namespace Aide {

// Sets the machine's clock to this many microseconds after midnight.
inline void RegleHorloge(uint64_t depuisMinuit) {
  constexpr uint64_t MicrosParJour = 86400ull * 1000000;
  Pc::Horloge::Decale(int64_t(depuisMinuit) - int64_t(Pc::Horloge::Maintenant() % MicrosParJour));
}

// Asks for this pace as the pace keys do (down to 386, then up to it): it takes effect at
// the program's next access through the machine.
inline void DemandeVitesse(Pc::Cadence::Vitesse vitesse) {
  using Pc::Cadence::Vitesse;
  for (int i = 0; i < 2; ++i) Pc::Cadence::ChangeVitesseDUnPas(false);
  for (Vitesse v = Vitesse::Pc386; v != vitesse; v = Pc::Cadence::ChangeVitesseDUnPas(true)) {
  }
}

}  // namespace Aide

namespace Pc::Horloge {
// The host's clock held for as long as the object lives: a test of the machine's clock reads
// what the test made it, however busy the host.
struct HoteTenu {
  HoteTenu() { TiensHote(true); }
  ~HoteTenu() { TiensHote(false); }
  HoteTenu(const HoteTenu&) = delete;
  HoteTenu& operator=(const HoteTenu&) = delete;
};
}  // namespace Pc::Horloge
