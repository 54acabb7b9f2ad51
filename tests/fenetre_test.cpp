// The window front end: host keys as BIOS pairs, sharp scaling, and the real window (where a
// display is reachable) taking keys, saving screens and ending on its close.
#ifdef FONDU_AVEC_FENETRE
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>
#ifdef FONDU_TEST_X11
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/programme/execution.h"
#include "platform/frontaux/fenetre/clavier_sdl.h"
#include "platform/frontaux/fenetre/echelle.h"
#include "platform/frontaux/frontaux.h"
#include "platform/machine.h"
#include "platform/materiel/horloge.h"
#include "tests/aide/machine.h"
#include "tests/aide.h"
#include "tests/aide/touche.h"
#include "platform/programme/pc.h"
#include "platform/reglages.h"

namespace {

using Pc::Touche;
using Pc::Moniteur::ToucheSdl;

struct CasTouche {
  const char* Nom;
  SDL_Scancode Position;
  SDL_Keycode Code;
  uint16_t Modificateurs;
  int Balayage, Caractere;  // -1: no BIOS key
};

TEST(ClavierSdl, KeysBecomeBiosPairs) {
  const CasTouche cas[] = {
      {"a", SDL_SCANCODE_A, SDLK_a, 0, 0x1E, 0x61},
      {"Shift a", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, 0x1E, 0x41},
      {"Caps a", SDL_SCANCODE_A, SDLK_a, KMOD_CAPS, 0x1E, 0x41},
      {"Caps Shift a", SDL_SCANCODE_A, SDLK_a, KMOD_CAPS | KMOD_RSHIFT, 0x1E, 0x61},
      // A French keyboard: the key in the Q position types a, the one in the A position q.
      {"French a", SDL_SCANCODE_Q, SDLK_a, 0, 0x10, 0x61},
      {"French q", SDL_SCANCODE_A, SDLK_q, 0, 0x1E, 0x71},
      {"French é", SDL_SCANCODE_2, SDL_Keycode(0xE9), 0, 0x03, 0x82},
      {"French ù", SDL_SCANCODE_APOSTROPHE, SDL_Keycode(0xF9), 0, 0x28, 0x97},
      {"French ²", SDL_SCANCODE_GRAVE, SDL_Keycode(0xB2), 0, 0x29, 0xFD},
      {"no code page 437 char", SDL_SCANCODE_3, SDL_Keycode(0x20AC), 0, 0x04, 0x00},
      {"ISO key", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, 0, 0x56, 0x3C},
      {"7", SDL_SCANCODE_7, SDLK_7, 0, 0x08, 0x37},
      {"minus", SDL_SCANCODE_MINUS, SDLK_MINUS, 0, 0x0C, 0x2D},
      {"comma", SDL_SCANCODE_COMMA, SDLK_COMMA, 0, 0x33, 0x2C},
      {"Ctrl c", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, 0x2E, 0x03},
      {"Ctrl French a", SDL_SCANCODE_Q, SDLK_a, KMOD_RCTRL, 0x10, 0x01},
      {"Alt x", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, 0x2D, 0x00},
      {"AltGr e", SDL_SCANCODE_E, SDLK_e, KMOD_RALT, 0x12, 0x65},
      {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, 0x1C, 0x0D},
      {"Ctrl Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, 0x1C, 0x0A},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, 0x1C, 0x0D},
      {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, 0x01, 0x1B},
      {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, 0, 0x39, 0x20},
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 0, 0x0F, 0x09},
      {"Shift Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, 0x0F, 0x00},
      {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, 0x0E, 0x08},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, 0, 0x3B, 0x00},
      {"F10", SDL_SCANCODE_F10, SDLK_F10, 0, 0x44, 0x00},
      {"F11", SDL_SCANCODE_F11, SDLK_F11, 0, 0x85, 0x00},
      {"F12", SDL_SCANCODE_F12, SDLK_F12, 0, 0x86, 0x00},
      {"Shift F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT, 0x54, 0x00},
      {"Ctrl F2", SDL_SCANCODE_F2, SDLK_F2, KMOD_LCTRL, 0x5F, 0x00},
      {"Alt F3", SDL_SCANCODE_F3, SDLK_F3, KMOD_LALT, 0x6A, 0x00},
      {"Shift F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT, 0x88, 0x00},
      {"Up", SDL_SCANCODE_UP, SDLK_UP, 0, 0x48, 0x00},
      {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, 0, 0x50, 0x00},
      {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, 0, 0x4B, 0x00},
      {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, 0x4D, 0x00},
      {"Ctrl Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, 0x73, 0x00},
      {"Home", SDL_SCANCODE_HOME, SDLK_HOME, 0, 0x47, 0x00},
      {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, 0, 0x53, 0x00},
      {"keypad 8, Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, 0x48, 0x38},
      {"keypad 8", SDL_SCANCODE_KP_8, SDLK_KP_8, 0, 0x48, 0x00},
      {"keypad point, Num Lock", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, 0x53, 0x2E},
      {"keypad plus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0, 0x4E, 0x2B},
      {"keypad divide", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 0, 0x35, 0x2F},
      {"left Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, -1, -1},
      {"Caps Lock alone", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 0, -1, -1},
      {"right Alt alone", SDL_SCANCODE_RALT, SDLK_RALT, 0, -1, -1},
      {"F13", SDL_SCANCODE_F13, SDLK_F13, 0, -1, -1},
  };
  for (const auto& c : cas) {
    Aide::VerifiePaire(ToucheSdl(c.Position, c.Code, c.Modificateurs), c.Balayage, c.Caractere, c.Nom);
    if (HasFatalFailure()) return;
  }
}

TEST(ClavierSdl, AUsKeyboardGivesWhatTheScriptedKeyNamesGive) {
  // Every key FONDU_TOUCHES can name, pressed on a US keyboard, is the same BIOS pair.
  struct Cas {
    const char* Nom;
    SDL_Scancode Position;
    SDL_Keycode Code;
    uint16_t Modificateurs;
  };
  std::vector<Cas> cas = {
      {"Entree", SDL_SCANCODE_RETURN, SDLK_RETURN, 0},
      {"Espace", SDL_SCANCODE_SPACE, SDLK_SPACE, 0},
      {"Echap", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0},
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 0},
      {"Retour", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0},
      {"Virgule", SDL_SCANCODE_COMMA, SDLK_COMMA, 0},
      {"Haut", SDL_SCANCODE_UP, SDLK_UP, 0},
      {"Bas", SDL_SCANCODE_DOWN, SDLK_DOWN, 0},
      {"Gauche", SDL_SCANCODE_LEFT, SDLK_LEFT, 0},
      {"Droite", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0},
      {"F11", SDL_SCANCODE_F11, SDLK_F11, 0},
      {"F12", SDL_SCANCODE_F12, SDLK_F12, 0},
  };
  static const char* const lettres[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                        "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
  static const char* const majuscules[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                           "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  for (int i = 0; i < 26; ++i) {
    cas.push_back({lettres[i], SDL_Scancode(SDL_SCANCODE_A + i), SDL_Keycode('a' + i), 0});
    cas.push_back({majuscules[i], SDL_Scancode(SDL_SCANCODE_A + i), SDL_Keycode('a' + i), KMOD_LSHIFT});
  }
  static const char* const chiffres[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
  for (int i = 0; i < 10; ++i)
    cas.push_back({chiffres[i], SDL_Scancode(SDL_SCANCODE_1 + i), SDL_Keycode(chiffres[i][0]), 0});
  static const char* const fonctions[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
  for (int i = 0; i < 10; ++i) cas.push_back({fonctions[i], SDL_Scancode(SDL_SCANCODE_F1 + i), SDLK_F1 + i, 0});
  for (const auto& c : cas) {
    const auto nommee = Pc::ToucheNommee(c.Nom);
    ASSERT_TRUE(nommee) << c.Nom;
    EXPECT_EQ(nommee, ToucheSdl(c.Position, c.Code, c.Modificateurs)) << c.Nom;
  }
}

TEST(ClavierSdl, TypedTextRefinesOnlyCharacterKeys) {
  const struct {
    const char* Nom;
    SDL_Scancode Position;
    SDL_Keycode Code;
    uint16_t Modificateurs;
    bool Attendu;
  } cas[] = {
      {"letter", SDL_SCANCODE_A, SDLK_a, 0, true},
      {"shifted digit", SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_LSHIFT, true},
      {"AltGr", SDL_SCANCODE_0, SDLK_0, KMOD_RALT, true},
      {"ISO key", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, 0, true},
      {"Ctrl letter", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, false},
      {"Alt letter", SDL_SCANCODE_A, SDLK_a, KMOD_LALT, false},
      {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, false},
      {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, 0, false},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, 0, false},
      {"keypad 8", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, false},
  };
  for (const auto& c : cas) {
    const auto t = ToucheSdl(c.Position, c.Code, c.Modificateurs);
    ASSERT_TRUE(t) << c.Nom;
    EXPECT_EQ(c.Attendu, Pc::Moniteur::AttendTexte(*t, c.Modificateurs)) << c.Nom;
  }
  const struct {
    const char* Texte;
    int Attendu;
  } textes[] = {{"A", 0x41}, {"é", 0x82}, {"ê", 0x88},  {"½", 0xAB},  {"§", 0x15}, {"€", -1},
                {"\t", -1},  {"", -1},    {"\x7F", -1}, {"\xC3", -1}, {"ab", 0x61}};
  for (const auto& t : textes) {
    const auto c = Pc::Moniteur::CaractereTexte(t.Texte);
    EXPECT_EQ(t.Attendu, c ? int(*c) : -1) << t.Texte;
  }
}

TEST(Echelle, PicturesTakeTheMonitorsShapeOrSquarePixels) {
  using Pc::Moniteur::Rectangle;
  const struct {
    int L, H;
    bool Carre;
    int SL, SH;
    Rectangle Attendu;
  } cas[] = {
      {320, 200, false, 960, 720, {0, 0, 960, 720}},
      {720, 400, false, 960, 720, {0, 0, 960, 720}},
      {320, 200, true, 960, 720, {0, 60, 960, 600}},
      {720, 400, false, 1920, 1080, {240, 0, 1440, 1080}},
      {640, 480, true, 1000, 1000, {0, 125, 1000, 750}},
      {1024, 768, false, 800, 300, {200, 0, 400, 300}},
      {320, 200, false, 1, 1, {0, 0, 1, 1}},
      {320, 200, false, 0, 720, {0, 0, 0, 0}},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(c.Attendu, Pc::Moniteur::Place(c.L, c.H, c.Carre, c.SL, c.SH))
        << c.L << "x" << c.H << " in " << c.SL << "x" << c.SH;
  }
  using Pc::Moniteur::Facteurs;
  EXPECT_EQ((Facteurs{3, 3}), Pc::Moniteur::FacteursEntiers(320, 200, 960, 720));
  EXPECT_EQ((Facteurs{2, 2}), Pc::Moniteur::FacteursEntiers(720, 400, 1440, 1080));
  EXPECT_EQ((Facteurs{1, 1}), Pc::Moniteur::FacteursEntiers(720, 400, 960, 720));
  EXPECT_EQ((Facteurs{1, 1}), Pc::Moniteur::FacteursEntiers(1024, 768, 400, 300));
  using Pc::Moniteur::Taille;
  EXPECT_EQ((Taille{1600, 1200}), Pc::Moniteur::TaillePhotoAgrandie(200));
  EXPECT_EQ((Taille{1600, 1200}), Pc::Moniteur::TaillePhotoAgrandie(400));
  EXPECT_EQ((Taille{1920, 1440}), Pc::Moniteur::TaillePhotoAgrandie(480));
}

TEST(Echelle, WholeFactorsAreNearestPixels) {
  // 320x200 to 1600x1200 is five and six times: every output pixel is its source pixel.
  std::vector<uint8_t> rgb(320 * 200 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 31 + i / 960);
  const auto grande = Pc::Moniteur::Agrandit(rgb, 320, 200, 1600, 1200);
  ASSERT_EQ(size_t(1600 * 1200 * 3), grande.size());
  for (int y = 0; y < 1200; ++y)
    for (int x = 0; x < 1600; ++x)
      ASSERT_EQ(0, std::memcmp(&grande[(size_t(y) * 1600 + size_t(x)) * 3],
                               &rgb[(size_t(y / 6) * 320 + size_t(x / 5)) * 3], 3))
          << x << "," << y;
}

TEST(Echelle, OnlyTheEdgeBetweenEnlargedPixelsIsBlended) {
  // Black beside white, two pixels to seven: three times with nearest pixels, then the last
  // fit blends a single column; a plain linear stretch would grade across most of the row.
  const std::vector<uint8_t> rgb = {0, 0, 0, 255, 255, 255};
  const auto sortie = Pc::Moniteur::Agrandit(rgb, 2, 1, 7, 1);
  std::vector<int> rouges;
  for (int x = 0; x < 7; ++x) rouges.push_back(sortie[size_t(x) * 3]);
  EXPECT_EQ((std::vector<int>{0, 0, 0, 128, 255, 255, 255}), rouges);
  // Down-scaling still averages neighbours rather than dropping them.
  const std::vector<uint8_t> quatre = {0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255};
  const auto deux = Pc::Moniteur::Agrandit(quatre, 4, 1, 3, 1);
  for (int x = 0; x < 3; ++x) EXPECT_NE(0, deux[size_t(x) * 3] % 255) << x;
}

TEST(Echelle, ChannelsStayApart) {
  // A distinct value per channel, blended: no channel leaks into its neighbour.
  const std::vector<uint8_t> rgb = {0x10, 0x80, 0xF0, 0xF0, 0x00, 0x10};
  const auto sortie = Pc::Moniteur::Agrandit(rgb, 2, 1, 3, 1);
  EXPECT_EQ((std::vector<uint8_t>{0x10, 0x80, 0xF0}), std::vector<uint8_t>(sortie.begin(), sortie.begin() + 3));
  EXPECT_EQ((std::vector<uint8_t>{0x80, 0x40, 0x80}), std::vector<uint8_t>(sortie.begin() + 3, sortie.begin() + 6));
  EXPECT_EQ((std::vector<uint8_t>{0xF0, 0x00, 0x10}), std::vector<uint8_t>(sortie.begin() + 6, sortie.end()));
}

TEST(Echelle, LargePicturesFitAsTheLinearBlendAtEachPixelsCentre) {
  // Sizes the window meets, wide enough for the vector code: a large VESA mode fitted down, text
  // fitted up. Every output byte is the linear blend of the whole-factor enlargement at the
  // centre of its pixel, computed here in floating point, to within the byte weights' rounding.
  struct Cas {
    int Largeur, Hauteur, LargeurSortie, HauteurSortie;
  };
  for (const Cas& c : {Cas{1024, 768, 960, 720}, Cas{720, 400, 960, 720}, Cas{101, 37, 250, 61}}) {
    std::vector<uint8_t> rgb(size_t(c.Largeur) * size_t(c.Hauteur) * 3);
    uint32_t graine = 12345;
    for (auto& v : rgb) v = uint8_t((graine = graine * 1103515245u + 12345u) >> 23);
    const auto sortie = Pc::Moniteur::Agrandit(rgb, c.Largeur, c.Hauteur, c.LargeurSortie, c.HauteurSortie);
    ASSERT_EQ(size_t(c.LargeurSortie) * size_t(c.HauteurSortie) * 3, sortie.size());
    const auto k = Pc::Moniteur::FacteursEntiers(c.Largeur, c.Hauteur, c.LargeurSortie, c.HauteurSortie);
    // Along one axis: the two source positions and the share of the second.
    struct Point {
      int A, B;
      double Part;
    };
    const auto points = [](int source, int facteur, int taille) {
      std::vector<Point> p;
      const int agrandi = source * facteur;
      for (int x = 0; x < taille; ++x) {
        const double u = std::clamp((x + 0.5) * agrandi / taille - 0.5, 0.0, double(agrandi - 1));
        const int i = int(u), j = std::min(i + 1, agrandi - 1);
        p.push_back({i / facteur, j / facteur, u - i});
      }
      return p;
    };
    const auto colonnes = points(c.Largeur, k.X, c.LargeurSortie);
    const auto rangees = points(c.Hauteur, k.Y, c.HauteurSortie);
    const auto valeur = [&](int x, int y, int canal) {
      return double(rgb[(size_t(y) * size_t(c.Largeur) + size_t(x)) * 3 + size_t(canal)]);
    };
    for (int y = 0; y < c.HauteurSortie; ++y)
      for (int x = 0; x < c.LargeurSortie; ++x)
        for (int canal = 0; canal < 3; ++canal) {
          const Point& px = colonnes[size_t(x)];
          const Point& py = rangees[size_t(y)];
          const auto rangee = [&](int sy) {
            return valeur(px.A, sy, canal) * (1 - px.Part) + valeur(px.B, sy, canal) * px.Part;
          };
          const double attendu = rangee(py.A) * (1 - py.Part) + rangee(py.B) * py.Part;
          const double obtenu = sortie[(size_t(y) * size_t(c.LargeurSortie) + size_t(x)) * 3 + size_t(canal)];
          ASSERT_NEAR(attendu, obtenu, 2.0)
              << c.Largeur << "x" << c.Hauteur << " at " << x << "," << y << " channel " << canal;
        }
  }
}

// The real window, where a display can be reached (under Xvfb for instance).
class FenetreReelle : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Pc::FenetrePossible()) GTEST_SKIP() << "no display reachable";
    dossier_ = std::filesystem::temp_directory_path() / ("fondu-fenetre-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dossier_);
    reglages_.Fenetre = true;
    reglages_.Captures = dossier_.string();
    std::string erreur;
    ASSERT_TRUE(Aide::AllumeEtOuvre(reglages_, erreur)) << erreur;
    OuvreFenetre();
  }
  // A loaded virtual X server (the sanitizer build under a busy CI) may refuse a window just
  // after the last one closed; the window under test is the one that does open.
  void OuvreFenetre() {
    fenetre_.reset();
    for (int essai = 0; essai < 5 && !fenetre_; ++essai) {
      if (essai) std::this_thread::sleep_for(std::chrono::milliseconds(250 << essai));
      fenetre_ = Pc::CreeFrontalFenetre(reglages_);
    }
    ASSERT_TRUE(fenetre_) << "no window: " << SDL_GetError();
  }
  void TearDown() override {
    fenetre_.reset();
    std::filesystem::remove_all(dossier_);
  }
  static void Appuie(SDL_Scancode position, SDL_Keycode code, uint16_t mod = 0, const char* texte = nullptr) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = position;
    e.key.keysym.sym = code;
    e.key.keysym.mod = mod;
    ASSERT_EQ(1, SDL_PushEvent(&e));
    if (texte) {
      SDL_Event t{};
      t.type = SDL_TEXTINPUT;
      std::strncpy(t.text.text, texte, sizeof t.text.text - 1);
      ASSERT_EQ(1, SDL_PushEvent(&t));
    }
  }
  static void Ferme() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    ASSERT_EQ(1, SDL_PushEvent(&e));
  }
  Pc::Reglages reglages_;
  std::filesystem::path dossier_;
  std::unique_ptr<Pc::Frontal> fenetre_;
};

TEST_F(FenetreReelle, KeysComeInOrderWithTheCharacterTheLayoutTyped) {
  // A French keyboard: the 2 key types é, Shift with the & key types 1.
  Appuie(SDL_SCANCODE_2, SDL_Keycode(0xE9), 0, "é");
  Appuie(SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_LSHIFT, "1");
  Appuie(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);  // no BIOS key
  Appuie(SDL_SCANCODE_F1, SDLK_F1);
  EXPECT_EQ((Touche{0x03, 0x82}), fenetre_->AttendTouche());
  EXPECT_EQ((Touche{0x02, 0x31}), fenetre_->AttendTouche());
  EXPECT_EQ((Touche{0x3B, 0x00}), fenetre_->AttendTouche());
}

TEST_F(FenetreReelle, TheKeyBufferHoldsSixteenKeys) {
  for (int i = 0; i < 20; ++i) Appuie(SDL_Scancode(SDL_SCANCODE_A + i), SDL_Keycode('a' + i));
  fenetre_->Anime();
  fenetre_->Attend(20000);  // the presses are taken in while the program does something else
  for (int i = 0; i < 16; ++i) EXPECT_EQ(uint8_t('a' + i), fenetre_->AttendTouche()->Caractere) << i;
  // The four that found the buffer full were dropped: the next key is the next one pressed.
  Appuie(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  EXPECT_EQ((Touche{0x01, 0x1B}), fenetre_->AttendTouche());
}

TEST_F(FenetreReelle, CtrlF5SavesTheScreenAndItsEnlargement) {
  Pc::Registres r;
  r.ax = 0x0013;
  Pc::Interruption(0x10, r);
  Appuie(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL);
  Appuie(SDL_SCANCODE_RETURN, SDLK_RETURN);
  EXPECT_EQ((Touche{0x1C, 0x0D}), fenetre_->AttendTouche());  // Ctrl+F5 is not a key for the program
  // The PNG header holds the width and height, big-endian, at bytes 16 and 20.
  const auto taille = [](const std::filesystem::path& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    unsigned char o[24] = {};
    f.read(reinterpret_cast<char*>(o), 24);
    const auto mot = [&](int i) { return (o[i] << 24) | (o[i + 1] << 16) | (o[i + 2] << 8) | o[i + 3]; };
    return std::pair{mot(16), mot(20)};
  };
  EXPECT_EQ(std::pair(320, 200), taille(dossier_ / "ecran-001.png"));
  EXPECT_EQ(std::pair(1600, 1200), taille(dossier_ / "ecran-001-4x3.png"));
  // A second shot does not overwrite the first.
  Appuie(SDL_SCANCODE_F5, SDLK_F5, KMOD_RCTRL);
  Appuie(SDL_SCANCODE_RETURN, SDLK_RETURN);
  fenetre_->AttendTouche();
  EXPECT_TRUE(std::filesystem::exists(dossier_ / "ecran-002.png"));
  EXPECT_TRUE(std::filesystem::exists(dossier_ / "ecran-002-4x3.png"));
}

TEST_F(FenetreReelle, CtrlF5SaysWhereInAbsoluteTerms) {
  // Saved into the current folder, named so that the user's own folder does not matter.
  fenetre_.reset();
  const auto avant = std::filesystem::current_path();
  std::filesystem::create_directories(dossier_);
  std::filesystem::current_path(dossier_);
  reglages_.Captures.clear();
  OuvreFenetre();
  testing::internal::CaptureStderr();
  Appuie(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL);
  Appuie(SDL_SCANCODE_RETURN, SDLK_RETURN);
  fenetre_->AttendTouche();
  const std::string dit = testing::internal::GetCapturedStderr();
  std::filesystem::current_path(avant);
  EXPECT_NE(dit.find(" '" + (dossier_ / "ecran-001.png").string() + "' "), std::string::npos) << dit;
  EXPECT_NE(dit.find(" '" + (dossier_ / "ecran-001-4x3.png").string() + "'\n"), std::string::npos) << dit;
}

TEST_F(FenetreReelle, CtrlF5AndCtrlF6RefusedByTheFolderNameTheSettingThatChoosesAnother) {
  // A folder that cannot be written, as where the sample pictures are installed is not for a
  // user (and for root too: a file stands where a folder of it would be).
  std::filesystem::create_directories(dossier_);
  Aide::Ecrit(dossier_ / "fichier", "");
  const auto refuse = (dossier_ / "fichier" / "captures").string();
  reglages_.Captures = refuse;
  OuvreFenetre();
  testing::internal::CaptureStderr();
  Appuie(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL);
  Appuie(SDL_SCANCODE_F6, SDLK_F6, KMOD_LCTRL);
  Appuie(SDL_SCANCODE_RETURN, SDLK_RETURN);
  fenetre_->AttendTouche();
  const std::string dit = testing::internal::GetCapturedStderr();
  for (const std::string debut : {"the screen could not be saved in ", "no film can be made in "})
    EXPECT_NE(dit.find(debut + "'" + refuse + "': Not a directory (FONDU_CAPTURES chooses another folder)\n"),
              std::string::npos)
        << dit;
}

TEST_F(FenetreReelle, CtrlF6StartsAndStopsAFilmSaidInAbsoluteTerms) {
  reglages_.Captures = dossier_.string();
  OuvreFenetre();
  const auto film = dossier_ / "film-001.gif";
  testing::internal::CaptureStderr();
  Appuie(SDL_SCANCODE_F6, SDLK_F6, KMOD_LCTRL);
  fenetre_->Attend(100000);
  Pc::Horloge::Decale(500000);  // the machine's clock moves on while the film runs
  fenetre_->Attend(100000);
  Appuie(SDL_SCANCODE_F6, SDLK_F6, KMOD_LCTRL);
  Appuie(SDL_SCANCODE_RETURN, SDLK_RETURN);
  fenetre_->AttendTouche();
  const std::string dit = testing::internal::GetCapturedStderr();
  EXPECT_NE(dit.find("recording a film into '" + film.string() + "'"), std::string::npos) << dit;
  EXPECT_NE(dit.find("film saved as '" + film.string() + "'\n"), std::string::npos) << dit;
  // A GIF, whole: its signature and its trailer.
  const std::string octets = Aide::Lit(film);
  ASSERT_GT(octets.size(), 16u);
  EXPECT_EQ(octets.substr(0, 6), "GIF89a");
  EXPECT_EQ(octets.back(), ';');
}

TEST_F(FenetreReelle, CtrlF9EndsTheRunWith255AtAnyMoment) {
  Appuie(SDL_SCANCODE_F9, SDLK_F9, KMOD_RCTRL);
  testing::internal::CaptureStderr();
  try {
    fenetre_->Attend(2000000);
    ADD_FAILURE() << "Ctrl+F9 did not end the run";
  } catch (const Pc::FinProcessus& fin) {
    EXPECT_EQ(255, fin.Code);
  }
  EXPECT_EQ("demofondu: Ctrl+F9 was pressed, the run is stopped\n", testing::internal::GetCapturedStderr());
  fenetre_->Termine(255);
}

TEST_F(FenetreReelle, CtrlF9EndsAReportAndTheProgramsCodeStands) {
  std::thread plusTard([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Appuie(SDL_SCANCODE_F9, SDLK_F9, KMOD_LCTRL);
  });
  fenetre_->Termine(2);  // returns: no stop thrown over the program's own code
  plusTard.join();
}

#ifdef FONDU_TEST_X11
TEST_F(FenetreReelle, AnXErrorLeavesTheRunGoing) {
  // The error an X request naming a window that is gone earns: under Xlib's default handler
  // the process would end here with code 1.
  Display* d = XOpenDisplay(nullptr);
  ASSERT_TRUE(d);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.format = 32;
  XSendEvent(d, Window(0x7FFFFFF), False, NoEventMask, &e);
  XSync(d, False);
  XCloseDisplay(d);
  Appuie(SDL_SCANCODE_A, SDLK_a);
  EXPECT_EQ((Touche{0x1E, 0x61}), fenetre_->AttendTouche());
}
#endif

TEST_F(FenetreReelle, ClosingTheWindowEndsTheRunWith255) {
  Ferme();
  try {
    fenetre_->AttendTouche();
    ADD_FAILURE() << "the close did not end the run";
  } catch (const Pc::FinProcessus& fin) {
    EXPECT_EQ(255, fin.Code);
  }
  // The end that follows does not wait for anything.
  fenetre_->Termine(255);
}

TEST_F(FenetreReelle, ClosingDuringAWaitEndsItToo) {
  Ferme();
  EXPECT_THROW(fenetre_->Attend(2000000), Pc::FinProcessus);
}

TEST_F(FenetreReelle, AReportStaysUntilANewKey) {
  fenetre_->Termine(0);            // a complete run: nothing to wait for
  Appuie(SDL_SCANCODE_A, SDLK_a);  // typed ahead: must not dismiss the report unseen
  fenetre_->Anime();
  fenetre_->Attend(20000);
  const auto debut = std::chrono::steady_clock::now();
  std::thread plusTard([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Appuie(SDL_SCANCODE_SPACE, SDLK_SPACE);
  });
  fenetre_->Termine(1);
  plusTard.join();
  EXPECT_GE(std::chrono::steady_clock::now() - debut, std::chrono::milliseconds(250));
}

TEST_F(FenetreReelle, AReportClosedByTheUserEndsQuietly) {
  Ferme();
  fenetre_->Termine(2);  // returns: the program's own code stands
}

}  // namespace
#endif
