// Sharp scaling: the picture enlarged by whole factors with nearest pixels, then fitted to its
// place with linear filtering, so pixels stay crisp without uneven widths.
#pragma once
#include <cstdint>
#include <vector>

namespace Pc::Fenetre {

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
Facteurs FacteursEntiers(int largeur, int hauteur, const Rectangle& place);

// The RGB picture (three bytes a pixel) sharply scaled to largeurSortie x hauteurSortie.
std::vector<uint8_t> Agrandit(const std::vector<uint8_t>& rgb, int largeur, int hauteur, int largeurSortie,
                              int hauteurSortie);

}  // namespace Pc::Fenetre
