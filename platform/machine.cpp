// Switching the virtual PC on, running the program, and ending the process as DOS does.
#include "platform/machine.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <unistd.h>

#include "platform/frontaux/enregistrement.h"
#include "platform/frontaux/frontaux.h"
#include "platform/frontaux/rendu.h"
#include "platform/frontaux/signaux.h"
#include "platform/programme/execution.h"

#ifndef FONDU_VERSION
#error "FONDU_VERSION must be given by the build (the project's version)"
#endif

namespace Pc {
namespace {

bool Defini(const char* valeur) { return valeur && *valeur; }

}  // namespace

Frontal& FrontalActuel() { return Enregistrement::Relais(); }
void InstalleFrontal(std::unique_ptr<Frontal> frontal) { Enregistrement::Installe(std::move(frontal)); }

namespace {
// The machine powered on now. Its holder is never destroyed: the process's end gives all its
// memory back at once, where a destructor run at exit would unmap the machine's blocks one by
// one (a fifth of a short run's exit). A power-on still frees the machine before.
std::unique_ptr<Machine>& actuelle = *new std::unique_ptr<Machine>;

// Points every device at its state in m (nothing: no machine).
void Branche(Machine* m) {
  etatActuel<Cadence::Etat> = m ? m->Cadence.get() : nullptr;
  etatActuel<Horloge::Etat> = m ? m->Horloge.get() : nullptr;
  etatActuel<Memoire::Etat> = m ? m->Memoire.get() : nullptr;
  etatActuel<Video::Etat> = m ? m->Video.get() : nullptr;
  etatActuel<Dac::Etat> = m ? m->Dac.get() : nullptr;
  etatActuel<Vga::Etat> = m ? m->Vga.get() : nullptr;
  etatActuel<Clavier::Etat> = m ? m->Clavier.get() : nullptr;
  etatActuel<Vesa::Etat> = m ? m->Vesa.get() : nullptr;
  etatActuel<Dos::Etat> = m ? m->Dos.get() : nullptr;
  etatActuel<Tas::Etat> = m ? m->Tas.get() : nullptr;
  etatActuel<Execution::Etat> = m ? m->Execution.get() : nullptr;
}
}  // namespace

// Never without a machine: a program called before any power-on finds the default one.
void AllumeParDefaut() {
  std::string erreur;
  Allume(Reglages{}, erreur);
}

Machine& MachineActuelle() {
  if (!actuelle) AllumeParDefaut();
  return *actuelle;
}

bool Allume(const Reglages& r, std::string& erreur) {
  // Every device from its settings, each on its own; the card's start below needs them all.
  Frontal& frontal = FrontalActuel();
  auto machine = std::make_unique<Machine>(Machine{
      Cadence::Cree(r.Vitesse),
      Horloge::Cree(r.AttentesInstantanees, r.Vitesse != Cadence::Vitesse::Hote, frontal),
      Memoire::Cree(),
      Video::Cree(),
      Dac::Cree(),
      Vga::Cree(),
      Clavier::Cree(r.Touches, frontal),
      Vesa::Cree(r.Vesa),
      Dos::Cree(),
      Tas::Cree(r.Memoire),
      Execution::Cree(r.SortieCp437),
  });
  Branche(machine.get());
  actuelle = std::move(machine);
  // The VESA card sizes video memory and may start in one of its modes: the power-on's own
  // work, not the program's, so the pace charges from the end of it on.
  Vesa::Demarre();
  Cadence::MetEnService();
  return Enregistrement::Allume(r, erreur);
}

int Execute(void (*programme)()) {
  uint8_t code = 0;
  // The PC's time starts with the program, not with the host's set-up (the window opening).
  Horloge::CaleHoteSurMachine();
  try {
    programme();
  } catch (const FinProcessus& fin) {
    code = fin.Code;
  }
  try {
    if (code != 0 && Video::ModeActuel().Type == Video::Genre::Texte) {
      // The report on the text screen, for a reader at a terminal.
      const bool couleurs = isatty(STDERR_FILENO) && !std::getenv("NO_COLOR");
      const std::string texte = Rendu::TexteEcranUtf8(couleurs);
      std::fwrite(texte.data(), 1, texte.size(), stderr);
      std::fflush(stderr);
    }
    Enregistrement::Termine();
    FrontalActuel().Termine(code);
  } catch (const FinProcessus& fin) {
    code = fin.Code;  // the window was closed while it showed the end
  }
  return code;
}

std::string TexteVersion() { return std::string("DemoFondu ") + FONDU_VERSION + "\n"; }

std::string TexteAide() {
  return "Usage: demofondu [--help | --version]\n"
         "A DOS graphics demo on a small virtual PC: it shows Aube.pcx and Brume.pcx from\n"
         "the current folder, turns them to gray, morphs the second into the first and\n"
         "prints how long it took. Other arguments are ignored, as the DOS program\n"
         "ignored its command line.\n"
         "\n"
         "Settings, from the environment. An empty value counts as unset; words are taken\n"
         "with or without their French accents (fenêtre, hôte); a FONDU_ variable that is\n"
         "no setting gets a warning naming the nearest one. A value that cannot be used\n"
         "ends the run before the demo starts, with one line and exit code 255.\n" +
         TexteAideReglages() +
         "\n"
         "Keys in the window (the demo waits for a key at the end of the morph and after\n"
         "the duration; the window's own keys never reach it):\n"
         "  any key      goes to the demo, as a PC keyboard's would\n"
         "  Alt+Enter    fullscreen on and off\n"
         "  Ctrl+F5      saves the screen as ecran-NNN.png and ecran-NNN-4x3.png, in\n"
         "               FONDU_CAPTURES or the current folder\n"
         "  Ctrl+F6      starts and stops a film, film-NNN.gif, in the same folder\n"
         "  Ctrl+F9      stops the run at once (code 255), as closing the window does\n"
         "  Ctrl+F11     the machine's pace one step slower (hote, 486, 386), from the\n"
         "               program's next access to the machine; the title says it\n"
         "  Ctrl+F12     one step faster (386, 486, hote); the machine's time is kept\n"
         "\n"
         "Exit codes:\n"
         "  0              a complete run\n"
         "  1              a French report: a picture that is not a usable PCX file, too\n"
         "                 little memory for the read buffer, a VESA failure\n"
         "  2, 3, 5, ...   the DOS error of a picture that could not be opened (2 file\n"
         "                 not found, 3 path not found, 5 access denied)\n"
         "  100, 101, 203  a runtime stop: 100 a short read, 101 a failed write, 203 heap\n"
         "                 overflow\n"
         "  255            the machine's own, with one line on standard error saying\n"
         "                 which: a setting it cannot use, memory the host refused, a\n"
         "                 window that could not be opened, the window closed or Ctrl+F9,\n"
         "                 the display lost, the --help text that could not be written\n";
}

namespace {

int Demarre(int argc, char** argv, void (*programme)()) {
  Execution::GardeDescripteursStandard();
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    if (argument == "--help" || argument == "--version") {
      const std::string texte = argument == "--help" ? TexteAide() : TexteVersion();
      std::fwrite(texte.data(), 1, texte.size(), stdout);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 255;
    }
  }
  // A run told to stay headless never looks for a window, so the window's libraries stay out.
  const auto lit = [](const char* nom) { return std::getenv(nom); };
  const char* ecran = lit("FONDU_ECRAN");
  const bool sansFenetre = ecran && std::string_view(ecran) == "aucun";
  if (!sansFenetre) PasseAuProgrammeFenetre(argv);
  Signaux::Installe();
  // Said by the program that runs, once: the one handing the run on never gets here.
  for (const std::string& ligne : ListeReglagesInconnus(environ)) std::fprintf(stderr, "demofondu: %s\n", ligne.c_str());
  std::string erreur;
  const bool possible = !sansFenetre && FenetrePossible();
  const std::string pourquoi = possible ? std::string() : RaisonSansFenetre();
  const auto r = LitReglages(lit, possible, erreur, pourquoi);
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
  } else if (!Defini(lit("FONDU_ECRAN")) && r->Captures.empty() && r->Film.empty()) {
    // Headless because nothing could be shown, and nothing recorded: say so, or the user sees
    // nothing at all. A script that asks for headless knows, and gets no such line.
    std::fprintf(stderr,
                 "demofondu: no window can open here (%s), so this run shows nothing: "
                 "set FONDU_CAPTURES to a folder, or FONDU_FILM to a GIF file, to see its screens\n",
                 pourquoi.c_str());
  }
  const int code = Execute(programme);
  InstalleFrontal(nullptr);
  return code;
}

}  // namespace

int Principal(int argc, char** argv, void (*programme)()) {
  const int code = Demarre(argc, argv, programme);
  // A signal ended the run: the process ends by it, once every file is whole.
  Signaux::Reemet();
  return code;
}

}  // namespace Pc
