// Stand-ins used only until the window front end lands.
#include "platform/frontal.h"

namespace Pc {
__attribute__((weak)) std::unique_ptr<Frontal> CreeFrontalFenetre(const Reglages&) { return nullptr; }
__attribute__((weak)) bool FenetrePossible() { return false; }
}  // namespace Pc
