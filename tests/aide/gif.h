// Films read back with giflib's decoder as a player shows them, and the machine's captures drawn
// as the film draws the screen, for the tests and the window tool (no GoogleTest here).
#pragma once
#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tests/aide/png.h"

namespace Aide {

// The film as a player shows it: each frame's whole 640x400 RGB picture and its delay.
struct Film {
  int Largeur = 0, Hauteur = 0;
  std::vector<std::vector<uint8_t>> Images;
  std::vector<int> DelaisCs;
};

inline Film LitFilm(const std::filesystem::path& chemin) {
  Film f;
  int erreur = 0;
  GifFileType* gif = DGifOpenFileName(chemin.c_str(), &erreur);
  if (!gif) return f;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &erreur);
    return f;
  }
  f.Largeur = gif->SWidth;
  f.Hauteur = gif->SHeight;
  std::vector<uint8_t> toile(std::size_t(f.Largeur) * f.Hauteur * 3, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    const ColorMapObject* carte = d.ColorMap ? d.ColorMap : gif->SColorMap;
    // Every frame is left in place under the next (the film writes no other disposal), so a
    // transparent pixel shows the frame before.
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &gcb);
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int indice = image.RasterBits[std::size_t(y) * d.Width + x];
        if (indice == gcb.TransparentColor) continue;
        const GifColorType c = carte->Colors[indice];
        uint8_t* p = toile.data() + (std::size_t(d.Top + y) * f.Largeur + (d.Left + x)) * 3;
        p[0] = c.Red, p[1] = c.Green, p[2] = c.Blue;
      }
    f.Images.push_back(toile);
    f.DelaisCs.push_back(gcb.DelayTime);
  }
  DGifCloseFile(gif, &erreur);
  return f;
}

// A mode 13h capture as the film shows it: every pixel 2x2, in the capture's palette.
inline std::vector<uint8_t> Double(const Png& capture) {
  std::vector<uint8_t> rgb(640 * 400 * 3);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      const auto& c = capture.Palette[capture.Pixels[std::size_t(y / 2) * 320 + x / 2]];
      std::memcpy(&rgb[(std::size_t(y) * 640 + x) * 3], c.data(), 3);
    }
  return rgb;
}

// A 720x400 text capture (RGB, or indexed with the 16 text colours) in 8-dot cells: the ninth
// dot of each cell left out.
inline std::vector<uint8_t> HuitPoints(const Png& capture) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 720; ++x)
      if (x % 9 != 8) {
        const std::size_t i = std::size_t(y) * 720 + std::size_t(x);
        const uint8_t* p = capture.Indexee ? capture.Palette[capture.Pixels[i]].data() : &capture.Pixels[i * 3];
        rgb.insert(rgb.end(), p, p + 3);
      }
  return rgb;
}

// A capture (mode 13h or text) as the film's 640x400 RGB picture; empty when it cannot be read.
inline std::vector<uint8_t> CommeLeFilm(const std::filesystem::path& chemin) {
  const Png p = LitPng(chemin);
  if (!p.Lu) return {};
  if (p.Indexee && p.Largeur == 320 && p.Hauteur == 200) return Double(p);
  if (p.Largeur == 720 && p.Hauteur == 400) return HuitPoints(p);
  return {};
}

// Pixels of two 640x400 RGB pictures that differ, outside the cell at colonne, ligne (the
// cursor blinks there).
inline int Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int colonne = -1, int ligne = -1) {
  int n = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      if (x / 8 == colonne && y / 16 == ligne) continue;
      const std::size_t i = (std::size_t(y) * 640 + x) * 3;
      n += std::memcmp(&a[i], &b[i], 3) != 0;
    }
  return n;
}

// Whether every pixel of a picture is a gray (red, green and blue alike).
inline bool ToutGris(const std::vector<uint8_t>& rgb) {
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    if (rgb[i] != rgb[i + 1] || rgb[i] != rgb[i + 2]) return false;
  return true;
}

}  // namespace Aide
