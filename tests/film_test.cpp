// The film: a GIF that another reader (giflib's decoder) plays as the run went, whole or absent.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <array>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <utility>
#include <vector>

#include "demo/demofondu.h"
#include "platform/frontaux/enregistrement.h"
#include "platform/frontaux/film.h"
#include "platform/machine.h"
#include "platform/materiel/video.h"
#include "platform/programme/pc.h"
#include "platform/materiel/dac.h"
#include "platform/materiel/horloge.h"
#include "platform/materiel/trames.h"
#include "platform/materiel/vga.h"
#include "tests/aide.h"
#include "tests/aide/gif.h"
#include "tests/aide/png.h"

namespace {

namespace fs = std::filesystem;

using Aide::Differences;
using Aide::Double;
using Aide::Film;
using Aide::HuitPoints;
using Aide::LitFilm;

// A run filmed in the machine: a fresh current folder holding the sample pictures, a program
// run at a pace with FONDU_FILM set to run.gif and FONDU_CAPTURES to captures/, and what the
// tests look at afterwards.
class FilmTourne : public testing::Test {
 protected:
  struct Prise {
    Film Bobine;                  // run.gif read back
    uint64_t Debut = 0, Fin = 0;  // the machine's clock around the run
    uint16_t Curseur = 0;         // the cursor's cell at the end
  };
  void SetUp() override { Aide::CopieImages(dossier_.Dossier.Chemin); }
  Prise Tourne(Pc::Cadence::Vitesse vitesse, void (*programme)() = &DemoFondu::Execute) {
    Pc::Reglages r;
    r.Vitesse = vitesse;
    r.Captures = (dossier_ / "captures").string();
    r.Film = (dossier_ / "run.gif").string();
    fs::create_directories(r.Captures);
    Aide::Allume(r);
    Prise p;
    p.Debut = Pc::Horloge::Maintenant();
    EXPECT_EQ(Pc::Execute(programme), 0) << "the run's code";
    p.Fin = Pc::Horloge::Maintenant();
    p.Curseur = Pc::Vga::PositionCurseur();
    p.Bobine = LitFilm(dossier_ / "run.gif");
    return p;
  }
  Aide::DossierCourant dossier_;
};

TEST_F(FilmTourne, TheWholeRunPlaysAsItRanInTheMachinesTime) {
  const Prise prise = Tourne(Pc::Cadence::Vitesse::Pc386);
  const Film& film = prise.Bobine;
  const uint64_t debut = prise.Debut, fin = prise.Fin;
  const uint16_t curseur = prise.Curseur;
  ASSERT_EQ(film.Largeur, 640);
  ASSERT_EQ(film.Hauteur, 400);
  ASSERT_GT(film.Images.size(), 64u);  // at least a frame a pass of the morph
  int total = 0;
  for (const int d : film.DelaisCs) {
    EXPECT_GE(d, 2);  // no frame shorter than 20 ms
    total += d;
  }
  EXPECT_NEAR(total * 10000.0, double(fin - debut), 10000.0);

  // The end of the morph, as the first key wait showed it, is one of the frames, and it lasts.
  const auto fondu = Double(Aide::LitPng(dossier_ / "captures" / "001-touche.png"));
  bool vu = false;
  for (std::size_t i = 0; i < film.Images.size() && !vu; ++i)
    vu = Differences(film.Images[i], fondu) == 0 && film.DelaisCs[i] >= 2;
  int meilleure = 1 << 30;
  std::size_t laquelle = 0;
  for (std::size_t i = 0; i < film.Images.size(); ++i)
    if (const int d = Differences(film.Images[i], fondu); d < meilleure) meilleure = d, laquelle = i;
  EXPECT_TRUE(vu) << "no frame shows the screen of the first key wait; nearest: frame " << laquelle << " of "
                  << film.Images.size() << ", " << meilleure << " pixels apart, shown " << film.DelaisCs[laquelle]
                  << " cs";
  // The last frame is the final text screen in 8-dot cells (the cursor's cell aside).
  const auto texte = HuitPoints(Aide::LitPng(dossier_ / "captures" / "003-fin.png"));
  EXPECT_EQ(Differences(film.Images.back(), texte, curseur % 80, curseur / 80), 0);
  // Nothing but the film itself is left beside it.
  for (const auto& e : fs::directory_iterator(dossier_.Dossier.Chemin))
    EXPECT_TRUE(e.path().filename() == "run.gif" || e.path().filename() == "captures" || e.path().extension() == ".pcx")
        << e.path();
}

// The screen the morph starts from, as the film shows it: the gray Brume (every row converted,
// the gray ramp in the DAC), made by the program's own modules.
std::vector<uint8_t> BrumeGrise() {
  Aide::DossierCourant dossier;
  Aide::CopieImages(dossier.Dossier.Chemin);
  Aide::Demarre();
  Ecran13::ActiveMode13();
  for (const char* nom : {"Aube", "Brume"}) {
    Pcx::AffichePcx(0, 0, nom);
    DemoFondu::NiveauxDeGris();
  }
  const uint8_t* ecran = Pc::Acces({0xA000, 0}, 64000);
  const uint8_t* dac = Pc::Dac::Entrees();
  std::vector<uint8_t> rgb(640 * 400 * 3);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x)
      for (int k = 0; k < 3; ++k) {
        const uint8_t v = dac[3 * ecran[(y / 2) * 320 + x / 2] + k];
        rgb[(std::size_t(y) * 640 + x) * 3 + k] = uint8_t((v << 2) | (v >> 4));
      }
  return rgb;
}

// The same run, the same film: two headless runs at each pace write films byte for byte alike,
// the second in a time zone a second away, so that the time of day it starts at differs from
// the first's by more than the blinking's period (the blinking counts the machine's frames
// from power-on).
TEST(Film, TwoIdenticalRunsWriteTheSameFilm) {
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  for (const char* vitesse : {"386", "486"}) {
    std::string films[2];
    const char* zones[2] = {"UTC0", "UTC-0:00:01"};
    for (int i = 0; i < 2; ++i) {
      const auto r =
          Aide::Lance(dossier.Chemin, {{"FONDU_VITESSE", vitesse}, {"FONDU_FILM", "film.gif"}, {"TZ", zones[i]}});
      ASSERT_EQ(r.Code, 0) << r.Erreurs;
      films[i] = Aide::Lit(dossier / "film.gif");
      fs::remove(dossier / "film.gif");
    }
    ASSERT_GT(films[0].size(), 1000u) << vitesse;
    EXPECT_TRUE(films[0] == films[1]) << vitesse << ": the films differ (" << films[0].size() << " and "
                                      << films[1].size() << " bytes)";
  }
}

// A headless film at every pace shows each still screen as the PC showed it, for as long: every
// frame of a second or more is gray (the demo's still screens are: the two pauses, "Fin du
// fondu", the duration in text mode), the pause before the morph holds the gray Brume the morph
// starts from, whatever the program did since the last frame, and each key wait stays on screen
// the two seconds a person takes, the duration's being the film's last frame.
TEST_F(FilmTourne, EveryStillScreenIsTheOneThePcShowedForAsLongAsItShowedIt) {
  const std::vector<uint8_t> brume = BrumeGrise();
  const std::pair<Pc::Cadence::Vitesse, const char*> vitesses[] = {
      {Pc::Cadence::Vitesse::Pc386, "386"}, {Pc::Cadence::Vitesse::Pc486, "486"}, {Pc::Cadence::Vitesse::Hote, "hote"}};
  for (const auto& [vitesse, nom] : vitesses) {
    const Prise prise = Tourne(vitesse);
    const Film& film = prise.Bobine;
    const uint16_t curseur = prise.Curseur;
    ASSERT_FALSE(film.Images.empty()) << nom;
    // The still screens: the two pauses, the settled end of the morph at the PC's paces, the two
    // key waits.
    std::vector<std::size_t> longues;
    for (std::size_t i = 0; i < film.Images.size(); ++i) {
      if (film.DelaisCs[i] < 100) continue;
      longues.push_back(i);
      EXPECT_TRUE(Aide::ToutGris(film.Images[i])) << nom << ": frame " << i << " of " << film.DelaisCs[i] << " cs";
    }
    ASSERT_GE(longues.size(), 4u) << nom;
    ASSERT_GE(film.DelaisCs[longues[1]], 190) << nom;
    EXPECT_EQ(Differences(film.Images[longues[1]], brume), 0) << nom << ": the pause before the morph";
    const std::size_t n = film.Images.size();
    ASSERT_GE(n, 2u);
    EXPECT_GE(film.DelaisCs[n - 2], 190) << nom << ": \"Fin du fondu\"";
    EXPECT_GE(film.DelaisCs[n - 1], 190) << nom << ": the duration";
    const auto fin = Double(Aide::LitPng(dossier_ / "captures" / "001-touche.png"));
    EXPECT_EQ(Differences(film.Images[n - 2], fin), 0) << nom << ": \"Fin du fondu\"";
    const auto duree = HuitPoints(Aide::LitPng(dossier_ / "captures" / "002-touche.png"));
    EXPECT_EQ(Differences(film.Images.back(), duree, curseur % 80, curseur / 80), 0) << nom << ": the duration";
  }
}

// Rows of a 640x400 frame drawn from the top: one past the last 320x200 row holding a pixel that
// is not black.
int RangeesDessinees(const std::vector<uint8_t>& image) {
  for (int y = 399; y >= 0; --y)
    for (int x = 0; x < 640 * 3; ++x)
      if (image[std::size_t(y) * 640 * 3 + x] != 0) return y / 2 + 1;
  return 0;
}

void DessineAube() {
  DemoFondu::DemarreModules();
  Ecran13::ActiveMode13();
  Pcx::AffichePcx(0, 0, "Aube");
}

// On the 386 the PC took a tenth of a second and more to read, decode and draw a picture: the
// film shows it coming down the screen over several frames, each further down than the last.
TEST_F(FilmTourne, APictureAtThe386sPaceIsSeenComingDownTheScreen) {
  const Film film = Tourne(Pc::Cadence::Vitesse::Pc386, &DessineAube).Bobine;
  ASSERT_FALSE(film.Images.empty());
  EXPECT_EQ(RangeesDessinees(film.Images.back()), 200);
  int partielles = 0, dureeCs = 0, precedentes = 0;
  for (std::size_t i = 0; i < film.Images.size(); ++i) {
    const int rangees = RangeesDessinees(film.Images[i]);
    if (rangees == 0 || rangees == 200) continue;
    EXPECT_GT(rangees, precedentes) << "frame " << i;
    precedentes = rangees;
    ++partielles;
    dureeCs += film.DelaisCs[i];
  }
  // About 0.12 s of rows in frames of 20 ms at least: four or five of them, as the retraces fall
  // against the tick the clock started at.
  EXPECT_GE(partielles, 3);
  EXPECT_GE(dureeCs, 5) << "the sweep must be seen for 50 ms at least";
}

// Every mode on the one 640x400 canvas: 320x200 doubled, larger modes fitted with their shape
// kept (bars in the darkest colour), direct colour reduced to 256 colours.
TEST(Film, EveryModeFitsTheCanvasWithItsShapeKept) {
  const struct {
    Pc::Video::Mode mode;
    int x, y;   // where source pixel (0, 0) lands
    int barre;  // a canvas column left of the picture, or -1
  } cas[] = {
      {{0x13, Pc::Video::Genre::Graphique, 320, 200, 8}, 0, 0, -1},
      {{0x101, Pc::Video::Genre::Graphique, 640, 480, 8}, 53, 0, 10},
      {{0x112, Pc::Video::Genre::Graphique, 640, 480, 24}, 53, 0, 10},
  };
  for (const auto& c : cas) {
    Aide::Allume();
    Pc::Video::EtablitMode(c.mode);
    const uint32_t octets = Pc::Video::OctetsParPixel(c.mode.BitsParPixel);
    // A white top-left pixel on black; in the 8-bit modes through DAC entry 1, made white.
    for (uint32_t k = 0; k < octets; ++k) Pc::Video::Memoire()[k] = octets == 1 ? 1 : 0xFF;
    if (octets == 1) {
      Pc::EcritPort(0x3C8, 1);
      for (int k = 0; k < 3; ++k) Pc::EcritPort(0x3C9, 0x3F);
      Pc::EcritPort(0x3C8, 0);
      for (int k = 0; k < 3; ++k) Pc::EcritPort(0x3C9, 0);
    }
    const Pc::Film::Canevas canevas = Pc::Film::CanevasEcran(0);
    ASSERT_EQ(canevas.Pixels.size(), 640u * 400u);
    const auto couleur = [&](int x, int y) {
      const uint8_t* p = canevas.Palette[canevas.Pixels[std::size_t(y) * 640 + x]];
      return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // giflib's quantizer keeps 5 bits a channel: white comes out as 248.
    const int marge = octets == 1 ? 0 : 8;
    const auto proche = [marge](std::array<int, 3> a, std::array<int, 3> b) {
      for (int k = 0; k < 3; ++k)
        if (std::abs(a[k] - b[k]) > marge) return false;
      return true;
    };
    const std::array<int, 3> blanc{255, 255, 255}, noir{0, 0, 0};
    EXPECT_TRUE(proche(couleur(c.x, c.y), blanc)) << c.mode.Numero;
    EXPECT_TRUE(proche(couleur(c.x + 5, c.y + 5), noir)) << c.mode.Numero;
    if (c.mode.Largeur == 320) {
      EXPECT_TRUE(proche(couleur(1, 1), blanc));  // 2x2
    }
    if (c.barre >= 0) {
      EXPECT_TRUE(proche(couleur(c.barre, 200), noir)) << c.mode.Numero;
      EXPECT_TRUE(proche(couleur(640 - 1 - c.barre, 200), noir)) << c.mode.Numero;
    }
  }
}

// The film's encoder, frame by frame: a sequence of screens chosen to take each of its paths
// (the first frame whole, a small change, a palette change that recolours every pixel, indices
// that change while their colours stay, more colours than one table holds, a change merged
// away, direct colour, a mode with bars, text again), each looked at 100 ms after the last.
// Every frame must decode to the canvas the screen makes, the picture every frame carried
// whole in its own table before the encoder stored less, with its delay; giflib, Pillow and
// ImageMagick (where installed) must each read the same frames.
class FilmEncode : public testing::Test {
 protected:
  struct Attendue {
    std::vector<uint8_t> rgb;
    int delaiCs;
  };

  static std::vector<uint8_t> Rgb(const Pc::Film::Canevas& c) {
    std::vector<uint8_t> rgb(c.Pixels.size() * 3);
    for (std::size_t i = 0; i < c.Pixels.size(); ++i) std::memcpy(&rgb[3 * i], c.Palette[c.Pixels[i]], 3);
    return rgb;
  }
  static void Dac(int i, int r, int v, int b) {
    Pc::EcritPort(0x3C8, uint8_t(i));
    for (const int k : {r, v, b}) Pc::EcritPort(0x3C9, uint8_t(k));
  }
  static void Mode(uint16_t numero, uint16_t largeur, uint16_t hauteur, uint8_t bits) {
    Pc::Video::EtablitMode({numero, Pc::Video::Genre::Graphique, largeur, hauteur, bits});
  }

  void SetUp() override { Aide::Allume(); }

  // Makes the film of the steps, returns the frames it must show.
  std::vector<Attendue> Filme(const fs::path& chemin) {
    std::vector<std::function<void()>> etapes = {
        [] {
          uint8_t* t = Pc::Video::MemoireTexte();
          for (int i = 0; i < 2000; ++i)
            t[2 * i] = uint8_t(i % 7 ? 'A' + i % 26 : ' '), t[2 * i + 1] = uint8_t(i % 128);
        },
        [] {
          Mode(0x13, 320, 200, 8);
          for (int i = 0; i < 64; ++i) Dac(i, i, i, i);
          for (int i = 0; i < 64000; ++i) Pc::Video::Memoire()[i] = uint8_t((i % 320 + i / 320) % 64);
        },
        [] {
          for (int i = 0; i < 10; ++i) Pc::Video::Memoire()[32000 + 7 * i] = 63;
        },
        [] { Dac(5, 63, 0, 0); },  // one index recoloured: its pixels all over the screen
        [] {
          // Entries 1 and 2 swapped, and the indices of the top half with them: the same colours.
          Dac(1, 2, 2, 2);
          Dac(2, 1, 1, 1);
          for (int i = 0; i < 32000; ++i) {
            uint8_t& p = Pc::Video::Memoire()[i];
            p = p == 1 ? 2 : p == 2 ? 1 : p;
          }
        },
        [] {
          for (int i = 0; i < 256; ++i) Dac(i, i & 63, (i * 5 + 21) & 63, i >> 2);
          for (int i = 0; i < 64000; ++i) Pc::Video::Memoire()[i] = uint8_t(i % 320);
        },
        [] { Pc::Video::Memoire()[100] ^= 0xFF; },  // looked at, then undone within 20 ms
        [] { Pc::Video::Memoire()[100] ^= 0xFF; },
        [] {
          Mode(0x10F, 320, 200, 24);
          for (int i = 0; i < 64000 * 3; ++i)
            Pc::Video::Memoire()[i] = uint8_t(i % 3 == 0 ? i / 960 : i % 3 == 1 ? (i / 3) % 320 : 0x80);
        },
        [] {
          Mode(0x101, 640, 480, 8);
          for (int i = 0; i < 640 * 480; ++i) Pc::Video::Memoire()[i] = uint8_t(i / 640);
        },
        [] { Pc::Video::EtablitMode({}); },
    };
    const uint64_t instants[] = {0, 100000, 200000, 300000, 400000, 500000, 600000, 605000, 700000, 800000, 900000};
    static_assert(std::size(instants) == 11);
    Pc::Film::Enregistreur film;
    std::vector<Attendue> attendues;
    std::string erreur;
    for (std::size_t k = 0; k < etapes.size(); ++k) {
      etapes[k]();
      // The blinking as the film sees it: frames counted from power-on.
      const uint64_t trame = Pc::Horloge::TrameDepuisAllumage(instants[k]);
      if (k == 0) {
        EXPECT_TRUE(film.Ouvre(chemin.string(), instants[k], erreur)) << erreur;
      } else {
        film.Regarde(instants[k]);
      }
      // The look 5 ms after the last replaces its screen, from the same start.
      if (k > 0 && instants[k] - instants[k - 1] < Pc::Film::DelaiMinimumUs)
        attendues.back().rgb = Rgb(Pc::Film::CanevasEcran(trame));
      else
        attendues.push_back({Rgb(Pc::Film::CanevasEcran(trame)), 10});
    }
    EXPECT_TRUE(film.Ferme(1000000, erreur)) << erreur;
    return attendues;
  }

  // Each frame against what it must show: the first differing pixel is named.
  static void Compare(const char* lecteur, const std::vector<Attendue>& attendues,
                      const std::vector<std::vector<uint8_t>>& images, const std::vector<int>& delais) {
    SCOPED_TRACE(lecteur);
    ASSERT_EQ(images.size(), attendues.size());
    for (std::size_t i = 0; i < attendues.size(); ++i) {
      ASSERT_EQ(images[i].size(), attendues[i].rgb.size()) << "frame " << i;
      const auto ecart = std::mismatch(images[i].begin(), images[i].end(), attendues[i].rgb.begin());
      EXPECT_TRUE(ecart.first == images[i].end())
          << "frame " << i << ": pixel " << (ecart.first - images[i].begin()) / 3 % 640 << ","
          << (ecart.first - images[i].begin()) / 3 / 640;
      if (!delais.empty()) {
        EXPECT_EQ(delais[i], attendues[i].delaiCs) << "frame " << i;
      }
    }
  }

  Aide::Dossier dossier_;
};

TEST_F(FilmEncode, EveryFrameDecodesToTheScreenItShowedInEveryReader) {
  const fs::path chemin = dossier_ / "film.gif";
  const std::vector<Attendue> attendues = Filme(chemin);
  ASSERT_EQ(attendues.size(), 10u);
  const Film lu = LitFilm(chemin);
  Compare("giflib", attendues, lu.Images, lu.DelaisCs);

  // Pillow: every frame as a player composes it, one raw RGB file after another, and the delays.
  int lecteurs = 0;
  if (std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") == 0) {
    const std::string commande =
        "/usr/bin/python3 -c \"import sys; from PIL import Image, ImageSequence; i = Image.open(sys.argv[1]); "
        "f = [(g.convert('RGB').tobytes(), g.info['duration']) for g in ImageSequence.Iterator(i)]; "
        "open(sys.argv[2], 'wb').write(b''.join(b for b, _ in f)); "
        "open(sys.argv[3], 'w').write(' '.join(str(d // 10) for _, d in f))\" '" +
        chemin.string() + "' '" + (dossier_ / "pillow.rgb").string() + "' '" + (dossier_ / "pillow.txt").string() + "'";
    ASSERT_EQ(std::system(commande.c_str()), 0);
    const std::string octets = Aide::Lit(dossier_ / "pillow.rgb");
    std::vector<std::vector<uint8_t>> images;
    for (std::size_t i = 0; i + 640 * 400 * 3 <= octets.size(); i += 640 * 400 * 3)
      images.emplace_back(octets.begin() + long(i), octets.begin() + long(i + 640 * 400 * 3));
    std::vector<int> delais;
    std::istringstream texte(Aide::Lit(dossier_ / "pillow.txt"));
    for (int d; texte >> d;) delais.push_back(d);
    Compare("Pillow", attendues, images, delais);
    ++lecteurs;
  }
  // ImageMagick: the frames coalesced, one raw RGB file after another.
  if (std::system("command -v convert >/dev/null 2>&1") == 0) {
    const std::string commande = "convert '" + chemin.string() + "' -coalesce -depth 8 rgb:'" +
                                 (dossier_ / "magick.rgb").string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(commande.c_str()), 0);
    const std::string octets = Aide::Lit(dossier_ / "magick.rgb");
    std::vector<std::vector<uint8_t>> images;
    for (std::size_t i = 0; i + 640 * 400 * 3 <= octets.size(); i += 640 * 400 * 3)
      images.emplace_back(octets.begin() + long(i), octets.begin() + long(i + 640 * 400 * 3));
    Compare("ImageMagick", attendues, images, {});
    ++lecteurs;
  }
  if (lecteurs == 0) std::cout << "[ note ] neither Pillow nor ImageMagick is installed: giflib only\n";
}

// What the film stores: one global table for a film whose colours fit it, a small rectangle for
// a small change, and unchanged pixels inside it left transparent.
TEST_F(FilmEncode, StoresOnlyWhatChangedUnderOneTable) {
  const fs::path chemin = dossier_ / "film.gif";
  Filme(chemin);
  int erreur = 0;
  GifFileType* gif = DGifOpenFileName(chemin.c_str(), &erreur);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  ASSERT_NE(gif->SColorMap, nullptr);
  ASSERT_EQ(gif->ImageCount, 10);
  // Text, gray and the three small changes use the global table; 256 colours more do not fit.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(gif->SavedImages[i].ImageDesc.ColorMap, nullptr) << i;
  EXPECT_NE(gif->SavedImages[5].ImageDesc.ColorMap, nullptr);
  const GifImageDesc& petit = gif->SavedImages[2].ImageDesc;  // ten pixels of one row, 7 apart
  EXPECT_EQ(petit.Height, 2);                                 // the row doubled
  EXPECT_EQ(petit.Width, 2 * 63 + 2);
  GraphicsControlBlock gcb{};
  DGifSavedExtensionToGCB(gif, 2, &gcb);
  EXPECT_GE(gcb.TransparentColor, 0) << "the unchanged pixels between the ten are stored as transparent";
  const GifImageDesc& meme = gif->SavedImages[6].ImageDesc;  // merged away: the same picture
  EXPECT_EQ(meme.Width * meme.Height, 1);
  DGifCloseFile(gif, &erreur);
}

TEST(Film, ARunEndingWithAReportStillHasItsFilmEndingOnTheReport) {
  Aide::Dossier dossier;  // no pictures: the report of the missing Aube
  const auto r = Aide::Lance(dossier.Chemin, {{"FONDU_FILM", (dossier / "rapport.gif").string()}});
  EXPECT_EQ(r.Code, 2);
  const Film film = LitFilm(dossier / "rapport.gif");
  ASSERT_FALSE(film.Images.empty());
  // The report is red and white on black: the last frame holds more than one colour.
  const auto& derniere = film.Images.back();
  EXPECT_NE(std::find_if(derniere.begin(), derniere.end(), [](uint8_t o) { return o != 0; }), derniere.end());
}

TEST(Film, AnUnusablePathIsRefusedBeforeTheRun) {
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  for (const std::string& chemin : {(dossier / "absent" / "run.gif").string(), dossier.Chemin.string()}) {
    const auto r = Aide::Lance(dossier.Chemin, {{"FONDU_FILM", chemin}});
    EXPECT_EQ(r.Code, 255) << chemin;
    EXPECT_EQ(r.Sortie, "") << chemin;
    EXPECT_NE(r.Erreurs.find("FONDU_FILM="), std::string::npos) << r.Erreurs;
    EXPECT_FALSE(fs::exists(dossier / "absent"));
  }
}

TEST(Film, AFilmThatCannotBeWrittenLeavesNothingAndSaysWhy) {
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  const fs::path disque = dossier / "disque";
  const Aide::PetitDisque petit(disque, "64k");
  if (!petit.Monte()) GTEST_SKIP() << petit.Raison();
  const auto r = Aide::Lance(dossier.Chemin, {{"FONDU_FILM", (disque / "run.gif").string()}});
  EXPECT_EQ(r.Code, 0);  // the run's own code
  EXPECT_NE(
      r.Erreurs.find("the film '" + (disque / "run.gif").string() + "' could not be written: No space left on device"),
      std::string::npos)
      << r.Erreurs;
  EXPECT_TRUE(fs::is_empty(disque));
}

// A Ctrl+F6 film is numbered at its start; another run that takes its number meanwhile keeps
// its file, and the film takes the next free number.
TEST(Film, ANumberedFilmNeverReplacesAFileThatTookItsNumber) {
  Aide::Dossier dossier;
  Pc::Reglages r;
  std::string erreur;
  ASSERT_TRUE(Aide::AllumeEtOuvre(r, erreur)) << erreur;
  testing::internal::CaptureStderr();
  Pc::Enregistrement::BasculeFilm(dossier.Chemin.string());
  Aide::Ecrit(dossier / "film-001.gif", "another run's film");
  Aide::Ecrit(dossier / "film-002.gif", "a third run's film");
  Pc::Enregistrement::BasculeFilm(dossier.Chemin.string());
  const std::string dit = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Aide::Lit(dossier / "film-001.gif"), "another run's film");
  EXPECT_EQ(Aide::Lit(dossier / "film-002.gif"), "a third run's film");
  EXPECT_EQ(Aide::Lit(dossier / "film-003.gif").substr(0, 6), "GIF89a");
  EXPECT_NE(dit.find("film saved as '" + (dossier / "film-003.gif").string() + "'"), std::string::npos) << dit;
  std::size_t fichiers = 0;
  for ([[maybe_unused]] const auto& f : fs::directory_iterator(dossier.Chemin)) ++fichiers;
  EXPECT_EQ(fichiers, 3u) << "a temporary file was left";
}

}  // namespace
