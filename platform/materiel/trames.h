// The VGA's 70 frames a second as one pair of conversions: the frame an instant falls in, and
// the instant frame k starts at (k / 70 s after the origin, rounded up to the unit). The
// machine's clock, the film, the window and the page count frames with these and nothing else.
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

static_assert(De(Debut(1)) == 1 && De(Debut(1) - 1) == 0 && De(-1) == -1 && Debut(70) == Micro);

}  // namespace Pc::Trames
