// Users' pictures as the machine's DOS serves them: a 320x200 RGB picture made into the PCX file
// the demo reads (256 colours chosen so that the demo's 64 gray levels are the picture's own).
// Plain C++, with no host dependency: the host program and the page convert with the same code.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Pc::Photos {

inline constexpr int Largeur = 320;
inline constexpr int Hauteur = 200;
inline constexpr std::size_t TaillePixels = std::size_t(Largeur) * Hauteur;
inline constexpr std::size_t TailleRvb = TaillePixels * 3;

// A picture of the screen's size in 256 colours: 8-bit palette values (red, green, blue per
// entry), one palette index per pixel, rows top down.
struct ImageIndexee {
  std::array<uint8_t, 768> Palette{};
  std::vector<uint8_t> Pixels = std::vector<uint8_t>(TaillePixels);
};

// The demo's gray level of an 8-bit colour: the DAC keeps 6 bits of each channel, and the gray
// conversion takes their sum divided by 3.
constexpr int NiveauGris(int r, int g, int b) { return ((r >> 2) + (g >> 2) + (b >> 2)) / 3; }

// The 256 colours and the pixels' entries for rvb (TailleRvb bytes, R G B per pixel, rows top
// down). A picture of at most 256 colours keeps them exactly; any other gets, for every pixel,
// an entry of exactly the pixel's own gray level, as close to its colour as 256 entries allow.
ImageIndexee Quantifie(const uint8_t* rvb);

// The PCX file of a picture: version 5, run-length encoded, 8 bits, one plane, 320x200, the
// palette after its 0Ch marker.
std::vector<uint8_t> EncodePcx(const ImageIndexee& image);

// Quantifie, then EncodePcx.
std::vector<uint8_t> PcxDepuisRvb(const uint8_t* rvb);

// Whether a file is already a picture the demo shows as it stands: PCX version 5, run-length
// encoded, 8 bits, one plane, 320x200, with its 256-colour palette.
bool EstPcxEcran(const uint8_t* octets, std::size_t taille);

}  // namespace Pc::Photos
