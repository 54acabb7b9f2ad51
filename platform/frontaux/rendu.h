// Turns the screen as the VGA shows it into pictures: captures and the window both use this.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Pc::Rendu {

// The 16 text colours of the VGA attribute byte, as 8-bit RGB.
extern const uint8_t CouleursTexte[16][3];

// The screen as the current mode shows it.
struct Image {
  int Largeur = 0, Hauteur = 0;
  bool Indexee = false;          // mode 13h and 8-bit VESA modes
  std::vector<uint8_t> Pixels;   // indexed: one byte a pixel; else RGB, three bytes a pixel
  uint8_t Palette[256][3] = {};  // 8-bit RGB of the DAC (indexed pictures)
  int Couleurs = 256;            // the palette entries the pixels use (indexed pictures)
};

// The VGA blinks the cursor every 16 frames and blinking text every 32 (half periods).
constexpr unsigned DemiPeriodeCurseur = 16, DemiPeriodeClignotement = 32;
constexpr bool CurseurVisible(uint64_t trame) { return (trame / DemiPeriodeCurseur) % 2 == 0; }
constexpr bool ClignotementVisible(uint64_t trame) { return (trame / DemiPeriodeClignotement) % 2 == 0; }

// What the screen showed when last asked: the mode, the bytes the mode shows, the DAC for 8-bit
// modes, the cursor and blink phases in text mode, and what the caller adds (a window's size).
// Front ends and the film draw again only when it changed.
class EcranVu {
 public:
  // Whether the screen now differs from the last call's (always, on the first).
  bool Change(bool curseurVisible, bool clignotementVisible, uint32_t autre = 0);

 private:
  std::vector<uint8_t> vu_;
};

// The current screen: 720x400 RGB for text mode (9-dot cells, the 8x16 font; blinking
// attributes and the cursor drawn as curseurVisible / clignotementVisible say).
Image ImageEcran(bool curseurVisible = false, bool clignotementVisible = true);
// The same into image, its pixel buffer reused.
void ImageEcran(Image& image, bool curseurVisible, bool clignotementVisible);
// The current screen as ImageEcran draws it, as 0RGB words (red in bits 16..23), one a pixel,
// into a buffer kept from call to call: what the window draws from.
void ImageEcranMots(std::vector<uint32_t>& pixels, int& largeur, int& hauteur, bool curseurVisible,
                    bool clignotementVisible);
// The DAC's 256 entries widened to 8-bit RGB: the palette of an 8-bit mode's indexed picture.
void PaletteDac(uint8_t (&palette)[256][3]);
// The text screen as ImageEcran draws it, indexed: 720x400, the 16 text colours as its palette.
void ImageTexteIndexee(Image& image, bool curseurVisible, bool clignotementVisible);
// One cell row (0..24) of that picture: its 16 rows of 720 colour numbers into bande, so that a
// capture encodes the screen a band at a time without the whole picture in memory.
constexpr int LargeurBandeTexte = 720, HauteurBandeTexte = 16, BandesTexte = 25;
void BandeTexteIndexee(int ligne, uint8_t* bande, bool curseurVisible, bool clignotementVisible);
// The text screen in 8-dot cells (the VGA's ninth dot column left out): 640x400, indexed with
// the 16 text colours as its first palette entries.
Image ImageTexteHuitPoints(bool curseurVisible, bool clignotementVisible);
// The same picture as RGB, three bytes a pixel.
std::vector<uint8_t> EnRgb(const Image& image);

// The text screen as UTF-8 rows for a terminal: the rows from the first to the last that is not
// blank, trailing blanks cut, each ended by a newline; with couleurs, ANSI colours from the
// attributes (attribute 07h left as the terminal's own colours, bit 7 as blink).
std::string TexteEcranUtf8(bool couleurs);

}  // namespace Pc::Rendu
