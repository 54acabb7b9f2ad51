// What the page's JavaScript calls in the program (exported by the link; page.js and the tests'
// driver call them), defined in web.cpp, which includes this header so that the compiler checks
// both sides.
#pragma once
#include <cstdint>

extern "C" {
// The text screen's rows in UTF-8, as a terminal reader gets them.
const char* FonduTexteEcran();
// A tap or click on the screen: one Entree key.
void FonduTape();
// Before the program starts: the line that refuses one FONDU_* setting of the address, empty
// when it can be handed to the program.
const char* FonduRefusAdresse(const char* nom, int tailleNom, const char* valeur, int tailleValeur);
// Before the program starts: the visitor's two pictures (a 320x200 RGB picture the browser
// decoded, when ...Rvb is set, else a PCX file's bytes), served as AUBE.PCX and BRUME.PCX.
void FonduInsereImages(const uint8_t* aube, int tailleAube, int aubeRvb, const uint8_t* brume, int tailleBrume,
                       int brumeRvb);
// Before the program starts: this run's film kept in memory, for Save film.
void FonduFilme();
// The Save buttons: the film so far, the screen as it stands (handed to page.js's fonduGarde).
void FonduGardeFilm();
void FonduGardeEcran();
// The Stop button: the run ends as closing the window ends it (code 255).
void FonduArrete();
}
