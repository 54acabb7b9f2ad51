// The page's front end: the PC's monitor on the page's canvas, its keyboard from the page's key
// presses and taps. The program runs on the browser's one thread: every wait, and every frame
// shown while it works, hands the thread back to the browser (Asyncify unwinds the program and
// resumes it), so the page never freezes. page.js draws the frames and says what the demo waits
// for. The host's time the machine reads is the page's clock (horloge.js): the browser's clock
// less every stall, so that a page the browser stopped resumes where it stood.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/frontaux/encodage_png.h"
#include "platform/frontaux/enregistrement.h"
#include "platform/frontaux/frontaux.h"
#include "platform/frontaux/presentation.h"
#include "platform/frontaux/rendu.h"
#include "platform/frontaux/web/appels_page.h"
#include "platform/frontaux/web/touches_navigateur.h"
#include "platform/materiel/cadence.h"
#include "platform/materiel/horloge.h"
#include "platform/photos/photos.h"
#include "platform/programme/execution.h"
#include "platform/reglages.h"

namespace Pc {
namespace {

// The page's side of the front end (page.js): whether it has a screen, the frame to show (RGBA
// at the mode's size, with the machine's clock), what the program is doing ("travail", "touche",
// "pause" with its milliseconds, "fin" with the exit code), the machine's pace, and the stalls
// the page's clock left out.
// The JavaScript inside EM_JS is no C++ for the formatter (=== is one operator):
// clang-format off
EM_JS(int, PageAEcran, (), {
  return typeof document !== 'undefined' && typeof Module['fonduPresente'] === 'function';
});
EM_JS(void, PagePresente, (const uint32_t* rgba, int largeur, int hauteur, int carre, double machineUs), {
  Module['fonduPresente'](HEAPU8.subarray(rgba, rgba + largeur * hauteur * 4), largeur, hauteur, !!carre, machineUs);
});
EM_JS(void, PageEtat, (const char* etat, double valeur), {
  if (Module['fonduEtat']) Module['fonduEtat'](UTF8ToString(etat), valeur);
});
EM_JS(void, PageVitesse, (const char* vitesse), {
  if (Module['fonduVitesse']) Module['fonduVitesse'](UTF8ToString(vitesse));
});
// A pace key was pressed: the pace asked for, which the title says for two seconds.
EM_JS(void, PageVitesseDemandee, (const char* vitesse), {
  if (Module['fonduVitesseDemandee']) Module['fonduVitesseDemandee'](UTF8ToString(vitesse));
});
// A file the page keeps for its Save buttons ("film", "ecran", "ecran-4x3"): the bytes copied.
EM_JS(void, PageGarde, (const char* quoi, const uint8_t* octets, int n), {
  if (Module['fonduGarde']) Module['fonduGarde'](UTF8ToString(quoi), HEAPU8.slice(octets, octets + n));
});
// Whether the page's keys are the demo's: the canvas or nothing has the focus (Tab and the
// page's controls keep their own keys).
EM_JS(int, PageClavierLibre, (), {
  const a = document.activeElement;
  return !a || a === document.body || a === document.documentElement || a.id === 'ecran' || a.id === 'cadre';
});
// The browser's own clock, stalls included; and a stall the page's clock is to leave out.
EM_JS(double, HeureNavigateur, (), { return performance.now(); });
EM_JS(void, RetientArret, (double ms), {
  HorlogePage.retenu += ms;
  if (Module['fonduArret']) Module['fonduArret'](ms);
});
// clang-format on

// Shorter waits are the program's pacing, not a pause worth naming under the canvas.
constexpr uint64_t PauseNommeeUs = 100000;

// The browser's milliseconds as the presentation core's instants.
Presentation::Instant NanoDe(double ms) { return Presentation::Instant(int64_t(ms * 1e6)); }
// The stalls the page was woken too late from; it is never stopped and continued as a process.
Presentation::Arrets arrets{Presentation::Instant::zero()};

// Hands the thread to the browser for ms milliseconds. When it comes back much later, the
// browser stopped the page (a hidden tab, the page cache, a suspended laptop, a busy thread):
// the page's clock leaves that time out, so the machine resumes where it stood instead of
// catching up on time it never had.
void Cede(unsigned ms) {
  const double avant = HeureNavigateur();
  emscripten_sleep(ms);
  const auto retard = arrets.Reveil(NanoDe(avant + ms), NanoDe(HeureNavigateur()));
  if (retard > Presentation::Instant::zero()) RetientArret(double(retard.count()) / 1e6);
}

class FrontalWeb;
FrontalWeb* actuel = nullptr;  // the one the page's taps reach

// The page's Stop button or Ctrl+F9: the run ends at the program's next call into the front end,
// as closing the window ends it.
const char* arret = nullptr;  // the line that says why, once asked
bool arretDit = false;
void VerifieArret() {
  if (!arret || arretDit) return;
  arretDit = true;
  std::fprintf(stderr, "demofondu: %s, the run is stopped\n", arret);
  std::fflush(stderr);
  throw FinProcessus{255};
}

class FrontalWeb final : public Frontal {
 public:
  explicit FrontalWeb(const Reglages& reglages) : carre_(reglages.AspectCarre) {
    actuel = this;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &FrontalWeb::Appui);
    Presente(true);
    PageEtat("travail", 0);
  }

  ~FrontalWeb() override {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    actuel = nullptr;
  }

  void Anime() override {
    VerifieArret();
    if (!horloge_.Due(Maintenant())) return;
    ImageDue();
    Cede(0);  // the browser paints the frame and hands out its events
    Horloge::NoteCession();
    VerifieArret();
  }

  void DebutAttenteTouche() override {}

  // Paced: the machine's clock reached a retrace; the frame it shows is due now.
  void RetourVertical(uint64_t) override {
    Presente(false);
    Cede(0);
    VerifieArret();
  }

  std::optional<Touche> AttendTouche() override {
    // The screen the wait shows is on the canvas before the page says it waits.
    Presente(false);
    PageEtat("touche", 0);
    while (file_.Vide()) {
      Dort(Prochaine());
      VerifieArret();
    }
    const Touche t = file_.Retire();
    PageEtat("travail", 0);
    return t;
  }

  void Attend(uint64_t microsecondes) override {
    const double fin = emscripten_get_now() + double(microsecondes) / 1000.0;
    const bool nommee = microsecondes >= PauseNommeeUs;
    if (nommee) PageEtat("pause", double(microsecondes) / 1000.0);
    while (emscripten_get_now() < fin) {
      Dort(fin);
      VerifieArret();
    }
    if (nommee) PageEtat("travail", 0);
  }

  void Termine(uint8_t code) override {
    Presente(true);
    // The run's film and its last screen stay with the page, which outlives the program.
    GardeFilm();
    GardeEcran();
    PageEtat("fin", code);
  }

  // A key the page makes (a tap on the screen), queued as a typed one.
  void Enfile(Touche t) { file_.Ajoute(t); }

  // Hands the page the film so far (of FONDU_FILM's making, kept in memory).
  static void GardeFilm() {
    const std::vector<uint8_t> gif = Enregistrement::CopieFilm();
    PageGarde("film", gif.data(), int(gif.size()));
  }

  // Hands the page the screen as the window's Ctrl+F5 saves it: the screen as captures draw it
  // (indexed with the DAC in 8-bit modes), and its enlargement at the monitor's shape.
  static void GardeEcran() {
    const Rendu::Image image = Rendu::ImageEcran(false, true);
    const Rendu::Image grande = Presentation::Agrandie(image);
    std::vector<uint8_t> png;
    if (!Png::Encode(image, png)) png.clear();
    PageGarde("ecran", png.data(), int(png.size()));
    if (!Png::Encode(grande, png)) png.clear();
    PageGarde("ecran-4x3", png.data(), int(png.size()));
  }

 private:
  void ImageDue() {
    Presente(false);
    horloge_.NoteImage(Maintenant());
  }

  // The page's 70 Hz frames are counted on the page's clock, in milliseconds.
  static Presentation::Instant Maintenant() { return Presentation::Instant(int64_t(emscripten_get_now() * 1e6)); }
  double Prochaine() const { return double(horloge_.Prochaine().count()) / 1e6; }

  // Gives the thread to the browser until reveil or the next frame, whichever comes first.
  void Dort(double reveil) {
    if (horloge_.Due(Maintenant())) ImageDue();
    const double jusqua = std::min(reveil, Prochaine());
    const double reste = jusqua - emscripten_get_now();
    if (reste <= 0) return;
    // The browser's timers count whole milliseconds: a shorter rest is waited out here.
    if (reste < 1) {
      while (emscripten_get_now() < jusqua) {
      }
      return;
    }
    Cede(unsigned(reste));
  }

  // Shows the screen when it changed since the last frame shown (or always, with force), and
  // the machine's pace when it changed (the machine's keys may change it).
  void Presente(bool force) {
    const Cadence::Vitesse vitesse = Cadence::VitesseActuelle();
    if (force || vitesse != vitesse_) PageVitesse(Cadence::MotDe(vitesse));
    vitesse_ = vitesse;
    images_.Compte();
    // An unchanged screen is neither drawn nor sent to the page.
    if (!images_.Dessine(force)) return;
    // 0RGB words to the canvas's bytes R, G, B, A.
    const std::vector<uint32_t>& mots = images_.Mots();
    rgba_.resize(mots.size());
    for (size_t i = 0; i < mots.size(); ++i) {
      const uint32_t m = mots[i];
      rgba_[i] = 0xFF000000u | ((m & 0xFFu) << 16) | (m & 0xFF00u) | ((m >> 16) & 0xFFu);
    }
    PagePresente(rgba_.data(), images_.Largeur(), images_.Hauteur(), carre_, double(Horloge::Maintenant()));
  }

  // A key pressed in the page: queued for the BIOS as the window queues it. Returns whether the
  // browser's own action for the key is to be left out. Alt+Enter never comes here: page.js
  // keeps it for fullscreen, as the window does.
  static EM_BOOL Appui(int, const EmscriptenKeyboardEvent* e, void* donnees) {
    auto* f = static_cast<FrontalWeb*>(donnees);
    if (e->metaKey) return EM_FALSE;  // the system's own shortcuts
    // Ctrl+F9 stops the run whatever has the focus, as the window's does.
    if (e->ctrlKey && !e->altKey && std::strcmp(e->code, "F9") == 0) {
      if (!arret) arret = "Ctrl+F9 was pressed";
      return EM_TRUE;
    }
    // Ctrl+F11 and Ctrl+F12 are the machine's pace keys, as in the window: one step slower or
    // faster, never a key for the program, nor for the browser (F11 alone stays its fullscreen).
    const bool plusLent = std::strcmp(e->code, "F11") == 0, plusVite = std::strcmp(e->code, "F12") == 0;
    if (e->ctrlKey && !e->altKey && (plusLent || plusVite)) {
      if (const auto v = Presentation::ChangeVitesse(plusVite, e->repeat)) PageVitesseDemandee(Cadence::MotDe(*v));
      return EM_TRUE;
    }
    // Tab always moves the focus; a focused control keeps its keys (Enter on a button, the
    // arrows on the pace list).
    if (std::strcmp(e->code, "Tab") == 0 || !PageClavierLibre()) return EM_FALSE;
    const auto t = ToucheNavigateur(e->code, e->key, e->shiftKey, e->ctrlKey, e->altKey);
    if (!t) return EM_FALSE;
    f->Enfile(*t);
    // The browser keeps its reload, full-screen and tools keys and its Ctrl shortcuts; the
    // program has the key too.
    const bool navigateur = e->ctrlKey || std::strcmp(e->code, "F5") == 0 || std::strcmp(e->code, "F11") == 0 ||
                            std::strcmp(e->code, "F12") == 0;
    return navigateur ? EM_FALSE : EM_TRUE;
  }

  const bool carre_;
  Presentation::HorlogeTrames horloge_{Maintenant()};  // from the page's start
  Presentation::Images images_;                        // what the last frame sent showed
  Cadence::Vitesse vitesse_ = Cadence::Vitesse::Hote;
  std::vector<uint32_t> rgba_;
  Presentation::FileTouches file_;
};

// What a setting accepts, in the words of its refusal on the host.
std::string Accepte(std::string_view variable) {
  return std::string(AccepteDe(variable).value_or("a value without NUL bytes"));
}

}  // namespace

bool FenetrePossible() { return PageAEcran(); }
void PasseAuProgrammeFenetre(char**) {}
// Run outside a page (under Node), the program has no screen to show.
std::string RaisonSansFenetre() { return "no canvas to draw on (run outside the page)"; }
std::string RaisonFenetreRefusee() { return {}; }

std::unique_ptr<Frontal> CreeFrontalFenetre(const Reglages& reglages) {
  if (!PageAEcran()) return nullptr;
  return std::make_unique<FrontalWeb>(reglages);
}

}  // namespace Pc

// For the page: the text screen's rows in UTF-8, as a terminal reader gets them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* FonduTexteEcran() {
  static std::string texte;
  texte = Pc::Rendu::TexteEcranUtf8(false);
  return texte.c_str();
}

// For the page, before the program starts: the visitor's two pictures, served as AUBE.PCX and
// BRUME.PCX. Each is a 320x200 RGB picture the browser decoded (rvb: converted as the host
// program converts the pictures it is given), or a PCX file's bytes, which the program reads as
// they are, as it reads any PCX file.
extern "C" EMSCRIPTEN_KEEPALIVE void FonduInsereImages(const uint8_t* aube, int tailleAube, int aubeRvb,
                                                       const uint8_t* brume, int tailleBrume, int brumeRvb) {
  const auto Fichier = [](const uint8_t* octets, int taille, int rvb) {
    if (rvb && taille == int(Pc::Photos::TailleRvb)) return Pc::Photos::PcxDepuisRvb(octets);
    return std::vector<uint8_t>(octets, octets + std::max(taille, 0));
  };
  Pc::Dos::InsereImages(Fichier(aube, tailleAube, aubeRvb), Fichier(brume, tailleBrume, brumeRvb));
}

// For the page, before the program starts: this run's film is kept in memory, for Save film.
extern "C" EMSCRIPTEN_KEEPALIVE void FonduFilme() { Pc::Enregistrement::FilmeEnMemoire(); }

// For the page's Save buttons while the program runs: the film so far, the screen as it stands
// (page.js's fonduGarde receives them).
extern "C" EMSCRIPTEN_KEEPALIVE void FonduGardeFilm() {
  if (Pc::actuel) Pc::FrontalWeb::GardeFilm();
}
extern "C" EMSCRIPTEN_KEEPALIVE void FonduGardeEcran() {
  if (Pc::actuel) Pc::FrontalWeb::GardeEcran();
}

// For the page's Stop button: the run ends as closing the window ends it (code 255).
extern "C" EMSCRIPTEN_KEEPALIVE void FonduArrete() {
  if (!Pc::arret) Pc::arret = "Stop was pressed";
}

// For the page: a tap or click on the screen, one Entree key.
extern "C" EMSCRIPTEN_KEEPALIVE void FonduTape() {
  if (Pc::actuel) Pc::actuel->Enfile(Pc::Touche{0x1C, 0x0D});
}

// For the page, before the program starts: the line that refuses one FONDU_* setting of the
// address, empty when it can be handed to the program. An environment holds no NUL byte and no
// '=' in a name, so neither can be handed on: they are refused as the host refuses a value.
extern "C" EMSCRIPTEN_KEEPALIVE const char* FonduRefusAdresse(const char* nom, int tailleNom, const char* valeur,
                                                              int tailleValeur) {
  static std::string ligne;
  const std::string_view n(nom, size_t(std::max(tailleNom, 0))), v(valeur, size_t(std::max(tailleValeur, 0)));
  ligne.clear();
  if (n.find('=') != std::string_view::npos || n.find('\0') != std::string_view::npos)
    ligne = "demofondu: '" + Pc::CiteValeur(n) +
            "' in the address cannot be handed as a setting: expected a "
            "name without '=' and NUL bytes";
  else if (v.find('\0') != std::string_view::npos)
    ligne = "demofondu: " + Pc::Refus(Pc::CiteValeur(n), v, Pc::Accepte(n));
  return ligne.c_str();
}
