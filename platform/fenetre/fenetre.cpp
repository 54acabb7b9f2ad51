// The SDL2 window: the PC's monitor at 70 frames a second and its keyboard. The program runs on
// this thread; the window is drawn whenever the machine calls in and a frame is due, and while
// the program waits it sleeps in SDL's event wait until the next frame or key.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/captures.h"
#include "platform/execution.h"
#include "platform/fenetre/clavier_sdl.h"
#include "platform/fenetre/echelle.h"
#include "platform/fenetre/fenetre.h"
#include "platform/frontal.h"
#include "platform/rendu.h"

namespace Pc {

namespace {

using Montre = std::chrono::steady_clock;
constexpr auto Periode = std::chrono::nanoseconds(1'000'000'000 / 70);
// The BIOS keyboard buffer held 16 keys; more are dropped, as the PC beeped and dropped them.
constexpr size_t TailleFile = 16;
// The VGA blinks the cursor every 16 frames and blinking characters every 32.
constexpr unsigned DemiPeriodeCurseur = 16, DemiPeriodeClignotement = 32;

class FrontalFenetre final : public Frontal {
 public:
  FrontalFenetre(const Reglages& reglages, SDL_Window* fenetre, SDL_Renderer* rendu)
      : aspectCarre_(reglages.AspectCarre), captures_(reglages.Captures), fenetre_(fenetre), rendu_(rendu) {
    SDL_RendererInfo info{};
    cibles_ = SDL_GetRendererInfo(rendu_, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE);
    prochaine_ = Montre::now();
  }

  ~FrontalFenetre() override {
    if (agrandie_) SDL_DestroyTexture(agrandie_);
    if (source_) SDL_DestroyTexture(source_);
    SDL_DestroyRenderer(rendu_);
    SDL_DestroyWindow(fenetre_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void Anime() override {
    const auto t = Montre::now();
    if (t >= prochaine_) ImageDue(t);
  }

  std::optional<Touche> AttendTouche() override {
    for (;;) {
      Pompe();
      if (!file_.empty()) return Retire();
      const auto t = Montre::now();
      if (t >= prochaine_) ImageDue(t);
      if (!file_.empty()) return Retire();
      Dort(prochaine_);
    }
  }

  void Attend(uint64_t microsecondes) override {
    const auto fin = Montre::now() + std::chrono::microseconds(microsecondes);
    for (;;) {
      auto t = Montre::now();
      if (t >= prochaine_) ImageDue(t);
      t = Montre::now();
      if (t >= fin) return;
      Dort(std::min(fin, prochaine_));
    }
  }

  void Termine(uint8_t code) override {
    // A complete run closes the window; a report stays on screen until a key or the close.
    if (code == 0 || ferme_) return;
    enFin_ = true;
    file_.clear();  // keys typed ahead must not dismiss the report unseen
    while (!ferme_ && file_.empty()) {
      Pompe();
      const auto t = Montre::now();
      if (t >= prochaine_) ImageDue(t);
      if (ferme_ || !file_.empty()) break;
      Dort(prochaine_);
    }
  }

  void Presente() {
    ++images_;
    const auto image = Rendu::ImageEcran((images_ / DemiPeriodeCurseur) % 2 == 0,
                                         (images_ / DemiPeriodeClignotement) % 2 == 0);
    if (!Charge(image)) return;
    int sortieLargeur = 0, sortieHauteur = 0;
    SDL_GetRendererOutputSize(rendu_, &sortieLargeur, &sortieHauteur);
    const auto place = Fenetre::Place(image.Largeur, image.Hauteur, aspectCarre_, sortieLargeur, sortieHauteur);
    const auto k = Fenetre::FacteursEntiers(image.Largeur, image.Hauteur, place);
    const SDL_Rect destination{place.X, place.Y, place.Largeur, place.Hauteur};
    SDL_Texture* finale = source_;
    if (cibles_ && PrepareAgrandie(image.Largeur * k.X, image.Hauteur * k.Y)) {
      // Whole factors with nearest pixels first; the linear fit afterwards only blends the
      // edges between enlarged pixels.
      SDL_SetRenderTarget(rendu_, agrandie_);
      SDL_RenderCopy(rendu_, source_, nullptr, nullptr);
      SDL_SetRenderTarget(rendu_, nullptr);
      finale = agrandie_;
    }
    SDL_SetRenderDrawColor(rendu_, 0, 0, 0, 255);
    SDL_RenderClear(rendu_);
    SDL_RenderCopy(rendu_, finale, nullptr, &destination);
    SDL_RenderPresent(rendu_);
  }

 private:
  // A frame is due at t: take the host's events, then show the screen.
  void ImageDue(Montre::time_point t) {
    Pompe();
    Presente();
    prochaine_ += Periode;
    if (prochaine_ <= t) prochaine_ = t + Periode;  // fallen behind: no burst of late frames
  }

  // Sleeps until reveil or the next host event, never spinning.
  void Dort(Montre::time_point reveil) {
    const auto reste = reveil - Montre::now();
    if (reste <= Montre::duration::zero()) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(reste).count();
    if (ms <= 0) {
      std::this_thread::sleep_until(reveil);  // less than a millisecond: SDL cannot wait that short
      return;
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, int(std::min<long long>(ms, 1000)))) {
      Traite(e);
      Pompe();
    }
  }

  void Pompe() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Traite(e);
    if (ferme_ && !enFin_ && !signale_) {
      signale_ = true;
      SDL_HideWindow(fenetre_);
      std::fprintf(stderr, "demofondu: the window was closed, the run is stopped\n");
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
        break;
      case SDL_KEYDOWN:
        Appui(e.key.keysym);
        break;
      case SDL_TEXTINPUT:
        // The text the host's layout typed for the key just pressed: its real character.
        if (texteAttendu_ && !file_.empty())
          if (const auto c = Fenetre::CaractereTexte(e.text.text)) file_.back().Caractere = *c;
        texteAttendu_ = false;
        break;
      default:
        break;
    }
  }

  void Appui(const SDL_Keysym& k) {
    texteAttendu_ = false;
    const uint16_t mod = k.mod;
    if (k.scancode == SDL_SCANCODE_RETURN && (mod & KMOD_ALT)) {
      plein_ = !plein_;
      SDL_SetWindowFullscreen(fenetre_, plein_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      return;
    }
    if (k.scancode == SDL_SCANCODE_F5 && (mod & KMOD_CTRL)) {
      Photographie();
      return;
    }
    const auto t = Fenetre::ToucheSdl(k.scancode, k.sym, mod);
    if (!t || file_.size() >= TailleFile) return;
    file_.push_back(*t);
    texteAttendu_ = Fenetre::AttendTexte(*t, mod);
  }

  Touche Retire() {
    const Touche t = file_.front();
    file_.pop_front();
    texteAttendu_ = texteAttendu_ && !file_.empty();
    return t;
  }

  // Puts the picture into the source texture, made again when the mode's size changes.
  bool Charge(const Rendu::Image& image) {
    if (image.Largeur <= 0 || image.Hauteur <= 0) return false;
    if (!source_ || largeur_ != image.Largeur || hauteur_ != image.Hauteur) {
      if (source_) SDL_DestroyTexture(source_);
      source_ = SDL_CreateTexture(rendu_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, image.Largeur,
                                  image.Hauteur);
      if (!source_) return false;
      SDL_SetTextureScaleMode(source_, cibles_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
      largeur_ = image.Largeur;
      hauteur_ = image.Hauteur;
    }
    void* pixels = nullptr;
    int pas = 0;
    if (SDL_LockTexture(source_, nullptr, &pixels, &pas) != 0) return false;
    uint32_t palette[256];
    if (image.Indexee)
      for (int i = 0; i < 256; ++i)
        palette[i] = uint32_t(image.Palette[i][0]) << 16 | uint32_t(image.Palette[i][1]) << 8 | image.Palette[i][2];
    for (int y = 0; y < image.Hauteur; ++y) {
      auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + size_t(y) * size_t(pas));
      if (image.Indexee) {
        const uint8_t* s = image.Pixels.data() + size_t(y) * size_t(image.Largeur);
        for (int x = 0; x < image.Largeur; ++x) d[x] = palette[s[x]];
      } else {
        const uint8_t* s = image.Pixels.data() + size_t(y) * size_t(image.Largeur) * 3;
        for (int x = 0; x < image.Largeur; ++x, s += 3) d[x] = uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2];
      }
    }
    SDL_UnlockTexture(source_);
    return true;
  }

  bool PrepareAgrandie(int largeur, int hauteur) {
    if (agrandie_ && agrandieLargeur_ == largeur && agrandieHauteur_ == hauteur) return true;
    if (agrandie_) SDL_DestroyTexture(agrandie_);
    agrandie_ = SDL_CreateTexture(rendu_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_TARGET, largeur, hauteur);
    if (!agrandie_) {
      // Without the intermediate picture, fall back on one linear stretch.
      SDL_SetTextureScaleMode(source_, SDL_ScaleModeLinear);
      cibles_ = false;
      return false;
    }
    SDL_SetTextureScaleMode(agrandie_, SDL_ScaleModeLinear);
    agrandieLargeur_ = largeur;
    agrandieHauteur_ = hauteur;
    return true;
  }

  // Ctrl+F5: the screen as captures write it, and a 4:3 enlargement beside it.
  void Photographie() {
    namespace fs = std::filesystem;
    const auto image = Rendu::ImageEcran(false, true);
    const fs::path dossier = captures_.empty() ? fs::path(".") : fs::path(captures_);
    std::error_code erreur;
    fs::create_directories(dossier, erreur);
    fs::path simple, agrandi;
    for (unsigned n = 1; n < 100000; ++n) {
      char nom[32];
      std::snprintf(nom, sizeof nom, "ecran-%03u", n);
      simple = dossier / (std::string(nom) + ".png");
      agrandi = dossier / (std::string(nom) + "-4x3.png");
      if (!fs::exists(simple, erreur) && !fs::exists(agrandi, erreur)) break;
    }
    Rendu::Image grande;
    // Whole multiples of the mode's height up to at least 1200 rows, at the monitor's shape.
    grande.Hauteur = (1200 + image.Hauteur - 1) / image.Hauteur * image.Hauteur;
    grande.Largeur = grande.Hauteur * 4 / 3;
    grande.Pixels = Fenetre::Agrandit(Rendu::EnRgb(image), image.Largeur, image.Hauteur, grande.Largeur,
                                      grande.Hauteur);
    const bool bon = Captures::EcritPng(simple.string(), image) && Captures::EcritPng(agrandi.string(), grande);
    if (bon)
      std::fprintf(stderr, "demofondu: screen saved as %s and %s\n", simple.c_str(), agrandi.c_str());
    else
      std::fprintf(stderr, "demofondu: the screen could not be saved in %s\n", dossier.c_str());
  }

  const bool aspectCarre_;
  const std::string captures_;
  SDL_Window* const fenetre_;
  SDL_Renderer* const rendu_;
  SDL_Texture* source_ = nullptr;
  SDL_Texture* agrandie_ = nullptr;
  int largeur_ = 0, hauteur_ = 0, agrandieLargeur_ = 0, agrandieHauteur_ = 0;
  bool cibles_ = false;
  Montre::time_point prochaine_;
  unsigned images_ = 0;
  std::deque<Touche> file_;
  bool texteAttendu_ = false;
  bool plein_ = false;
  bool ferme_ = false, signale_ = false, enFin_ = false;
};

void PrepareSdl() {
  // Ctrl+C in the terminal stops the process as usual rather than posing as a closed window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // the frames are paced at 70 Hz here
}

}  // namespace

bool FenetrePossible() {
  static const bool possible = [] {
    PrepareSdl();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const bool ecran = SDL_GetNumVideoDisplays() > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ecran;
  }();
  return possible;
}

std::unique_ptr<Frontal> CreeFrontalFenetre(const Reglages& reglages) {
  PrepareSdl();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  // 960x720 (three times a 320x240 picture) unless the desktop is smaller; then the largest
  // 4:3 size that fits in it.
  int largeur = 960, hauteur = 720;
  SDL_Rect bureau;
  if (SDL_GetDisplayUsableBounds(0, &bureau) == 0 && (bureau.w < largeur || bureau.h < hauteur)) {
    const auto p = Fenetre::Place(4, 3, false, std::max(320, bureau.w), std::max(240, bureau.h));
    largeur = p.Largeur;
    hauteur = p.Hauteur;
  }
  SDL_Window* fenetre = SDL_CreateWindow("DemoFondu", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, largeur,
                                         hauteur, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!fenetre) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(fenetre, 160, 120);
  SDL_Renderer* rendu = SDL_CreateRenderer(fenetre, -1, 0);
  if (!rendu) {
    SDL_DestroyWindow(fenetre);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  auto frontal = std::make_unique<FrontalFenetre>(reglages, fenetre, rendu);
  frontal->Presente();
  return frontal;
}

bool Fenetre::PresenteMaintenant(Frontal& frontal) {
  auto* f = dynamic_cast<FrontalFenetre*>(&frontal);
  if (!f) return false;
  f->Presente();
  return true;
}

}  // namespace Pc
