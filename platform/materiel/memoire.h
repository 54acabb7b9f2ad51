// The machine's memory map, as its devices see it.
//   0000h:0000h-9FFFh:FFFFh  conventional RAM (BIOS data area at 0040h; program data from 1000h)
//   A000h:0000h              graphics window: 64 KiB of video memory (the bank the window shows)
//   B800h:0000h              text screen, 32 KiB
//   C000h:0000h              video ROM, 32 KiB: VESA area 0000h-0FFFh, 8x8 font at 1000h
// Everything else reads FFh and ignores writes.
#pragma once
#include <cstdint>

#include "platform/materiel/possede.h"
#include "platform/programme/pc.h"

namespace Pc::Memoire {

constexpr uint16_t SegmentBios = 0x0040;
constexpr uint16_t SegmentRom = 0xC000;
constexpr uint16_t DecalagePolice8x8 = 0x1000;  // 2048 bytes of 8x8 shapes, codes 00h..FFh
constexpr uint16_t DebutZoneVesa = 0x0000;      // 0000h-0FFFh belongs to the VESA adapter
constexpr uint32_t TailleRom = 0x8000;

// The memory's state, owned by the machine: RAM all zero, the ROM holding the font (the VESA
// adapter adds its part).
struct Etat;
Possede<Etat> Cree();
// The memory of the machine powered on now.
inline Etat& Actuel() { return EtatActuel<Etat>(); }
// Conventional RAM (640 KiB, linear addresses 0..9FFFFh) and the ROM, for the devices.
uint8_t* Ram();
uint8_t* Rom();

}  // namespace Pc::Memoire
