// The machine's clock. At host speed: the host's time since local midnight at power-on, plus
// every instant wait. Paced: the start of the tick the host's time of day was in at power-on,
// plus every charge and wait, so that a run with instant waits reads the same ticks on every
// host. The BIOS tick count and the 70 Hz retrace of port 3DAh both follow it.
#include "platform/materiel/horloge.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "platform/materiel/trames.h"

namespace Pc::Horloge {
namespace {
using Stable = std::chrono::steady_clock;
constexpr uint64_t MicrosParJour = 86400ull * 1000000ull;
// 1193182 / 65536 ticks a second: the tick count at a time t is t * Hertz / MicrosParTick.
constexpr int64_t Hertz = 1193182, MicrosParTick = 65536ll * 1000000;

bool instantanees = true;
bool cadencee = false;
Frontal* frontal = nullptr;
uint64_t depuisMinuit = 0;  // at power-on
Stable::time_point allumage = Stable::now();
uint64_t derniereAttente = 0;
// At host speed: microseconds the instant waits and the tests moved the clock.
int64_t decalage = 0;
// Paced: the tick at power-on, the nanoseconds since, and where the next retrace starts.
uint32_t ticksOrigine = 0;
int64_t ecoule = 0;
int64_t prochaineRetrace = 0;
// What the last read of port 3DAh saw: 0 nothing yet, 1 outside the retrace, 2 inside.
int derniereSonde = 0;

using Trames::DivisionEntiere;

uint64_t HeureLocale() {
  const auto maintenant = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(maintenant);
  std::tm local{};
  localtime_r(&t, &local);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          maintenant.time_since_epoch()).count() % 1000000;
  return (uint64_t(local.tm_hour) * 3600 + uint64_t(local.tm_min) * 60 + uint64_t(local.tm_sec)) *
             1000000ull + uint64_t(micros);
}

int64_t EcouleHote() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Stable::now() - allumage).count();
}

// Paced, frames count from power-on in nanoseconds.
int64_t DebutImage(int64_t k) { return Trames::Debut(k, Trames::Nano); }
int64_t ImageDe(int64_t ns) { return Trames::De(ns, Trames::Nano); }
void PlaceRetrace() { prochaineRetrace = DebutImage(ImageDe(ecoule) + 1); }

// With real waits: sleeps (through the front end, which keeps the window alive) until the
// host's clock has caught up with the machine's.
void Synchronise() {
  const int64_t avance = ecoule - EcouleHote();
  if (avance > 0) frontal->Attend(uint64_t(avance + 999) / 1000);
}

void PasseRetrace() {
  PlaceRetrace();
  if (!instantanees) Synchronise();
  frontal->RetourVertical(Maintenant());
}
}  // namespace

void Reinitialise(bool attentesInstantanees, bool estCadencee, Frontal& f) {
  instantanees = attentesInstantanees;
  cadencee = estCadencee;
  frontal = &f;
  const uint64_t heure = HeureLocale();
  if (cadencee) {
    ticksOrigine = uint32_t(std::min<uint64_t>(heure * Hertz / MicrosParTick, TicksParJour - 1));
    depuisMinuit = (uint64_t(ticksOrigine) * MicrosParTick + Hertz - 1) / Hertz;  // its first microsecond
  } else {
    depuisMinuit = heure;
  }
  allumage = Stable::now();
  decalage = 0;
  ecoule = 0;
  PlaceRetrace();
  derniereAttente = 0;
  derniereSonde = 0;
}

uint64_t Maintenant() {
  if (cadencee) return uint64_t(int64_t(depuisMinuit) + DivisionEntiere(ecoule, 1000));
  const auto ecouleHote = std::chrono::duration_cast<std::chrono::microseconds>(Stable::now() - allumage);
  return uint64_t(int64_t(depuisMinuit) + ecouleHote.count() + decalage);
}

uint32_t Ticks() {
  if (cadencee) {
    // Counted from the tick at power-on, so that the count does not depend on where in that
    // tick the host's clock stood.
    const int64_t t = ticksOrigine + DivisionEntiere(DivisionEntiere(ecoule, 1000) * Hertz, MicrosParTick);
    const int64_t jour = t % TicksParJour;
    return uint32_t(jour < 0 ? jour + TicksParJour : jour);
  }
  // The BIOS restarts the count at 1800B0h, at midnight.
  const uint64_t jour = Maintenant() % MicrosParJour;
  const uint64_t t = jour * uint64_t(Hertz) / uint64_t(MicrosParTick);
  return uint32_t(t < TicksParJour ? t : TicksParJour - 1);
}

bool EnRetrace() {
  // 70 frames a second; the retrace flag is up for the first 1.1 ms of each frame.
  if (cadencee) return ecoule - DebutImage(ImageDe(ecoule)) < 1100000;
  return (Maintenant() * 70) % 1000000 < 77000;
}

bool SondeRetrace() {
  const bool dedans = EnRetrace();
  if (cadencee || !instantanees) return dedans;
  const int vu = dedans ? 2 : 1;
  if (vu == derniereSonde) {
    // Frame k spans [k/70 s, (k+1)/70 s) from midnight; its retrace is its first 1.1 ms.
    const uint64_t t = Maintenant();
    const int64_t k = Trames::De(int64_t(t));
    const uint64_t debutSuivante = uint64_t(Trames::Debut(k + 1));
    const uint64_t finRetrace = uint64_t(Trames::DivisionEntiere(k * Trames::Micro + 77000 + 69, 70));
    const uint64_t vers = dedans ? std::max(finRetrace, t) : debutSuivante;
    decalage += int64_t(vers - t);
  }
  derniereSonde = vu;
  return dedans;
}

void Attend(uint64_t microsecondes) {
  derniereAttente = microsecondes;
  if (cadencee)
    Avance(microsecondes * 1000);
  else if (instantanees)
    decalage += int64_t(microsecondes);
  else
    frontal->Attend(microsecondes);
}

uint64_t DerniereAttente() { return derniereAttente; }

void AttenteTouche() {
  if (!instantanees) return;
  if (cadencee) {
    // Frame by frame, so that each retrace on the way presents what the screen shows.
    Avance(NanosParImage);
    Avance(NanosParImage);
  } else
    decalage += 1000000 / 35;
}

void Avance(uint64_t nanosecondes) {
  ecoule += int64_t(nanosecondes);
  if (ecoule >= prochaineRetrace) PasseRetrace();
}

void Rattrape() {
  if (!cadencee || instantanees) return;
  const int64_t hote = EcouleHote();
  if (hote <= ecoule) return;
  ecoule = hote;
  PlaceRetrace();
}

void Recale() {
  if (cadencee && !instantanees) allumage = Stable::now() - std::chrono::nanoseconds(ecoule);
}

void Decale(int64_t microsecondes) {
  if (!cadencee) {
    decalage += microsecondes;
    return;
  }
  ecoule += microsecondes * 1000;
  PlaceRetrace();
}

void Regle(uint64_t depuis) { Decale(int64_t(depuis) - int64_t(Maintenant() % MicrosParJour)); }

}  // namespace Pc::Horloge
