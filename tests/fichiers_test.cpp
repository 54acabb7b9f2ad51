// Fichiers: default extensions, DOS error texts, and the report of a failed open.
#include <gtest/gtest.h>

#include "image/fichiers.h"
#include "platform/programme/dos.h"
#include "tests/aide.h"

namespace {

using Aide::AttributTexte;
using Aide::CodeFin;
using Aide::Octets;
using Aide::Rangee;

TEST(Fichiers, DefaultExtensionIsAddedOnlyWithoutOne) {
  const struct {
    const char* nom;
    const char* extension;
    const char* attendu;
  } cas[] = {
      {"Aube", "pcx", "Aube.pcx"},
      {"Aube", ".pcx", "Aube.pcx"},
      {"Aube.bmp", "pcx", "Aube.bmp"},
      {"Aube.", "pcx", "Aube."},                      // a final dot is an extension already
      {"ima.ges\\Aube", "pcx", "ima.ges\\Aube.pcx"},  // a dot in a directory does not count
      {"a.b\\c.d\\Aube", "pcx", "a.b\\c.d\\Aube.pcx"},
      {"images\\", "pcx", "images\\.pcx"},
      {"", "pcx", ".pcx"},
      {"Aube", "pcxyz", "Aube.pcxy"},  // only 4 characters of the extension
      {"Aube", "p.cx", "Aubep.cx"},    // a dot inside: appended as it is
      {"Aube", "", "Aube."},
      {"ima/ges.d/Aube", "pcx", "ima/ges.d/Aube"},  // the slash separates nothing here
      {"C:Aube", "pcx", "C:Aube.pcx"},
  };
  for (const auto& c : cas) {
    ChaineCourte nom = c.nom;
    Fichiers::ExtensionParDefaut(nom, c.extension);
    EXPECT_EQ(nom.Vue(), c.attendu) << c.nom << " + " << c.extension;
  }
}

TEST(Fichiers, ExtensionKeepsTheNameWithin255Characters) {
  ChaineCourte nom(std::string(253, 'a'));
  Fichiers::ExtensionParDefaut(nom, "pcx");
  EXPECT_EQ(nom.Vue(), std::string(253, 'a') + ".p");
}

TEST(Fichiers, EachDosErrorCodeHasItsText) {
  const struct {
    uint8_t code;
    std::string texte;
  } cas[] = {
      {0, "Aucune erreur !"},
      {2, "Fichier introuvable"},
      {3, "Chemin ou partie du chemin introuvable"},
      {5, Octets("Accès refusé (protection contre écriture, par exemple)"_cp437)},
      {8, Octets("Mémoire insuffisante (pour charger le fichier en mémoire)"_cp437)},
      {15, Octets("L'unité de disque indiquée est incorrecte"_cp437)},
      {16, Octets("Suppression du répertoire courant interdite"_cp437)},
      {18, Octets("Plus de fichier (Recherche terminée)"_cp437)},
      {100, "Lecture dans un fichier hors de ses limites"},
      {150, Octets("Fichier déjà ouvert (par une application Windows ?)"_cp437)},
      {152, Octets("Unité de disque non prête ou occupée (aucun CD-Rom dans le lecteur?)"_cp437)},
      {160, Octets("Erreur d'écriture (support physique endomagé)"_cp437)},
      {161, Octets("Erreur de lecture (support physique endomagé)"_cp437)},
      {162, Octets("Lecteur (de disquette) occupé ou inaccessible"_cp437)},
      {1, "Erreur inconnue (=1)"},
      {4, "Erreur inconnue (=4)"},
      {12, "Erreur inconnue (=12)"},
      {103, "Erreur inconnue (=103)"},
      {255, "Erreur inconnue (=255)"},
  };
  for (const auto& c : cas) EXPECT_EQ(Fichiers::TexteErreurDos(c.code).Vue(), c.texte) << int(c.code);
  // è and é are the single bytes 8Ah and 82h.
  EXPECT_EQ(Fichiers::TexteErreurDos(5).Octet(3), 0x8A);
  EXPECT_EQ(Fichiers::TexteErreurDos(5).Octet(11), 0x82);
}

class Ouverture : public ::testing::Test {
 protected:
  void SetUp() override { Aide::Demarre(); }
  Aide::DossierCourant dossier_;
};

TEST_F(Ouverture, OpensWithTheDefaultExtensionAndKeepsTheMode) {
  Aide::Ecrit(dossier_ / "Aube.pcx", "x");
  Aide::Ecrit(dossier_ / "seule.bin", "y");
  std::filesystem::permissions(dossier_ / "seule.bin", std::filesystem::perms::owner_read);
  Pc::Dos::Fichier f;
  ChaineCourte nom = "aube";
  EXPECT_EQ(Fichiers::OuvreFichier(f, 0, nom, "pcx"), 0);
  EXPECT_EQ(nom.Vue(), "aube.pcx");
  EXPECT_EQ(Pc::Dos::Taille(f), 1);
  Pc::Dos::Ferme(f);
  // The read-only mode stays for every later open: a read-only file now opens.
  EXPECT_EQ(Pc::Dos::ModeOuverture(), 0);
  Pc::Dos::Assigne(f, "seule.bin");
  EXPECT_EQ(Pc::Dos::Ouvre(f), 0);
  Pc::Dos::Ferme(f);

  ChaineCourte absent = "Brume";
  EXPECT_EQ(Fichiers::OuvreFichier(f, 2, absent, ".pcxyz"), 2);
  EXPECT_EQ(absent.Vue(), "Brume.pcx");  // the extension's first 4 characters, dot included
  EXPECT_EQ(Pc::Dos::ModeOuverture(), 2);
  ChaineCourte seule = "seule.bin";
  EXPECT_EQ(Fichiers::OuvreFichier(f, 2, seule, "pcx"), 5);
}

TEST_F(Ouverture, VerifieOuvertureWithCodeZeroDoesNothing) {
  const std::string avant(reinterpret_cast<const char*>(Pc::Video::MemoireTexte()), 4000);
  EXPECT_EQ(CodeFin([] { Fichiers::VerifieOuverture(0, "l'affichage d'une image PCX", "Aube.pcx"); }), -1);
  EXPECT_EQ(Erreurs::CodeSortie, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Pc::Video::MemoireTexte()), 4000), avant);
}

TEST_F(Ouverture, FailedOpensReportTheDosTextAndExitWithTheCode) {
  const struct {
    uint8_t code;
    std::string raison;
  } cas[] = {
      {2, "Fichier introuvable."},
      {3, "Chemin ou partie du chemin introuvable."},
      {5, Octets("Accès refusé (protection contre écriture, par exemple)."_cp437)},
  };
  for (const auto& c : cas) {
    Aide::Demarre();
    Ecran13::ActiveMode13();  // the report restores text mode whatever was on screen
    EXPECT_EQ(CodeFin([&] { Fichiers::VerifieOuverture(c.code, "l'affichage d'une image PCX", "Aube.pcx"); }), c.code);
    EXPECT_EQ(Erreurs::CodeSortie, c.code);
    EXPECT_EQ(Rangee(0), "Erreur lors de l'affichage d'une image PCX :");
    EXPECT_EQ(Rangee(1), Octets("└> "_cp437) + c.raison);
    EXPECT_EQ(Rangee(2), "(fichier:'Aube.pcx')");
    EXPECT_EQ(Rangee(3), "");
    EXPECT_EQ(AttributTexte(0, 0), 12);
    EXPECT_EQ(AttributTexte(1, 0), 15);
    EXPECT_EQ(AttributTexte(1, 3), 7);
    EXPECT_EQ(AttributTexte(2, 0), 13);
  }
}

TEST_F(Ouverture, MissingFileEndsWithCode2AndTheNameWithItsExtension) {
  const int code = CodeFin([] {
    ChaineCourte nom = "Images\\Aube";
    Pc::Dos::Fichier f;
    const uint8_t resultat = Fichiers::OuvreFichier(f, 0, nom, "pcx");
    Fichiers::VerifieOuverture(resultat, "l'affichage d'une image PCX", nom);
  });
  EXPECT_EQ(code, 3);
  EXPECT_EQ(Rangee(1), Octets("└> Chemin ou partie du chemin introuvable."_cp437));
  EXPECT_EQ(Rangee(2), "(fichier:'Images\\Aube.pcx')");
}

TEST_F(Ouverture, LongNameAndContextAreCut) {
  std::string nom70;
  for (int i = 0; i < 70; ++i) nom70 += static_cast<char>('A' + i % 26);
  const std::string contexte(70, 'c');
  EXPECT_EQ(CodeFin([&] { Fichiers::VerifieOuverture(2, ChaineCourte(contexte), ChaineCourte(nom70)); }), 2);
  EXPECT_EQ(Rangee(0), "Erreur lors de " + std::string(63, 'c') + " :");
  EXPECT_EQ(Rangee(2), "(fichier:'" + nom70.substr(0, 68) + "')");
}

}  // namespace
