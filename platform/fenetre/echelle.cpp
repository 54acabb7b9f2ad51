// Sharp scaling, row by row: each source row stretched across once, then every output row a
// copy of one stretched row or the blend of two neighbours.
#include "platform/fenetre/echelle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Pc::Fenetre {

Rectangle Place(int largeur, int hauteur, bool carre, int sortieLargeur, int sortieHauteur) {
  const long rx = carre ? largeur : 4, ry = carre ? hauteur : 3;
  Rectangle r;
  if (largeur <= 0 || hauteur <= 0 || sortieLargeur <= 0 || sortieHauteur <= 0) return r;
  if (long(sortieLargeur) * ry <= long(sortieHauteur) * rx) {
    r.Largeur = sortieLargeur;
    r.Hauteur = int(std::clamp((long(sortieLargeur) * ry + rx / 2) / rx, 1L, long(sortieHauteur)));
  } else {
    r.Hauteur = sortieHauteur;
    r.Largeur = int(std::clamp((long(sortieHauteur) * rx + ry / 2) / ry, 1L, long(sortieLargeur)));
  }
  r.X = (sortieLargeur - r.Largeur) / 2;
  r.Y = (sortieHauteur - r.Hauteur) / 2;
  return r;
}

Facteurs FacteursEntiers(int largeur, int hauteur, int placeLargeur, int placeHauteur) {
  if (largeur <= 0 || hauteur <= 0) return {};
  return {std::max(1, placeLargeur / largeur), std::max(1, placeHauteur / hauteur)};
}

std::vector<Echelle::Echantillon> Echelle::Echantillons(int source, int facteur, int sortie) {
  std::vector<Echantillon> e(size_t(std::max(0, sortie)));
  const int agrandi = source * facteur;
  for (int x = 0; x < sortie; ++x) {
    // The centre of output pixel x in the whole-factor enlargement, sampled linearly there.
    const double u = std::clamp((x + 0.5) * agrandi / sortie - 0.5, 0.0, double(agrandi - 1));
    const int i = int(u);
    const int j = std::min(i + 1, agrandi - 1);
    Echantillon s{i / facteur, j / facteur, int(std::lround((u - i) * 256))};
    if (s.A == s.B || s.Poids == 0) s = {s.A, s.A, 0};  // inside one enlarged pixel: a copy
    if (s.Poids == 256) s = {s.B, s.B, 0};
    e[size_t(x)] = s;
  }
  return e;
}

void Echelle::Prepare(int largeur, int hauteur, int largeurSortie, int hauteurSortie) {
  if (largeur == largeur_ && hauteur == hauteur_ && largeurSortie == largeurSortie_ && hauteurSortie == hauteurSortie_)
    return;
  largeur_ = largeur;
  hauteur_ = hauteur;
  largeurSortie_ = largeurSortie;
  hauteurSortie_ = hauteurSortie;
  const Facteurs k = FacteursEntiers(largeur, hauteur, largeurSortie, hauteurSortie);
  colonnes_ = Echantillons(largeur, k.X, largeurSortie);
  rangees_ = Echantillons(hauteur, k.Y, hauteurSortie);
  etirees_.assign(size_t(std::max(0, hauteur)) * size_t(std::max(0, largeurSortie)), 0);
  rangeeUtile_.assign(size_t(std::max(0, hauteur)), 0);
  voisins_.assign(colonnes_.size(), 0);
  poidsColonnes_.assign(colonnes_.size() * 4, 0);
  melangeColonnes_ = false;
  for (size_t x = 0; x < colonnes_.size(); ++x) {
    std::fill_n(poidsColonnes_.begin() + long(4 * x), 4, uint8_t(colonnes_[x].Poids));
    melangeColonnes_ = melangeColonnes_ || colonnes_[x].Poids != 0;
  }
  for (const auto& r : rangees_) rangeeUtile_[size_t(r.A)] = rangeeUtile_[size_t(r.B)] = 1;
}

namespace {

// Blends bytes: d[i] = (a[i] x (256 - w[i]) + b[i] x w[i] + 128) / 256, the sums fitting in
// 16 bits. Blocks of 16 go through the compilers' vector types, which hold at every optimisation
// level.
typedef uint8_t Octets16 __attribute__((vector_size(16)));
typedef uint16_t Mots16 __attribute__((vector_size(32)));

// poids: one weight a byte, or nullptr for the weight uniforme everywhere.
void Melange(uint8_t* d, const uint8_t* a, const uint8_t* b, const uint8_t* poids, uint8_t uniforme, size_t n) {
  Octets16 vw;
  for (int k = 0; k < 16; ++k) vw[k] = uniforme;
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    Octets16 va, vb;
    std::memcpy(&va, a + i, 16);
    std::memcpy(&vb, b + i, 16);
    if (poids) std::memcpy(&vw, poids + i, 16);
    const Mots16 w = __builtin_convertvector(vw, Mots16);
    const Mots16 somme = __builtin_convertvector(va, Mots16) * (256 - w) + __builtin_convertvector(vb, Mots16) * w + 128;
    const Octets16 r = __builtin_convertvector(somme >> 8, Octets16);
    std::memcpy(d + i, &r, 16);
  }
  for (; i < n; ++i) {
    const unsigned w = poids ? poids[i] : uniforme;
    d[i] = uint8_t((a[i] * (256 - w) + b[i] * w + 128) >> 8);
  }
}

}  // namespace

void Echelle::Applique(const uint32_t* source, uint32_t* destination, size_t pas) {
  if (largeur_ <= 0 || hauteur_ <= 0 || largeurSortie_ <= 0 || hauteurSortie_ <= 0) return;
  const size_t ls = size_t(largeurSortie_);
  // Across: the two neighbours of every column gathered, then blended byte by byte with the
  // columns' weights (vector code); columns that are plain copies need no blend.
  for (int y = 0; y < hauteur_; ++y) {
    if (!rangeeUtile_[size_t(y)]) continue;
    const uint32_t* s = source + size_t(y) * size_t(largeur_);
    uint32_t* d = etirees_.data() + size_t(y) * ls;
    for (size_t x = 0; x < ls; ++x) d[x] = s[colonnes_[x].A];
    if (!melangeColonnes_) continue;
    for (size_t x = 0; x < ls; ++x) voisins_[x] = s[colonnes_[x].B];
    auto* od = reinterpret_cast<uint8_t*>(d);
    const auto* ob = reinterpret_cast<const uint8_t*>(voisins_.data());
    const uint8_t* w = poidsColonnes_.data();
    Melange(od, od, ob, w, 0, ls * 4);
  }
  for (int y = 0; y < hauteurSortie_; ++y) {
    const auto& r = rangees_[size_t(y)];
    uint32_t* d = destination + size_t(y) * pas;
    const uint32_t* a = etirees_.data() + size_t(r.A) * ls;
    if (!r.Poids) {
      std::memcpy(d, a, ls * sizeof(uint32_t));
      continue;
    }
    // Byte by byte with one weight for the whole row: the compiler turns this into vector code.
    const auto* oa = reinterpret_cast<const uint8_t*>(a);
    const auto* ob = reinterpret_cast<const uint8_t*>(etirees_.data() + size_t(r.B) * ls);
    auto* od = reinterpret_cast<uint8_t*>(d);
    Melange(od, oa, ob, nullptr, uint8_t(r.Poids), ls * 4);
  }
}

Taille TaillePhotoAgrandie(int hauteur) {
  if (hauteur <= 0) return {};
  const int h = (1200 + hauteur - 1) / hauteur * hauteur;
  return {h * 4 / 3, h};
}

std::vector<uint8_t> Agrandit(const std::vector<uint8_t>& rgb, int largeur, int hauteur, int largeurSortie,
                              int hauteurSortie) {
  const size_t n = size_t(std::max(0, largeurSortie)) * size_t(std::max(0, hauteurSortie));
  std::vector<uint8_t> sortie(n * 3);
  if (largeur <= 0 || hauteur <= 0 || n == 0 || rgb.size() < size_t(largeur) * size_t(hauteur) * 3) return sortie;
  std::vector<uint32_t> source(size_t(largeur) * size_t(hauteur)), grande(n);
  for (size_t i = 0; i < source.size(); ++i)
    source[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  Echelle echelle;
  echelle.Prepare(largeur, hauteur, largeurSortie, hauteurSortie);
  echelle.Applique(source.data(), grande.data(), size_t(largeurSortie));
  for (size_t i = 0; i < n; ++i) {
    sortie[3 * i] = uint8_t(grande[i] >> 16);
    sortie[3 * i + 1] = uint8_t(grande[i] >> 8);
    sortie[3 * i + 2] = uint8_t(grande[i]);
  }
  return sortie;
}

}  // namespace Pc::Fenetre
