// Console: run-on, scrolling at the bottom and the cursor rules, checked in the machine's text
// memory, BIOS cursor bytes and CRT cursor registers.
#include <gtest/gtest.h>

#include <string>

#include "diag/console.h"
#include "platform/machine.h"
#include "platform/programme/pc.h"
#include "platform/materiel/vga.h"
#include "platform/materiel/video.h"

namespace {

constexpr Pc::Loin ColonneBios{0x0040, 0x0050};
constexpr Pc::Loin LigneBios{0x0040, 0x0051};

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Pc::Allume(Pc::Reglages{});
    Console::Demarre();
    Console::ActiveConsole();
  }

  static uint8_t* Ecran() { return Pc::Video::MemoireTexte(); }

  // Every cell gets a character and an attribute of its own, so a moved row can be recognised.
  static void Remplit() {
    for (int i = 0; i < 2000; ++i) {
      Ecran()[2 * i] = uint8_t('0' + i % 40);
      Ecran()[2 * i + 1] = uint8_t(0x10 + i / 80);
    }
  }

  static void FixeCurseurBios(uint8_t colonne, uint8_t ligne) {
    Pc::EcritOctet(ColonneBios, colonne);
    Pc::EcritOctet(LigneBios, ligne);
  }

  static void AttendCurseur(int colonne, int ligne) {
    EXPECT_EQ(Pc::LitOctet(ColonneBios), colonne);
    EXPECT_EQ(Pc::LitOctet(LigneBios), ligne);
    EXPECT_EQ(Pc::Vga::PositionCurseur(), ligne * 80 + colonne);
  }
};

// Characters that no fill uses, so every written cell is seen.
std::string Texte(std::size_t longueur) {
  std::string t;
  for (std::size_t i = 0; i < longueur; ++i) t += char(0x80 + i % 100);
  return t;
}

enum class Operation { Ecrit, EcritCouleur, EcritLigne };

struct Cas {
  const char* nom;
  Operation operation;
  uint8_t colonne, ligne;
  std::size_t longueur;
  int defilements;
  int colonneFin, ligneFin;
};

TEST_F(ConsoleTest, WritesFromACursorMoveItAndWrapAsTheBiosDoes) {
  const Cas cas[] = {
      {"Ecrit vide", Operation::Ecrit, 7, 5, 0, 0, 7, 5},
      {"Ecrit 255 depuis 0,0", Operation::Ecrit, 0, 0, 255, 0, 15, 3},
      {"Ecrit qui deborde sur la ligne suivante", Operation::Ecrit, 75, 3, 10, 0, 5, 4},
      {"Ecrit jusqu'a l'avant-derniere case", Operation::Ecrit, 78, 24, 1, 0, 79, 24},
      {"Ecrit 100 en ligne 24", Operation::Ecrit, 0, 24, 100, 1, 20, 24},
      {"Ecrit 80 en ligne 24", Operation::Ecrit, 0, 24, 80, 1, 0, 24},
      {"Ecrit 2 en derniere case", Operation::Ecrit, 79, 24, 2, 1, 1, 24},
      {"Ecrit 255 en ligne 24", Operation::Ecrit, 0, 24, 255, 3, 15, 24},
      {"EcritCouleur", Operation::EcritCouleur, 10, 10, 3, 0, 13, 10},
      {"EcritCouleur jusqu'a la derniere case", Operation::EcritCouleur, 70, 24, 10, 1, 0, 24},
      {"EcritLigne vide", Operation::EcritLigne, 0, 5, 0, 0, 0, 6},
      {"EcritLigne vide en ligne 24", Operation::EcritLigne, 3, 24, 0, 1, 0, 24},
      {"EcritLigne d'une ligne exacte", Operation::EcritLigne, 0, 2, 80, 0, 0, 3},
      {"EcritLigne courte", Operation::EcritLigne, 4, 7, 5, 0, 0, 8},
      {"EcritLigne 255 depuis 0,0", Operation::EcritLigne, 0, 0, 255, 0, 0, 4},
      {"EcritLigne courte en ligne 24", Operation::EcritLigne, 0, 24, 5, 1, 0, 24},
      {"EcritLigne d'une ligne exacte en ligne 24", Operation::EcritLigne, 0, 24, 80, 1, 0, 24},
      {"EcritLigne de deux lignes exactes en ligne 23", Operation::EcritLigne, 0, 23, 160, 1, 0, 24},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    Remplit();
    Console::Attribut = 0x1E;
    FixeCurseurBios(c.colonne, c.ligne);
    const std::string t = Texte(c.longueur);
    const uint8_t attribut = c.operation == Operation::EcritCouleur ? 0x4F : 0x1E;

    // What the screen must show: the text laid out from the cursor over the screen and the rows
    // that scrolling brings in (blank, attribute 07h), seen from the scrolled top row.
    std::string attendu(std::size_t(25 + c.defilements) * 160, '\0');
    for (int i = 0; i < 2000 + c.defilements * 80; ++i) {
      attendu[2 * i] = i < 2000 ? char(Ecran()[2 * i]) : ' ';
      attendu[2 * i + 1] = i < 2000 ? char(Ecran()[2 * i + 1]) : char(0x07);
    }
    const std::size_t debut = std::size_t(c.ligne) * 160 + std::size_t(c.colonne) * 2;
    for (std::size_t i = 0; i < t.size(); ++i) {
      attendu[debut + 2 * i] = t[i];
      attendu[debut + 2 * i + 1] = char(attribut);
    }

    switch (c.operation) {
      case Operation::Ecrit:
        Console::Ecrit(ChaineCourte(t));
        break;
      case Operation::EcritCouleur:
        Console::EcritCouleur(ChaineCourte(t), attribut);
        break;
      case Operation::EcritLigne:
        Console::EcritLigne(ChaineCourte(t));
        break;
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Ecran()), 4000),
              attendu.substr(std::size_t(c.defilements) * 160, 4000));
    AttendCurseur(c.colonneFin, c.ligneFin);
    EXPECT_EQ(Console::Attribut, 0x1E);
  }
}

TEST_F(ConsoleTest, ColouredWriteLeavesTheCurrentAttribute) {
  Console::Attribut = 12;
  Console::EcritCouleur("A", 15);
  Console::Ecrit("B");
  EXPECT_EQ(Ecran()[0], 'A');
  EXPECT_EQ(Ecran()[1], 15);
  EXPECT_EQ(Ecran()[2], 'B');
  EXPECT_EQ(Ecran()[3], 12);
  EXPECT_EQ(Console::Attribut, 12);
}

TEST_F(ConsoleTest, NoByteIsInterpreted) {
  constexpr auto E = "é"_cp437;
  const std::string t = std::string("\r\n\a\t\x1B", 5) + '\0' + std::string(E.Vue());
  Console::Ecrit(ChaineCourte(t));
  for (std::size_t i = 0; i < t.size(); ++i) EXPECT_EQ(Ecran()[2 * i], uint8_t(t[i])) << i;
  EXPECT_EQ(Ecran()[2 * 6], 0x82);  // é in code page 437
  AttendCurseur(7, 0);
}

TEST_F(ConsoleTest, NewLineDoesNotReadTheColumn) {
  FixeCurseurBios(40, 9);
  Console::NouvelleLigne();
  AttendCurseur(0, 10);
  Remplit();
  FixeCurseurBios(40, 24);
  const uint8_t rangee1 = Ecran()[160];
  Console::NouvelleLigne();
  AttendCurseur(0, 24);
  EXPECT_EQ(Ecran()[0], rangee1);
  for (int i = 3840; i < 4000; i += 2) {
    EXPECT_EQ(Ecran()[i], ' ');
    EXPECT_EQ(Ecran()[i + 1], 0x07);
  }
}

TEST_F(ConsoleTest, ScrollingFillsTheNewRowWithAttribute7) {
  Remplit();
  const std::string avant(reinterpret_cast<const char*>(Ecran()), 4000);
  Console::Attribut = 12;
  Console::DefileEcran();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Ecran()), 3840), avant.substr(160));
  for (int i = 3840; i < 4000; i += 2) {
    EXPECT_EQ(Ecran()[i], ' ');
    EXPECT_EQ(Ecran()[i + 1], 0x07);
  }
  AttendCurseur(0, 0);  // the scroll does not move the cursor
}

TEST_F(ConsoleTest, CursorPlacements) {
  Console::PlaceCurseur(79, 24);
  AttendCurseur(79, 24);
  Console::PlaceCurseur(0, 12);
  AttendCurseur(0, 12);
  const struct {
    uint16_t decalage;
    int colonne, ligne;
  } cas[] = {{0, 0, 0}, {2, 1, 0}, {3, 1, 0}, {158, 79, 0}, {160, 0, 1}, {321, 0, 2}, {3998, 79, 24}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.decalage);
    Console::PlaceCurseurDecalage(c.decalage);
    AttendCurseur(c.colonne, c.ligne);
  }
}

// A cursor left off the screen by someone else is brought back: column 79, row 24 at most.
TEST_F(ConsoleTest, CursorOffTheScreenIsBroughtBack) {
  Remplit();
  FixeCurseurBios(200, 30);
  Console::Ecrit("AB");
  EXPECT_EQ(Ecran()[3840 - 2], 'A');  // last cell, moved up by the scroll
  EXPECT_EQ(Ecran()[3840], 'B');
  AttendCurseur(1, 24);

  FixeCurseurBios(90, 3);
  Console::Ecrit("C");
  EXPECT_EQ(Ecran()[3 * 160 + 79 * 2], 'C');
  AttendCurseur(0, 4);

  FixeCurseurBios(5, 255);
  Console::NouvelleLigne();
  AttendCurseur(0, 24);
}

TEST_F(ConsoleTest, StartingTheConsoleClearsTheScreen) {
  Pc::Registres r;
  r.ax = 0x0013;
  Pc::Interruption(0x10, r);
  Remplit();
  Console::Attribut = 12;
  Console::PlaceCurseur(30, 20);
  Console::ActiveConsole();
  EXPECT_EQ(Pc::Video::ModeActuel().Numero, 0x03);
  EXPECT_EQ(Console::Attribut, 7);
  for (int i = 0; i < 4000; i += 2) {
    EXPECT_EQ(Ecran()[i], ' ');
    EXPECT_EQ(Ecran()[i + 1], 0x07);
  }
  AttendCurseur(0, 0);
}

}  // namespace
