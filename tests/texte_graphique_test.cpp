// EcritGraphique: line layout (automatic row, centring, breaks, dropped spaces), shapes drawn
// only where their bits are set, and nothing written off the 320x200 image.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/materiel/polices.h"
#include "platform/materiel/memoire.h"
#include "platform/programme/pc.h"
#include "platform/materiel/dac.h"
#include "platform/materiel/video.h"
#include "screen13/ecran13.h"
#include "screen13/police.h"
#include "tests/aide/machine.h"
#include "tests/aide.h"
#include "tests/aide/png.h"

namespace {

// Draws text on the emulated mode 13h screen with EcritGraphique and compares the resulting video
// memory with a picture computed independently from the font's bits. In the table-driven tests,
// RemplitFond lays down a random background and keeps a copy, EcritGraphique draws, then Verifie
// asks Attendu for the expected bytes and reports the first difference. That order matters,
// because Attendu starts from the copy taken before drawing. Two tests stand outside the fixture:
// one repeats the drawing where the screen has no host pointer, the other runs the whole program
// and examines its captured PNG.
constexpr int Largeur = 320;
constexpr int Hauteur = 200;
constexpr uint32_t TailleEcran = 64000;

// A line as it should appear: top row, left column, characters.
struct Ligne {
  // Rows and columns are in pixels and may lie off the image: a centred line of 255 characters
  // starts at column -860. Attendu does the clipping.
  int Rangee;
  int Colonne;
  std::string Texte;
};

// Letters that differ from their neighbours, so a shifted or dropped character shows.
std::string Lettres(int n, int depart = 0) {
  // The sequence repeats after 62 characters and holds no space, so a text made by one call offers
  // no word break and can only be cut at the capacity. Passing depart continues the sequence
  // across words: Lettres(9, 9) begins with J, where Lettres(9) stopped at I.
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string s;
  for (int i = 0; i < n; ++i) s += alphabet[(depart + i) % 62];
  return s;
}

class TexteGraphiqueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The machine must be on before the font, the screen and the video mode are set up on it.
    Pc::Allume(Pc::Reglages{});
    Police::Demarre();
    Ecran13::Demarre();
    Ecran13::ActiveMode13();
    ecran = Pc::Acces(Ecran13::EcranVideo, TailleEcran);
    // A null pointer would mean the 64000 bytes cannot be reached as one host block, which is the
    // situation TexteGraphiqueSansVue sets up on purpose.
    ASSERT_NE(nullptr, ecran);
  }

  // Random pixels on the screen and in the rest of the window's bank and the next one, so that
  // a pixel written with any colour or a byte written past the image shows; the comparison
  // covers the whole video memory.
  void RemplitFond(uint32_t graine) {
    // A fixed seed gives the same background on each run, so a failing case can be repeated.
    std::mt19937 alea(graine);
    uint8_t* video = Pc::Video::Memoire();
    // 0x20000 bytes are two 64 KiB banks. The image takes the first 64000 bytes, which leaves 1536
    // random bytes in its own bank to reveal an overrun.
    for (uint32_t i = 0; i < 0x20000; ++i) video[i] = uint8_t(alea());
    fond.assign(video, video + Pc::Video::TailleMemoire());
  }

  // The expected video memory: the background with the lines drawn from the BIOS shapes,
  // pixels off the image dropped.
  std::vector<uint8_t> Attendu(const std::vector<Ligne>& lignes, uint8_t couleur) const {
    std::vector<uint8_t> image = fond;
    for (const Ligne& l : lignes) {
      for (std::size_t i = 0; i < l.Texte.size(); ++i) {
        // Without the cast, a character code above 127 could become a negative index into the
        // font.
        const auto code = static_cast<uint8_t>(l.Texte[i]);
        for (int r = 0; r < 8; ++r) {
          // A shape is eight bytes, one per row, so row 2 of 'A' (65) is at offset 8 * 65 + 2 =
          // 522.
          const uint8_t bits = Pc::LitOctet(Pc::Avance(Police::PoliceBios, uint16_t(8 * code + r)));
          for (int c = 0; c < 8; ++c) {
            const int x = l.Colonne + 8 * int(i) + c;
            const int y = l.Rangee + r;
            // The highest bit is the leftmost dot. Clear bits leave the background as it was. Both
            // coordinates are tested before the offset is formed, since column -1 of row 1 would
            // otherwise land on column 319 of row 0.
            if ((bits & (0x80 >> c)) && x >= 0 && x < Largeur && y >= 0 && y < Hauteur)
              image[uint32_t(y * Largeur + x)] = couleur;
          }
        }
      }
    }
    return image;
  }

  void Verifie(const std::vector<Ligne>& lignes, uint8_t couleur, const std::string& cas) const {
    const std::vector<uint8_t> attendu = Attendu(lignes, couleur);
    const uint8_t* video = Pc::Video::Memoire();
    if (std::memcmp(attendu.data(), video, attendu.size()) == 0) return;
    // The search needs no bound: memcmp has just shown that a differing byte exists. An offset of
    // 64000 or more is reported as row 200 or beyond, meaning a write past the image.
    uint32_t i = 0;
    while (attendu[i] == video[i]) ++i;
    ADD_FAILURE() << cas << ": offset " << i << " (column " << i % Largeur << ", row " << i / Largeur << ") holds "
                  << int(video[i]) << ", expected " << int(attendu[i]);
  }

  uint8_t* ecran = nullptr;
  std::vector<uint8_t> fond;
};

TEST_F(TexteGraphiqueTest, FontAddressComesFromTheVideoBios) {
  Pc::Registres r;
  r.ax = 0x1130;
  // Function 1130h of interrupt 10h returns a font pointer in ES:BP; 03h in BH selects the 8x8
  // font.
  r.bx = 0x0300;
  Pc::Interruption(0x10, r);
  EXPECT_EQ((Pc::Loin{r.es, r.bp}), Police::PoliceBios);
  EXPECT_EQ((Pc::Loin{Pc::Memoire::SegmentRom, Pc::Memoire::DecalagePolice8x8}), Police::PoliceBios);
}

struct CasMiseEnPage {
  const char* Nom;
  // A negative X asks for centring and a Y of -1 for the automatic row; other values are pixel
  // positions.
  int16_t X, Y;
  std::string Texte;
  uint8_t Couleur;
  std::vector<Ligne> Lignes;
};

TEST_F(TexteGraphiqueTest, LinesArePlacedBrokenAndCentred) {
  // Expected columns follow 160 - 4 * length for centred lines: 12 characters start at 112, 39 at
  // 4. The expected breaks fit a capacity of (320 - X) / 8 characters, so 40 when centred with X =
  // -1, 38 at X = 10 and 2 at X = 300.
  const std::string quarante = Lettres(40);
  const std::string groupes =
      Lettres(9, 0) + " " + Lettres(9, 9) + " " + Lettres(9, 18) + " " + Lettres(9, 27) + " " + Lettres(5, 36);
  // The second word ends exactly on the 40th character (19 + 1 + 20), yet it is expected on the
  // next line, because the break is taken at a space within the first 40 characters.
  const std::string deuxMots = Lettres(19) + " " + Lettres(20, 19) + " " + Lettres(2, 39);
  const std::string cent = Lettres(100);
  const std::string quatreVingts = Lettres(80);
  const std::string cent20 = Lettres(120);
  const std::string max = Lettres(255);
  const std::string motAuBord = Lettres(9) + " " + Lettres(30, 9) + " " + Lettres(5, 39);
  // The first of the three spaces is the 40th character and disappears in the break. The other two
  // count in the centring: "  xy" is 4 wide and starts at 144.
  const std::string espaces = Lettres(39) + "   xy";

  const CasMiseEnPage cas[] = {
      {"empty text", -1, -1, "", 63, {}},
      {"closing text", -1, -1, "Fin du fondu", 63, {{96, 112, "Fin du fondu"}}},
      {"40 characters", -1, -1, quarante, 63, {{96, 0, quarante}}},
      {"break before the 40th character",
       -1,
       -1,
       groupes,
       63,
       {{96, 4, groupes.substr(0, 39)}, {104, 140, groupes.substr(40)}}},
      {"break at the only space before the capacity",
       -1,
       -1,
       deuxMots,
       63,
       {{96, 84, deuxMots.substr(0, 19)}, {104, 68, deuxMots.substr(20)}}},
      {"word ending at the capacity moves down",
       -1,
       -1,
       motAuBord,
       63,
       {{96, 124, motAuBord.substr(0, 9)}, {104, 16, motAuBord.substr(10)}}},
      {"one space dropped, the others drawn",
       -1,
       -1,
       espaces,
       63,
       {{96, 4, espaces.substr(0, 39)}, {104, 144, "  xy"}}},
      {"cut at the capacity near the right edge", 300, 0, "ab cd", 63, {{0, 300, "ab"}, {8, 300, "cd"}}},
      {"left column with automatic row",
       10,
       -1,
       cent,
       63,
       {{96, 10, cent.substr(0, 38)}, {104, 10, cent.substr(38, 38)}, {112, 10, cent.substr(76)}}},
      {"80 characters start at row 92",
       -1,
       -1,
       quatreVingts,
       63,
       {{92, 0, quatreVingts.substr(0, 40)}, {100, 0, quatreVingts.substr(40)}}},
      {"120 characters start at row 88",
       -1,
       -1,
       cent20,
       63,
       {{88, 0, cent20.substr(0, 40)}, {96, 0, cent20.substr(40, 40)}, {104, 0, cent20.substr(80)}}},
      {"255 characters start at row 76",
       -1,
       -1,
       max,
       0,
       {{76, 0, max.substr(0, 40)},
        {84, 0, max.substr(40, 40)},
        {92, 0, max.substr(80, 40)},
        {100, 0, max.substr(120, 40)},
        {108, 0, max.substr(160, 40)},
        {116, 0, max.substr(200, 40)},
        {124, 100, max.substr(240)}}},
      {"row given with centring",
       -1,
       0,
       cent20,
       255,
       {{0, 0, cent20.substr(0, 40)}, {8, 0, cent20.substr(40, 40)}, {16, 0, cent20.substr(80)}}},
      {"column and row given", 0, 50, "AB", 255, {{50, 0, "AB"}}},
      {"leading space drawn", -1, -1, " ab", 7, {{96, 148, " ab"}}},
      {"centring from -7", -7, -1, quarante, 63, {{96, 0, quarante}}},
      {"last row", 0, 192, "Zz", 63, {{192, 0, "Zz"}}},
  };
  uint32_t graine = 1;
  for (const CasMiseEnPage& c : cas) {
    // A fresh background for each case also wipes out the text of the case before.
    RemplitFond(graine++);
    Ecran13::EcritGraphique(c.X, c.Y, ChaineCourte(c.Texte), c.Couleur);
    Verifie(c.Lignes, c.Couleur, c.Nom);
  }
}

TEST_F(TexteGraphiqueTest, CallerTextIsNotChanged) {
  const ChaineCourte texte("Fin du fondu "_cp437);
  RemplitFond(9);
  Ecran13::EcritGraphique(-1, -1, texte, 63);
  // The trailing space is part of the check: a caller's string trimmed by the call would fail
  // here.
  EXPECT_EQ(texte.Vue(), "Fin du fondu ");
}

// Past the limits the layout goes on as for the positions inside them, and what falls off the
// image is dropped; nothing outside the 64000 bytes of the screen changes.
TEST_F(TexteGraphiqueTest, NothingIsWrittenOffTheScreen) {
  const std::string max = Lettres(255);
  std::vector<Ligne> deuxParLigne;
  // At column 300 two characters fit, so i / 2 is the line number and 4 * i its distance in pixels
  // from row 96. The last line holds a single character, and lines from i = 26 (row 200) on are
  // wholly off the image.
  for (int i = 0; i < 255; i += 2) deuxParLigne.push_back({96 + 4 * i, 300, max.substr(i, 2)});

  // Negative X widens the capacity: at -100 it is 420 / 8 = 52, so 50 characters stay on one line
  // that is clipped on both sides. From 313 to 319 less than one character fits, and one is still
  // placed per line.
  const CasMiseEnPage cas[] = {
      {"rows past 199", 0, 196, "AB", 63, {{196, 0, "AB"}}},
      {"one row left", 5, 199, "Q", 63, {{199, 5, "Q"}}},
      {"x = 313: one character a line", 313, 0, "ABC", 63, {{0, 313, "A"}, {8, 313, "B"}, {16, 313, "C"}}},
      {"x = 319 drops the space after a line", 319, 0, "A B", 63, {{0, 319, "A"}, {8, 319, "B"}}},
      {"x = 320", 320, 0, "AB", 63, {}},
      {"far corner", 32767, 32767, max, 63, {}},
      {"lines running down past the bottom", 300, -1, max, 63, deuxParLigne},
      {"centred line wider than the screen", -100, -1, Lettres(50), 63, {{96, -40, Lettres(50)}}},
      {"most negative x", -32768, 0, max, 63, {{0, -860, max}}},
      {"most negative x, automatic row", -32768, -1, max, 63, {{76, -860, max}}},
  };
  uint32_t graine = 100;
  for (const CasMiseEnPage& c : cas) {
    RemplitFond(graine++);
    // Verifie looks at video memory only, so the 640 KiB of RAM below segment A000h get their own
    // copy for comparison.
    std::vector<uint8_t> ram(Pc::Memoire::Ram(), Pc::Memoire::Ram() + 0xA0000);
    Ecran13::EcritGraphique(c.X, c.Y, ChaineCourte(c.Texte), c.Couleur);
    Verifie(c.Lignes, c.Couleur, c.Nom);
    EXPECT_EQ(0, std::memcmp(ram.data(), Pc::Memoire::Ram(), ram.size())) << c.Nom;
  }
}

// Without a host view of the screen (write window moved near the end of a 64 KiB video memory),
// the pixels go through the machine's byte accesses, to the same places.
TEST(TexteGraphiqueSansVue, DrawsThroughByteAccessesWhereTheScreenHasNoHostView) {
  // Centred from row 180, this breaks into 40, 30 and 20 letters on rows 180, 188 and 196, so the
  // last line is cut by the bottom edge.
  const std::string texte = Lettres(70) + " " + Lettres(20);
  const auto dessine = [&](const std::string& vesa, uint32_t origine) {
    Pc::Reglages reglages;
    reglages.Vesa = Aide::CarteVesa(vesa);
    std::string erreur;
    EXPECT_TRUE(Aide::AllumeEtOuvre(reglages, erreur)) << erreur;
    Police::Demarre();
    Ecran13::Demarre();
    Ecran13::ActiveMode13();
    Pc::Video::FixeOrigines(origine, origine);
    std::mt19937 alea(6);
    // The same seed gives both runs the same background relative to their origin. The count stops
    // at the end of the 64 KiB.
    for (uint32_t i = 0; i < 0x10000 - origine; ++i) Pc::Video::Memoire()[origine + i] = uint8_t(alea());
    Ecran13::EcritGraphique(-1, 180, ChaineCourte(texte), 200);
    return std::vector<uint8_t>(Pc::Video::Memoire() + origine, Pc::Video::Memoire() + 0x10000);
  };
  constexpr uint32_t Origine = 0x1000;
  const std::vector<uint8_t> avecVue = dessine("", 0);
  // This run must come second: the null check below queries the machine it leaves behind.
  const std::vector<uint8_t> sansVue = dessine("memoire=64", Origine);
  ASSERT_EQ(nullptr, Pc::Acces(Ecran13::EcranVideo, TailleEcran));
  ASSERT_EQ(0x10000u - Origine, sansVue.size());
  // From origin 0x1000 only 0xF000 = 61440 bytes remain, which is 192 rows, so rows 192 to 199 are
  // not compared.
  EXPECT_EQ(0, std::memcmp(avecVue.data(), sansVue.data(), sansVue.size()));
}

// A whole headless run: the capture at the first key wait shows the closing text in the brightest
// gray, centred on rows 96..103 and columns 112..207, over the gray picture of the morph's end.
TEST(FinDuFondu, ClosingTextLiesOverTheGrayPicture) {
  Aide::Dossier dossier;
  Aide::CopieImages(dossier.Chemin);
  const Aide::Resultat r = Aide::Lance(dossier.Chemin, {{"FONDU_CAPTURES", (dossier / "captures").string()}});
  ASSERT_EQ(0, r.Code) << r.Erreurs;
  const Aide::Png png = Aide::LitPng(dossier / "captures" / "001-touche.png");
  ASSERT_TRUE(png.Indexee);
  ASSERT_EQ(Largeur, png.Largeur);
  ASSERT_EQ(Hauteur, png.Hauteur);
  ASSERT_EQ(256u, png.Palette.size());
  for (int i = 0; i < 256; ++i) {
    const uint8_t gris = Pc::Dac::Elargit(uint8_t(i));
    // The 64 gray levels are 6-bit values widened to 8 bits. The other entries are green, and the
    // pixel check below makes sure that none of them is used.
    const std::array<uint8_t, 3> attendu =
        i < 64 ? std::array<uint8_t, 3>{gris, gris, gris} : std::array<uint8_t, 3>{0, 255, 0};
    ASSERT_EQ(attendu, png.Palette[i]) << "palette entry " << i;
  }
  for (uint8_t p : png.Pixels) ASSERT_LE(p, 63);

  const std::string texte = "Fin du fondu";
  // Collects the pixels of the text cells whose font bit is clear. Text drawn with a solid
  // background would give them all one value, and the minimum would equal the maximum.
  std::vector<uint8_t> sousLeTexte;
  for (std::size_t i = 0; i < texte.size(); ++i) {
    for (int r8 = 0; r8 < 8; ++r8) {
      const uint8_t bits = Pc::Polices::Police8x8[8 * uint8_t(texte[i]) + r8];
      for (int c = 0; c < 8; ++c) {
        const int x = 112 + 8 * int(i) + c, y = 96 + r8;
        const uint8_t pixel = png.Pixels[std::size_t(y * Largeur + x)];
        if (bits & (0x80 >> c)) {
          ASSERT_EQ(63, pixel) << "column " << x << ", row " << y;
        } else {
          sousLeTexte.push_back(pixel);
        }
      }
    }
  }
  // Between the strokes the picture shows through: not one flat value, not the text colour.
  ASSERT_FALSE(sousLeTexte.empty());
  EXPECT_NE(std::count(sousLeTexte.begin(), sousLeTexte.end(), uint8_t(63)), std::ptrdiff_t(sousLeTexte.size()));
  EXPECT_NE(*std::min_element(sousLeTexte.begin(), sousLeTexte.end()),
            *std::max_element(sousLeTexte.begin(), sousLeTexte.end()));
}

}  // namespace
