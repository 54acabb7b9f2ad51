// The user's own two pictures, through the built program: demofondu PHOTO1 PHOTO2 shows them
// upright, round, flattened onto white and smooth in gray (checked on the first capture, the
// gray Aube at the morph's end); demofondu --pcx writes them; bad arguments end the run with
// one line and nothing made. The pictures are made by ImageMagick's and netpbm's own tools.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cmath>
#include <functional>

#include "platform/photos/photos.h"
#include "tests/aide.h"
#include "tests/aide/png.h"

namespace {

namespace fs = std::filesystem;

// "Fin du fondu", drawn centred in the 8x8 font over the gray Aube: left out of every check.
bool DansLeCadre(int x, int y) { return x >= 112 && x < 208 && y >= 96 && y < 104; }

bool Outil(const std::string& commande) { return std::system(("(" + commande + ") >/dev/null 2>&1").c_str()) == 0; }

bool OutilsPresents() {
  return Outil("command -v convert") && Outil("command -v ppmtopcx") && Outil("command -v pcxtoppm");
}

// A picture made by a shell command in dossier.
void Fabrique(const fs::path& dossier, const std::string& commande) {
  ASSERT_TRUE(Outil("cd '" + dossier.string() + "' && " + commande)) << commande;
}

// A JPEG file tagged as a phone tags a photo taken sideways: an EXIF block after the start
// marker whose one entry, Orientation, says the picture is to be turned a quarter right to be
// seen (6). ImageMagick writes no EXIF block of its own for a picture that had none.
void TagueOrientation(const fs::path& jpeg) {
  const std::string f = Aide::Lit(jpeg);
  ASSERT_EQ(f.substr(0, 2), "\xFF\xD8");
  const std::string tiff(
      "II*\0\x08\0\0\0"                     // little-endian, first IFD at 8
      "\x01\0"                              // one entry
      "\x12\x01\x03\0\x01\0\0\0\x06\0\0\0"  // 0112h Orientation, SHORT, 1, 6
      "\0\0\0\0",
      26);
  const std::string exif = std::string("Exif\0\0", 6) + tiff;
  const std::size_t longueur = exif.size() + 2;
  const std::string app1 = std::string("\xFF\xE1") + char(longueur >> 8) + char(longueur & 0xFF) + exif;
  Aide::Ecrit(jpeg, f.substr(0, 2) + app1 + f.substr(2));
}

// The gray levels of a run's first capture (the screen at the morph's end).
struct Gris {
  std::vector<uint8_t> Niveaux;
  int En(int x, int y) const { return Niveaux[std::size_t(y) * 320 + std::size_t(x)]; }
};

Gris PremiereCapture(const fs::path& captures) {
  const Aide::Png png = Aide::LitPng(captures / "001-touche.png");
  EXPECT_TRUE(png.Lu && png.Indexee && png.Largeur == 320 && png.Hauteur == 200);
  return Gris{png.Pixels};
}

// Runs the demo at host speed on two pictures, in a folder without Aube.pcx and Brume.pcx.
Aide::Resultat LanceSur(const fs::path& dossier, const std::vector<std::string>& images) {
  return Aide::Lance(dossier, {{"FONDU_CAPTURES", (dossier / "captures").string()}, {"FONDU_VITESSE", "hote"}}, images);
}

// The dark part's bounding box (levels below 32) outside the box of text.
struct Cadre {
  int X0 = 320, Y0 = 200, X1 = -1, Y1 = -1;
  double Largeur() const { return X1 - X0 + 1; }
  double Hauteur() const { return Y1 - Y0 + 1; }
};
Cadre Sombre(const Gris& g) {
  Cadre c;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (!DansLeCadre(x, y) && g.En(x, y) < 32)
        c.X0 = std::min(c.X0, x), c.X1 = std::max(c.X1, x), c.Y0 = std::min(c.Y0, y), c.Y1 = std::max(c.Y1, y);
  return c;
}

// Every level outside the box of text within [bas, haut].
void ToutEntre(const Gris& g, int bas, int haut, const std::string& quoi) {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      if (DansLeCadre(x, y)) continue;
      ASSERT_TRUE(g.En(x, y) >= bas && g.En(x, y) <= haut) << quoi << " at " << x << "," << y << ": " << g.En(x, y);
    }
}

// A PNG far larger than any screen, written with libpng (ImageMagick's own policy refuses to make it).
void EcritPngGeant(const fs::path& chemin, uint32_t largeur, uint32_t hauteur) {
  std::FILE* f = std::fopen(chemin.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, largeur, hauteur, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> ligne((largeur + 7) / 8, 0xFF);
  for (uint32_t y = 0; y < hauteur; ++y) png_write_row(png, ligne.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

class ImagesUtilisateur : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OutilsPresents()) GTEST_SKIP() << "ImageMagick's convert or netpbm is missing";
    // The morph's start for every case: a plain mid-gray sheet.
    Fabrique(dossier_.Chemin, "convert -size 400x300 xc:gray50 brume.png");
  }
  Aide::Dossier dossier_;
};

// Each picture as PHOTO1, and what the gray Aube at the morph's end must show of it.
TEST_F(ImagesUtilisateur, EachPictureIsShownUprightRoundOnWhiteWhateverItsKind) {
  const struct {
    const char* quoi;
    std::string nom, commande;
    std::function<void(const Gris&, const std::string&)> verifie;
  } cas[] = {
      {"a phone's JPEG stored sideways with its EXIF orientation", "tourne.jpg",
       // Upright: white above, black below. Stored turned a quarter left, tagged to be turned back.
       "convert -size 400x300 xc:white -fill black -draw 'rectangle 0,150 399,299' -rotate -90 tourne.jpg",
       [](const Gris& g, const std::string& q) {
         for (int x = 0; x < 320; x += 8) {
           EXPECT_GE(g.En(x, 20), 60) << q << " x " << x;
           EXPECT_LE(g.En(x, 180), 3) << q << " x " << x;
         }
       }},
      {"a 3:4 portrait's disc", "portrait.png",
       "convert -size 600x800 xc:white -fill black -draw 'circle 300,400 300,200' portrait.png",
       [](const Gris& g, const std::string& q) {
         const Cadre c = Sombre(g);
         EXPECT_NEAR(c.Largeur() / c.Hauteur(), 1.2, 0.03) << q;
         EXPECT_NEAR((c.X0 + c.X1) / 2.0, 159.5, 1.5) << q;
         EXPECT_NEAR((c.Y0 + c.Y1) / 2.0, 99.5, 1.5) << q;
       }},
      {"a 16:9 picture's disc", "large.jpg",
       "convert -size 1600x900 xc:white -fill black -draw 'circle 800,450 800,150' large.jpg",
       [](const Gris& g, const std::string& q) {
         const Cadre c = Sombre(g);
         EXPECT_NEAR(c.Largeur() / c.Hauteur(), 1.2, 0.03) << q;
         EXPECT_NEAR((c.X0 + c.X1) / 2.0, 159.5, 1.5) << q;
       }},
      {"a transparent PNG hiding noise", "transparent.png",
       "convert -size 320x240 xc:red +noise Random -alpha set -channel A -evaluate set 0 +channel transparent.png",
       [](const Gris& g, const std::string& q) { ToutEntre(g, 63, 63, q); }},
      {"a white sheet", "blanc.png", "convert -size 640x480 xc:white blanc.png",
       [](const Gris& g, const std::string& q) { ToutEntre(g, 63, 63, q); }},
      {"a black sheet", "noir.jpg", "convert -size 640x480 xc:black noir.jpg",
       [](const Gris& g, const std::string& q) { ToutEntre(g, 0, 0, q); }},
      {"a gray sheet", "gris.gif", "convert -size 640x480 xc:gray50 gris.gif",
       [](const Gris& g, const std::string& q) { ToutEntre(g, 31, 32, q); }},
      {"a 1-bit PCX", "un_bit.pcx",
       "convert -size 320x200 xc:white -fill black -draw 'rectangle 0,100 319,199' pbm:- | ppmtopcx > un_bit.pcx",
       [](const Gris& g, const std::string& q) {
         for (int x = 0; x < 320; x += 8) {
           EXPECT_EQ(g.En(x, 50), 63) << q;
           EXPECT_EQ(g.En(x, 150), 0) << q;
         }
       }},
      {"a 24-bit PCX", "vingt_quatre.pcx",
       "convert -size 320x200 gradient:white-black ppm:- | ppmtopcx -24bit > vingt_quatre.pcx",
       [](const Gris& g, const std::string& q) {
         // Pixel for pixel: each row one level, from white at the top to black at the bottom.
         for (int y = 0; y < 200; ++y) EXPECT_NEAR(g.En(10, y), 63.0 * (199 - y) / 199, 1.0) << q << " row " << y;
       }},
      {"a name with spaces and accents, in another folder", "mes photos/été 1.webp",
       "mkdir -p 'mes photos' && convert -size 300x400 xc:black 'mes photos/été 1.webp'",
       [](const Gris& g, const std::string& q) { ToutEntre(g, 0, 0, q); }},
  };
  for (const auto& c : cas) {
    Fabrique(dossier_.Chemin, c.commande);
    if (c.nom == "tourne.jpg") TagueOrientation(dossier_ / c.nom);
    fs::remove_all(dossier_ / "captures");
    const auto r = LanceSur(dossier_.Chemin, {c.nom, "brume.png"});
    ASSERT_EQ(r.Code, 0) << c.quoi << ": " << r.Erreurs;
    EXPECT_EQ(r.Erreurs, "") << c.quoi;
    c.verifie(PremiereCapture(dossier_ / "captures"), c.quoi);
  }
  // Nothing was written beside the pictures: only they, the folders made and the captures.
  for (const auto& e : fs::directory_iterator(dossier_.Chemin))
    EXPECT_TRUE(e.path().extension() != ".pcx" || e.path().filename() == "un_bit.pcx" ||
                e.path().filename() == "vingt_quatre.pcx")
        << e.path();
}

TEST_F(ImagesUtilisateur, APhotoIsWithinOneGrayLevelOfItsOwnGrayAndItsColoursStayClose) {
  Fabrique(dossier_.Chemin, "convert -seed 3 -size 1024x768 plasma:fractal -blur 0x2 photo.jpg");
  // The screen the converter made of the photo: the gray it should show is that picture's.
  Fabrique(dossier_.Chemin, std::string("'") + fs::path(FONDU_PROGRAMME).parent_path().string() +
                                "/demofondu-images' < photo.jpg > photo.rvb");
  const std::string reponse = Aide::Lit(dossier_ / "photo.rvb");
  ASSERT_EQ(reponse.size(), 1 + Pc::Photos::TailleRvb);
  ASSERT_EQ(reponse[0], 'R');
  const auto* rvb = reinterpret_cast<const uint8_t*>(reponse.data() + 1);
  const auto r = LanceSur(dossier_.Chemin, {"photo.jpg", "brume.png"});
  ASSERT_EQ(r.Code, 0) << r.Erreurs;
  const Gris g = PremiereCapture(dossier_ / "captures");
  std::size_t pixels = 0, proches = 0;
  double ecart = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      if (DansLeCadre(x, y)) continue;
      const uint8_t* c = rvb + (std::size_t(y) * 320 + std::size_t(x)) * 3;
      const int e = std::abs(g.En(x, y) - Pc::Photos::NiveauGris(c[0], c[1], c[2]));
      ++pixels, proches += e <= 1, ecart += e;
    }
  EXPECT_GE(double(proches) / double(pixels), 0.995);
  EXPECT_LE(ecart / double(pixels), 0.6);
  // The moment of colour, as --pcx writes it and another program (netpbm) reads it.
  const auto p = Aide::Lance(dossier_.Chemin, {}, {"--pcx", "photo.jpg", "brume.png", "ecrites"});
  ASSERT_EQ(p.Code, 0) << p.Erreurs;
  Fabrique(dossier_.Chemin, "pcxtoppm ecrites/Aube.pcx | pnmtopng > aube.png");
  const Aide::Png aube = Aide::LitPng(dossier_ / "aube.png", true);
  ASSERT_TRUE(aube.Lu && aube.Largeur == 320 && aube.Hauteur == 200);
  double couleur = 0;
  for (std::size_t i = 0; i < Pc::Photos::TailleRvb; ++i) couleur += std::abs(int(aube.Pixels[i]) - int(rvb[i]));
  EXPECT_LE(couleur / double(Pc::Photos::TailleRvb), 16.0);
}

TEST_F(ImagesUtilisateur, TheSamplePicturesAsArgumentsShowWhatTheyShowFromTheirFolder) {
  Aide::Dossier exemples;
  Aide::CopieImages(exemples.Chemin);
  const auto ici = Aide::Lance(exemples.Chemin, {{"FONDU_CAPTURES", (exemples / "captures").string()}});
  ASSERT_EQ(ici.Code, 0) << ici.Erreurs;
  const auto ailleurs = Aide::Lance(dossier_.Chemin, {{"FONDU_CAPTURES", (dossier_ / "captures").string()}},
                                    {(exemples / "Aube.pcx").string(), (exemples / "Brume.pcx").string()});
  ASSERT_EQ(ailleurs.Code, 0) << ailleurs.Erreurs;
  EXPECT_EQ(ailleurs.Sortie, ici.Sortie);
  for (const char* capture : {"001-touche.png", "002-touche.png", "003-fin.png"})
    EXPECT_EQ(Aide::Lit(dossier_ / "captures" / capture), Aide::Lit(exemples / "captures" / capture)) << capture;
}

TEST_F(ImagesUtilisateur, PcxWritesBothPicturesThatTheDemoAndOtherProgramsRead) {
  Fabrique(dossier_.Chemin, "convert -seed 5 -size 800x600 plasma:fractal photo.jpg");
  const auto p = Aide::Lance(dossier_.Chemin, {}, {"--pcx", "photo.jpg", "brume.png", "pour dos/images"});
  ASSERT_EQ(p.Code, 0) << p.Erreurs;
  EXPECT_EQ(p.Erreurs, "");
  const fs::path ecrites = dossier_ / "pour dos" / "images";
  for (const char* nom : {"Aube.pcx", "Brume.pcx"}) {
    const std::string f = Aide::Lit(ecrites / nom);
    EXPECT_TRUE(Pc::Photos::EstPcxEcran(reinterpret_cast<const uint8_t*>(f.data()), f.size())) << nom;
    EXPECT_TRUE(Outil("pcxtoppm '" + (ecrites / nom).string() + "' > /dev/null")) << nom;
  }
  // Run from that folder, the demo shows what it shows with the pictures as arguments.
  const auto la =
      Aide::Lance(ecrites, {{"FONDU_CAPTURES", (ecrites / "captures").string()}, {"FONDU_VITESSE", "hote"}});
  ASSERT_EQ(la.Code, 0) << la.Erreurs;
  const auto r = LanceSur(dossier_.Chemin, {"photo.jpg", "brume.png"});
  ASSERT_EQ(r.Code, 0) << r.Erreurs;
  EXPECT_EQ(Aide::Lit(ecrites / "captures" / "001-touche.png"), Aide::Lit(dossier_ / "captures" / "001-touche.png"));
}

TEST_F(ImagesUtilisateur, PcxNeverWritesOverAPictureItReadsNorOverWhatIsNoRegularFile) {
  Aide::CopieImages(dossier_.Chemin);
  const std::string aube = Aide::Lit(dossier_ / "Aube.pcx");
  fs::create_directory(dossier_ / "autre");
  fs::create_directory(dossier_ / "autre" / "Brume.pcx");
  fs::create_directory(dossier_ / "lien");
  fs::create_symlink(dossier_ / "Aube.pcx", dossier_ / "lien" / "Brume.pcx");
  const struct {
    const char* quoi;
    std::vector<std::string> arguments;
    std::string attendu;
  } cas[] = {
      {"onto PHOTO1 itself",
       {"--pcx", "Aube.pcx", "brume.png"},
       "'./Aube.pcx': is 'Aube.pcx', a picture this run reads"},
      {"onto a folder", {"--pcx", "Aube.pcx", "brume.png", "autre"}, "'autre/Brume.pcx': "},
      {"onto a link to PHOTO1", {"--pcx", "brume.png", "Aube.pcx", "lien"}, "'lien/Brume.pcx': is 'Aube.pcx'"},
  };
  for (const auto& c : cas) {
    const auto r = Aide::Lance(dossier_.Chemin, {}, c.arguments);
    EXPECT_EQ(r.Code, 255) << c.quoi;
    EXPECT_NE(r.Erreurs.find(c.attendu), std::string::npos) << c.quoi << ": " << r.Erreurs;
    EXPECT_EQ(std::count(r.Erreurs.begin(), r.Erreurs.end(), '\n'), 1) << c.quoi << ": " << r.Erreurs;
    EXPECT_EQ(Aide::Lit(dossier_ / "Aube.pcx"), aube) << c.quoi;
  }
  // Both or neither: the Aube.pcx of the refused folder's pair was not left there.
  EXPECT_FALSE(fs::exists(dossier_ / "autre" / "Aube.pcx"));
  EXPECT_FALSE(fs::exists(dossier_ / "lien" / "Aube.pcx"));
}

TEST_F(ImagesUtilisateur, BadArgumentsEndTheRunWithOneLineNamingThemAndNothingMade) {
  Aide::CopieImages(dossier_.Chemin);
  Aide::Ecrit(dossier_ / "notes.txt", "not a picture\n");
  Aide::Ecrit(dossier_ / "vide.jpg", "");
  fs::create_directory(dossier_ / "dossier.png");
  EcritPngGeant(dossier_ / "geant.png", 20000, 8);
  fs::copy_file(dossier_ / "brume.png", dossier_ / "-x.png");
  const struct {
    const char* quoi;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> env;
    std::string attendu;
  } cas[] = {
      {"no picture",
       {"notes.txt", "brume.png"},
       {},
       "'notes.txt': is no picture of a known kind (JPEG, PNG, GIF, WebP, BMP, TIFF or PCX)"},
      {"a missing file", {"Aube.pcx", "absent.jpg"}, {}, "'absent.jpg': no such file"},
      {"a folder", {"dossier.png", "brume.png"}, {}, "'dossier.png': is no regular file"},
      {"an empty file", {"vide.jpg", "brume.png"}, {}, "'vide.jpg': is empty"},
      {"too large to decode", {"geant.png", "brume.png"}, {}, "'geant.png': is too large to decode: 20000x8 pixels"},
      {"one picture",
       {"brume.png"},
       {},
       "expected two pictures, PHOTO1 (the morph's end) and PHOTO2 (its start), not 1: 'brume.png' alone"},
      {"three pictures", {"brume.png", "brume.png", "brume.png"}, {}, "not 3 arguments"},
      {"an unknown option", {"-x.png", "brume.png"}, {}, "'-x.png' is no option"},
      {"--pcx alone", {"--pcx"}, {}, "--pcx takes two pictures and a folder"},
      {"the film onto PHOTO1",
       {"brume.png", "Aube.pcx"},
       {{"FONDU_FILM", "brume.png"}},
       "FONDU_FILM='brume.png' is not usable: expected a file that is none of the pictures the run reads (this one is "
       "PHOTO1)"},
  };
  for (const auto& c : cas) {
    auto env = c.env;
    env["FONDU_CAPTURES"] = (dossier_ / "captures").string();
    const auto r = Aide::Lance(dossier_.Chemin, env, c.arguments);
    EXPECT_EQ(r.Code, 255) << c.quoi;
    EXPECT_EQ(r.Sortie, "") << c.quoi;
    EXPECT_EQ(r.Erreurs.rfind("demofondu: ", 0), 0u) << c.quoi << ": " << r.Erreurs;
    EXPECT_NE(r.Erreurs.find(c.attendu), std::string::npos) << c.quoi << ": " << r.Erreurs;
    EXPECT_EQ(std::count(r.Erreurs.begin(), r.Erreurs.end(), '\n'), 1) << c.quoi << ": " << r.Erreurs;
    EXPECT_FALSE(fs::exists(dossier_ / "captures")) << c.quoi;
  }
  EXPECT_EQ(Aide::Lit(dossier_ / "brume.png").substr(1, 3), "PNG");
  // After --, a picture whose name starts with a dash is a picture; -h is --help.
  const auto tiret = LanceSur(dossier_.Chemin, {"--", "-x.png", "brume.png"});
  EXPECT_EQ(tiret.Code, 0) << tiret.Erreurs;
  const auto aide = Aide::Lance(dossier_.Chemin, {}, {"-h"});
  EXPECT_EQ(aide.Code, 0);
  EXPECT_EQ(aide.Sortie.rfind("Usage: demofondu [PHOTO1 PHOTO2]\n", 0), 0u) << aide.Sortie;
}

}  // namespace
