// Tampon: buffer sizing, fills, the data end, and the report when memory is short.
#include <gtest/gtest.h>

#include "image/tampon.h"
#include "platform/programme/dos.h"
#include "platform/programme/tas.h"
#include "tests/aide.h"

namespace {

using Aide::CodeFin;
using Aide::Rangee;

// Bytes that differ from their neighbours and are never all 0, so a stray 0 shows.
std::string Motif(std::size_t n, int graine = 0) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>(1 + (i * 7 + i / 251 + static_cast<std::size_t>(graine)) % 255);
  return s;
}

class TamponLecture : public ::testing::Test {
 protected:
  void Allume(uint32_t memoire = 520000) {
    Pc::Reglages r;
    r.Memoire = memoire;
    Aide::Demarre(r);
  }
  // Writes the file, opens it as FichierTampon and moves to position.
  std::string Prepare(std::size_t taille, int32_t position, const char* nom = "f.bin", int graine = 0) {
    const std::string contenu = Motif(taille, graine);
    Aide::Ecrit(dossier_ / nom, contenu);
    Pc::Dos::Assigne(Tampon::FichierTampon, nom);
    EXPECT_EQ(Pc::Dos::Ouvre(Tampon::FichierTampon), 0);
    Pc::Dos::Positionne(Tampon::FichierTampon, position);
    return contenu;
  }
  int32_t Position() { return Pc::Dos::Position(Tampon::FichierTampon); }
  Aide::DossierCourant dossier_;
};

TEST_F(TamponLecture, PictureFileWithAmpleMemoryIsReadInOneFill) {
  Allume();
  const std::string contenu = Prepare(50000, 128);
  Tampon::OuvreTampon(49232);
  EXPECT_EQ(Tampon::TailleTampon, 50000);
  EXPECT_EQ(Tampon::FinDonnees, 49232);
  EXPECT_EQ(Position(), 49232);  // the first fill read 49104 bytes
  for (int i = 128; i < 49232; ++i) ASSERT_EQ(Tampon::LitOctet(), static_cast<uint8_t>(contenu[i])) << i;
  EXPECT_TRUE(Tampon::FinAtteinte);
  EXPECT_EQ(Position(), 49232);  // no other fill read anything
  EXPECT_EQ(Tampon::LitOctet(), 0);
  Tampon::FermeTampon();
}

TEST_F(TamponLecture, LargeFileTakesTwoFillsAndEndsAtCall99872) {
  Allume();
  const std::string contenu = Prepare(100000, 128);
  Tampon::OuvreTampon(-1);
  EXPECT_EQ(Tampon::TailleTampon, 65535);
  EXPECT_EQ(Tampon::FinDonnees, 100000);
  EXPECT_EQ(Position(), 128 + 65535);
  for (int appel = 1; appel <= 99872; ++appel) {
    ASSERT_FALSE(Tampon::FinAtteinte) << appel;
    ASSERT_EQ(Tampon::LitOctet(), static_cast<uint8_t>(contenu[127 + appel])) << appel;
    if (appel == 65535) {
      EXPECT_EQ(Position(), 100000);  // the call handing out the last byte read 34337 more
      EXPECT_EQ(Tampon::IndexTampon, 0);
    }
  }
  EXPECT_TRUE(Tampon::FinAtteinte);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Tampon::LitOctet(), 0);
  EXPECT_EQ(Position(), 100000);
  Tampon::FermeTampon();
}

TEST_F(TamponLecture, DataEndingAtTheEndOfAFullBuffer) {
  Allume(600);
  const std::string contenu = Prepare(1300, 0);
  Tampon::OuvreTampon(1200);
  EXPECT_EQ(Tampon::TailleTampon, 600);
  for (int appel = 1; appel < 1200; ++appel) ASSERT_EQ(Tampon::LitOctet(), static_cast<uint8_t>(contenu[appel - 1]));
  EXPECT_FALSE(Tampon::FinAtteinte);
  // The call that finds no further data still returns the last byte.
  EXPECT_EQ(Tampon::LitOctet(), static_cast<uint8_t>(contenu[1199]));
  EXPECT_TRUE(Tampon::FinAtteinte);
  EXPECT_EQ(Tampon::LitOctet(), 0);
  Tampon::FermeTampon();
}

TEST_F(TamponLecture, NoDataAtOrInFrontOfThePosition) {
  for (const int32_t fin : {128, 100, 0}) {
    Allume();
    Prepare(1000, 128);
    Tampon::OuvreTampon(fin);
    EXPECT_TRUE(Tampon::FinAtteinte) << fin;
    EXPECT_EQ(Position(), 128) << fin;  // nothing was read
    EXPECT_EQ(Tampon::LitOctet(), 0) << fin;
    EXPECT_EQ(Tampon::LitOctet(), 0) << fin;
    Tampon::FermeTampon();
  }
}

TEST_F(TamponLecture, SmallFileGetsABufferOfItsOwnSize) {
  Allume();
  Prepare(300, 0);
  Tampon::OuvreTampon(10);
  EXPECT_EQ(Tampon::TailleTampon, 300);
  EXPECT_EQ(Position(), 10);
  Tampon::FermeTampon();
  EXPECT_EQ(Pc::Tas::MemoireLibre(), 520000u);
}

TEST_F(TamponLecture, BufferIsTheFreeMemoryWhenThatIsSmaller) {
  Allume(4000);
  void* pris = Pc::Tas::Alloue(1000);
  Prepare(10000, 0);
  Tampon::OuvreTampon(-1);
  EXPECT_EQ(Tampon::TailleTampon, 3000);
  Tampon::FermeTampon();
  Pc::Tas::Libere(pris, 1000);
  EXPECT_EQ(Pc::Tas::MemoireLibre(), 4000u);
}

TEST_F(TamponLecture, ReopeningStartsAfresh) {
  Allume();
  Prepare(50, 0, "a.bin", 0);
  Tampon::OuvreTampon(-1);
  for (int i = 0; i < 60; ++i) Tampon::LitOctet();
  EXPECT_TRUE(Tampon::FinAtteinte);
  Pc::Dos::Ferme(Tampon::FichierTampon);
  Tampon::FermeTampon();
  // Without a buffer there is nothing to hand out.
  EXPECT_EQ(Tampon::LitOctet(), 0);
  Tampon::FermeTampon();

  const std::string b = Prepare(80, 5, "b.bin", 3);
  Tampon::OuvreTampon(-1);
  EXPECT_FALSE(Tampon::FinAtteinte);
  EXPECT_EQ(Tampon::TailleTampon, 80);
  EXPECT_EQ(Tampon::FinDonnees, 80);
  for (int i = 5; i < 80; ++i) ASSERT_EQ(Tampon::LitOctet(), static_cast<uint8_t>(b[i]));
  EXPECT_EQ(Tampon::LitOctet(), 0);
  Tampon::FermeTampon();
}

TEST_F(TamponLecture, ShortMemoryIsReportedWithTheShortfall) {
  const struct {
    uint32_t memoire;
    const char* detail;
  } cas[] = {{200, "(manque:56 octets)"},
             {0, "(manque:256 octets)"},
             // The heap hands out whole 8-byte units: of 255 bytes, 248 are free to ask for.
             {255, "(manque:8 octets)"}};
  for (const auto& c : cas) {
    Allume(c.memoire);
    Prepare(1000, 0);
    EXPECT_EQ(CodeFin([] { Tampon::OuvreTampon(-1); }), 1) << c.memoire;
    EXPECT_EQ(Rangee(0), "Erreur lors de l'allouage du tampon de lecture dans le fichier :");
    EXPECT_EQ(Rangee(1), Aide::Octets("└> Mémoire libre insuffisante."_cp437));
    EXPECT_EQ(Rangee(2), c.detail);
  }
  // 256 free bytes are enough.
  Allume(256);
  Prepare(1000, 0);
  Tampon::OuvreTampon(-1);
  EXPECT_EQ(Tampon::TailleTampon, 256);
}

TEST_F(TamponLecture, RuntimeStopsOfTheFileAndTheHeap) {
  // A data end past the end of the file: the fill's block read comes up short.
  Allume();
  Prepare(100, 50);
  EXPECT_EQ(CodeFin([] { Tampon::OuvreTampon(500); }), 100);
  // Enough memory in total but no single block of that size.
  Allume(2000);
  void* premier = Pc::Tas::Alloue(600);
  Pc::Tas::Alloue(600);
  Pc::Tas::Alloue(600);
  Pc::Tas::Libere(premier, 600);
  Prepare(100000, 0);
  EXPECT_EQ(Pc::Tas::MemoireLibre(), 800u);
  EXPECT_EQ(Pc::Tas::PlusGrandBloc(), 600u);
  EXPECT_EQ(CodeFin([] { Tampon::OuvreTampon(-1); }), 203);
}

}  // namespace
