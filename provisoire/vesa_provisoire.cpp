// Stand-ins used only until the VESA adapter and layer land; weak, so the real ones win.
#include <cstring>

#include "platform/vesa.h"
#include "vesa2/vesa2.h"

namespace Pc::Vesa {
__attribute__((weak)) bool Configure(const std::string&, std::string&) { return true; }
__attribute__((weak)) void Int10(Registres& r) { r.ax = 0x014F; }
__attribute__((weak)) bool AppelRom(Loin, Registres&) { return false; }
}  // namespace Pc::Vesa
