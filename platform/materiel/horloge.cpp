// The machine's clock. Following the host: the host's time since local midnight at power-on,
// plus every instant wait. Paced: the start of the tick the host's time of day was in at
// power-on, plus every charge and wait, so that a run with instant waits reads the same ticks
// on every host. The BIOS tick count and the 70 Hz retrace of port 3DAh both follow it.
#include "platform/materiel/horloge.h"
#include "platform/materiel/horloge_essais.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>

#include "platform/materiel/trames.h"

namespace Pc::Horloge {
namespace {
using Stable = std::chrono::steady_clock;
using Trames::DivisionEntiere;
constexpr uint64_t MicrosParJour = 86400ull * 1000000ull;
// A key wait with instant waits: the time a person at the PC takes to read the screen and press
// a key (the demo's own pause).
constexpr int64_t MicrosAttenteTouche = 2000000;
// 1193182 / 65536 ticks a second: the tick count at a time t is t * Hertz / MicrosParTick.
constexpr int64_t Hertz = 1193182, MicrosParTick = 65536ll * 1000000;

// The host's steady clock, or the reading a test holds it at (tests/aide/machine.h).
std::optional<Stable::time_point> hoteTenu;
Stable::time_point MaintenantHote() { return hoteTenu ? *hoteTenu : Stable::now(); }

// The local time of day a reading of the system clock stood at, from midnight.
uint64_t HeureLocale(std::chrono::system_clock::time_point maintenant) {
  const std::time_t t = std::chrono::system_clock::to_time_t(maintenant);
  std::tm local{};
  localtime_r(&t, &local);
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(maintenant.time_since_epoch()).count() % 1000000;
  return (uint64_t(local.tm_hour) * 3600 + uint64_t(local.tm_min) * 60 + uint64_t(local.tm_sec)) * 1000000ull +
         uint64_t(micros);
}

// The time of day a clock starts from: the host's at power-on, read then but turned into local
// time only when first asked (the time zone is a file to read and parse, and a run that ends
// at its first missing picture never reads its clock), or a time given.
class Depart {
 public:
  Depart() : releve_(std::chrono::system_clock::now()) {}
  explicit Depart(uint64_t depuisMinuit) : depuisMinuit_(depuisMinuit) {}
  uint64_t DepuisMinuit() const {
    if (!depuisMinuit_) depuisMinuit_ = HeureLocale(releve_);
    return *depuisMinuit_;
  }

 private:
  std::chrono::system_clock::time_point releve_{};
  mutable std::optional<uint64_t> depuisMinuit_;
};

// The tick a time of day falls in.
uint32_t TickDe(uint64_t depuisMinuit) {
  return uint32_t(std::min<uint64_t>(depuisMinuit % MicrosParJour * Hertz / MicrosParTick, TicksParJour - 1));
}

// What both ways of running share: how waits are made and who presents the frames.
struct Commun {
  bool instantanees;
  Frontal* frontal;
};

// The one clock interface; each way of running answers every call.
class Mecanisme {
 public:
  virtual ~Mecanisme() = default;
  virtual uint64_t Maintenant() const = 0;
  virtual uint32_t Ticks() const = 0;
  virtual bool SondeRetrace() = 0;
  virtual void Attend(uint64_t microsecondes) = 0;
  virtual void PasseAttenteTouche() = 0;
  virtual void AjouteCout(uint64_t nanosecondes) = 0;
  virtual void RejointHote() = 0;
  virtual void CaleHoteSurMachine() = 0;
  virtual void OublieArret(uint64_t microsecondes) = 0;
  virtual void NoteCession() = 0;
  // The clock's time when it was made.
  virtual uint64_t AuDepart() const = 0;
};

// Host speed: the host's clock, plus what instant waits (and the tests) added.
class HorlogeHote final : public Mecanisme {
 public:
  HorlogeHote(const Commun& c, Depart depart) : c_(c), depart_(depart) {}

  uint64_t Maintenant() const override {
    const uint64_t t = Brut();
    donne_ = std::max(Donne(), t);
    return t;
  }
  uint64_t AuDepart() const override { return depart_.DepuisMinuit(); }
  uint32_t Ticks() const override {
    // The BIOS restarts the count at 1800B0h, at midnight.
    return TickDe(Maintenant());
  }
  bool SondeRetrace() override {
    const uint64_t lu = Maintenant();
    const bool dedans = Trames::EnRetrace(int64_t(lu));
    if (!c_.instantanees) return SondeReelle(lu, dedans);
    const int vu = dedans ? 2 : 1;
    if (vu == derniereSonde_) {
      // Frame k spans [k/70 s, (k+1)/70 s) from midnight and opens with its retrace.
      const uint64_t t = Maintenant();
      const int64_t k = Trames::De(int64_t(t));
      const uint64_t debutSuivante = uint64_t(Trames::Debut(k + 1));
      const uint64_t finRetrace = uint64_t(Trames::FinRetrace(k));
      const uint64_t vers = dedans ? std::max(finRetrace, t) : debutSuivante;
      // Polled outside the retrace, the program waits for the next one: a wait begins.
      if (!dedans) c_.frontal->DebutAttente();
      decalage_ += int64_t(vers - t);
    }
    derniereSonde_ = vu;
    return dedans;
  }
  void Attend(uint64_t microsecondes) override {
    if (c_.instantanees)
      decalage_ += int64_t(microsecondes);
    else
      c_.frontal->Attend(microsecondes);
    sondeDehors_ = false;  // the program did not poll meanwhile
  }
  void PasseAttenteTouche() override {
    if (c_.instantanees) decalage_ += MicrosAttenteTouche;
  }
  void AjouteCout(uint64_t) override {}
  void RejointHote() override { sondeDehors_ = false; }  // a key wait: the program did not poll
  void CaleHoteSurMachine() override {}
  void OublieArret(uint64_t microsecondes) override {
    // Never further back than the latest time the clock has given.
    const uint64_t t = Brut(), donne = Donne();
    const uint64_t recul = std::min<uint64_t>(microsecondes, t > donne ? t - donne : 0);
    allumage_ += std::chrono::microseconds(recul);
  }
  void NoteCession() override { cede_ = true; }

 private:
  // With real waits: a read outside the retrace, after the front end held the thread since a
  // read that also saw none, in an earlier frame, sees the retrace the program could not.
  bool SondeReelle(uint64_t lu, bool dedans) {
    const int64_t trame = Trames::De(int64_t(lu));
    const bool vu = dedans || (cede_ && sondeDehors_ && trame > trameSondee_);
    cede_ = false;
    sondeDehors_ = !vu;
    trameSondee_ = trame;
    return vu;
  }

  uint64_t Brut() const {
    const auto ecoule = std::chrono::duration_cast<std::chrono::microseconds>(MaintenantHote() - allumage_);
    return uint64_t(int64_t(depart_.DepuisMinuit()) + ecoule.count() + decalage_);
  }
  // The latest time the clock gave, or the one it started from.
  uint64_t Donne() const { return donne_ ? *donne_ : depart_.DepuisMinuit(); }

  Commun c_;
  Depart depart_;
  Stable::time_point allumage_ = MaintenantHote();
  mutable std::optional<uint64_t> donne_;
  int64_t decalage_ = 0;
  // What the last read of port 3DAh saw: 0 nothing yet, 1 outside the retrace, 2 inside.
  int derniereSonde_ = 0;
  // With real waits: whether the last read saw no retrace, in which frame, and whether the
  // front end has held the thread since.
  bool sondeDehors_ = false, cede_ = false;
  int64_t trameSondee_ = 0;
};

// Paced: the tick the clock started in, the nanoseconds since, and where the next retrace starts.
class HorlogeCadencee final : public Mecanisme {
 public:
  // Counts from the first microsecond of the tick depuisMinuit is in, so that the count does not
  // depend on where in that tick the host's clock stood. At power-on the clock starts there;
  // switched to from the host's, it goes on from depuisMinuit itself.
  HorlogeCadencee(const Commun& c, uint64_t depuisMinuit, bool auDebutDuTick)
      : c_(c), ticksOrigine_(TickDe(depuisMinuit)) {
    origine_ = (uint64_t(ticksOrigine_) * MicrosParTick + Hertz - 1) / Hertz;
    ecoule_ = auDebutDuTick ? 0 : (int64_t(depuisMinuit % MicrosParJour) - int64_t(origine_)) * 1000;
    allumage_ = MaintenantHote() - std::chrono::nanoseconds(ecoule_);
    PlaceRetrace();
    auDepart_ = Maintenant();
  }
  uint64_t AuDepart() const override { return auDepart_; }

  uint64_t Maintenant() const override { return uint64_t(int64_t(origine_) + DivisionEntiere(Ecoule(), 1000)); }
  uint32_t Ticks() const override {
    const int64_t t = ticksOrigine_ + DivisionEntiere(DivisionEntiere(ecoule_, 1000) * Hertz, MicrosParTick);
    const int64_t jour = t % TicksParJour;
    return uint32_t(jour < 0 ? jour + TicksParJour : jour);
  }
  // 70 frames a second from the clock's start, each opening with its retrace.
  bool SondeRetrace() override { return Trames::EnRetrace(ecoule_, Trames::Nano); }
  void Attend(uint64_t microsecondes) override {
    if (c_.instantanees) {
      AjouteCout(microsecondes * 1000);
      return;
    }
    // A real wait passes on the machine's clock as the host's time passes, not whole when it
    // begins: what the front end does meanwhile (a film started or stopped, a signal that ends
    // the run) happens at the machine time the window showed then.
    finAttente_ = ecoule_ + int64_t(microsecondes) * 1000;
    struct Fin {
      HorlogeCadencee& h;
      ~Fin() {
        if (h.finAttente_ < 0) return;
        h.ecoule_ = h.Ecoule();  // where the run ended inside the wait
        h.finAttente_ = -1;
        h.PlaceRetrace();
      }
    } fin{*this};
    const int64_t avance = finAttente_ - EcouleHote();
    if (avance > 0) c_.frontal->Attend(uint64_t(avance + 999) / 1000);
    ecoule_ = finAttente_;
    finAttente_ = -1;
    if (ecoule_ >= prochaineRetrace_) PasseRetrace();
  }
  void PasseAttenteTouche() override {
    if (!c_.instantanees) return;
    // The next retrace presents the screen the wait shows (a window sees it); the rest of the
    // time passes as one still frame, as a person at the PC saw it while reading.
    const int64_t fin = ecoule_ + MicrosAttenteTouche * 1000;
    AjouteCout(uint64_t(prochaineRetrace_ - ecoule_));
    if (ecoule_ < fin) ecoule_ = fin;
    PlaceRetrace();
  }
  void AjouteCout(uint64_t nanosecondes) override {
    ecoule_ += int64_t(nanosecondes);
    if (ecoule_ >= prochaineRetrace_) PasseRetrace();
  }
  void RejointHote() override {
    if (c_.instantanees) return;
    const int64_t hote = EcouleHote();
    if (hote <= ecoule_) return;
    ecoule_ = hote;
    PlaceRetrace();
  }
  void CaleHoteSurMachine() override {
    if (!c_.instantanees) allumage_ = MaintenantHote() - std::chrono::nanoseconds(ecoule_);
  }
  // The machine's own time only moves with charges and waits: the host's time it is held to
  // moves on instead.
  void OublieArret(uint64_t microsecondes) override { allumage_ += std::chrono::microseconds(microsecondes); }
  // Paced, the clock does not follow the host's while the front end holds the thread.
  void NoteCession() override {}

 private:
  // The machine's time: inside a real wait, the host's as it passes, up to the wait's end.
  int64_t Ecoule() const {
    if (finAttente_ < 0) return ecoule_;
    return std::clamp(EcouleHote(), ecoule_, finAttente_);
  }
  int64_t EcouleHote() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(MaintenantHote() - allumage_).count();
  }
  void PlaceRetrace() { prochaineRetrace_ = Trames::Debut(Trames::De(ecoule_, Trames::Nano) + 1, Trames::Nano); }
  // With real waits: sleeps (through the front end, which keeps the window alive) until the
  // host's clock has caught up with the machine's.
  void Synchronise() {
    const int64_t avance = ecoule_ - EcouleHote();
    if (avance > 0) c_.frontal->Attend(uint64_t(avance + 999) / 1000);
  }
  void PasseRetrace() {
    PlaceRetrace();
    if (!c_.instantanees) Synchronise();
    c_.frontal->RetourVertical(Maintenant());
  }

  Commun c_;
  uint32_t ticksOrigine_;
  uint64_t origine_ = 0;  // microseconds after midnight of the tick the clock started in
  int64_t ecoule_ = 0;
  int64_t prochaineRetrace_ = 0;
  int64_t finAttente_ = -1;  // inside a real wait: where it ends
  Stable::time_point allumage_;
  uint64_t auDepart_ = 0;
};

std::unique_ptr<Mecanisme> Mecanisme_(const Commun& c, bool cadencee, Depart depart, bool allumage) {
  if (cadencee) return std::make_unique<HorlogeCadencee>(c, depart.DepuisMinuit(), allumage);
  return std::make_unique<HorlogeHote>(c, depart);
}

}  // namespace

struct Etat {
  Commun commun;
  bool cadencee;
  std::unique_ptr<Mecanisme> mecanisme;
  uint64_t derniereAttente = 0;
  // The machine's time at power-on, its frames counting from there: the first clock's start,
  // taken from it before any other replaces it.
  std::optional<uint64_t> allumage;

  uint64_t Allumage() {
    if (!allumage) allumage = mecanisme->AuDepart();
    return *allumage;
  }
};

Possede<Etat> Cree(bool attentesInstantanees, bool cadencee, Frontal& frontal) {
  Possede<Etat> e(new Etat{{attentesInstantanees, &frontal}, cadencee, nullptr, 0, std::nullopt});
  e->mecanisme = Mecanisme_(e->commun, cadencee, Depart(), true);
  return e;
}

uint64_t TrameDepuisAllumage(uint64_t instant) {
  const uint64_t allumage = Actuel().Allumage();
  return instant > allumage ? uint64_t(Trames::De(int64_t(instant - allumage))) : 0;
}

void Bascule(bool cadencee) {
  Etat& e = Actuel();
  e.cadencee = cadencee;
  e.Allumage();
  e.mecanisme = Mecanisme_(e.commun, cadencee, Depart(e.mecanisme->Maintenant()), false);
}

uint64_t Maintenant() { return Actuel().mecanisme->Maintenant(); }
uint32_t Ticks() { return Actuel().mecanisme->Ticks(); }
bool SondeRetrace() { return Actuel().mecanisme->SondeRetrace(); }

void Attend(uint64_t microsecondes) {
  Etat& e = Actuel();
  e.derniereAttente = microsecondes;
  e.commun.frontal->DebutAttente();
  e.mecanisme->Attend(microsecondes);
}
uint64_t DerniereAttente() { return Actuel().derniereAttente; }

void AjouteCout(uint64_t nanosecondes) { Actuel().mecanisme->AjouteCout(nanosecondes); }
void RejointHote() { Actuel().mecanisme->RejointHote(); }
void CaleHoteSurMachine() { Actuel().mecanisme->CaleHoteSurMachine(); }
void PasseAttenteTouche() { Actuel().mecanisme->PasseAttenteTouche(); }
void OublieArret(uint64_t microsecondes) { Actuel().mecanisme->OublieArret(microsecondes); }
void NoteCession() { Actuel().mecanisme->NoteCession(); }

// The clock is built again at the moved time, as a change of pace builds it: no way of running
// carries a call of its own for this.
void Decale(int64_t microsecondes) {
  Etat& e = Actuel();
  e.Allumage();
  e.mecanisme =
      Mecanisme_(e.commun, e.cadencee, Depart(uint64_t(int64_t(e.mecanisme->Maintenant()) + microsecondes)), false);
}
// The host's clock held still by a test, and moved on by it alone.
void TiensHote(bool tenu) { hoteTenu = tenu ? std::optional(Stable::now()) : std::nullopt; }
void AvanceHote(uint64_t microsecondes) {
  if (hoteTenu) *hoteTenu += std::chrono::microseconds(microsecondes);
}

}  // namespace Pc::Horloge

template <>
void Pc::Detruit<Pc::Horloge::Etat>::operator()(Pc::Horloge::Etat* etat) const {
  delete etat;
}
