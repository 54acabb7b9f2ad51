// The SDL2 window: the PC's monitor at 70 frames a second and its keyboard. The program runs on
// this thread. A paced machine hands the window a frame at each retrace of its clock; otherwise
// the window is drawn whenever the machine calls in and a frame is due by the host's clock, and
// while the program waits it sleeps in SDL's event wait until the next frame or key.
#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#endif
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/frontaux/captures.h"
#include "platform/frontaux/enregistrement.h"
#include "platform/frontaux/environnement.h"
#include "platform/programme/execution.h"
#include "platform/frontaux/fenetre/clavier_sdl.h"
#include "platform/frontaux/fenetre/echelle.h"
#include "platform/frontaux/fenetre/fenetre.h"
#include "platform/frontaux/fenetre/fenetre_essais.h"
#include "platform/frontaux/frontaux.h"
#include "platform/frontaux/presentation.h"
#include "platform/frontaux/rendu.h"
#include "platform/frontaux/signaux.h"
#include "platform/materiel/cadence.h"
#include "platform/materiel/horloge.h"
#include "platform/materiel/trames.h"
#include "platform/materiel/vga.h"
#include "platform/materiel/video.h"

namespace Pc {

namespace {

using Montre = std::chrono::steady_clock;
constexpr const char* Titre = "DemoFondu";
constexpr const char* TitreAttente = "DemoFondu: press a key";
// How long the title says the pace after a pace key.
constexpr auto DureeTitreVitesse = std::chrono::seconds(2);

// Set when the process is continued after a stop (SIGCONT); the window takes it at its next
// frame.
volatile sig_atomic_t repris = 0;
void NoteReprise(int) { repris = 1; }

// The pace as the title says it.
std::string TitreDe(Cadence::Vitesse v) {
  return std::string("DemoFondu: ") + (v == Cadence::Vitesse::Hote ? "host speed" : Cadence::MotDe(v));
}

#if defined(SDL_VIDEO_DRIVER_X11)
// The X client library under SDL, reached at run time so that nothing links it for us.
struct FonctionsX {
  decltype(&XSetErrorHandler) FixeGestionErreurs = nullptr;
  decltype(&XSetIOErrorHandler) FixeGestionPerte = nullptr;
  decltype(&XGetWindowAttributes) Attributs = nullptr;
};
const FonctionsX& X() {
  static const FonctionsX f = [] {
    FonctionsX x;
    if (void* bibliotheque = dlopen("libX11.so.6", RTLD_LAZY)) {
      x.FixeGestionErreurs = reinterpret_cast<decltype(&XSetErrorHandler)>(dlsym(bibliotheque, "XSetErrorHandler"));
      x.FixeGestionPerte = reinterpret_cast<decltype(&XSetIOErrorHandler)>(dlsym(bibliotheque, "XSetIOErrorHandler"));
      x.Attributs = reinterpret_cast<decltype(&XGetWindowAttributes)>(dlsym(bibliotheque, "XGetWindowAttributes"));
    }
    return x;
  }();
  return f;
}

// A protocol error (a request naming a window that is already gone, for one) concerns the
// display, not the program: Xlib's default would end the process with code 1 mid-run, and
// the run's exit code is the program's. Ignored, and quietly: nothing the user can act on.
int IgnoreErreurX(Display*, XErrorEvent*) { return 0; }

// The connection to the display is lost (the server stopped): the window goes with it, and
// Xlib ends the process when this returns. The run stops here as a closed window stops it.
// The recorders never call the display, so they are between two calls of theirs here: the end
// capture and both films are finished as at any end (nothing can return into Xlib).
int PerteAffichage(Display*) {
  static bool perdu = false;
  if (!perdu) {
    perdu = true;
    std::fprintf(stderr, "demofondu: the display was lost, the run is stopped\n");
    std::fflush(stderr);
    Enregistrement::TermineTout();
  }
  std::fflush(nullptr);
  Signaux::Reemet();
  std::_Exit(255);
}

// Installed before SDL opens the display, so that SDL's own handler, which hands errors on to
// the one it found, hands them to this one and puts it back when it closes the display.
void GereErreursX() {
  if (X().FixeGestionErreurs) X().FixeGestionErreurs(IgnoreErreurX);
  if (X().FixeGestionPerte) X().FixeGestionPerte(PerteAffichage);
}
#endif

class FrontalFenetre final : public Frontal {
 public:
  FrontalFenetre(const Reglages& reglages, SDL_Window* fenetre)
      : aspectCarre_(reglages.AspectCarre), captures_(reglages.Captures), fenetre_(fenetre) {
    struct sigaction reprise {};
    reprise.sa_handler = NoteReprise;
    sigemptyset(&reprise.sa_mask);
    reprise.sa_flags = SA_RESTART;
    repris = 0;
    sigaction(SIGCONT, &reprise, &avantReprise_);
  }

  ~FrontalFenetre() override {
    sigaction(SIGCONT, &avantReprise_, nullptr);
    if (intermediaire_) SDL_FreeSurface(intermediaire_);
    SDL_DestroyWindow(fenetre_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void Anime() override {
    if (enAttente_) Intitule(false);  // the wait was answered by a scripted key
    const auto t = Montre::now();
    if (!horloge_.Due(InstantDe(t))) return;
    ImageDue(t);
    Horloge::NoteCession();  // a loaded host may take longer than a retrace to show it
  }

  // The title says so while the program waits for a key: the screen may be black or still.
  void DebutAttenteTouche() override { Intitule(true); }
  std::optional<Touche> AttendTouche() override {
    for (;;) {
      Pompe();
      if (!file_.Vide()) return Retire();
      const auto t = Montre::now();
      if (horloge_.Due(InstantDe(t))) ImageDue(t);
      if (!file_.Vide()) return Retire();
      Dort(Prochaine());
    }
  }

  // The wait lasts its time on the machine's clock: a stall during it does not count.
  void Attend(uint64_t microsecondes) override {
    if (enAttente_) Intitule(false);
    const auto debut = Montre::now();
    const auto oublieAvant = arrets_.Oublies();
    const auto fin = [&] {
      return debut + std::chrono::microseconds(microsecondes) +
             std::chrono::duration_cast<Montre::duration>(arrets_.Oublies() - oublieAvant);
    };
    for (;;) {
      auto t = Montre::now();
      if (horloge_.Due(InstantDe(t))) ImageDue(t);
      t = Montre::now();
      if (t >= fin()) return;
      Dort(std::min(fin(), Prochaine()));
    }
  }

  // The paced machine's retrace: this frame is the screen now, whatever the host's clock says.
  // The window's own frames (by the host's clock) resume only when the machine's stop coming,
  // while it waits for a key or in a long wait.
  void RetourVertical(uint64_t) override {
    const auto t = Montre::now();
    VerifieReprise(t);
    Pompe();
    Presente(false);
    horloge_.NoteRetourVertical(InstantDe(t));
  }

  void Termine(uint8_t code) override {
    // A complete run closes the window; a report stays on screen until a key or the close.
    if (code == 0 || ferme_) return;
    enFin_ = true;
    file_.Efface();  // keys typed ahead must not dismiss the report unseen
    Intitule(true);
    while (!ferme_ && file_.Vide()) {
      Pompe();
      const auto t = Montre::now();
      if (horloge_.Due(InstantDe(t))) ImageDue(t);
      if (ferme_ || !file_.Vide()) break;
      Dort(Prochaine());
    }
  }

  // Draws the screen into the window's own pixels (scaled on this CPU, which costs less than a
  // round trip through a renderer when there is no graphics card) and shows them.
  // force: draw even when the screen has not changed since the last frame.
  void Presente(bool force) {
    if (titreVitesse_ && Montre::now() >= finTitreVitesse_) {
      titreVitesse_ = false;
      Intitule(enAttente_);
    }
    images_.Compte();
    Enregistrement::RegardeTrame();
    SDL_Surface* surface = SDL_GetWindowSurface(fenetre_);
    if (!surface) return;
    // The picture fits what the display really shows of the window, which may be less than
    // the surface SDL made (see MesureFenetre).
    const int visibleL = dessinable_.x > 0 ? std::min(surface->w, dessinable_.x) : surface->w;
    const int visibleH = dessinable_.y > 0 ? std::min(surface->h, dessinable_.y) : surface->h;
    const bool dessinee = images_.Dessine(force || aRedessiner_, uint32_t(visibleL) << 16 | uint32_t(visibleH));
    aRedessiner_ = aRedessiner_ && !dessinee;
    if (!dessinee) return;
    const int largeur = images_.Largeur(), hauteur = images_.Hauteur();
    // Pixels laid out as 0RGB words are drawn straight in; any other layout goes through a
    // surface of that kind and a converting blit.
    const bool direct = surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0xFF0000 &&
                        surface->format->Gmask == 0x00FF00 && surface->format->Bmask == 0x0000FF;
    SDL_Surface* cible = surface;
    if (!direct) {
      if (!intermediaire_ || intermediaire_->w != surface->w || intermediaire_->h != surface->h) {
        if (intermediaire_) SDL_FreeSurface(intermediaire_);
        intermediaire_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
        if (!intermediaire_) return;
      }
      cible = intermediaire_;
    }
    const auto place = Moniteur::Place(largeur, hauteur, aspectCarre_, visibleL, visibleH);
    echelle_.Prepare(largeur, hauteur, place.Largeur, place.Hauteur);
    if (SDL_MUSTLOCK(cible)) SDL_LockSurface(cible);
    const size_t pas = size_t(cible->pitch) / 4;
    auto* pixels = static_cast<uint32_t*>(cible->pixels);
    echelle_.Applique(images_.Mots().data(), pixels + size_t(place.Y) * pas + size_t(place.X), pas);
    if (SDL_MUSTLOCK(cible)) SDL_UnlockSurface(cible);
    // Black bars around the picture.
    const SDL_Rect barres[4] = {{0, 0, cible->w, place.Y},
                                {0, place.Y + place.Hauteur, cible->w, cible->h - place.Y - place.Hauteur},
                                {0, place.Y, place.X, place.Hauteur},
                                {place.X + place.Largeur, place.Y, cible->w - place.X - place.Largeur, place.Hauteur}};
    for (const auto& r : barres)
      if (r.w > 0 && r.h > 0) SDL_FillRect(cible, &r, 0);
    if (!direct) SDL_BlitSurface(intermediaire_, nullptr, surface, nullptr);
    SDL_UpdateWindowSurface(fenetre_);
  }

#if defined(SDL_VIDEO_DRIVER_X11)
  // The X window under the SDL one (0 on another display server).
  Window FenetreX() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(fenetre_, &info) && info.subsystem == SDL_SYSWM_X11 ? info.info.x11.window : 0;
  }
#endif

  // The size the window really has on the display. Without a window manager a fullscreen
  // request changes nothing on the X server, yet SDL takes the window for desktop-sized (and
  // still does after leaving fullscreen) and sizes its surface so; the server's word is the
  // one that counts. Elsewhere the surface's size is.
  void MesureFenetre() {
    aRedessiner_ = true;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    XWindowAttributes a;
    if (X().Attributs && SDL_GetWindowWMInfo(fenetre_, &info) && info.subsystem == SDL_SYSWM_X11 &&
        X().Attributs(info.info.x11.display, info.info.x11.window, &a)) {
      dessinable_ = {a.width, a.height};
      return;
    }
#endif
    dessinable_ = {0, 0};
  }

 private:
  // While the title says the pace, it keeps saying it, until a key wait begins: that the
  // program waits for a key is what the user must see first.
  void Intitule(bool attente) {
    enAttente_ = attente;
    if (attente) titreVitesse_ = false;
    if (!titreVitesse_) SDL_SetWindowTitle(fenetre_, attente ? TitreAttente : Titre);
  }

  // Ctrl+F11 and Ctrl+F12: the machine's pace one step slower or faster (the same at the ends),
  // from the program's next access through the machine; the title says it for two seconds.
  void DitVitesse(Cadence::Vitesse vitesse) {
    SDL_SetWindowTitle(fenetre_, TitreDe(vitesse).c_str());
    titreVitesse_ = true;
    finTitreVitesse_ = Montre::now() + DureeTitreVitesse;
  }

  // The host time the window program was given none of leaves the machine's clock, which
  // resumes where it stood; a wait's own time stays on it. False when there was none.
  static bool OublieArret(Presentation::Instant arret) {
    if (arret <= Presentation::Instant::zero()) return false;
    Horloge::OublieArret(uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(arret).count()));
    return true;
  }
  // A frame at t, perhaps the first since the process was continued after a stop.
  void VerifieReprise(Montre::time_point t) {
    if (repris) {
      repris = 0;
      OublieArret(arrets_.Reprise(InstantDe(t)));
    } else {
      arrets_.Vie(InstantDe(t));
    }
  }

  // A frame is due at t: take the host's events, then show the screen.
  void ImageDue(Montre::time_point t) {
    VerifieReprise(t);
    Pompe();
    Presente(false);
    horloge_.NoteImage(InstantDe(t));
  }

  // The window's own 70 Hz frames are counted on the host's steady clock.
  static Presentation::Instant InstantDe(Montre::time_point t) {
    return std::chrono::duration_cast<Presentation::Instant>(t.time_since_epoch());
  }
  Montre::time_point Prochaine() const {
    return Montre::time_point(std::chrono::duration_cast<Montre::duration>(horloge_.Prochaine()));
  }

  // Sleeps until reveil or the next host event, never spinning. A wake-up far later than asked
  // for is a stall of the host's.
  void Dort(Montre::time_point reveil) {
    const auto avant = Montre::now();
    const auto reste = reveil - avant;
    if (reste <= Montre::duration::zero()) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(reste).count();
    if (ms <= 0) {
      std::this_thread::sleep_until(reveil);  // less than a millisecond: SDL cannot wait that short
      Reveil(reveil);
      return;
    }
    const auto pas = std::min<long long>(ms, 1000);
    SDL_Event e;
    const bool evenement = SDL_WaitEventTimeout(&e, int(pas));
    Reveil(avant + std::chrono::milliseconds(pas));
    if (evenement) {
      Traite(e);
      Pompe();
    }
  }
  void Reveil(Montre::time_point prevu) {
    if (OublieArret(arrets_.Reveil(InstantDe(prevu), InstantDe(Montre::now()))))
      repris = 0;  // the stop, if one it was, is measured
  }

  void Pompe() {
    Signaux::Verifie();  // a signal ends the run as a closed window does, a report's wait too
    SDL_Event e;
    while (SDL_PollEvent(&e)) Traite(e);
    if (ferme_ && !enFin_ && !signale_) {
      signale_ = true;
      SDL_HideWindow(fenetre_);
      std::fprintf(stderr, arret_ ? "demofondu: Ctrl+F9 was pressed, the run is stopped\n"
                                  : "demofondu: the window was closed, the run is stopped\n");
      std::fflush(stderr);
      throw FinProcessus{255};
    }
  }

  void Traite(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        ferme_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) ferme_ = true;
        // Shown again or uncovered: the window's pixels must be sent anew.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED)
          aRedessiner_ = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
          MesureFenetre();
        break;
      case SDL_KEYDOWN:
        Appui(e.key.keysym, e.key.repeat != 0);
        break;
#if defined(SDL_VIDEO_DRIVER_X11)
      case SDL_SYSWMEVENT:
        // The window destroyed by another client (not closed through the window manager): SDL
        // says nothing of it, and the run would go on unseen, waiting for keys nobody can press.
        if (e.syswm.msg && e.syswm.msg->subsystem == SDL_SYSWM_X11 &&
            e.syswm.msg->msg.x11.event.type == DestroyNotify &&
            e.syswm.msg->msg.x11.event.xdestroywindow.window == FenetreX())
          ferme_ = true;
        break;
#endif
      case SDL_TEXTINPUT:
        // The text the host's layout typed for the key just pressed: its real character.
        if (texteAttendu_ && !file_.Vide())
          if (const auto c = Moniteur::CaractereTexte(e.text.text)) file_.Derniere().Caractere = *c;
        texteAttendu_ = false;
        break;
      default:
        break;
    }
  }

  void Appui(const SDL_Keysym& k, bool repetee) {
    texteAttendu_ = false;
    const uint16_t mod = k.mod;
    if (k.scancode == SDL_SCANCODE_RETURN && (mod & KMOD_ALT)) {
      plein_ = !plein_;
      SDL_SetWindowFullscreen(fenetre_, plein_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      MesureFenetre();
      return;
    }
    // The machine's pace keys, never the program's.
    if ((k.scancode == SDL_SCANCODE_F11 || k.scancode == SDL_SCANCODE_F12) && (mod & KMOD_CTRL)) {
      if (const auto v = Presentation::ChangeVitesse(k.scancode == SDL_SCANCODE_F12, repetee)) DitVitesse(*v);
      return;
    }
    // Ctrl+F9 stops the run at any moment, as closing the window does.
    if (k.scancode == SDL_SCANCODE_F9 && (mod & KMOD_CTRL)) {
      arret_ = ferme_ = true;
      return;
    }
    if (k.scancode == SDL_SCANCODE_F5 && (mod & KMOD_CTRL)) {
      Photographie();
      return;
    }
    // Ctrl+F6 starts and stops a film (Ctrl+Alt with a function key switches consoles).
    if (k.scancode == SDL_SCANCODE_F6 && (mod & KMOD_CTRL)) {
      Enregistrement::BasculeFilm(captures_);
      return;
    }
    const auto t = Moniteur::ToucheSdl(k.scancode, k.sym, mod);
    if (!t || !file_.Ajoute(*t)) return;
    texteAttendu_ = Moniteur::AttendTexte(*t, mod);
  }

  Touche Retire() {
    const Touche t = file_.Retire();
    if (enAttente_) Intitule(false);
    texteAttendu_ = texteAttendu_ && !file_.Vide();
    return t;
  }

  // Ctrl+F5: the screen as captures write it, and a 4:3 enlargement beside it.
  void Photographie() {
    const auto image = Rendu::ImageEcran(false, true);
    Captures::Photographie(captures_, image, Presentation::Agrandie(image));
  }

  const bool aspectCarre_;
  const std::string captures_;
  SDL_Window* const fenetre_;
  SDL_Surface* intermediaire_ = nullptr;
  Presentation::Images images_;
  bool aRedessiner_ = true;
  Moniteur::Echelle echelle_;
  Presentation::HorlogeTrames horloge_{InstantDe(Montre::now())};  // from the window's opening
  Presentation::Arrets arrets_{InstantDe(Montre::now())};
  struct sigaction avantReprise_ {};
  bool titreVitesse_ = false;  // the title says the pace until finTitreVitesse_
  Montre::time_point finTitreVitesse_;
  Presentation::FileTouches file_;
  bool texteAttendu_ = false;
  bool plein_ = false;
  SDL_Point dessinable_{0, 0};  // what the display shows of the window; 0: the surface's size
  bool enAttente_ = false;      // the title says that a key is awaited
  bool ferme_ = false, arret_ = false, signale_ = false, enFin_ = false;
};

void PrepareSdl() {
  // Ctrl+C in the terminal stops the process as usual rather than posing as a closed window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's pixels shared with the display server directly, not through a renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#if defined(SDL_VIDEO_DRIVER_X11)
  if (VariableDefinie("DISPLAY")) GereErreursX();
#endif
#if defined(__unix__) && !defined(__APPLE__)
  // Only the display servers the environment names are tried, so that a missing one is not
  // reported on standard error by its client library.
  if (!VariableDefinie("SDL_VIDEODRIVER")) {
    std::string pilotes;
    if (VariableDefinie("DISPLAY")) pilotes = "x11";
    if (VariableDefinie("WAYLAND_DISPLAY")) pilotes += pilotes.empty() ? "wayland" : ",wayland";
    if (!pilotes.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, pilotes.c_str());
  }
#endif
}

// SDL's video drivers whose windows a person can see. The others (dummy, offscreen, and evdev,
// which is the dummy driver with the console's keyboard) draw where nobody looks: no display,
// so no window by default (a run would wait for keys nobody can press).
bool PiloteVisible(const char* pilote) {
  static const char* const visibles[] = {
      "x11",   "wayland", "kmsdrm",     "directfb", "rpi", "vivante", "cocoa",  "windows", "winrt", "uikit", "android",
      "haiku", "vita",    "emscripten", "psp",      "ps2", "n3ds",    "riscos", "ngage",   "qnx",   "DIVE",  "VMAN"};
  if (!pilote) return false;
  for (const char* visible : visibles)
    if (SDL_strcasecmp(pilote, visible) == 0) return true;
  return false;
}

// While SDL looks for a display, what its client libraries write on standard error (libwayland's
// "error: XDG_RUNTIME_DIR ..." with no compositor, Xlib's complaints about authorisation) is not
// one of the machine's lines: standard error points at /dev/null meanwhile, and the machine
// says in its own one line what became of the window.
class ErreursSdlTues {
 public:
  ErreursSdlTues() : garde_(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3)) {
    const int nul = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (garde_ >= 0 && nul >= 0) dup2(nul, STDERR_FILENO);
    if (nul >= 0) close(nul);
  }
  ~ErreursSdlTues() {
    if (garde_ < 0) return;
    dup2(garde_, STDERR_FILENO);
    close(garde_);
  }
  ErreursSdlTues(const ErreursSdlTues&) = delete;
  ErreursSdlTues& operator=(const ErreursSdlTues&) = delete;

 private:
  const int garde_;
};

// Set while the video subsystem Possible started is kept for the window CreeFrontal opens.
bool videoGardee = false;

// A display server named by a local X socket that exists: one is there, and a connection it
// refuses is a busy server's, not a missing one's.
bool ServeurXPresent() {
  const char* d = std::getenv("DISPLAY");
  if (!d || d[0] != ':') return false;
  const std::string numero(d + 1, std::strcspn(d + 1, "."));
  if (numero.empty() || numero.find_first_not_of("0123456789") != std::string::npos) return false;
  return access(("/tmp/.X11-unix/X" + numero).c_str(), F_OK) == 0;
}

// Starts SDL's video, trying again after a growing pause while a busy server refuses the
// connection (a loaded X server resets or turns away connections that come in quick
// succession); a display that is not there is not waited for.
bool DemarreVideo(bool attendreServeur) {
  for (int pause = 25;; pause *= 2) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (pause > 800 || (!attendreServeur && !ServeurXPresent())) return false;
    SDL_Delay(Uint32(pause));
  }
}

}  // namespace

bool Moniteur::Possible() {
  static const bool possible = [] {
    if (!EcranNomme()) return false;
    PrepareSdl();
    const ErreursSdlTues silence;
    if (!DemarreVideo(false)) return false;
    const bool ecran = PiloteVisible(SDL_GetCurrentVideoDriver()) && SDL_GetNumVideoDisplays() > 0;
    // Kept for the window: the display is not left and joined again at once, which a busy
    // server may refuse.
    if (ecran)
      videoGardee = true;
    else
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ecran;
  }();
  return possible;
}

namespace {
// Why the last window could not open, in SDL's words.
std::string raisonRefus;
// SDL's reason for the call that just failed, quoted printably and bounded: one line.
void NoteRefus(const char* appel) {
  const char* sdl = SDL_GetError();
  raisonRefus = std::string(appel) + ": \"" + CiteValeur(sdl && *sdl ? sdl : "no reason given") + "\"";
}
}  // namespace

std::string Moniteur::RaisonRefus() { return raisonRefus; }

std::unique_ptr<Frontal> Moniteur::CreeFrontal(const Reglages& reglages) {
  PrepareSdl();
  std::optional<ErreursSdlTues> silence(std::in_place);
  raisonRefus.clear();
  if (!std::exchange(videoGardee, false) && !DemarreVideo(true)) {
    NoteRefus("SDL_InitSubSystem");
    return nullptr;
  }
  // 960x720 (three times a 320x240 picture) unless the desktop is smaller; then the largest
  // 4:3 size that fits in it.
  int largeur = 960, hauteur = 720;
  SDL_Rect bureau;
  if (SDL_GetDisplayUsableBounds(0, &bureau) == 0 && (bureau.w < largeur || bureau.h < hauteur)) {
    const auto p = Moniteur::Place(4, 3, false, std::max(320, bureau.w), std::max(240, bureau.h));
    largeur = p.Largeur;
    hauteur = p.Hauteur;
  }
  SDL_Window* fenetre = nullptr;
  for (int pause = 25; !fenetre; pause *= 2) {
    fenetre = SDL_CreateWindow(Titre, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, largeur, hauteur,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (fenetre || pause > 800) break;
    SDL_Delay(Uint32(pause));  // a busy server's refusal: once more, later
  }
  if (!fenetre) {
    NoteRefus("SDL_CreateWindow");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(fenetre, 160, 120);
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // for a window destroyed from outside
#endif
  silence.reset();
  auto frontal = std::make_unique<FrontalFenetre>(reglages, fenetre);
  frontal->MesureFenetre();
  frontal->Presente(true);
  return frontal;
}

namespace Moniteur {
bool PresenteMaintenant(Frontal& frontal) {
  auto* f = dynamic_cast<FrontalFenetre*>(&frontal);
  if (!f) return false;
  f->Presente(true);
  return true;
}
}  // namespace Moniteur

}  // namespace Pc
