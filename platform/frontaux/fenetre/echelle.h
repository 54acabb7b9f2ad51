// Sharp scaling: the picture enlarged by whole factors with nearest pixels, then fitted to its
// place with linear filtering, so pixels stay crisp without uneven widths.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Pc::Moniteur {

struct Rectangle {
  int X = 0, Y = 0, Largeur = 0, Hauteur = 0;
  friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

// Where a largeur x hauteur picture goes in a sortieLargeur x sortieHauteur area: centred, as
// large as fits, at the PC monitor's 4:3 shape or with square pixels.
Rectangle Place(int largeur, int hauteur, bool carre, int sortieLargeur, int sortieHauteur);

// The largest whole factors (at least 1) by which the picture fits in the place, per axis.
struct Facteurs {
  int X = 1, Y = 1;
  friend bool operator==(const Facteurs&, const Facteurs&) = default;
};
Facteurs FacteursEntiers(int largeur, int hauteur, int placeLargeur, int placeHauteur);

// Scales 32-bit 0RGB pictures of one size to another; the tables are kept between frames.
class Echelle {
 public:
  // Makes the tables again only when a size changed.
  void Prepare(int largeur, int hauteur, int largeurSortie, int hauteurSortie);
  // source: largeur x hauteur pixels; destination: largeurSortie x hauteurSortie pixels,
  // pas pixels from one row to the next.
  void Applique(const uint32_t* source, uint32_t* destination, size_t pas);

 private:
  // For one output position along an axis: the two source pixels to blend and the weight of
  // the second, 0..255.
  struct Echantillon {
    int A, B, Poids;
  };
  static std::vector<Echantillon> Echantillons(int source, int facteur, int sortie);
  int largeur_ = 0, hauteur_ = 0, largeurSortie_ = 0, hauteurSortie_ = 0;
  std::vector<Echantillon> colonnes_, rangees_;
  // Stretches source row rangee across into one of the two kept rows, unless it is there
  // already, without overwriting the one holding row garde; returns it.
  const uint32_t* Etiree(const uint32_t* source, int rangee, int garde);
  void Etire(const uint32_t* s, uint32_t* d);
  // Two source rows scaled across, which of them each holds (-1: none): output rows blend
  // neighbouring source rows and go down in order, so two kept rows stay in the cache.
  std::vector<uint32_t> etirees_;
  int rangeesEtirees_[2] = {-1, -1};
  int prochainEtire_ = 0;
  std::vector<uint32_t> voisins_;       // one row's right-hand neighbours, gathered
  std::vector<uint8_t> poidsColonnes_;  // each column's weight, once per byte of its pixel
  bool melangeColonnes_ = false;
  // How many leading columns (a multiple of 4) blend a pixel with the one to its right, both
  // within the row, so that the pair is read at once.
  size_t colonnesEnPaires_ = 0;
  std::vector<int> departs_;  // each column's left-hand source pixel
  int repetition_ = 0;        // every source pixel repeated this many times across, or 0
};

// The size of the enlarged picture saved beside a screen shot: whole multiples of the mode's
// height up to at least 1200 rows, at the monitor's 4:3 shape (1600x1200 for mode 13h).
struct Taille {
  int Largeur = 0, Hauteur = 0;
  friend bool operator==(const Taille&, const Taille&) = default;
};
Taille TaillePhotoAgrandie(int hauteur);

// The RGB picture (three bytes a pixel) sharply scaled to largeurSortie x hauteurSortie, RGB.
std::vector<uint8_t> Agrandit(const std::vector<uint8_t>& rgb, int largeur, int hauteur, int largeurSortie,
                              int hauteurSortie);

}  // namespace Pc::Moniteur
