// The machine's clock: BIOS tick count, retrace timing and the INT 15h wait. One clock, two
// ways to run, chosen from the pace: following the host (host speed) or paced (only the
// machine's charges and waits move it). A change of pace switches from one to the other,
// keeping the machine's time.
#pragma once
#include <cstdint>

#include "platform/materiel/frontal.h"
#include "platform/materiel/possede.h"

namespace Pc::Horloge {

constexpr uint32_t TicksParJour = 1573040;  // 1800B0h

// The clock's state, owned by the machine. At host speed the clock reads the host's local
// time of day and follows the host. Paced (cadencee), it starts at the whole tick the host's
// time of day is in and only the machine's charges and waits move it; with real waits the
// machine then sleeps, so that it never runs more than one frame ahead of the host's clock.
// Waits are instant (the clock moves on) or real (the front end waits).
struct Etat;
Possede<Etat> Cree(bool attentesInstantanees, bool cadencee, Frontal& frontal);
// The clock of the machine powered on now.
inline Etat& Actuel() { return EtatActuel<Etat>(); }
// From now on the clock runs the other way (paced or following the host), from the time it
// shows now.
void Bascule(bool cadencee);

// Microseconds since the host's local midnight at power-on, on the machine's clock.
uint64_t Maintenant();
// The VGA frame an instant of the machine's clock falls in, counted from power-on: what the
// cursor's and the text's blinking count, so that two identical runs blink alike whatever the
// time of day they started at.
uint64_t TrameDepuisAllumage(uint64_t instant);
// BIOS tick count: ticks since midnight at 1193182/65536 per second, restarting at midnight.
uint32_t Ticks();
// A read of port 3DAh (bit 3): true during the vertical retrace, 70 frames a second
// (Trames::EnRetrace on the machine's clock). At host speed with instant waits, a read that sees
// what the read before it saw then moves the clock on to where that state ends (the next
// retrace's start, or the end of this one), so that a program polling the port spins a few
// reads, not against the host's clock.
bool SondeRetrace();
// The front end handed the host's thread over while the program worked (a page yields to its
// browser at each frame it shows), for longer than a retrace may last: at host speed with real
// waits, the next read of port 3DAh sees a retrace that began and ended meanwhile, as the
// program polling the port without pause would have seen it, instead of missing every retrace
// that falls at the same place of each frame.
void NoteCession();
// INT 15h AH=86h: waits, really or instantly (the clock then moves on by the interval). The
// front end hears first that a wait begins, the screen standing as the wait shows it.
void Attend(uint64_t microsecondes);

// Paced: the clock moves on by the cost of an access. Each time it passes the start of a
// retrace the front end presents a frame (after sleeping until the host's clock is there too,
// with real waits). At host speed nothing is charged.
void AjouteCout(uint64_t nanosecondes);
// Paced with real waits: the host's time spent outside the machine's work (a key wait) passes
// on the machine's clock too.
void RejointHote();
// Paced with real waits: the host's clock restarts in step with the machine's when the program
// starts (opening the window took host time, not the PC's).
void CaleHoteSurMachine();
// The host gave the machine no time for this long (a stopped process, a suspended laptop, a
// wait that woke up far too late): the clock's host reference moves on by it, so that the
// machine's clock resumes where it stood, as after a pause, instead of catching up (following
// the host: it never goes back past a time it has given; paced: it does not race to the host).
void OublieArret(uint64_t microsecondes);
// A BIOS key wait begins: with instant waits the clock moves on by 2 s before the key is
// answered (the time a person at the PC takes to read and press), so that a film shows every
// screen a key wait shows as long as that person saw it. Paced, only the first retrace of it
// is presented: the screen stays still for the rest.
void PasseAttenteTouche();

}  // namespace Pc::Horloge
