// Powering the virtual PC on and off, and running a program on it.
#pragma once
#include <memory>
#include <string>

#include "platform/bios/vesa.h"
#include "platform/dos/dos.h"
#include "platform/materiel/cadence.h"
#include "platform/materiel/clavier.h"
#include "platform/materiel/dac.h"
#include "platform/materiel/frontal.h"
#include "platform/materiel/horloge.h"
#include "platform/materiel/memoire.h"
#include "platform/materiel/vga.h"
#include "platform/materiel/video.h"
#include "platform/reglages.h"

namespace Pc {

// The PC: one value owning every device's state, built from the settings at power-on. The
// program's calls (platform/programme/) reach the one machine powered on now.
struct Machine {
  Possede<Cadence::Etat> Cadence;      // the pace: the one place that says paced or not
  Possede<Horloge::Etat> Horloge;      // ticks, retraces, waits; paced or following the host
  Possede<Memoire::Etat> Memoire;      // RAM with the BIOS data area, the ROM
  Possede<Video::Etat> Video;          // video memory, the A000h windows, the text screen, the mode
  Possede<Dac::Etat> Dac;              // 256 colours and the DAC's ports
  Possede<Vga::Etat> Vga;              // the CRT controller
  Possede<Clavier::Etat> Clavier;      // FONDU_TOUCHES, then the front end's keys
  Possede<Vesa::Etat> Vesa;            // the VESA adapter of FONDU_VESA
  Possede<Dos::Etat> Dos;              // open files
  Possede<Tas::Etat> Tas;              // the heap of FONDU_MEMOIRE
  Possede<Execution::Etat> Execution;  // standard output's form
};

// Powers on a new machine for these settings, in place of the one before: builds it, nothing
// more (the host's start then opens the recorders, Enregistrement::Ouvre).
void Allume(const Reglages& reglages);

// The front end the machine shows itself through (headless until one is installed). The
// devices are handed, at power-on, a relay to whichever front end is installed, which also
// takes the captures at key waits.
Frontal& FrontalActuel();
void InstalleFrontal(std::unique_ptr<Frontal> frontal);

// Runs programme on the machine and ends the process the way DOS does: captures "fin", the
// text-screen mirror on standard error for a non-zero code, the front end's last word.
// Returns the exit code.
int Execute(void (*programme)());

// The whole host entry. --help and --version are the machine's (answered, exit 0, nothing
// started); every other argument is left alone, as the DOS program ignores its command line.
// Then settings from the environment (exit 255 with one line on error), front end, programme.
// Returns the process exit code.
int Principal(int argc, char** argv, void (*programme)());

// What --help and --version print.
std::string TexteAide();
std::string TexteVersion();

}  // namespace Pc
