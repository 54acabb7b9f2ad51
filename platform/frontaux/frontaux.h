// The front ends the machine can be shown through: headless, or the SDL window.
#pragma once
#include <memory>
#include <string>

#include "platform/materiel/frontal.h"
#include "platform/reglages.h"

namespace Pc {

// No monitor, no keyboard: real waits sleep.
std::unique_ptr<Frontal> CreeFrontalAucun();
// The SDL window, or nullptr when built without it or no display is reachable.
std::unique_ptr<Frontal> CreeFrontalFenetre(const Reglages& reglages);
bool FenetrePossible();
// Why no window can open, for the user: no display reachable, built without the window, or the
// window program missing (with the path it was looked for at).
std::string RaisonSansFenetre();
// Why a window looked for was refused: the last CreeFrontalFenetre's failure in the window
// library's words, or the window program that cannot start here; empty when none was.
std::string RaisonFenetreRefusee();
// Where this program has no window of its own and one may be wanted, hands the run, before
// anything is done, to the program that has one; returns only where there is none to hand it to.
void PasseAuProgrammeFenetre(char** argv);

}  // namespace Pc
