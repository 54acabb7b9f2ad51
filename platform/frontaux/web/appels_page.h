// What the page's JavaScript calls in the program (exported by the link; page.js and the tests'
// driver call them), defined in web.cpp, which includes this header so that the compiler checks
// both sides.
#pragma once

extern "C" {
// The text screen's rows in UTF-8, as a terminal reader gets them.
const char* FonduTexteEcran();
// A tap or click on the screen: one Entree key.
void FonduTape();
// Before the program starts: the line that refuses one FONDU_* setting of the address, empty
// when it can be handed to the program.
const char* FonduRefusAdresse(const char* nom, int tailleNom, const char* valeur, int tailleValeur);
}
