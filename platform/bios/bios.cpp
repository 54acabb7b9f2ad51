// The BIOS of the machine.
//   INT 10h AH=00h  set mode 03h (80x25 text: cells 20h/07h) or 13h (320x200x256: memory to 0),
//                   cursor to 0,0, window to bank 0, the mode's default DAC palette; AL bit 7
//                   keeps the screen's memory
//   INT 10h AH=02h/03h  set / get the cursor of page 0; AH=0Eh teletype (CR, LF with scrolling,
//                       other bytes as glyphs keeping the cell's attribute); AH=0Fh current mode
//   INT 10h AX=1130h    font information: BH=03h 8x8 shapes (00h-7Fh, 80h-FFh follow), BH=04h
//                       the upper half
//   INT 15h AH=86h  wait CX:DX microseconds
//   INT 16h AH=00h  next key: AH scan code, AL character
#include "platform/bios/bios.h"

#include <cstring>

#include "platform/materiel/clavier.h"
#include "platform/materiel/horloge.h"
#include "platform/materiel/memoire.h"
#include "platform/materiel/video.h"
#include "platform/materiel/vga.h"

namespace Pc::Bios {
namespace {
constexpr Loin ModeBios{Memoire::SegmentBios, 0x49};
constexpr Loin ColonneCurseur{Memoire::SegmentBios, 0x50};
constexpr Loin LigneCurseur{Memoire::SegmentBios, 0x51};
}  // namespace

void PlaceCurseur(uint8_t colonne, uint8_t ligne) {
  EcritOctet(ColonneCurseur, colonne);
  EcritOctet(LigneCurseur, ligne);
  Vga::PlaceCurseurMateriel(uint16_t(ligne * 80 + colonne));
}

bool FixeModeStandard(uint8_t mode, bool efface) {
  if (mode == 0x03)
    Video::EtablitMode({0x03, Video::Genre::Texte, 80, 25, 0}, !efface);
  else if (mode == 0x13)
    Video::EtablitMode({0x13, Video::Genre::Graphique, 320, 200, 8}, !efface);
  else
    return false;
  EcritOctet(ModeBios, mode);
  PlaceCurseur(0, 0);
  return true;
}

void Teletype(std::string_view octets) {
  uint8_t* ecran = Video::MemoireTexte();
  uint8_t colonne = LitOctet({Memoire::SegmentBios, 0x50});
  uint8_t ligne = LitOctet({Memoire::SegmentBios, 0x51});
  if (colonne > 79) colonne = 79;
  if (ligne > 24) ligne = 24;
  const auto nouvelleLigne = [&] {
    if (++ligne < 25) return;
    ligne = 24;
    std::memmove(ecran, ecran + 160, 3840);
    for (int i = 3840; i < 4000; i += 2) {
      ecran[i] = 0x20;
      ecran[i + 1] = 0x07;
    }
  };
  for (const char c : octets) {
    if (c == '\r') {
      colonne = 0;
    } else if (c == '\n') {
      nouvelleLigne();
    } else {
      // The teletype keeps the attribute already in the cell.
      ecran[ligne * 160 + colonne * 2] = uint8_t(c);
      if (++colonne == 80) {
        colonne = 0;
        nouvelleLigne();
      }
    }
  }
  PlaceCurseur(colonne, ligne);
}

void Int10(Registres& r) {
  switch (Haut(r.ax)) {
    case 0x00:
      FixeModeStandard(Bas(r.ax) & 0x7F, !(Bas(r.ax) & 0x80));
      break;
    case 0x02:
      PlaceCurseur(Bas(r.dx), Haut(r.dx));
      break;
    case 0x03:
      r.dx = Mot(LitOctet(LigneCurseur), LitOctet(ColonneCurseur));
      r.cx = 0x0607;
      break;
    case 0x0E: {
      const char c = char(Bas(r.ax));
      Teletype(std::string_view(&c, 1));
      break;
    }
    case 0x0F:
      r.ax = Mot(80, uint8_t(Video::ModeActuel().Numero));
      r.bx &= 0x00FF;
      break;
    case 0x11:
      if (Bas(r.ax) == 0x30) {
        const uint8_t quoi = Haut(r.bx);
        if (quoi == 0x03 || quoi == 0x04) {
          r.es = Memoire::SegmentRom;
          r.bp = uint16_t(Memoire::DecalagePolice8x8 + (quoi == 0x04 ? 1024 : 0));
          // CX and DL describe the font on screen, not the one asked for: 8x16 cells in text mode.
          r.cx = Video::ModeActuel().Type == Video::Genre::Texte ? 16 : 8;
          r.dx = Mot(Haut(r.dx), 24);
        }
      }
      break;
    default:
      break;
  }
}

void Int15(Registres& r) {
  if (Haut(r.ax) != 0x86) {
    r.cf = true;
    r.ax = Mot(0x86, Bas(r.ax));  // function not supported
    return;
  }
  Horloge::Attend((uint64_t(r.cx) << 16) | r.dx);
  r.cf = false;
  r.ax = Mot(0, Bas(r.ax));
}

void Int16(Registres& r) {
  const uint8_t f = Haut(r.ax);
  if (f == 0x00 || f == 0x10) {
    const Touche t = Clavier::LitTouche();
    r.ax = Mot(t.Balayage, t.Caractere);
  }
}

}  // namespace Pc::Bios
