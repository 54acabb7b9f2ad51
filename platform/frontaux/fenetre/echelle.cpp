// Sharp scaling, row by row: each source row stretched across once, then every output row a
// copy of one stretched row or the blend of two neighbours.
#include "platform/frontaux/fenetre/echelle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/programme/processeur.h"

namespace Pc::Moniteur {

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
  etirees_.assign(2 * size_t(std::max(0, largeurSortie)), 0);
  voisins_.assign(colonnes_.size(), 0);
  poidsColonnes_.assign(colonnes_.size() * 4, 0);
  melangeColonnes_ = false;
  for (size_t x = 0; x < colonnes_.size(); ++x) {
    std::fill_n(poidsColonnes_.begin() + long(4 * x), 4, uint8_t(colonnes_[x].Poids));
    melangeColonnes_ = melangeColonnes_ || colonnes_[x].Poids != 0;
  }
  size_t paires = 0;
  for (const auto& c : colonnes_) {
    if (c.A + 1 >= largeur || (c.Poids != 0 && c.B != c.A + 1)) break;
    ++paires;
  }
  colonnesEnPaires_ = paires;
  departs_.resize(colonnes_.size());
  for (size_t x = 0; x < colonnes_.size(); ++x) departs_[x] = colonnes_[x].A;
  // A width that is a whole multiple of the picture's, unblended: every pixel repeated.
  repetition_ = 0;
  if (!melangeColonnes_ && largeur > 0 && largeurSortie % largeur == 0) {
    repetition_ = largeurSortie / largeur;
    for (size_t x = 0; x < colonnes_.size() && repetition_ != 0; ++x)
      if (colonnes_[x].A != int(x) / repetition_) repetition_ = 0;
  }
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
    const Mots16 somme =
        __builtin_convertvector(va, Mots16) * (256 - w) + __builtin_convertvector(vb, Mots16) * w + 128;
    const Octets16 r = __builtin_convertvector(somme >> 8, Octets16);
    std::memcpy(d + i, &r, 16);
  }
  for (; i < n; ++i) {
    const unsigned w = poids ? poids[i] : uniforme;
    d[i] = uint8_t((a[i] * (256 - w) + b[i] * w + 128) >> 8);
  }
}

#if FONDU_SSE2
// Four pixels: (a x (256 - p) + b x p + 128) / 256 byte by byte, p one weight a byte, as
// Melange computes it.
inline __m128i MelangeQuatre(__m128i a, __m128i b, __m128i p) {
  const __m128i zero = _mm_setzero_si128(), entier = _mm_set1_epi16(256), demi = _mm_set1_epi16(128);
  const __m128i pb = _mm_unpacklo_epi8(p, zero), ph = _mm_unpackhi_epi8(p, zero);
  __m128i bas = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_sub_epi16(entier, pb)),
                              _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), pb));
  __m128i haut = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_sub_epi16(entier, ph)),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), ph));
  bas = _mm_srli_epi16(_mm_add_epi16(bas, demi), 8);
  haut = _mm_srli_epi16(_mm_add_epi16(haut, demi), 8);
  return _mm_packus_epi16(bas, haut);
}

// A row blended with one weight for all its bytes, four pixels at a time, d aligned on 16
// bytes: written past the caches, since the display reads it next. Returns the pixels done.
size_t MelangeRangee(uint32_t* d, const uint32_t* a, const uint32_t* b, uint8_t poids, size_t n) {
  const __m128i p = _mm_set1_epi8(char(poids));
  size_t x = 0;
  for (; x + 4 <= n; x += 4)
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + x),
                     MelangeQuatre(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x)), p));
  return x;
}
#endif

#if FONDU_AVX2
// The same sums eight pixels at a time, on processors that have the wider registers.
FONDU_CIBLE_AVX2 inline __m256i MelangeHuit(__m256i a, __m256i b, __m256i p) {
  const __m256i zero = _mm256_setzero_si256(), entier = _mm256_set1_epi16(256), demi = _mm256_set1_epi16(128);
  const __m256i pb = _mm256_unpacklo_epi8(p, zero), ph = _mm256_unpackhi_epi8(p, zero);
  __m256i bas = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_sub_epi16(entier, pb)),
                                 _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), pb));
  __m256i haut = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_sub_epi16(entier, ph)),
                                  _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), ph));
  bas = _mm256_srli_epi16(_mm256_add_epi16(bas, demi), 8);
  haut = _mm256_srli_epi16(_mm256_add_epi16(haut, demi), 8);
  return _mm256_packus_epi16(bas, haut);
}

// Columns that blend a pixel with its right-hand neighbour (departs: the left ones), eight at a
// time; returns how many were done.
FONDU_CIBLE_AVX2 size_t EtirePairesAvx2(const uint32_t* s, uint32_t* d, const int* departs, const uint8_t* poids,
                                        size_t n) {
  size_t x = 0;
  for (; x + 8 <= n; x += 8) {
    const int* c = departs + x;
    const auto paire = [s, c](int k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + c[k])); };
    // Pairs (a, b) of columns 0 1 | 4 5 and 2 3 | 6 7, then the a and b of the eight in order.
    const __m128i q01 = _mm_unpacklo_epi32(paire(0), paire(1)), q23 = _mm_unpacklo_epi32(paire(2), paire(3));
    const __m128i q45 = _mm_unpacklo_epi32(paire(4), paire(5)), q67 = _mm_unpacklo_epi32(paire(6), paire(7));
    const __m256i bas = _mm256_inserti128_si256(_mm256_castsi128_si256(q01), q45, 1);
    const __m256i haut = _mm256_inserti128_si256(_mm256_castsi128_si256(q23), q67, 1);
    const __m256i a = _mm256_unpacklo_epi64(bas, haut), b = _mm256_unpackhi_epi64(bas, haut);
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(poids + 4 * x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), MelangeHuit(a, b, p));
  }
  return x;
}

// MelangeRangee eight pixels at a time.
FONDU_CIBLE_AVX2 size_t MelangeRangeeAvx2(uint32_t* d, const uint32_t* a, const uint32_t* b, uint8_t poids, size_t n) {
  const __m256i p = _mm256_set1_epi8(char(poids));
  size_t x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i r = MelangeHuit(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x)),
                                  _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x)), p);
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + x), _mm256_castsi256_si128(r));
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + x + 4), _mm256_extracti128_si256(r, 1));
  }
  return x;
}
#endif

}  // namespace

void Echelle::Etire(const uint32_t* s, uint32_t* d) {
  const size_t ls = colonnes_.size();
  const Echantillon* c = colonnes_.data();
  if (repetition_ == 2 || repetition_ == 3) {
    // The sizes the window opens at (mode 13h at 640 or 960 wide): each pixel written as often
    // as it repeats, with no table to read.
    const size_t n = ls / size_t(repetition_);
    if (repetition_ == 2)
      for (size_t x = 0; x < n; ++x) d[2 * x] = d[2 * x + 1] = s[x];
    else
      for (size_t x = 0; x < n; ++x) d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = s[x];
    return;
  }
  if (!melangeColonnes_) {
    const int* departs = departs_.data();
    for (size_t x = 0; x < ls; ++x) d[x] = s[departs[x]];
    return;
  }
  const uint8_t* w = poidsColonnes_.data();
#if FONDU_SSE2
  // Four columns at a time: their two neighbours gathered into registers (as pairs where they
  // sit side by side) and blended in 16 bits, as Melange does byte by byte.
  size_t x = 0;
#if FONDU_AVX2
  if (Processeur::AvecAvx2()) {
    x = EtirePairesAvx2(s, d, departs_.data(), w, colonnesEnPaires_);
    c += x;
  }
#endif
  for (; x + 4 <= colonnesEnPaires_; x += 4, c += 4) {
    const __m128i p0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + c[0].A));
    const __m128i p1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + c[1].A));
    const __m128i p2 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + c[2].A));
    const __m128i p3 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + c[3].A));
    const __m128i q01 = _mm_unpacklo_epi32(p0, p1), q23 = _mm_unpacklo_epi32(p2, p3);
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 4 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x),
                     MelangeQuatre(_mm_unpacklo_epi64(q01, q23), _mm_unpackhi_epi64(q01, q23), p));
  }
  for (; x + 4 <= ls; x += 4, c += 4) {
    const __m128i a = _mm_setr_epi32(int(s[c[0].A]), int(s[c[1].A]), int(s[c[2].A]), int(s[c[3].A]));
    const __m128i b = _mm_setr_epi32(int(s[c[0].B]), int(s[c[1].B]), int(s[c[2].B]), int(s[c[3].B]));
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 4 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), MelangeQuatre(a, b, p));
  }
  for (; x < ls; ++x, ++c) {
    const uint32_t pa = s[c->A], pb = s[c->B];
    uint32_t r = 0;
    for (int k = 0; k < 32; k += 8) {
      const unsigned poids = w[4 * x + size_t(k / 8)];
      r |= uint32_t(((pa >> k & 0xFF) * (256 - poids) + (pb >> k & 0xFF) * poids + 128) >> 8) << k;
    }
    d[x] = r;
  }
#else
  for (size_t x = 0; x < ls; ++x) d[x] = s[c[x].A];
  for (size_t x = 0; x < ls; ++x) voisins_[x] = s[c[x].B];
  auto* od = reinterpret_cast<uint8_t*>(d);
  Melange(od, od, reinterpret_cast<const uint8_t*>(voisins_.data()), w, 0, ls * 4);
#endif
}

const uint32_t* Echelle::Etiree(const uint32_t* source, int rangee, int garde) {
  for (int k = 0; k < 2; ++k)
    if (rangeesEtirees_[k] == rangee) return etirees_.data() + size_t(k) * colonnes_.size();
  int k = prochainEtire_;
  if (rangeesEtirees_[k] == garde) k ^= 1;
  prochainEtire_ = k ^ 1;
  rangeesEtirees_[k] = rangee;
  uint32_t* d = etirees_.data() + size_t(k) * colonnes_.size();
  Etire(source + size_t(rangee) * size_t(largeur_), d);
  return d;
}

void Echelle::Applique(const uint32_t* source, uint32_t* destination, size_t pas) {
  if (largeur_ <= 0 || hauteur_ <= 0 || largeurSortie_ <= 0 || hauteurSortie_ <= 0) return;
  const size_t ls = size_t(largeurSortie_);
  // Each output row from the source rows it needs, stretched across when first needed: every
  // source row is stretched once, and the two at hand stay in the cache.
  rangeesEtirees_[0] = rangeesEtirees_[1] = -1;
  for (int y = 0; y < hauteurSortie_; ++y) {
    const auto& r = rangees_[size_t(y)];
    uint32_t* d = destination + size_t(y) * pas;
    const uint32_t* a = Etiree(source, r.A, -1);
    if (!r.Poids) {
      std::memcpy(d, a, ls * sizeof(uint32_t));
      continue;
    }
    const uint32_t* b = Etiree(source, r.B, r.A);
    size_t x = 0;
#if FONDU_SSE2
    if ((reinterpret_cast<uintptr_t>(d) & 15) == 0) {
#if FONDU_AVX2
      if (Processeur::AvecAvx2()) x = MelangeRangeeAvx2(d, a, b, uint8_t(r.Poids), ls);
#endif
      x += MelangeRangee(d + x, a + x, b + x, uint8_t(r.Poids), ls - x);
    }
#endif
    Melange(reinterpret_cast<uint8_t*>(d + x), reinterpret_cast<const uint8_t*>(a + x),
            reinterpret_cast<const uint8_t*>(b + x), nullptr, uint8_t(r.Poids), (ls - x) * 4);
  }
#if FONDU_SSE2
  _mm_sfence();
#endif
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

}  // namespace Pc::Moniteur
