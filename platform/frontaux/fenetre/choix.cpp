// The front-end choice of a program that links the window itself (the window program, the
// tests, the benchmarks): it opens its windows and hands nothing on.
#include <cstdlib>

#include "platform/frontaux/fenetre/entree.h"
#include "platform/frontaux/fenetre/fenetre.h"
#include "platform/frontaux/frontaux.h"

namespace Pc {

std::unique_ptr<Frontal> CreeFrontalFenetre(const Reglages& reglages) { return Moniteur::CreeFrontal(reglages); }
bool FenetrePossible() { return Moniteur::Possible(); }
// Started only to see that it can start (chargeur_fenetre.cpp): it can.
void PasseAuProgrammeFenetre(char**) {
  if (std::getenv(Moniteur::Sonde)) std::_Exit(0);
}
std::string RaisonSansFenetre() { return "no display reachable"; }
std::string RaisonFenetreRefusee() { return Moniteur::RaisonRefus(); }

}  // namespace Pc

// The leak checker reads its suppressions from the program itself.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FONDU_LSAN 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define FONDU_LSAN 1
#endif
#ifdef FONDU_LSAN
// Under the leak checker: the D-Bus client library SDL loads while it looks for a display keeps
// allocations it never frees (with a DISPLAY naming no server, for one); they are the system's,
// not ours, and would fail every run.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif
