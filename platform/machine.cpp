// Switching the virtual PC on, running the program, and ending the process as DOS does.
#include "platform/machine.h"

#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <unistd.h>

#include "platform/captures.h"
#include "platform/clavier.h"
#include "platform/dos.h"
#include "platform/execution.h"
#include "platform/frontal.h"
#include "platform/horloge.h"
#include "platform/memoire.h"
#include "platform/rendu.h"
#include "platform/tas.h"
#include "platform/vesa.h"
#include "platform/vga.h"
#include "platform/video.h"

namespace Pc {
namespace {
Reglages reglages;
}  // namespace

const Reglages& ReglagesActuels() { return reglages; }

bool Allume(const Reglages& r, std::string& erreur) {
  reglages = r;
  Memoire::Reinitialise();
  Vga::Reinitialise();
  Horloge::Reinitialise();
  Clavier::Reinitialise(r.Touches);
  Tas::Reinitialise(r.Memoire);
  Dos::Reinitialise();
  Captures::Reinitialise(r.Captures);
  // The VESA card sizes video memory and clears it, and may start in one of its modes.
  return Vesa::Configure(r.Vesa, erreur);
}

int Execute(void (*programme)()) {
  uint8_t code = 0;
  try {
    programme();
  } catch (const FinProcessus& fin) {
    code = fin.Code;
  }
  try {
    Captures::Prend("fin");
    if (code != 0 && Video::ModeActuel().Type == Video::Genre::Texte) {
      // The report on the text screen, for a reader at a terminal.
      const bool couleurs = isatty(STDERR_FILENO) && !std::getenv("NO_COLOR");
      const std::string texte = Rendu::TexteEcranUtf8(couleurs);
      std::fwrite(texte.data(), 1, texte.size(), stderr);
      std::fflush(stderr);
    }
    FrontalActuel().Termine(code);
  } catch (const FinProcessus& fin) {
    code = fin.Code;  // the window was closed while it showed the end
  }
  return code;
}

int Principal(void (*programme)()) {
  std::signal(SIGPIPE, SIG_IGN);
  std::string erreur;
  const auto r = LitReglages([](const char* nom) { return std::getenv(nom); }, FenetrePossible(), erreur);
  if (!r || !Allume(*r, erreur)) {
    std::fprintf(stderr, "demofondu: %s\n", erreur.c_str());
    return 255;
  }
  if (r->Fenetre) {
    auto fenetre = CreeFrontalFenetre(*r);
    if (!fenetre) {
      std::fprintf(stderr, "demofondu: FONDU_ECRAN=fenetre: the window could not be opened\n");
      return 255;
    }
    InstalleFrontal(std::move(fenetre));
  }
  const int code = Execute(programme);
  InstalleFrontal(nullptr);
  return code;
}

}  // namespace Pc
