// The window front end, which fenetre/choix.cpp makes the program's.
#pragma once
#include <memory>
#include <string>

#include "platform/materiel/frontal.h"
#include "platform/reglages.h"

namespace Pc::Moniteur {

// Whether a window can open here (SDL's video starts and finds a display).
bool Possible();
// The window, or nullptr when it cannot open.
std::unique_ptr<Frontal> CreeFrontal(const Reglages& reglages);
// Why the last CreeFrontal gave nullptr: the SDL call that failed and SDL's reason, quoted.
std::string RaisonRefus();

}  // namespace Pc::Moniteur
