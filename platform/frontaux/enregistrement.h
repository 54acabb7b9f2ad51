// The recording layer: one relay stands between the devices and the installed front end, and
// feeds the recorders (the captures of FONDU_CAPTURES, the film of FONDU_FILM, the window's
// Ctrl+F5 screenshots and Ctrl+F6 film) from the same calls.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/materiel/frontal.h"
#include "platform/reglages.h"

namespace Pc::Enregistrement {

// The front end the devices hold: every call goes on to the installed front end, and the
// recorders see the screen at each VGA frame of the machine's clock and when a wait begins.
Frontal& Relais();
// The front end the relay hands on to; nullptr: headless. A film of Ctrl+F6 still running
// ends, whole, with the front end it was started in.
void Installe(std::unique_ptr<Frontal> frontal);

// The host's start, once the machine is on: captures into reglages.Captures, a film into
// reglages.Film. False, with the one-line refusal in erreur, when the film cannot be started.
bool Ouvre(const Reglages& reglages, std::string& erreur);
// The process ends: the "fin" capture, then FONDU_FILM's film ends at the machine's present time
// (once a run).
void Termine();
// The run cannot go on through its front end (the display lost): Termine, and a Ctrl+F6 film
// under way ends too, each whole.
void TermineTout();

// The window presents a frame. While it waits for a key or shows a report the machine makes no
// frames of its own: the films then take the window's, at the machine's time (the paced clock
// following the host's meanwhile, as it does once the key comes).
void RegardeTrame();

// The page, which writes no files: from the next power-on on, each run's film kept in memory
// from power-on (its "Save film"), FONDU_FILM's film in all but its file.
void FilmeEnMemoire();
// That film so far as a whole GIF file (the run's whole film once it ended); empty without one.
std::vector<uint8_t> CopieFilm();

// Ctrl+F6: starts a film of the screen into dossier (film-NNN.gif under the first free number),
// or ends the one running; each said on standard error as an absolute path.
void BasculeFilm(const std::string& dossier);

}  // namespace Pc::Enregistrement
