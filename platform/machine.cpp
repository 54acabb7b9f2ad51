// Switching the virtual PC on, running the program, and ending the process as DOS does.
#include "platform/machine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/arguments.h"
#include "platform/frontaux/enregistrement.h"
#include "platform/frontaux/environnement.h"
#include "platform/frontaux/images.h"
#include "platform/frontaux/frontaux.h"
#include "platform/frontaux/preparation.h"
#include "platform/frontaux/rendu.h"
#include "platform/frontaux/signaux.h"
#include "platform/programme/cp437.h"
#include "platform/programme/execution.h"

#ifndef FONDU_VERSION
#error "FONDU_VERSION must be given by the build (the project's version)"
#endif

namespace Pc {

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

void Allume(const Reglages& r) {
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
  return "Usage: demofondu [PHOTO1 PHOTO2]\n"
         "       demofondu --pcx PHOTO1 PHOTO2 [FOLDER]\n"
         "       demofondu --help | --version\n"
         "A DOS graphics demo on a small virtual PC: it shows two pictures, turns them to\n"
         "gray, morphs the second into the first and prints how long it took. Without\n"
         "pictures it reads Aube.pcx and Brume.pcx from the current folder, as the DOS\n"
         "program did.\n"
         "\n"
         "Your own pictures: JPEG, PNG, GIF, WebP, BMP, TIFF or PCX files of up to 16384\n"
         "pixels a side and 100 megapixels. The machine serves PHOTO1 to the demo as\n"
         "Aube.pcx (the morph's end) and PHOTO2 as Brume.pcx (its start), converted in\n"
         "memory: upright as the camera took it, transparency on white, the screen's 4:3\n"
         "filled and the overflow cropped, centred (a 320x200 picture is taken pixel for\n"
         "pixel, a 320x200 PCX of 256 colours as it stands), 256 colours chosen so that\n"
         "its gray is the picture's own. Nothing is written in the current folder.\n"
         "  --pcx        writes the two pictures so converted as Aube.pcx and Brume.pcx\n"
         "               into FOLDER (the current folder by default, made if missing),\n"
         "               for a DOS PC or another program, and runs nothing\n"
         "  --           ends the options (a picture named -x.jpg)\n"
         "\n"
         "Settings, from the environment. An empty value counts as unset; words are taken\n"
         "in French with or without their accents (fenêtre, hôte) or in English; a FONDU_\n"
         "variable that is no setting gets a warning naming the nearest one, if one is\n"
         "close. A value that cannot be used ends the run before the demo starts, with\n"
         "one line and exit code 255.\n" +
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
         "                 which: a bad argument or picture, a setting it cannot use,\n"
         "                 memory the host refused, a window that could not be opened,\n"
         "                 the window closed or Ctrl+F9, the display lost, the --help\n"
         "                 text that could not be written\n";
}

namespace {

// The film must never be written over a picture given as an argument: said naming which of the
// two it is (the start's preparation refuses every other destination that is an input).
bool DestinationLue(const char* film, const Images::Image& aube, const Images::Image& brume, std::string& erreur) {
  struct stat s {};
  if (film == nullptr || *film == '\0' || stat(film, &s) != 0) return false;
  const Images::Image* images[] = {&aube, &brume};
  for (int i = 0; i < 2; ++i)
    if (uint64_t(s.st_dev) == images[i]->Peripherique && uint64_t(s.st_ino) == images[i]->Inode) {
      erreur = Refus("FONDU_FILM", film,
                     std::string("a file that is none of the pictures the run reads (this one is ") +
                         (i == 0 ? "PHOTO1" : "PHOTO2") + ")");
      return true;
    }
  return false;
}

// --help or --version on standard output: 0, or 255 with one line saying why it could not be
// written. A reader that stopped reading (a pipe closed early) is no fault worth a line.
int EcritTexte(const std::string& texte, std::string_view argument) {
  errno = 0;
  if (std::fwrite(texte.data(), 1, texte.size(), stdout) == texte.size() && std::fflush(stdout) == 0) return 0;
  const int erreur = errno ? errno : EIO;
  if (erreur != EPIPE)
    std::fprintf(stderr, "demofondu: %.*s could not be written to standard output: %s\n", int(argument.size()),
                 argument.data(), std::strerror(erreur));
  return 255;
}

// A run without pictures that found none here: where the samples are, and the other way on.
void ConseilleExemples() {
  const std::string exemples = Images::DossierExemples();
  const std::string suite = "or give two pictures of your own: demofondu PHOTO1 PHOTO2";
  if (exemples.empty())
    std::fprintf(stderr, "demofondu: Aube.pcx or Brume.pcx is not in this folder: run demofondu where they are, %s\n",
                 suite.c_str());
  else
    std::fprintf(stderr,
                 "demofondu: Aube.pcx or Brume.pcx is not in this folder; the sample pictures are in '%s': cd "
                 "there and run demofondu again, %s\n",
                 Cp437::Imprimable(exemples, 160).c_str(), suite.c_str());
}

// The two pictures converted; false, after its one line, when they cannot be. A signal that
// came meanwhile ends the run as it would have.
bool PrepareImages(const Arguments& a, Images::Image& aube, Images::Image& brume) {
  aube.Chemin = a.Images[0];
  brume.Chemin = a.Images[1];
  std::string erreur;
  const bool converties = Images::Convertit(aube, brume, erreur);
  Signaux::Verifie();
  if (!converties) std::fprintf(stderr, "demofondu: %s\n", erreur.c_str());
  return converties;
}

int Demarre(int argc, char** argv, void (*programme)()) {
  Execution::GardeDescripteursStandard();
  std::string erreurArguments;
  const auto a = LitArguments(argc, argv, erreurArguments);
  if (!a) {
    std::fprintf(stderr, "demofondu: %s\n", erreurArguments.c_str());
    return 255;
  }
  if (a->Aide || a->Version) {
    return EcritTexte(a->Aide ? TexteAide() : TexteVersion(), a->Aide ? "--help" : "--version");
  }
  Images::Image aube, brume;
  if (a->Pcx) {
    Signaux::Installe();
    try {
      if (!PrepareImages(*a, aube, brume)) return 255;
      return Images::EcritPcx(aube, brume, a->Dossier);
    } catch (const FinProcessus& fin) {
      return fin.Code;
    }
  }
  // A run told to stay headless never looks for a window, so the window's libraries stay out.
  const auto lit = [](const char* nom) { return std::getenv(nom); };
  const char* ecran = lit("FONDU_ECRAN");
  const bool sansFenetre = ecran && std::string_view(ecran) == "aucun";
  if (!sansFenetre) PasseAuProgrammeFenetre(argv);
  Signaux::Installe();
  // Said by the program that runs, once: the one handing the run on never gets here.
  for (const std::string& ligne : ListeReglagesInconnus(environ))
    std::fprintf(stderr, "demofondu: %s\n", ligne.c_str());
  if (!a->Images.empty()) {
    try {
      if (!PrepareImages(*a, aube, brume)) return 255;
    } catch (const FinProcessus& fin) {
      return fin.Code;
    }
  }
  std::string erreur;
  if (!a->Images.empty() && DestinationLue(lit("FONDU_FILM"), aube, brume, erreur)) {
    std::fprintf(stderr, "demofondu: %s\n", erreur.c_str());
    return 255;
  }
  const bool possible = !sansFenetre && FenetrePossible();
  std::string pourquoi = possible ? std::string() : RaisonSansFenetre();
  auto r = LitReglages(lit, possible, erreur, pourquoi);
  if (!r) {
    std::fprintf(stderr, "demofondu: %s\n", erreur.c_str());
    return 255;
  }
  if (!a->Images.empty()) Dos::InsereImages(std::move(aube.Pcx), std::move(brume.Pcx));
  // The pictures the program reads: no film or capture takes them.
  for (const std::string& image : a->Images) Destination::ProtegeEntree(image);
  if (a->Images.empty()) {
    Destination::ProtegeEntree("Aube.pcx", true);
    Destination::ProtegeEntree("Brume.pcx", true);
  }
  // What the start makes goes again if the run is refused after all (memory, the window).
  Destination::Preparatifs preparatifs;
  const bool prepares = preparatifs.Prepare(*r, erreur);
  // Power-on builds the machine; the recorders open after it.
  if (prepares) Allume(*r);
  if (!prepares || !Enregistrement::Ouvre(*r, erreur)) {
    std::fprintf(stderr, "demofondu: %s\n", erreur.c_str());
    return 255;
  }
  bool repli = false;  // a window was looked for, the display refused it, the run goes on headless
  if (r->Fenetre) {
    auto fenetre = CreeFrontalFenetre(*r);
    if (!fenetre && VariableDefinie("FONDU_ECRAN")) {
      std::fprintf(stderr, "demofondu: FONDU_ECRAN=fenetre: the window could not be opened (%s)\n",
                   RaisonFenetreRefusee().c_str());
      return 255;
    }
    if (!fenetre) {
      // Only looked for: a loaded or limited desktop still runs the demo, headless, with the
      // defaults a headless run has (instant waits), the machine powered on again for them.
      pourquoi = "the display refused the window: " + RaisonFenetreRefusee();
      r = LitReglages(lit, false, erreur, pourquoi);
      if (r) Allume(*r);
      if (!r || !Enregistrement::Ouvre(*r, erreur)) {
        std::fprintf(stderr, "demofondu: %s\n", erreur.c_str());
        return 255;
      }
      repli = true;
    } else {
      InstalleFrontal(std::move(fenetre));
    }
  }
  // A window program that cannot start here (chargeur_fenetre.cpp) is a refusal too.
  repli = repli || (!possible && !RaisonFenetreRefusee().empty());
  if (!r->Fenetre && !VariableDefinie("FONDU_ECRAN") && (repli || (r->Captures.empty() && r->Film.empty()))) {
    // Headless because nothing could be shown: say so once, or the user sees nothing at all (a
    // run that records is told only when the window it would have had was refused). A script
    // that asks for headless knows, and gets no such line.
    if (r->Captures.empty() && r->Film.empty())
      std::fprintf(stderr,
                   "demofondu: no window can open here (%s), so this run shows nothing: "
                   "set FONDU_CAPTURES to a folder, or FONDU_FILM to a GIF file, to see its screens\n",
                   pourquoi.c_str());
    else
      std::fprintf(stderr, "demofondu: no window can open here (%s), so this run is headless\n", pourquoi.c_str());
  }
  const int code = Execute(programme);
  // Only a run that ended keeps what its start made: memory the host refuses during the run (a
  // film's first canvas) ends it with that line and takes back the captures folder it made,
  // while it is still empty.
  preparatifs.Confirme();
  InstalleFrontal(nullptr);
  // DOS's "file not found" for one of the pictures it looks for in the current folder.
  if (a->Images.empty() && code == 2) ConseilleExemples();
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
