// The machine's DOS files: name lookup as on a FAT disk, open codes, block reads, seeks, closing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>

#include "platform/dos/dos.h"
#include "platform/programme/dos.h"
#include "platform/programme/execution.h"
#include "tests/aide.h"

namespace {

using Aide::CodeFin;
namespace fs = std::filesystem;

class DosFichiers : public ::testing::Test {
 protected:
  void SetUp() override {
    Aide::Allume();
    fs::create_directories(dossier_ / "Images" / "Vieilles");
    Aide::Ecrit(dossier_ / "Images" / "Aube.pcx", "aube");
    Aide::Ecrit(dossier_ / "dix.bin", "0123456789");
    Aide::Ecrit(dossier_ / "lecture_seule.bin", "ro");
    fs::permissions(dossier_ / "lecture_seule.bin", fs::perms::owner_read | fs::perms::group_read);
  }
  // The DOS code of opening nom with this access mode.
  uint8_t Code(std::string_view nom, uint8_t mode = 2) {
    Pc::Dos::Fichier f;
    Pc::Dos::Assigne(f, nom);
    Pc::Dos::FixeModeOuverture(mode);
    const uint8_t code = Pc::Dos::Ouvre(f);
    if (code == 0) Pc::Dos::Ferme(f);
    return code;
  }
  std::string Contenu(std::string_view nom) {
    Pc::Dos::Fichier f;
    Pc::Dos::Assigne(f, nom);
    Pc::Dos::FixeModeOuverture(0);
    if (Pc::Dos::Ouvre(f) != 0) return "(absent)";
    std::string s(static_cast<std::size_t>(Pc::Dos::Taille(f)), '\0');
    Pc::Dos::LitBloc(f, s.data(), static_cast<uint32_t>(s.size()));
    Pc::Dos::Ferme(f);
    return s;
  }
  Aide::DossierCourant dossier_;
};

TEST_F(DosFichiers, OpenCodes) {
  const struct {
    const char* nom;
    uint8_t mode;
    uint8_t code;
  } cas[] = {
      {"Images\\Aube.pcx", 2, 0},
      {"images\\AUBE.PCX", 0, 0},  // every part matched without regard to case
      {"IMAGES\\vieilles\\..\\aube.pcx", 0, 0},
      {"Images/Aube.pcx", 0, 0},    // DOS takes the slash as a separator too
      {"Images\\Brume.pcx", 0, 2},  // the file is missing
      {"", 0, 2},
      {"Dessins\\Aube.pcx", 0, 3},  // a directory part is missing
      {"dix.bin\\Aube.pcx", 0, 3},  // a file used as a directory
      {"Images\\", 0, 2},           // no file name after the last directory
      {"Images", 0, 5},             // a directory cannot be opened as a file
      {"Images\\Vieilles", 2, 5},
      {"lecture_seule.bin", 0, 0},
      {"lecture_seule.bin", 1, 5},  // a read-only file refuses writing, even to root
      {"LECTURE_SEULE.BIN", 2, 5},
      {"dix.bin", 3, 12},    // no such access code
      {"dix.bin", 0x40, 0},  // sharing bits above the access code are accepted
  };
  for (const auto& c : cas) EXPECT_EQ(Code(c.nom, c.mode), c.code) << c.nom << " mode " << int(c.mode);
}

// Only regular files are files to DOS. A FIFO without a writer would hold a blocking open
// forever: each open must come back at once, whatever the access mode.
TEST_F(DosFichiers, SpecialFilesAreRefusedAtOnce) {
  ASSERT_EQ(mkfifo("Tube.pcx", 0644), 0);
  const int prise = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(prise, 0);
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  std::snprintf(adresse.sun_path, sizeof adresse.sun_path, "%s", "Prise.pcx");
  ASSERT_EQ(bind(prise, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  fs::create_symlink("/dev/null", "Nul.pcx");
  fs::create_symlink("/dev/zero", "Zero.pcx");
  fs::create_symlink("/dev/tty", "Console.pcx");
  const struct {
    const char* nom;
    const char* quoi;
  } cas[] = {{"Tube.pcx", "FIFO"},
             {"TUBE.PCX", "FIFO found without regard to case"},
             {"Prise.pcx", "socket"},
             {"Nul.pcx", "character device"},
             {"Zero.pcx", "character device"},
             {"Console.pcx", "the terminal"}};
  for (const auto& c : cas)
    for (const uint8_t mode : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
      auto code = std::async(std::launch::async, [&] { return Code(c.nom, mode); });
      if (code.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << c.quoi << " " << c.nom << " mode " << int(mode) << ": the open blocks";
        // Give the blocked open its writer, so that the test can end.
        close(open("Tube.pcx", O_RDWR | O_NONBLOCK));
      }
      EXPECT_EQ(code.get(), 5) << c.quoi << " " << c.nom << " mode " << int(mode);
    }
  close(prise);
}

// The pictures the host hands in: read as files under both names in any case, never looked
// for on the disk (a file of the same name there is not the one read), read only, kept by every
// machine powered on after, until replaced.
TEST_F(DosFichiers, PicturesHandedInReadLikeFilesOnEveryPowerOnUntilReplaced) {
  Aide::Ecrit(dossier_ / "Aube.pcx", "disque");
  Pc::Dos::InsereImages({'m', 'e', 'm', 'o', 'i', 'r', 'e'}, {'b', 'r', 'u', 'm', 'e'});
  Aide::Allume();
  EXPECT_EQ(Contenu("AUBE.PCX"), "memoire");
  EXPECT_EQ(Contenu("aube.pcx"), "memoire");
  EXPECT_EQ(Contenu("Brume.pcx"), "brume");
  EXPECT_EQ(Code("aube.pcx", 1), 5);  // read only
  Pc::Dos::Fichier f;
  Pc::Dos::Assigne(f, "aube.pcx");
  Pc::Dos::FixeModeOuverture(0);
  ASSERT_EQ(Pc::Dos::Ouvre(f), 0);
  EXPECT_EQ(Pc::Dos::Taille(f), 7);
  Pc::Dos::Positionne(f, 5);
  uint8_t deux[2];
  Pc::Dos::LitBloc(f, deux, 2);
  EXPECT_EQ(Pc::Dos::Position(f), 7);
  EXPECT_EQ(CodeFin([&] { Pc::Dos::LitBloc(f, deux, 1); }), 100);
  Aide::Allume();
  EXPECT_EQ(Contenu("Aube.pcx"), "memoire");
  // Taken out: the disk's file again.
  Pc::Dos::InsereImages({}, {});
  Aide::Allume();
  EXPECT_EQ(Contenu("Aube.pcx"), "disque");
  EXPECT_EQ(Code("brume.pcx", 0), 2);
}

TEST_F(DosFichiers, ExactNameWinsOverOtherCases) {
  Aide::Ecrit(dossier_ / "nuit.pcx", "minuscules");
  Aide::Ecrit(dossier_ / "NUIT.PCX", "majuscules");
  EXPECT_EQ(Contenu("nuit.pcx"), "minuscules");
  EXPECT_EQ(Contenu("NUIT.PCX"), "majuscules");
  // Neither spelling exists: the first in sorted order is taken, every time.
  EXPECT_EQ(Contenu("Nuit.pcx"), "majuscules");
}

TEST_F(DosFichiers, NamesAreCodePage437) {
  Aide::Ecrit(dossier_ / "été.pcx", "accents");
  EXPECT_EQ(Contenu(Aide::Octets("été.pcx"_cp437)), "accents");
  EXPECT_EQ(Contenu(Aide::Octets("ÉTÉ.PCX"_cp437)), "accents");
  // DOS names end at a NUL byte.
  EXPECT_EQ(Contenu(std::string_view("dix.bin\0xyz", 11)), "0123456789");
}

TEST_F(DosFichiers, ReadsSeeksSizeAndPosition) {
  Pc::Dos::Fichier f;
  Pc::Dos::Assigne(f, "DIX.BIN");
  ASSERT_EQ(Pc::Dos::Ouvre(f), 0);
  EXPECT_EQ(Pc::Dos::Taille(f), 10);
  char octets[4] = {};
  Pc::Dos::LitBloc(f, octets, 3);
  EXPECT_EQ(std::string(octets, 3), "012");
  EXPECT_EQ(Pc::Dos::Position(f), 3);
  Pc::Dos::Positionne(f, 7);
  Pc::Dos::LitBloc(f, octets, 3);
  EXPECT_EQ(std::string(octets, 3), "789");
  // Any position may be set; there, reading nothing is fine.
  Pc::Dos::Positionne(f, 1000);
  EXPECT_EQ(Pc::Dos::Position(f), 1000);
  Pc::Dos::LitBloc(f, octets, 0);
  Pc::Dos::Ferme(f);
  EXPECT_EQ(f.Poignee, -1);
}

TEST_F(DosFichiers, ShortReadStopsWithRuntimeError100) {
  const struct {
    int32_t position;
    uint32_t n;
  } cas[] = {{0, 11}, {9, 2}, {10, 1}, {1000, 1}, {-1, 1}};
  for (const auto& c : cas) {
    Pc::Dos::Fichier f;
    Pc::Dos::Assigne(f, "dix.bin");
    ASSERT_EQ(Pc::Dos::Ouvre(f), 0);
    Pc::Dos::Positionne(f, c.position);
    char octets[16];
    EXPECT_EQ(CodeFin([&] { Pc::Dos::LitBloc(f, octets, c.n); }), 100) << c.position << " " << c.n;
    Pc::Dos::Ferme(f);
  }
  EXPECT_NE(Aide::Rangee(0).find("Runtime error 100."), std::string::npos);
}

// The runtime's stop says only its number; the host's standard error also names the short file,
// in English, once, and for either picture.
TEST(PhotoCourte, AnEmptyPictureStopsWithRuntimeError100AndALineNamingIt) {
  for (const char* nom : {"Aube.pcx", "Brume.pcx"}) {
    Aide::Dossier dossier;
    Aide::CopieImages(dossier.Chemin);
    Aide::Ecrit(dossier.Chemin / nom, "");
    const auto r = Aide::Lance(dossier.Chemin, {});
    EXPECT_EQ(r.Code, 100) << nom;
    EXPECT_EQ(r.Erreurs, std::string("demofondu: ") + nom +
                             " is too short: 128 bytes read at byte 0, of which the file holds 0\nRuntime error 100.\n")
        << nom;
  }
}

TEST_F(DosFichiers, ClosedFileStopsWithRuntimeError103) {
  Pc::Dos::Fichier f;
  Pc::Dos::Assigne(f, "dix.bin");
  char octet;
  const std::function<void()> operations[] = {[&] { Pc::Dos::LitBloc(f, &octet, 1); },
                                              [&] { Pc::Dos::Positionne(f, 0); }, [&] { Pc::Dos::Taille(f); },
                                              [&] { Pc::Dos::Position(f); }, [&] { Pc::Dos::Ferme(f); }};
  for (const auto& operation : operations) EXPECT_EQ(CodeFin(operation), 103);
  // Closed after use, too.
  ASSERT_EQ(Pc::Dos::Ouvre(f), 0);
  Pc::Dos::Ferme(f);
  EXPECT_EQ(CodeFin([&] { Pc::Dos::LitBloc(f, &octet, 1); }), 103);
}

TEST_F(DosFichiers, WriteOnlyFileRefusesReading) {
  Pc::Dos::Fichier f;
  Pc::Dos::Assigne(f, "dix.bin");
  Pc::Dos::FixeModeOuverture(1);
  ASSERT_EQ(Pc::Dos::Ouvre(f), 0);
  char octet;
  EXPECT_EQ(CodeFin([&] { Pc::Dos::LitBloc(f, &octet, 1); }), 5);
}

TEST_F(DosFichiers, FifteenHandlesThenTooManyOpenFiles) {
  std::vector<Pc::Dos::Fichier> fichiers(16);
  for (int i = 0; i < 15; ++i) {
    Pc::Dos::Assigne(fichiers[i], "dix.bin");
    ASSERT_EQ(Pc::Dos::Ouvre(fichiers[i]), 0) << i;
  }
  Pc::Dos::Assigne(fichiers[15], "dix.bin");
  EXPECT_EQ(Pc::Dos::Ouvre(fichiers[15]), 4);
  Pc::Dos::Ferme(fichiers[3]);
  EXPECT_EQ(Pc::Dos::Ouvre(fichiers[15]), 0);
  // Reopening an open file closes it first: no handle is lost.
  for (int i = 0; i < 30; ++i) ASSERT_EQ(Pc::Dos::Ouvre(fichiers[0]), 0);
}

TEST_F(DosFichiers, PowerOnClosesEverythingAndResetsTheMode) {
  Pc::Dos::Fichier f;
  Pc::Dos::Assigne(f, "dix.bin");
  Pc::Dos::FixeModeOuverture(0);
  ASSERT_EQ(Pc::Dos::Ouvre(f), 0);
  Aide::Allume();
  EXPECT_EQ(Pc::Dos::ModeOuverture(), 2);
  EXPECT_EQ(CodeFin([&] { Pc::Dos::Taille(f); }), 103);
}

}  // namespace
