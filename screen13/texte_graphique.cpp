// EcritGraphique: text drawn on the mode 13h screen image with the BIOS 8x8 shapes, with
// centring, an automatic first row and line breaks at spaces.
#include "platform/programme/pc.h"
#include "screen13/ecran13.h"
#include "screen13/police.h"

namespace Ecran13 {

namespace {

constexpr int Largeur = 320;
constexpr int Hauteur = 200;
constexpr int TailleCaractere = 8;
constexpr int CapaciteCentree = Largeur / TailleCaractere;  // 40 characters
constexpr int RangeeAutomatique = 96;
constexpr uint32_t TaillePolice = 2048;  // codes 00h..FFh, 8 bytes each

// The screen image and the shapes, through host views when the machine has them.
struct Dessin {
  uint8_t* Ecran;
  const uint8_t* Formes;
  uint8_t Couleur;

  uint8_t Forme(uint8_t code, int rangee) const {
    const int decalage = TailleCaractere * code + rangee;
    if (Formes != nullptr) return Formes[decalage];
    return Pc::LitOctet(Pc::Avance(Police::PoliceBios, uint16_t(decalage)));
  }

  // Pixels off the 320x200 image are dropped: on the PC a column past 319 would have landed on
  // the next row and a row past 199 beyond the screen.
  void Point(int colonne, int rangee) const {
    if (colonne < 0 || colonne >= Largeur || rangee >= Hauteur) return;
    const uint32_t decalage = uint32_t(rangee * Largeur + colonne);
    if (Ecran != nullptr) {
      Ecran[decalage] = Couleur;
    } else {
      Pc::EcritOctet(Pc::Avance(EcranVideo, uint16_t(decalage)), Couleur);
    }
  }

  void Caractere(uint8_t code, int colonne, int rangee) const {
    if (rangee >= Hauteur || colonne >= Largeur || colonne + TailleCaractere <= 0) return;
    for (int r = 0; r < TailleCaractere; ++r) {
      const uint8_t bits = Forme(code, r);
      for (int bit = 7; bit >= 0; --bit) {
        if (bits & (1u << bit)) Point(colonne + (7 - bit), rangee + r);
      }
    }
  }
};

// Characters of the next line: the whole rest when it fits, else up to the last space at or
// before the capacity (dropped with the line), else the capacity itself.
int LongueurLigne(const ChaineCourte& texte, int x) {
  const int longueur = int(texte.Taille());
  // Plain int arithmetic: for the positions the program can be given this is the signed 16-bit
  // comparison, and a far negative x cannot wrap round into a narrow screen.
  if (TailleCaractere * longueur <= Largeur - x) return longueur;
  int capacite = x < 0 ? CapaciteCentree : (Largeur - x) / TailleCaractere;
  // From x = 313 on no whole character fits; one character a line keeps the text moving on
  // (its pixels past column 319 are dropped) where a capacity of 0 would never end.
  if (capacite < 1) capacite = 1;
  int k = capacite;
  while (texte[std::size_t(k - 1)] != ' ' && k != 1) --k;
  return k > 1 ? k - 1 : capacite;
}

}  // namespace

void EcritGraphique(int16_t x, int16_t y, ChaineCourte texte, uint8_t couleur) {
  const Dessin dessin{Pc::Acces(EcranVideo, TailleEcran), Pc::Acces(Police::PoliceBios, TaillePolice), couleur};
  // int: a long text keeps going down past row 199 (clipped) without wrapping round.
  int rangee = y;
  if (y < 0) {
    const int longueur = int(texte.Taille());
    rangee = (x < 0 && longueur > CapaciteCentree) ? (Hauteur - TailleCaractere * (longueur / CapaciteCentree)) / 2
                                                   : RangeeAutomatique;
  }
  while (!texte.Vide()) {
    std::size_t n = std::size_t(LongueurLigne(texte, x));
    const int debut = x < 0 ? (Largeur - TailleCaractere * int(n)) / 2 : x;
    for (std::size_t i = 0; i < n; ++i) {
      dessin.Caractere(texte.Octet(i), debut + TailleCaractere * int(i), rangee);
    }
    rangee += TailleCaractere;
    // One space after the line goes with it; further spaces begin the next line.
    if (n < texte.Taille() && texte[n] == ' ') ++n;
    texte.Retire(n);
  }
}

}  // namespace Ecran13
