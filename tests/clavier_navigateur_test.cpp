// The page's keyboard: browser key presses (position, the layout's key value, modifiers) as the
// BIOS pairs the window gives for the same keys.
#include <gtest/gtest.h>

#include "platform/frontaux/web/touches_navigateur.h"
#include "tests/aide/touche.h"

namespace {

struct CasNavigateur {
  const char* Nom;
  const char* Code;
  const char* Cle;
  bool Shift, Ctrl, Alt;
  int Balayage, Caractere;  // -1: no BIOS key
};

TEST(ClavierNavigateur, KeysBecomeBiosPairs) {
  const CasNavigateur cas[] = {
      {"a", "KeyA", "a", false, false, false, 0x1E, 0x61},
      {"Shift+a", "KeyA", "A", true, false, false, 0x1E, 0x41},
      {"a with Caps Lock", "KeyA", "A", false, false, false, 0x1E, 0x41},
      {"Shift+a with Caps Lock", "KeyA", "a", true, false, false, 0x1E, 0x61},
      {"French layout: a on the Q position", "KeyQ", "a", false, false, false, 0x10, 0x61},
      {"French layout: & on the 1 position", "Digit1", "&", false, false, false, 0x02, 0x26},
      {"French layout: e acute", "Digit2", "\xC3\xA9", false, false, false, 0x03, 0x82},
      {"AltGr as Ctrl+Alt typing @", "Digit0", "@", false, true, true, 0x0B, 0x40},
      {"US layout: Shift+1", "Digit1", "!", true, false, false, 0x02, 0x21},
      {"0", "Digit0", "0", false, false, false, 0x0B, 0x30},
      {"Enter", "Enter", "Enter", false, false, false, 0x1C, 0x0D},
      {"Ctrl+Enter", "Enter", "Enter", false, true, false, 0x1C, 0x0A},
      {"Escape", "Escape", "Escape", false, false, false, 0x01, 0x1B},
      {"Space", "Space", " ", false, false, false, 0x39, 0x20},
      {"Backspace", "Backspace", "Backspace", false, false, false, 0x0E, 0x08},
      {"F1", "F1", "F1", false, false, false, 0x3B, 0x00},
      {"Shift+F1", "F1", "F1", true, false, false, 0x54, 0x00},
      {"F10", "F10", "F10", false, false, false, 0x44, 0x00},
      {"F12", "F12", "F12", false, false, false, 0x86, 0x00},
      {"ArrowUp", "ArrowUp", "ArrowUp", false, false, false, 0x48, 0x00},
      {"Ctrl+ArrowLeft", "ArrowLeft", "ArrowLeft", false, true, false, 0x73, 0x00},
      {"Ctrl+c", "KeyC", "c", false, true, false, 0x2E, 0x03},
      {"Ctrl+Shift+c", "KeyC", "C", true, true, false, 0x2E, 0x03},
      {"Alt+a", "KeyA", "a", false, false, true, 0x1E, 0x00},
      {"keypad 7, Num Lock", "Numpad7", "7", false, false, false, 0x47, 0x37},
      {"keypad 7", "Numpad7", "Home", false, false, false, 0x47, 0x00},
      {"keypad decimal as a comma, Num Lock", "NumpadDecimal", ",", false, false, false, 0x53, 0x2E},
      {"keypad Enter", "NumpadEnter", "Enter", false, false, false, 0x1C, 0x0D},
      {"the ISO key", "IntlBackslash", "<", false, false, false, 0x56, 0x3C},
      {"a dead key", "BracketLeft", "Dead", false, false, false, 0x1A, 0x00},
      {"left Shift alone", "ShiftLeft", "Shift", true, false, false, -1, -1},
      {"Caps Lock alone", "CapsLock", "CapsLock", false, false, false, -1, -1},
      {"F13", "F13", "F13", false, false, false, -1, -1},
      {"an unknown position", "Key", "", false, false, false, -1, -1},
  };
  for (const auto& c : cas) {
    Aide::VerifiePaire(Pc::ToucheNavigateur(c.Code, c.Cle, c.Shift, c.Ctrl, c.Alt), c.Balayage, c.Caractere, c.Nom);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
