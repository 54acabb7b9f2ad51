// The VGA's 70 frames a second as one pair of conversions: the frame an instant falls in, and
// the instant frame k starts at (k / 70 s after the origin, rounded up to the unit); and the
// vertical retrace that opens each frame. The machine's clocks, the film, the window and the
// page count frames with these and nothing else.
#pragma once
#include <cstdint>

namespace Pc::Trames {

constexpr int64_t ParSeconde = 70;
constexpr int64_t Micro = 1000000, Nano = 1000000000;

// Rounded towards minus infinity, so that instants before the origin fall in frame -1 and below.
constexpr int64_t DivisionEntiere(int64_t a, int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

// The frame of this instant, counted in unites a second (microseconds by default).
constexpr int64_t De(int64_t instant, int64_t unites = Micro) {
  const int64_t secondes = DivisionEntiere(instant, unites);
  return secondes * ParSeconde + (instant - secondes * unites) * ParSeconde / unites;
}
// The start of frame k, in unites a second.
constexpr int64_t Debut(int64_t k, int64_t unites = Micro) {
  return DivisionEntiere(k * unites + ParSeconde - 1, ParSeconde);
}

// The vertical retrace: the first 1.1 ms of every frame, in unites a second. Every clock reads
// port 3DAh's bit 3 from this one length.
constexpr int64_t DureeRetrace(int64_t unites = Micro) { return unites * 11 / 10000; }
// The end of frame k's retrace: the first instant after it.
constexpr int64_t FinRetrace(int64_t k, int64_t unites = Micro) { return Debut(k, unites) + DureeRetrace(unites); }
// Whether this instant falls inside its frame's retrace.
constexpr bool EnRetrace(int64_t instant, int64_t unites = Micro) {
  return instant < FinRetrace(De(instant, unites), unites);
}

static_assert(De(Debut(1)) == 1 && De(Debut(1) - 1) == 0 && De(-1) == -1 && Debut(70) == Micro);
static_assert(DureeRetrace() == 1100 && DureeRetrace(Nano) == 1100000 && EnRetrace(Debut(3)) &&
              !EnRetrace(FinRetrace(3)) && EnRetrace(FinRetrace(3) - 1));

}  // namespace Pc::Trames
