// A key as the BIOS keyboard hands it out, and how the PC keyboard makes one from a key press:
// the set 1 scan code of the key's position, the character of the host's layout.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace Pc {

struct Touche {
  uint8_t Balayage = 0;   // BIOS scan code (AH)
  uint8_t Caractere = 0;  // character code (AL)
  friend bool operator==(const Touche&, const Touche&) = default;
};

// Set 1 scan code of the key that types this ASCII character on a US keyboard (shifted or
// not; Enter, Escape, Backspace, Tab and Space for CR, ESC, BS, HT and the space); 0 for a
// character no key types alone.
uint8_t BalayageUs(char c);

// The modifier keys and locks held at a key press.
struct Modificateurs {
  bool Shift = false, Ctrl = false;
  bool Alt = false;                          // the left Alt: the right one is AltGr on most layouts
  bool Majuscules = false, VerrNum = false;  // Caps Lock, Num Lock
};

// USB keyboard usages (HID usage page 07h) of the keys the keyboards name.
namespace Usb {
enum Usage : uint16_t {
  A = 0x04,
  Z = 0x1D,
  Chiffre1 = 0x1E,
  Entree = 0x28,
  Echap = 0x29,
  Retour = 0x2A,
  Tab = 0x2B,
  Espace = 0x2C,
  Barre = 0x38,
  F1 = 0x3A,
  F10 = 0x43,
  F11 = 0x44,
  F12 = 0x45,
  Inser = 0x49,
  Debut = 0x4A,
  PageHaut = 0x4B,
  Suppr = 0x4C,
  Fin = 0x4D,
  PageBas = 0x4E,
  Droite = 0x4F,
  Gauche = 0x50,
  Bas = 0x51,
  Haut = 0x52,
  PaveDivise = 0x54,
  PaveFois = 0x55,
  PaveMoins = 0x56,
  PavePlus = 0x57,
  PaveEntree = 0x58,
  Pave1 = 0x59,
  Pave4 = 0x5C,
  Pave6 = 0x5E,
  Pave0 = 0x62,
  PavePoint = 0x63,
  Iso = 0x64,
};
}  // namespace Usb

// A key press as the BIOS reports it. usage: the key's position as a USB keyboard usage, the
// numbering both SDL's scan codes and the browser's KeyboardEvent.code follow; caractere: the
// character the host's layout puts on the key (letters in lower case; 0: none). Nothing for
// keys the BIOS keeps to itself (Shift, Ctrl, Alt, locks) or does not know.
std::optional<Touche> ToucheUsb(uint16_t usage, char32_t caractere, Modificateurs m);

// The code page 437 character of a UTF-8 text (its first code point), or nothing when it has
// none or is a control.
std::optional<uint8_t> CaractereUtf8(const char* utf8);

}  // namespace Pc
