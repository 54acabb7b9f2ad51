// The floor the window's frame is measured against, for the window's benchmark only
// (declared in plancher_essais.h): the least a frame through SDL's window surface can cost, a
// 320x200 8-bit frame turned through its palette and enlarged to 960x720 by nearest pixels
// straight into the surface (each source row drawn once, its repeats copied), then shown.
// SDL's own SDL_BlitScaled is no floor: it takes twice what the window does.
#include <SDL.h>

#include <cstdint>
#include <cstring>

#include "platform/frontaux/fenetre/plancher_essais.h"

namespace Pc::Moniteur {
namespace {

SDL_Window* Fenetre = nullptr;

}  // namespace

bool PresentePlancher(const uint8_t* pixels, const uint8_t (*palette)[3]) {
  if (!Fenetre) {
    // The window's pixels shared with the display server directly, as the window has them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    Fenetre = SDL_CreateWindow("plancher", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, 0);
    if (!Fenetre) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
  }
  SDL_Surface* surface = SDL_GetWindowSurface(Fenetre);
  if (!surface || surface->format->BytesPerPixel != 4 || surface->w < 960 || surface->h < 720) return false;
  uint32_t couleurs[256];
  for (int i = 0; i < 256; ++i) couleurs[i] = SDL_MapRGB(surface->format, palette[i][0], palette[i][1], palette[i][2]);
  auto* d = static_cast<uint8_t*>(surface->pixels);
  const int pas = surface->pitch;
  int precedente = -1;
  for (int y = 0; y < 720; ++y) {
    auto* ligne = reinterpret_cast<uint32_t*>(d + y * pas);
    const int sy = y * 200 / 720;
    if (sy == precedente) {
      std::memcpy(ligne, d + (y - 1) * pas, 960 * 4);
      continue;
    }
    precedente = sy;
    const uint8_t* s = pixels + sy * 320;
    for (int x = 0; x < 320; ++x) ligne[3 * x] = ligne[3 * x + 1] = ligne[3 * x + 2] = couleurs[s[x]];
  }
  return SDL_UpdateWindowSurface(Fenetre) == 0;
}

void FermePlancher() {
  if (!Fenetre) return;
  SDL_DestroyWindow(Fenetre);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  Fenetre = nullptr;
}

}  // namespace Pc::Moniteur
