// Host keys to BIOS key pairs: SDL's scan codes are the USB key positions the PC keyboard's
// translation works from (platform/materiel/touche.h); SDL adds its modifier flags and the text
// its layout typed.
#include "platform/frontaux/fenetre/clavier_sdl.h"

namespace Pc::Moniteur {

std::optional<Touche> ToucheSdl(SDL_Scancode position, SDL_Keycode touche, uint16_t modificateurs) {
  Modificateurs m;
  m.Shift = modificateurs & KMOD_SHIFT;
  m.Ctrl = modificateurs & KMOD_CTRL;
  m.Alt = modificateurs & KMOD_LALT;  // right Alt is AltGr on most layouts
  m.Majuscules = modificateurs & KMOD_CAPS;
  m.VerrNum = modificateurs & KMOD_NUM;
  // SDL keycodes of character keys are the Unicode code points of their unshifted characters.
  const char32_t caractere = touche >= 0 && touche < 0x110000 ? char32_t(touche) : 0;
  return ToucheUsb(uint16_t(position), caractere, m);
}

bool AttendTexte(const Touche& touche, uint16_t modificateurs) {
  if (modificateurs & (KMOD_CTRL | KMOD_LALT)) return false;
  // The typing block's character keys; named keys, keypad and function keys keep their codes.
  const uint8_t b = touche.Balayage;
  return (b >= 0x02 && b <= 0x0D) || (b >= 0x10 && b <= 0x1B) || (b >= 0x1E && b <= 0x29) || (b >= 0x2B && b <= 0x35) ||
         b == 0x56;
}

std::optional<uint8_t> CaractereTexte(const char* utf8) { return CaractereUtf8(utf8); }

}  // namespace Pc::Moniteur
