// The host's signals: noted by the handler, acted on by the machine at its next front-end call,
// where the run can end whole; then raised again with the default action.
#include "platform/frontaux/signaux.h"

#include <signal.h>

#include <cstdio>

#include "platform/programme/execution.h"

namespace Pc::Signaux {

namespace {

struct Nomme {
  int Numero;
  const char* Nom;
};
constexpr Nomme Pris[] = {{SIGHUP, "SIGHUP"},       {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"}, {SIGTERM, "SIGTERM"},
                          {SIGUSR1, "SIGUSR1"},     {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"}, {SIGXCPU, "SIGXCPU"},
                          {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"}};

volatile sig_atomic_t recu = 0;
bool dit = false;

void Note(int numero) {
  if (recu == 0) recu = numero;
}

}  // namespace

void Installe() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
  // Restarted calls: the program's reads and writes go on as they would; the run ends at the
  // machine's next call. Reset after one: a second signal ends the process at once.
  struct sigaction prise {};
  prise.sa_handler = Note;
  sigemptyset(&prise.sa_mask);
  prise.sa_flags = SA_RESTART | SA_RESETHAND;
  // Ignored by whoever started the run (nohup, a background job): ignored still. Each handler
  // is set and the one before read in one call, an ignored signal's put back at once, with the
  // signals held meanwhile so that one arriving in between is never taken for the run's.
  sigset_t tous, avant;
  sigemptyset(&tous);
  for (const Nomme& s : Pris) sigaddset(&tous, s.Numero);
  sigprocmask(SIG_BLOCK, &tous, &avant);
  for (const Nomme& s : Pris) {
    struct sigaction precedente {};
    if (sigaction(s.Numero, &prise, &precedente) == 0 && precedente.sa_handler == SIG_IGN)
      sigaction(s.Numero, &precedente, nullptr);
  }
  sigprocmask(SIG_SETMASK, &avant, nullptr);
}

void Verifie() {
  const int numero = recu;
  if (numero == 0) return;
  if (!dit) {
    dit = true;
    const char* nom = "a signal";
    for (const Nomme& s : Pris)
      if (s.Numero == numero) nom = s.Nom;
    std::fprintf(stderr, "demofondu: %s was received, the run is stopped\n", nom);
    std::fflush(stderr);
  }
  throw FinProcessus{255};
}

void Reemet() {
  const int numero = recu;
  if (numero == 0) return;
  std::fflush(nullptr);
  signal(numero, SIG_DFL);
  sigset_t seul;
  sigemptyset(&seul);
  sigaddset(&seul, numero);
  sigprocmask(SIG_UNBLOCK, &seul, nullptr);
  raise(numero);
}

}  // namespace Pc::Signaux
