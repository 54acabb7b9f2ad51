// The PC keyboard: which key position types each printable ASCII character on a US layout, and
// host key presses turned into BIOS key pairs (set 1 scan code, character with the modifiers).
// The browser's key names are the page's (platform/frontaux/web/touches_navigateur.cpp).
#include "platform/materiel/touche.h"

#include <cstring>
#include <utility>

#include "platform/programme/cp437.h"

namespace Pc {

using namespace Usb;

uint8_t BalayageUs(char c) {
  // The four rows of character keys, unshifted and shifted, and the scan code of each row's first.
  static const char* const rangees[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static const char* const majuscules[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  static const uint8_t premiers[] = {0x02, 0x10, 0x1E, 0x2B};
  if (c == 0) return 0;
  for (int r = 0; r < 4; ++r) {
    if (const char* p = std::strchr(rangees[r], c)) return uint8_t(premiers[r] + (p - rangees[r]));
    if (const char* q = std::strchr(majuscules[r], c)) return uint8_t(premiers[r] + (q - majuscules[r]));
  }
  switch (c) {
    case '\r':
      return 0x1C;
    case '\x1b':
      return 0x01;
    case '\b':
      return 0x0E;
    case '\t':
      return 0x0F;
    case ' ':
      return 0x39;
    default:
      return 0;
  }
}

namespace {

// Set 1 scan codes of the key positions, 0 where the PC has no such key.
uint8_t Balayage(uint16_t u) {
  // USB positions name the keys of a US keyboard: from the 1 key to the slash key, the
  // character each types there (the ISO hash key is the US backslash key).
  static constexpr char rangee[] = "1234567890\r\x1b\b\t -=[]\\\\;'`,./";
  static_assert(sizeof rangee - 1 == Barre - Chiffre1 + 1);
  // Keypad 1..9, 0 and the decimal point share the keys of the navigation block.
  static constexpr uint8_t pave[11] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52, 0x53};
  if (u >= A && u <= Z) return BalayageUs(char('a' + (u - A)));
  if (u >= Chiffre1 && u <= Barre) return BalayageUs(rangee[u - Chiffre1]);
  if (u >= F1 && u <= F10) return uint8_t(0x3B + (u - F1));
  if (u >= Pave1 && u <= PavePoint) return pave[u - Pave1];
  switch (u) {
    case F11:
      return 0x85;  // the enhanced keyboard's extra keys, as the BIOS numbers them
    case F12:
      return 0x86;
    case Inser:
      return 0x52;
    case Debut:
      return 0x47;
    case PageHaut:
      return 0x49;
    case Suppr:
      return 0x53;
    case Fin:
      return 0x4F;
    case PageBas:
      return 0x51;
    case Droite:
      return 0x4D;
    case Gauche:
      return 0x4B;
    case Bas:
      return 0x50;
    case Haut:
      return 0x48;
    case PaveDivise:
      return 0x35;
    case PaveFois:
      return 0x37;
    case PaveMoins:
      return 0x4A;
    case PavePlus:
      return 0x4E;
    case PaveEntree:
      return 0x1C;
    case Iso:
      return 0x56;  // the ISO key beside left Shift
    default:
      return 0;
  }
}

bool Fonction(uint16_t u) { return u >= F1 && u <= F12; }

// The BIOS gives function keys other scan codes with Shift, Ctrl or Alt held.
uint8_t BalayageFonction(uint16_t u, const Modificateurs& m) {
  if (u <= F10) {
    const auto n = uint8_t(u - F1);
    if (m.Alt) return uint8_t(0x68 + n);
    if (m.Ctrl) return uint8_t(0x5E + n);
    if (m.Shift) return uint8_t(0x54 + n);
    return uint8_t(0x3B + n);
  }
  const auto n = uint8_t(u - F11);
  if (m.Alt) return uint8_t(0x8B + n);
  if (m.Ctrl) return uint8_t(0x89 + n);
  if (m.Shift) return uint8_t(0x87 + n);
  return uint8_t(0x85 + n);
}

// Ctrl with a navigation key has scan codes of its own.
uint8_t BalayageCtrl(uint16_t u) {
  switch (u) {
    case Gauche:
      return 0x73;
    case Droite:
      return 0x74;
    case Fin:
      return 0x75;
    case PageBas:
      return 0x76;
    case Debut:
      return 0x77;
    case PageHaut:
      return 0x84;
    default:
      return 0;
  }
}

// The code page 437 byte showing this character, glyphs of the low codes included (the French
// keyboard's section sign is 15h), or -1; control characters have none.
int VersCp437(char32_t c) {
  if (c < 0x20 || c == 0x7F || c >= 0x110000) return -1;
  return Cp437::DepuisUnicode(c, true);
}

bool PaveNumerique(uint16_t u) { return u >= Pave1 && u <= PavePoint; }

}  // namespace

std::optional<Touche> ToucheUsb(uint16_t usage, char32_t caractere, Modificateurs m) {
  const uint8_t balayage = Balayage(usage);
  if (!balayage) return std::nullopt;
  if (Fonction(usage)) return Touche{BalayageFonction(usage, m), 0x00};
  switch (usage) {
    case Entree:
    case PaveEntree:
      return Touche{0x1C, uint8_t(m.Ctrl ? 0x0A : 0x0D)};
    case Echap:
      return Touche{0x01, 0x1B};
    case Retour:
      return Touche{0x0E, uint8_t(m.Ctrl ? 0x7F : 0x08)};
    case Tab:
      return Touche{0x0F, uint8_t(m.Shift ? 0x00 : 0x09)};
    case Espace:
      return Touche{0x39, 0x20};
    case PaveDivise:
      return Touche{0x35, '/'};
    case PaveFois:
      return Touche{0x37, '*'};
    case PaveMoins:
      return Touche{0x4A, '-'};
    case PavePlus:
      return Touche{0x4E, '+'};
    default:
      break;
  }
  // Keypad digits give their character with Num Lock on, else they are navigation keys.
  if (PaveNumerique(usage) && m.VerrNum && !m.Shift) {
    const char c = usage == PavePoint ? '.' : usage == Pave0 ? '0' : char('1' + (usage - Pave1));
    return Touche{balayage, uint8_t(c)};
  }
  if (PaveNumerique(usage) || usage == Inser || usage == Suppr || (usage >= Debut && usage <= Haut)) {
    if (m.Ctrl)
      if (const uint8_t b = BalayageCtrl(usage == Pave4 ? uint16_t(Gauche) : usage == Pave6 ? uint16_t(Droite) : usage))
        return Touche{b, 0x00};
    return Touche{balayage, 0x00};
  }

  // A character key: what the host's layout puts on it.
  int c = VersCp437(caractere);
  if (c < 0) c = 0;
  if (m.Alt) return Touche{balayage, 0x00};
  const bool lettre = (c >= 'a' && c <= 'z');
  if (m.Ctrl) {
    // Ctrl with a letter gives its control code; Ctrl with other keys gives none here.
    return Touche{balayage, uint8_t(lettre ? c - 'a' + 1 : 0)};
  }
  if (lettre && (m.Shift != m.Majuscules)) c = c - 'a' + 'A';
  return Touche{balayage, uint8_t(c)};
}

namespace {

// The first code point of a UTF-8 text and its length in bytes, or nothing when malformed.
std::optional<std::pair<char32_t, size_t>> PremierPoint(std::string_view texte) {
  if (texte.empty()) return std::nullopt;
  std::size_t i = 0;
  const auto c = Cp437::DecodeUtf8(texte, i);
  if (!c) return std::nullopt;
  return std::pair{*c, i};
}

}  // namespace

std::optional<uint8_t> CaractereUtf8(const char* utf8) {
  if (!utf8) return std::nullopt;
  const auto p = PremierPoint(utf8);
  if (!p) return std::nullopt;
  const char32_t c = p->first;
  if (c < 0x20 || c == 0x7F) return std::nullopt;
  const int b = VersCp437(c);
  if (b < 0) return std::nullopt;
  return uint8_t(b);
}

}  // namespace Pc
