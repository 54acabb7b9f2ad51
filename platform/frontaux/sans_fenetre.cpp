// The front-end choice of a program built without the window (no SDL here, the fuzzers, the
// benchmarks' process tools): no window can open and there is none to hand the run to.
#include "platform/frontaux/frontaux.h"

namespace Pc {

std::unique_ptr<Frontal> CreeFrontalFenetre(const Reglages&) { return nullptr; }
bool FenetrePossible() { return false; }
void PasseAuProgrammeFenetre(char**) {}
std::string RaisonSansFenetre() { return "built without the SDL2 window"; }
std::string RaisonFenetreRefusee() { return {}; }

}  // namespace Pc
