// The window program's name. The program itself (bin/demofondu) links no window library: when
// a window is asked for or looked for, it hands the run to the window program, the same program
// with the window's files and SDL linked in, so that a headless run never maps SDL and its
// libraries and starts as a small static program does.
#pragma once

namespace Pc::Moniteur {
// The window program's file name, beside the program or in its installed library folder.
inline constexpr const char* NomProgramme = "demofondu-fenetre";
// Set in the environment of the window program started only to see that it can start: it ends
// at once with 0.
inline constexpr const char* Sonde = "DEMOFONDU_SONDE";
}  // namespace Pc::Moniteur
