// What the window and the page share: their own 70 Hz frames on the host's clock, and the 16
// keys the BIOS buffer held. Plain C++, so that both front ends count and queue alike.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>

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
