// The window's entry points. The program itself (bin/demofondu) links no window library: when a
// window is asked for or looked for, it hands the run to the window program, the same program
// with these files and SDL linked in, so that a headless run never maps SDL and its libraries
// and starts as a small static program does. The tests and benchmarks link these files too.
#pragma once
#include "platform/materiel/frontal.h"
#include "platform/reglages.h"

extern "C" {
bool FonduFenetrePossible();
// A new front end the caller owns, or nullptr.
Pc::Frontal* FonduCreeFrontalFenetre(const Pc::Reglages& reglages);
}

namespace Pc::Fenetre {
// The window program's file name, beside the program or in its installed library folder.
inline constexpr const char* NomProgramme = "demofondu-fenetre";
}  // namespace Pc::Fenetre
