// What the window and the page share: their own 70 Hz frames on the host's clock, the picture
// each frame shows, the pace keys, the rule that tells a stall of the host's, the 4:3
// enlargement of a screenshot, and the 16 keys the BIOS buffer held. Plain C++, so that both
// front ends count, draw and queue alike; each keeps only its host's calls.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/frontaux/rendu.h"
#include "platform/materiel/cadence.h"
#include "platform/materiel/touche.h"
#include "platform/materiel/trames.h"

namespace Pc::Presentation {

// An instant of the host's clock, in nanoseconds from whatever origin that clock has.
using Instant = std::chrono::nanoseconds;

// The front end's frames, counted from its opening: when the next one is due.
class HorlogeTrames {
 public:
  explicit HorlogeTrames(Instant ouverture) : origine_(ouverture), prochaine_(ouverture) {}

  bool Due(Instant t) const { return t >= prochaine_; }
  Instant Prochaine() const { return prochaine_; }
  // A frame shown at t: the next is the start of the following frame, so that one fallen
  // behind skips the frames it missed rather than showing a burst of late ones.
  void NoteImage(Instant t) { prochaine_ = Debut(De(t) + 1); }
  // The paced machine's retrace handed a frame at t: the front end's own frames resume only
  // when the machine's stop coming, a frame later than they would.
  void NoteRetourVertical(Instant t) { prochaine_ = Debut(De(t) + 2); }

 private:
  int64_t De(Instant t) const { return Trames::De((t - origine_).count(), Trames::Nano); }
  Instant Debut(int64_t k) const { return origine_ + Instant(Trames::Debut(k, Trames::Nano)); }

  Instant origine_, prochaine_;
};

// The front end was given no host time for this long, or longer, past a wake-up it asked for
// or since its last frame: the host stopped it (kill -STOP, a hidden tab, a suspended laptop, a
// wait that woke far too late). Seven frames: later than a loaded host wakes a program it runs,
// shorter than any stall a person notices.
constexpr Instant Arret = std::chrono::milliseconds(100);
constexpr Instant UneTrame = Instant(Trames::Nano / Trames::ParSeconde);
// Whether a wake-up retard late (or a gap with no sign of life) was a stall of the host's.
constexpr bool EstArret(Instant retard) { return retard >= Arret; }

// The host time the front end was given none of, which leaves the machine's clock: it resumes
// where it stood. Each call returns the stall it found (zero when none), for the front end to
// take off its host's clock; its time is a sign of life.
class Arrets {
 public:
  explicit Arrets(Instant ouverture) : enVie_(ouverture) {}

  // Woken at t from a sleep meant to end at prevu.
  Instant Reveil(Instant prevu, Instant t) {
    enVie_ = t;
    return Retient(t - prevu);
  }
  // Continued after a stop, and seen at t: the gap since the last sign of life, less the frame
  // it would have taken anyway, was the stop's.
  Instant Reprise(Instant t) {
    const Instant ecart = t - enVie_ - UneTrame;
    enVie_ = t;
    return Retient(ecart);
  }
  // A frame shown at t.
  void Vie(Instant t) { enVie_ = t; }
  // The stalls left out so far.
  Instant Oublies() const { return oublies_; }

 private:
  Instant Retient(Instant ecart) {
    if (!EstArret(ecart)) return Instant::zero();
    oublies_ += ecart;
    return ecart;
  }

  Instant enVie_;  // the last frame or wake-up: the front end had host time then
  Instant oublies_{};
};

// The picture of each frame: the cursor and blinking text at the frame's phase, drawn only when
// the screen differs from the last frame drawn.
class Images {
 public:
  // A frame begins: its number sets the cursor's and the blinking's phase.
  void Compte() { ++trames_; }
  // Draws the screen as 0RGB words into Mots() when it changed since the last frame drawn (or
  // always, with force); autre is what else the picture depends on (the window's visible size).
  // False when nothing is drawn: unchanged, or a mode with no picture.
  bool Dessine(bool force, uint32_t autre = 0);
  const std::vector<uint32_t>& Mots() const { return mots_; }
  int Largeur() const { return largeur_; }
  int Hauteur() const { return hauteur_; }

 private:
  unsigned trames_ = 0;
  Rendu::EcranVu vu_;  // what the last frame drawn showed
  std::vector<uint32_t> mots_;
  int largeur_ = 0, hauteur_ = 0;
};

// Ctrl+F11 (plusVite false) and Ctrl+F12: the machine's pace one step slower or faster (the
// same at the ends), from the program's next access through the machine. A held key (repetee)
// steps once: none then. Never a key for the program.
std::optional<Cadence::Vitesse> ChangeVitesse(bool plusVite, bool repetee);

// The screen as a screenshot saves it, enlarged to the monitor's 4:3 shape.
Rendu::Image Agrandie(const Rendu::Image& image);

// The BIOS keyboard buffer held 16 keys; more are dropped, as the PC beeped and dropped them.
class FileTouches {
 public:
  static constexpr std::size_t Taille = 16;

  // False when the buffer is full: the key is dropped.
  bool Ajoute(Touche t) {
    if (touches_.size() >= Taille) return false;
    touches_.push_back(t);
    return true;
  }
  bool Vide() const { return touches_.empty(); }
  // The oldest key; the buffer must hold one.
  Touche Retire() {
    const Touche t = touches_.front();
    touches_.pop_front();
    return t;
  }
  // The key queued last, whose character the window may learn afterwards; the buffer must hold one.
  Touche& Derniere() { return touches_.back(); }
  void Efface() { touches_.clear(); }

 private:
  std::deque<Touche> touches_;
};

}  // namespace Pc::Presentation
