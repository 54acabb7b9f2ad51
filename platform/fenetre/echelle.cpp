// Sharp scaling geometry, and the same scaling done on the CPU for saved pictures.
#include "platform/fenetre/echelle.h"

#include <algorithm>
#include <cmath>

namespace Pc::Fenetre {

Rectangle Place(int largeur, int hauteur, bool carre, int sortieLargeur, int sortieHauteur) {
  const long rx = carre ? largeur : 4, ry = carre ? hauteur : 3;
  Rectangle r;
  if (largeur <= 0 || hauteur <= 0 || sortieLargeur <= 0 || sortieHauteur <= 0) return r;
  if (long(sortieLargeur) * ry <= long(sortieHauteur) * rx) {
    r.Largeur = sortieLargeur;
    r.Hauteur = int(std::max(1L, (long(sortieLargeur) * ry + rx / 2) / rx));
  } else {
    r.Hauteur = sortieHauteur;
    r.Largeur = int(std::max(1L, (long(sortieHauteur) * rx + ry / 2) / ry));
  }
  r.X = (sortieLargeur - r.Largeur) / 2;
  r.Y = (sortieHauteur - r.Hauteur) / 2;
  return r;
}

Facteurs FacteursEntiers(int largeur, int hauteur, const Rectangle& place) {
  if (largeur <= 0 || hauteur <= 0) return {};
  return {std::max(1, place.Largeur / largeur), std::max(1, place.Hauteur / hauteur)};
}

namespace {

// For each output position along one axis: the two source pixels to blend and the weight of
// the second (0..256), sampling the whole-factor enlargement linearly.
struct Echantillon {
  int A, B, Poids;
};

std::vector<Echantillon> Echantillons(int source, int facteur, int sortie) {
  std::vector<Echantillon> e(size_t(std::max(0, sortie)));
  const int agrandi = source * facteur;
  for (int x = 0; x < sortie; ++x) {
    const double u = std::clamp((x + 0.5) * agrandi / sortie - 0.5, 0.0, double(agrandi - 1));
    const int i = int(u);
    const int j = std::min(i + 1, agrandi - 1);
    e[size_t(x)] = {i / facteur, j / facteur, int(std::lround((u - i) * 256))};
  }
  return e;
}

}  // namespace

std::vector<uint8_t> Agrandit(const std::vector<uint8_t>& rgb, int largeur, int hauteur, int largeurSortie,
                              int hauteurSortie) {
  std::vector<uint8_t> sortie(size_t(std::max(0, largeurSortie)) * size_t(std::max(0, hauteurSortie)) * 3);
  if (largeur <= 0 || hauteur <= 0 || rgb.size() < size_t(largeur) * size_t(hauteur) * 3) return sortie;
  const Facteurs k = FacteursEntiers(largeur, hauteur, {0, 0, largeurSortie, hauteurSortie});
  const auto colonnes = Echantillons(largeur, k.X, largeurSortie);
  const auto rangees = Echantillons(hauteur, k.Y, hauteurSortie);
  uint8_t* d = sortie.data();
  for (const auto& r : rangees) {
    const uint8_t* ha = rgb.data() + size_t(r.A) * size_t(largeur) * 3;
    const uint8_t* hb = rgb.data() + size_t(r.B) * size_t(largeur) * 3;
    for (const auto& c : colonnes) {
      for (int canal = 0; canal < 3; ++canal) {
        const int haut = ha[c.A * 3 + canal] * (256 - c.Poids) + ha[c.B * 3 + canal] * c.Poids;
        const int bas = hb[c.A * 3 + canal] * (256 - c.Poids) + hb[c.B * 3 + canal] * c.Poids;
        *d++ = uint8_t((haut * (256 - r.Poids) + bas * r.Poids + 32768) >> 16);
      }
    }
  }
  return sortie;
}

}  // namespace Pc::Fenetre
