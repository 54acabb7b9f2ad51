// The virtual PC as the program sees it: far memory, I/O ports, software interrupts and far calls.
// Every program module reaches the machine through these calls only, never the host.
#pragma once
#include <cstdint>

namespace Pc {

// A real-mode far pointer: a value, never a host pointer.
struct Loin {
  uint16_t Segment = 0;
  uint16_t Decalage = 0;
  friend constexpr bool operator==(Loin, Loin) = default;
};

// 20-bit physical address of a far pointer (addresses above 1 MiB wrap, as with A20 off).
constexpr uint32_t Lineaire(Loin a) { return ((uint32_t(a.Segment) << 4) + a.Decalage) & 0xFFFFFu; }
constexpr Loin Avance(Loin a, uint16_t n) { return {a.Segment, uint16_t(a.Decalage + n)}; }

// The CPU registers that BIOS services and far calls exchange (standard names).
struct Registres {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, es = 0, ds = 0;
  bool cf = false;
};
constexpr uint8_t Haut(uint16_t mot) { return uint8_t(mot >> 8); }
constexpr uint8_t Bas(uint16_t mot) { return uint8_t(mot & 0xFF); }
constexpr uint16_t Mot(uint8_t haut, uint8_t bas) { return uint16_t((haut << 8) | bas); }

// Memory. Reads of unmapped addresses give FFh, writes to them and to ROM are dropped.
uint8_t LitOctet(Loin a);
void EcritOctet(Loin a, uint8_t v);
uint16_t LitMot(Loin a);
void EcritMot(Loin a, uint16_t v);
// The BIOS tick count at 0040h:006Ch is read whole, so it is never torn.
uint32_t LitDouble(Loin a);
void EcritDouble(Loin a, uint32_t v);
// Host view of taille bytes at a, or nullptr unless they all lie in one backed region
// (for the A000h window: in the video memory both windows show, so none while the read and
// write windows show different banks). ROM views are read-only by contract.
uint8_t* Acces(Loin a, uint32_t taille);

// A zeroed block of the program's static data in conventional RAM (for records a BIOS call
// fills, such as the VESA information blocks), aligned on 16 bytes.
Loin ReserveDonnees(uint16_t taille);

// I/O ports: 8-bit reads and writes; a 16-bit write sends the low byte to the port and the
// high byte to the port after it.
uint8_t LitPort(uint16_t port);
void EcritPort(uint16_t port, uint8_t v);
void EcritPortMot(uint16_t port, uint16_t v);
// String input and output (REP INSB, REP OUTSB): nombre bytes read from the port into octets,
// or written to it from octets, one after another, each one LitPort or EcritPort, paced at
// what that many accesses cost.
void LitPortChaine(uint16_t port, uint8_t* octets, uint16_t nombre);
void EcritPortChaine(uint16_t port, const uint8_t* octets, uint16_t nombre);

// Software interrupts (10h video, 15h wait, 16h keyboard) and far calls into the machine's ROM.
void Interruption(uint8_t numero, Registres& r);
void AppelLointain(Loin adresse, Registres& r);

// A step of the program's own work in RAM (which the machine does not see) and the processor
// time it stood for on the period PC, in processor clocks: on the 386 and on the 486, whose
// tables give the same instructions fewer clocks. A paced machine's clock moves by the clocks of
// the processor it stands for; at host speed the call does nothing.
struct Cycles {
  uint32_t Sur386 = 0;
  uint32_t Sur486 = 0;
};
void Calcule(Cycles cycles);

}  // namespace Pc
