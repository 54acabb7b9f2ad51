// DemoFondu: the demo's main sequence, its gray conversion and its cross-fade.
#pragma once
#include <cstdint>
#include <string_view>

namespace DemoFondu {

// The saved gray first picture (64000 bytes on the heap), target of the cross-fade.
extern uint8_t* ImageSauvee;
// Tick count before the cross-fade, then the ticks it took.
extern int32_t DureeTicks;
// Working palette (768 bytes) and gray level of each palette index, of the gray conversion.
extern uint8_t PaletteTravail[768];
extern uint8_t TableGris[256];

// Every module's start-up, once, in dependency order (Vesa2's may end the run).
void DemarreModules();
// Runs every module start-up in order, then the whole sequence; ends the process.
[[noreturn]] void Execute();
// Turns the mode 13h screen and the DAC into the 64-level gray version.
void NiveauxDeGris();
// Morphs the screen into ImageSauvee in 64 passes.
void Fondu();
// Ticks taken between two readings of the BIOS tick count, across midnight too.
int32_t TicksEcoules(uint32_t avant, uint32_t apres);
// The duration line for a tick count: "Durée : N.NNs" CR LF, in code page 437.
std::string_view LigneDuree(int32_t ticks, char (&tampon)[64]);

}  // namespace DemoFondu
