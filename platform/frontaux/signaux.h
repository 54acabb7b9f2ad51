// The host's signals that would end the process: the run ends as a closed window ends it (the
// films finished, the end capture taken), then the process ends as the signal would have.
#pragma once

namespace Pc::Signaux {

// At start, in the program that runs: HUP, INT, QUIT, TERM, USR1, USR2, ALRM, XCPU, VTALRM and
// PROF are taken (each one the caller left ignored stays ignored); PIPE and XFSZ are ignored, so
// that a write to a closed pipe or past the file size limit fails as a full disk does. A second
// signal of a kind ends the process at once.
void Installe();
// A signal that ends the run has come: says so once on standard error and ends the run
// (FinProcessus 255), wherever the machine calls its front end.
void Verifie();
// After the run: when a signal ended it, the process now ends by that signal (its default
// action), so that whoever started it sees the signal; otherwise returns.
void Reemet();

}  // namespace Pc::Signaux
