// The VGA card's state as the machine's devices and front ends see it: video memory, the A000h
// window, the text screen and the current mode. The program reaches it through pc.h only.
#pragma once
#include <cstdint>

#include "platform/materiel/possede.h"

namespace Pc::Video {

enum class Genre { Texte, Graphique };

// What the screen shows now: text 80x25 (mode 03h), mode 13h, or a VESA mode.
struct Mode {
  uint16_t Numero = 0x03;  // 03h, 13h or a VESA mode number
  Genre Type = Genre::Texte;
  uint16_t Largeur = 80;  // pixels (cells in text mode)
  uint16_t Hauteur = 25;
  uint8_t BitsParPixel = 0;  // 8, 15, 16, 24, 32; 0 in text mode
};

// Bytes one pixel takes in video memory at this depth (15-bit pixels take two), 0 for text.
constexpr uint32_t OctetsParPixel(uint8_t bits) { return (bits + 7u) / 8u; }

// The card's video state, owned by the machine: text mode 03h, its screen cleared, 4 MiB of
// video memory all zero, both windows at 0 with 64 KiB granularity.
struct Etat;
Possede<Etat> Cree();
// The video state of the machine powered on now.
inline Etat& Actuel() { return EtatActuel<Etat>(); }

const Mode& ModeActuel();
// The one mode set, as INT 10h AH=00h, VBE function 02h and power-on make it: the mode shown;
// unless garde, its memory cleared (text: every cell 20h/07h; graphics: video memory to 0);
// both windows back at position 0; the mode's default palette in the DAC (text: the EGA
// colours; 8-bit modes: the VGA palette; direct colour modes leave the DAC as it is).
void EtablitMode(const Mode& mode, bool garde = false);

// Video memory (4 MiB by default, FONDU_VESA memoire) and its size.
uint8_t* Memoire();
uint32_t TailleMemoire();
void ReinitialiseMemoire(uint32_t taille);

// The card's two windows onto video memory at A000h: their positions in units of the
// granularity, which one reads and which one writes (0 A, 1 B). Set up at power-on.
void ConfigureFenetres(uint32_t granulariteOctets, uint8_t lecture, uint8_t ecriture);
void PlaceFenetre(uint8_t fenetre, uint16_t position);
uint16_t PositionFenetre(uint8_t fenetre);
// Where the A000h window starts in video memory, for reads and for writes.
uint32_t OrigineLecture();
uint32_t OrigineEcriture();

// The 32 KiB text memory at B800h; page 0 (4000 bytes) is what the screen shows.
uint8_t* MemoireTexte();
constexpr uint32_t TailleMemoireTexte = 0x8000;

}  // namespace Pc::Video
