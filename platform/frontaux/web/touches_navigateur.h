// The page's keyboard names: a browser's key press (KeyboardEvent.code, .key, the modifiers) as
// the BIOS pair the window gives for the same key.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/materiel/touche.h"

namespace Pc {

// The USB usage of a KeyboardEvent.code name ("KeyA": 04h, "Enter": 28h), 0 when unknown.
uint16_t UsageDuCode(std::string_view code);

// A browser's key press: KeyboardEvent.code (the position), .key in UTF-8 (the layout's
// character, in the case Shift and Caps Lock gave, or a key name) and the modifier flags.
std::optional<Touche> ToucheNavigateur(std::string_view code, std::string_view cle, bool shift, bool ctrl, bool alt);

}  // namespace Pc
