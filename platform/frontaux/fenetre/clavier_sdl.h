// The window's keyboard as the PC's: host key presses turned into BIOS key pairs.
#pragma once
#include <SDL.h>

#include <optional>

#include "platform/materiel/touche.h"

namespace Pc::Moniteur {

// A key press as the BIOS would report it: the scan code from the key's position (PC set 1),
// the character from the host's layout (the keycode) and the modifiers. Nothing for keys the
// BIOS keeps to itself (Shift, Ctrl, Alt, locks) or does not know.
std::optional<Touche> ToucheSdl(SDL_Scancode position, SDL_Keycode touche, uint16_t modificateurs);

// Whether the character of this press may be refined by the text the host's layout typed
// (shifted symbols, AltGr, dead keys): a printable character without Ctrl or left Alt.
bool AttendTexte(const Touche& touche, uint16_t modificateurs);

// The code page 437 character of a typed text (its first code point), or nothing when it has
// none or is a control.
std::optional<uint8_t> CaractereTexte(const char* utf8);

}  // namespace Pc::Moniteur
