// Makes the demo's two sample pictures, Aube.pcx (a dawn sky over hills) and Brume.pcx (a misty
// lake landscape): 320x200, 8 bits, each with its own 256-colour palette of smooth ramps.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/photos/photos.h"

namespace {

constexpr int Largeur = 320;
constexpr int Hauteur = 200;

struct Couleur {
  double R, G, B;
};

Couleur Melange(Couleur a, Couleur b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

// A ramp through several colours, evenly spaced.
Couleur Degrade(const std::vector<Couleur>& pas, double t) {
  t = std::clamp(t, 0.0, 1.0) * double(pas.size() - 1);
  const auto i = std::min<std::size_t>(static_cast<std::size_t>(t), pas.size() - 2);
  return Melange(pas[i], pas[i + 1], t - double(i));
}

struct Image {
  uint8_t Pixels[Largeur * Hauteur]{};
  uint8_t Palette[768]{};

  void Entree(int i, Couleur c) {
    Palette[3 * i] = static_cast<uint8_t>(std::lround(std::clamp(c.R, 0.0, 255.0)));
    Palette[3 * i + 1] = static_cast<uint8_t>(std::lround(std::clamp(c.G, 0.0, 255.0)));
    Palette[3 * i + 2] = static_cast<uint8_t>(std::lround(std::clamp(c.B, 0.0, 255.0)));
  }
  // A ramp of n entries from premier on.
  void Rampe(int premier, int n, const std::vector<Couleur>& pas) {
    for (int i = 0; i < n; ++i) Entree(premier + i, Degrade(pas, double(i) / double(n - 1)));
  }
  void Pose(int x, int y, int premier, int n, double t) {
    const int i = static_cast<int>(std::lround(std::clamp(t, 0.0, 1.0) * (n - 1)));
    Pixels[y * Largeur + x] = static_cast<uint8_t>(premier + i);
  }
};

// Ridge line of a hill layer: a few sines, so the shapes stay soft.
double Crete(double x, double base, double a1, double f1, double p1, double a2, double f2, double p2) {
  return base + a1 * std::sin(x * f1 + p1) + a2 * std::sin(x * f2 + p2);
}

void Aube(Image& im) {
  // Palette: sky 0..127 (night blue to gold), sun 128..135, three hill layers of 40 shades.
  im.Rampe(0, 128, {{18, 16, 58}, {70, 40, 110}, {160, 70, 120}, {235, 120, 90}, {255, 190, 110}, {255, 228, 160}});
  im.Rampe(128, 8, {{255, 250, 225}, {255, 214, 130}});
  im.Rampe(136, 40, {{120, 80, 130}, {190, 120, 140}});
  im.Rampe(176, 40, {{50, 35, 80}, {120, 70, 100}});
  im.Rampe(216, 40, {{12, 22, 26}, {50, 60, 50}});
  const double soleilX = 205, soleilY = 114, rayon = 17;
  for (int y = 0; y < Hauteur; ++y) {
    for (int x = 0; x < Largeur; ++x) {
      const double fx = x, fy = y;
      const double loin = Crete(fx, 128, 7, 0.021, 0.4, 3, 0.067, 1.3);
      const double milieu = Crete(fx, 148, 10, 0.016, 2.1, 4, 0.049, 0.2);
      const double pres = Crete(fx, 172, 9, 0.012, 4.0, 5, 0.037, 2.6);
      if (fy >= pres) {
        im.Pose(x, y, 216, 40, 0.8 - (fy - pres) / 40.0 + 0.15 * std::sin(fx * 0.05));
      } else if (fy >= milieu) {
        im.Pose(x, y, 176, 40, 1.0 - (fy - milieu) / 45.0 + 0.1 * std::sin(fx * 0.03 + 1));
      } else if (fy >= loin) {
        im.Pose(x, y, 136, 40, 1.0 - (fy - loin) / 40.0);
      } else {
        const double d = std::hypot(fx - soleilX, fy - soleilY);
        if (d < rayon) {
          im.Pose(x, y, 128, 8, d / rayon);
        } else {
          const double lueur = 0.45 * std::exp(-(d - rayon) * (d - rayon) / 2400.0);
          im.Pose(x, y, 0, 128, fy / 135.0 + lueur);
        }
      }
    }
  }
}

void Brume(Image& im) {
  // Palette: misty sky 0..63, far hills 64..111, near hills 112..159, meadow 160..207,
  // lake 208..255; every hill ramp runs from its own colour into the mist.
  const Couleur brume{214, 222, 228};
  im.Rampe(0, 64, {{150, 170, 190}, {190, 204, 214}, brume});
  im.Rampe(64, 48, {{96, 118, 130}, brume});
  im.Rampe(112, 48, {{44, 72, 64}, {150, 170, 170}, brume});
  im.Rampe(160, 48, {{34, 60, 30}, {96, 126, 80}, {170, 186, 168}});
  im.Rampe(208, 48, {{70, 96, 118}, {160, 178, 192}, {225, 232, 236}});
  for (int y = 0; y < Hauteur; ++y) {
    for (int x = 0; x < Largeur; ++x) {
      const double fx = x, fy = y;
      const double loin = Crete(fx, 92, 12, 0.018, 1.0, 5, 0.051, 0.7);
      const double pres = Crete(fx, 118, 14, 0.013, 3.2, 6, 0.043, 1.9);
      const double rive = 150 + 3 * std::sin(fx * 0.02 + 0.5);
      if (fy >= rive + 12) {
        // The lake: lighter towards the far shore, with slow ripples.
        const double ride = 0.06 * std::sin(fy * 0.9 + std::sin(fx * 0.05) * 2.0);
        im.Pose(x, y, 208, 48, 1.0 - (fy - rive - 12) / 40.0 + ride);
      } else if (fy >= rive) {
        im.Pose(x, y, 160, 48, 0.55 - (fy - rive) / 30.0 + 0.1 * std::sin(fx * 0.11));
      } else if (fy >= pres) {
        // Mist settles in the valley: thicker near the shore.
        im.Pose(x, y, 112, 48, 0.15 + (fy - pres) / (rive - pres + 1) * 0.8);
      } else if (fy >= loin) {
        im.Pose(x, y, 64, 48, 0.35 + (fy - loin) / 50.0 * 0.65);
      } else {
        const double banc = 0.08 * std::sin(fy * 0.12 + fx * 0.01);
        im.Pose(x, y, 0, 64, fy / 95.0 + banc);
      }
    }
  }
}

bool Ecrit(const std::string& chemin, const Image& im) {
  Pc::Photos::ImageIndexee image;
  std::copy(im.Pixels, im.Pixels + Largeur * Hauteur, image.Pixels.begin());
  std::copy(im.Palette, im.Palette + 768, image.Palette.begin());
  const std::vector<uint8_t> f = Pc::Photos::EncodePcx(image);
  const std::string provisoire = chemin + ".tmp";
  std::FILE* sortie = std::fopen(provisoire.c_str(), "wb");
  if (sortie == nullptr) return false;
  const bool ok = std::fwrite(f.data(), 1, f.size(), sortie) == f.size();
  if (std::fclose(sortie) != 0 || !ok) return false;
  return std::rename(provisoire.c_str(), chemin.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fabrique_images <folder>\n");
    return 2;
  }
  const std::string dossier = argv[1];
  static Image aube, brume;
  Aube(aube);
  Brume(brume);
  if (!Ecrit(dossier + "/Aube.pcx", aube) || !Ecrit(dossier + "/Brume.pcx", brume)) {
    std::fprintf(stderr, "fabrique_images: cannot write into %s\n", dossier.c_str());
    return 1;
  }
  return 0;
}
