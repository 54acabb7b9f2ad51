// The front end: what stands for the PC's monitor and keyboard. Headless and window implement
// these few calls; only the window's files (platform/fenetre/) include SDL.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/reglages.h"

namespace Pc {

class Frontal {
 public:
  virtual ~Frontal() = default;
  // Called often while the program runs (port reads, BIOS calls); shows the screen when a
  // frame is due (70 Hz). Must be cheap when no frame is due.
  virtual void Anime() = 0;
  // The next key of the host keyboard, waiting for it (presenting meanwhile); nothing when the
  // front end has no keyboard (headless).
  virtual std::optional<Touche> AttendTouche() = 0;
  // A real wait of this many microseconds (presenting meanwhile).
  virtual void Attend(uint64_t microsecondes) = 0;
  // The program ended with this code; the window may stay open for a report.
  virtual void Termine(uint8_t code) = 0;
};

// The front end in use (headless until one is installed).
Frontal& FrontalActuel();
void InstalleFrontal(std::unique_ptr<Frontal> frontal);
std::unique_ptr<Frontal> CreeFrontalAucun();
// The SDL window, or nullptr when built without it or no display is reachable.
std::unique_ptr<Frontal> CreeFrontalFenetre(const Reglages& reglages);
bool FenetrePossible();

}  // namespace Pc
