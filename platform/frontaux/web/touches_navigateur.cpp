// The browser's key names: KeyboardEvent.code names to USB usages, and a browser's key press
// to the BIOS pair, through the PC keyboard's own conversion (platform/materiel/touche.cpp).
#include "platform/frontaux/web/touches_navigateur.h"

#include "platform/programme/cp437.h"

namespace Pc {

using namespace Usb;

uint16_t UsageDuCode(std::string_view code) {
  // The names of the standard's writing system and function keys, by usage.
  struct Nom {
    std::string_view Code;
    uint16_t Usage;
  };
  static constexpr Nom noms[] = {{"Enter", Entree},
                                 {"Escape", Echap},
                                 {"Backspace", Retour},
                                 {"Tab", Tab},
                                 {"Space", Espace},
                                 {"Minus", 0x2D},
                                 {"Equal", 0x2E},
                                 {"BracketLeft", 0x2F},
                                 {"BracketRight", 0x30},
                                 {"Backslash", 0x31},
                                 {"IntlHash", 0x32},
                                 {"Semicolon", 0x33},
                                 {"Quote", 0x34},
                                 {"Backquote", 0x35},
                                 {"Comma", 0x36},
                                 {"Period", 0x37},
                                 {"Slash", Barre},
                                 {"F11", F11},
                                 {"F12", F12},
                                 {"Insert", Inser},
                                 {"Home", Debut},
                                 {"PageUp", PageHaut},
                                 {"Delete", Suppr},
                                 {"End", Fin},
                                 {"PageDown", PageBas},
                                 {"ArrowRight", Droite},
                                 {"ArrowLeft", Gauche},
                                 {"ArrowDown", Bas},
                                 {"ArrowUp", Haut},
                                 {"NumpadDivide", PaveDivise},
                                 {"NumpadMultiply", PaveFois},
                                 {"NumpadSubtract", PaveMoins},
                                 {"NumpadAdd", PavePlus},
                                 {"NumpadEnter", PaveEntree},
                                 {"Numpad0", Pave0},
                                 {"NumpadDecimal", PavePoint},
                                 {"IntlBackslash", Iso}};
  const auto suffixe = [&](std::string_view prefixe) -> std::string_view {
    return code.substr(0, prefixe.size()) == prefixe ? code.substr(prefixe.size()) : std::string_view{};
  };
  if (const auto l = suffixe("Key"); l.size() == 1 && l[0] >= 'A' && l[0] <= 'Z') return uint16_t(A + (l[0] - 'A'));
  if (const auto d = suffixe("Digit"); d.size() == 1 && d[0] >= '0' && d[0] <= '9')
    return uint16_t(d[0] == '0' ? Chiffre1 + 9 : Chiffre1 + (d[0] - '1'));
  if (const auto p = suffixe("Numpad"); p.size() == 1 && p[0] >= '1' && p[0] <= '9')
    return uint16_t(Pave1 + (p[0] - '1'));
  if (const auto f = suffixe("F"); f.size() >= 1 && f.size() <= 2 && f[0] >= '1' && f[0] <= '9') {
    const int n = f.size() == 1 ? f[0] - '0' : (f[0] - '0') * 10 + (f[1] - '0');
    if (f.size() == 1 || (f[0] == '1' && f[1] == '0')) return uint16_t(F1 + n - 1);
  }
  for (const auto& n : noms)
    if (n.Code == code) return n.Usage;
  return 0;
}

std::optional<Touche> ToucheNavigateur(std::string_view code, std::string_view cle, bool shift, bool ctrl, bool alt) {
  const uint16_t usage = UsageDuCode(code);
  if (!usage) return std::nullopt;
  // The layout's character: the key's value when it is one character ("a", "é"), not a name.
  char32_t c = 0;
  std::size_t lus = 0;
  if (!cle.empty())
    if (const auto p = Cp437::DecodeUtf8(cle, lus); p && lus == cle.size() && *p >= 0x20) c = *p;
  Modificateurs m;
  m.Shift = shift;
  // Ctrl and Alt together typing a character are AltGr on some systems.
  const bool altGr = ctrl && alt && c != 0;
  m.Ctrl = ctrl && !altGr;
  m.Alt = alt && !altGr;
  // The value is already in the case the layout and Caps Lock gave: Caps Lock is what makes it
  // differ from Shift.
  if (c >= 'A' && c <= 'Z') {
    c = c - 'A' + 'a';
    m.Majuscules = !shift;
  } else {
    m.Majuscules = shift;
  }
  // A keypad key with Num Lock on names its digit or point.
  m.VerrNum = (c >= '0' && c <= '9') || c == '.' || c == ',';
  if (usage == PavePoint && c == ',') c = '.';
  return ToucheUsb(usage, c, m);
}

}  // namespace Pc
