// The front end as the devices see it: what stands for the PC's monitor and keyboard. The
// machine hands each device its front end when it powers on; the headless one, the window and
// the recorders that wrap them (platform/frontaux/) implement these calls.
#pragma once
#include <cstdint>
#include <optional>

#include "platform/materiel/touche.h"

namespace Pc {

class Frontal {
 public:
  virtual ~Frontal() = default;
  // Called often while the program runs (port reads, BIOS calls); shows the screen when a
  // frame is due (70 Hz). Must be cheap when no frame is due.
  virtual void Anime() = 0;
  // A BIOS key wait begins, before a scripted key or the keyboard answers it.
  virtual void DebutAttenteTouche() = 0;
  // A wait begins (INT 15h, or the clock moved on to the next retrace for a program polling
  // 3DAh): the screen stands as the wait will show it. Only the recorders need to hear of it.
  virtual void DebutAttente() {}
  // The next key of the host keyboard, waiting for it (presenting meanwhile); nothing when the
  // front end has no keyboard (headless).
  virtual std::optional<Touche> AttendTouche() = 0;
  // A real wait of this many microseconds (presenting meanwhile).
  virtual void Attend(uint64_t microsecondes) = 0;
  // Paced machine only: its clock has just passed the start of a vertical retrace, at this many
  // microseconds after midnight; a frame shows video memory and the DAC as they are now.
  virtual void RetourVertical(uint64_t microsecondes) = 0;
  // The program ended with this code; the window may stay open for a report.
  virtual void Termine(uint8_t code) = 0;
};

}  // namespace Pc
