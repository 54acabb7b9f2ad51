// The 256 colours of a user's picture, chosen for the gray picture the demo shows. The demo shows
// a picture in its own colours only for a moment, then for many seconds in 64 gray levels made
// from each palette entry's 6-bit DAC values; a quantiser that chooses colours by their distance
// alone (median cut, octree, with or without dithering) leaves many pixels a level or two off
// their own gray, which the gray picture shows as grain. No image library quantises under that
// constraint, so it is written here: each gray level the picture uses gets entries of exactly
// that level, shared out by how much colour the level holds (a variance-minimising cut within
// each level), refined by a few k-means rounds within the level. Integers only, so that the host
// program and the page choose the same entries for the same pixels.
#include <algorithm>
#include <cstdlib>

#include "platform/photos/photos.h"

namespace Pc::Photos {
namespace {

constexpr int Entrees = 256;
constexpr int TourKMoyennes = 4;
constexpr uint32_t TailleCles = 1u << 18;  // every 6-bit colour

// The 8-bit value the DAC shows for a 6-bit one, as the VGA widens it.
constexpr int Elargi(int v) { return (v << 2) | (v >> 4); }

// A 6-bit colour of the picture (all its 8-bit colours share one gray level), with how many
// pixels have it and the sums of their 8-bit channels.
struct Case {
  uint32_t Cle = 0;  // r6 << 12 | g6 << 6 | b6
  int Niveau = 0;
  int64_t Poids = 0;
  int64_t Somme[3] = {0, 0, 0};
  int Moyenne[3] = {0, 0, 0};  // the 8-bit mean, rounded
  int Entree = 0;              // the entry its pixels take
};

// Cases [Debut, Fin) of one level, to become one palette entry or to be cut in two.
struct Boite {
  std::size_t Debut = 0, Fin = 0;
  int64_t Erreur = 0;  // weighted squared distance of its colours to their mean
};

struct Entree {
  int Niveau = 0;
  int Valeur[3] = {0, 0, 0};  // 6-bit
};

int64_t Carre(int64_t v) { return v * v; }

int64_t ErreurDe(const std::vector<Case>& cases, std::size_t debut, std::size_t fin) {
  int64_t poids = 0, erreur = 0;
  int64_t s[3] = {0, 0, 0}, s2[3] = {0, 0, 0};
  for (std::size_t i = debut; i < fin; ++i) {
    poids += cases[i].Poids;
    for (int k = 0; k < 3; ++k) {
      s[k] += cases[i].Poids * cases[i].Moyenne[k];
      s2[k] += cases[i].Poids * Carre(cases[i].Moyenne[k]);
    }
  }
  for (int k = 0; k < 3; ++k) erreur += s2[k] - Carre(s[k]) / poids;
  return erreur;
}

// Cuts a box of two cases or more along its widest channel where the two halves' error is least.
std::size_t Coupe(std::vector<Case>& cases, const Boite& b) {
  int64_t poids = 0, s[3] = {0, 0, 0}, s2[3] = {0, 0, 0};
  for (std::size_t i = b.Debut; i < b.Fin; ++i) {
    poids += cases[i].Poids;
    for (int k = 0; k < 3; ++k) {
      s[k] += cases[i].Poids * cases[i].Moyenne[k];
      s2[k] += cases[i].Poids * Carre(cases[i].Moyenne[k]);
    }
  }
  int axe = 0;
  int64_t etendue = -1;
  for (int k = 0; k < 3; ++k) {
    const int64_t v = s2[k] - Carre(s[k]) / poids;
    if (v > etendue) etendue = v, axe = k;
  }
  std::sort(cases.begin() + std::ptrdiff_t(b.Debut), cases.begin() + std::ptrdiff_t(b.Fin),
            [axe](const Case& x, const Case& y) {
              return x.Moyenne[axe] != y.Moyenne[axe] ? x.Moyenne[axe] < y.Moyenne[axe] : x.Cle < y.Cle;
            });
  // The cut that keeps the most of the spread between the halves: the largest sum of
  // (half's channel sum)^2 / (half's weight), all three channels.
  std::size_t meilleure = b.Debut + 1;
  int64_t meilleur = -1;
  int64_t pg = 0, sg[3] = {0, 0, 0};
  for (std::size_t i = b.Debut; i + 1 < b.Fin; ++i) {
    pg += cases[i].Poids;
    for (int k = 0; k < 3; ++k) sg[k] += cases[i].Poids * cases[i].Moyenne[k];
    const int64_t pd = poids - pg;
    int64_t gain = 0;
    for (int k = 0; k < 3; ++k) gain += Carre(sg[k]) / pg + Carre(s[k] - sg[k]) / pd;
    if (gain > meilleur) meilleur = gain, meilleure = i + 1;
  }
  return meilleure;
}

int64_t Distance(const int a[3], const int b[3]) {
  return Carre(a[0] - b[0]) + Carre(a[1] - b[1]) + Carre(a[2] - b[2]);
}

// The 6-bit colour of the given level nearest to an 8-bit one: each channel rounded, then the
// channels whose rounding cost least moved until the sum of the three is the level's.
Entree Arrondit(const int moyenne[3], int niveau) {
  Entree e;
  e.Niveau = niveau;
  int somme = 0;
  for (int k = 0; k < 3; ++k) somme += e.Valeur[k] = (moyenne[k] * 63 + 127) / 255;
  const auto cout = [&](int k, int pas) {
    return std::abs(Elargi(e.Valeur[k] + pas) - moyenne[k]) - std::abs(Elargi(e.Valeur[k]) - moyenne[k]);
  };
  while (somme < 3 * niveau || somme > 3 * niveau + 2) {
    const int pas = somme < 3 * niveau ? 1 : -1;
    int choisi = -1;
    for (int k = 0; k < 3; ++k) {
      const int v = e.Valeur[k] + pas;
      if (v < 0 || v > 63) continue;
      if (choisi < 0 || cout(k, pas) < cout(choisi, pas)) choisi = k;
    }
    if (choisi < 0) break;  // never: a level's sum is always within 0..189
    e.Valeur[choisi] += pas;
    somme += pas;
  }
  return e;
}

// Every pixel's colour exactly, when there are no more than 256 of them.
bool QuantifieExacte(const uint8_t* rvb, ImageIndexee& image) {
  std::vector<uint32_t> couleurs(TaillePixels);
  for (std::size_t p = 0; p < TaillePixels; ++p)
    couleurs[p] = uint32_t(rvb[3 * p]) << 16 | uint32_t(rvb[3 * p + 1]) << 8 | rvb[3 * p + 2];
  std::vector<uint32_t> distinctes = couleurs;
  std::sort(distinctes.begin(), distinctes.end());
  distinctes.erase(std::unique(distinctes.begin(), distinctes.end()), distinctes.end());
  if (distinctes.size() > Entrees) return false;
  const auto gris = [](uint32_t c) { return NiveauGris(int(c >> 16), int(c >> 8 & 0xFF), int(c & 0xFF)); };
  // Darkest first, so that the palette reads as a ramp.
  std::stable_sort(distinctes.begin(), distinctes.end(), [&](uint32_t a, uint32_t b) { return gris(a) < gris(b); });
  for (std::size_t i = 0; i < distinctes.size(); ++i) {
    image.Palette[3 * i] = uint8_t(distinctes[i] >> 16);
    image.Palette[3 * i + 1] = uint8_t(distinctes[i] >> 8);
    image.Palette[3 * i + 2] = uint8_t(distinctes[i]);
  }
  std::vector<uint32_t> parCle = distinctes;
  std::vector<uint8_t> indexDe(parCle.size());
  std::vector<std::size_t> ordre(parCle.size());
  for (std::size_t i = 0; i < ordre.size(); ++i) ordre[i] = i;
  std::sort(ordre.begin(), ordre.end(), [&](std::size_t a, std::size_t b) { return distinctes[a] < distinctes[b]; });
  for (std::size_t i = 0; i < ordre.size(); ++i) {
    parCle[i] = distinctes[ordre[i]];
    indexDe[i] = uint8_t(ordre[i]);
  }
  for (std::size_t p = 0; p < TaillePixels; ++p)
    image.Pixels[p] =
        indexDe[std::size_t(std::lower_bound(parCle.begin(), parCle.end(), couleurs[p]) - parCle.begin())];
  return true;
}

}  // namespace

ImageIndexee Quantifie(const uint8_t* rvb) {
  ImageIndexee image;
  if (QuantifieExacte(rvb, image)) return image;

  // The picture's 6-bit colours, by level.
  std::vector<int32_t> caseDe(TailleCles, -1);
  std::vector<uint32_t> clePixel(TaillePixels);
  std::vector<Case> cases;
  for (std::size_t p = 0; p < TaillePixels; ++p) {
    const uint8_t* c = rvb + 3 * p;
    const uint32_t cle = uint32_t(c[0] >> 2) << 12 | uint32_t(c[1] >> 2) << 6 | uint32_t(c[2] >> 2);
    clePixel[p] = cle;
    if (caseDe[cle] < 0) {
      caseDe[cle] = int32_t(cases.size());
      Case n;
      n.Cle = cle;
      n.Niveau = NiveauGris(c[0], c[1], c[2]);
      cases.push_back(n);
    }
    Case& k = cases[std::size_t(caseDe[cle])];
    ++k.Poids;
    for (int i = 0; i < 3; ++i) k.Somme[i] += c[i];
  }
  for (Case& k : cases)
    for (int i = 0; i < 3; ++i) k.Moyenne[i] = int((k.Somme[i] * 2 + k.Poids) / (k.Poids * 2));
  std::sort(cases.begin(), cases.end(),
            [](const Case& a, const Case& b) { return a.Niveau != b.Niveau ? a.Niveau < b.Niveau : a.Cle < b.Cle; });

  // One box a level, then the box with the most error cut in two until every entry is taken.
  std::vector<Boite> boites;
  std::vector<int> niveauDe;  // each box's level
  for (std::size_t i = 0; i < cases.size();) {
    std::size_t fin = i;
    while (fin < cases.size() && cases[fin].Niveau == cases[i].Niveau) ++fin;
    boites.push_back({i, fin, ErreurDe(cases, i, fin)});
    niveauDe.push_back(cases[i].Niveau);
    i = fin;
  }
  while (boites.size() < Entrees) {
    std::size_t pire = 0;
    for (std::size_t b = 1; b < boites.size(); ++b)
      if (boites[b].Erreur > boites[pire].Erreur) pire = b;
    if (boites[pire].Erreur == 0 || boites[pire].Fin - boites[pire].Debut < 2) break;
    const Boite b = boites[pire];
    const std::size_t coupe = Coupe(cases, b);
    boites[pire] = {b.Debut, coupe, ErreurDe(cases, b.Debut, coupe)};
    boites.push_back({coupe, b.Fin, ErreurDe(cases, coupe, b.Fin)});
    niveauDe.push_back(niveauDe[pire]);
  }

  // K-means within each level: its cases to their nearest entry, each entry to its cases' mean.
  std::vector<int> moyennes(boites.size() * 3);
  for (std::size_t b = 0; b < boites.size(); ++b) {
    int64_t poids = 0, s[3] = {0, 0, 0};
    for (std::size_t i = boites[b].Debut; i < boites[b].Fin; ++i) {
      poids += cases[i].Poids;
      for (int k = 0; k < 3; ++k) s[k] += cases[i].Somme[k];
      cases[i].Entree = int(b);
    }
    for (int k = 0; k < 3; ++k) moyennes[3 * b + k] = int((s[k] * 2 + poids) / (poids * 2));
  }
  std::sort(cases.begin(), cases.end(),
            [](const Case& a, const Case& b) { return a.Niveau != b.Niveau ? a.Niveau < b.Niveau : a.Cle < b.Cle; });
  // The entries of each level, and the run of cases of each level.
  std::vector<std::vector<int>> entreesDuNiveau(64);
  for (std::size_t b = 0; b < boites.size(); ++b) entreesDuNiveau[std::size_t(niveauDe[b])].push_back(int(b));
  const auto plusProche = [&](const Case& k, const std::vector<int>& candidates, const auto& couleurDe) {
    int meilleure = candidates.front();
    int64_t meilleur = Distance(k.Moyenne, couleurDe(meilleure));
    for (int e : candidates) {
      const int64_t d = Distance(k.Moyenne, couleurDe(e));
      if (d < meilleur) meilleur = d, meilleure = e;
    }
    return meilleure;
  };
  const auto moyenneDe = [&](int e) { return &moyennes[3 * std::size_t(e)]; };
  for (int tour = 0; tour < TourKMoyennes; ++tour) {
    std::vector<int64_t> poids(boites.size()), sommes(boites.size() * 3);
    for (Case& k : cases) {
      const auto& candidates = entreesDuNiveau[std::size_t(k.Niveau)];
      if (candidates.size() > 1) k.Entree = plusProche(k, candidates, moyenneDe);
      poids[std::size_t(k.Entree)] += k.Poids;
      for (int i = 0; i < 3; ++i) sommes[3 * std::size_t(k.Entree) + std::size_t(i)] += k.Somme[i];
    }
    for (std::size_t e = 0; e < boites.size(); ++e)
      if (poids[e] != 0)
        for (int i = 0; i < 3; ++i)
          moyennes[3 * e + std::size_t(i)] = int((sommes[3 * e + std::size_t(i)] * 2 + poids[e]) / (poids[e] * 2));
  }

  // The entries in 6 bits at their level's gray, darkest first, and each case to its nearest.
  std::vector<Entree> entrees(boites.size());
  for (std::size_t e = 0; e < boites.size(); ++e) entrees[e] = Arrondit(moyenneDe(int(e)), niveauDe[e]);
  std::vector<int> ordre(boites.size());
  for (std::size_t e = 0; e < ordre.size(); ++e) ordre[e] = int(e);
  std::sort(ordre.begin(), ordre.end(), [&](int a, int b) {
    const Entree& x = entrees[std::size_t(a)];
    const Entree& y = entrees[std::size_t(b)];
    if (x.Niveau != y.Niveau) return x.Niveau < y.Niveau;
    for (int k = 0; k < 3; ++k)
      if (x.Valeur[k] != y.Valeur[k]) return x.Valeur[k] < y.Valeur[k];
    return a < b;
  });
  std::vector<int> indexDe(boites.size());
  std::vector<int> montrees(boites.size() * 3);
  for (std::size_t i = 0; i < ordre.size(); ++i) {
    const std::size_t e = std::size_t(ordre[i]);
    indexDe[e] = int(i);
    for (int k = 0; k < 3; ++k) {
      montrees[3 * e + std::size_t(k)] = Elargi(entrees[e].Valeur[k]);
      image.Palette[3 * i + std::size_t(k)] = uint8_t(montrees[3 * e + std::size_t(k)]);
    }
  }
  const auto montreeDe = [&](int e) { return &montrees[3 * std::size_t(e)]; };
  for (Case& k : cases) {
    const auto& candidates = entreesDuNiveau[std::size_t(k.Niveau)];
    k.Entree = indexDe[std::size_t(plusProche(k, candidates, montreeDe))];
    caseDe[k.Cle] = int32_t(&k - cases.data());
  }
  for (std::size_t p = 0; p < TaillePixels; ++p)
    image.Pixels[p] = uint8_t(cases[std::size_t(caseDe[clePixel[p]])].Entree);
  return image;
}

}  // namespace Pc::Photos
