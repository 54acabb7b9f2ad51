// Helper of the window test under a virtual X server: checks a screen shot of the window against
// the machine's capture of the same moment, closes a window as a user would, and tells how long
// a film showed each capture.
//   outil_fenetre compare <shot.png> <capture.png> 4:3|carre
//   outil_fenetre ferme <window id>
//   outil_fenetre film <film.gif> <capture.png>...
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/aide/gif.h"
#include "tests/aide/png.h"

namespace {

// Every pixel of the shot inside the picture's place must lie, channel by channel, within the
// colours of the capture's pixels around the point it samples (what any nearest or linear
// scaling gives); every pixel outside must be black.
int Compare(const char* photo, const char* capture, bool carre) {
  const Aide::Png p = Aide::LitPng(photo, true), c = Aide::LitPng(capture, true);
  if (!p.Lu || !c.Lu) {
    std::fprintf(stderr, "cannot read %s or %s\n", photo, capture);
    return 2;
  }
  // The place the picture should take: centred, as large as fits, 4:3 or square pixels.
  const double forme = carre ? double(c.Largeur) / c.Hauteur : 4.0 / 3.0;
  int largeur = p.Largeur, hauteur = int(std::lround(p.Largeur / forme));
  if (hauteur > p.Hauteur) {
    hauteur = p.Hauteur;
    largeur = int(std::lround(p.Hauteur * forme));
  }
  const int x0 = (p.Largeur - largeur) / 2, y0 = (p.Hauteur - hauteur) / 2;
  constexpr int Tolerance = 3;
  long bons = 0, mauvais = 0, barresMauvaises = 0;
  for (int y = 0; y < p.Hauteur; ++y)
    for (int x = 0; x < p.Largeur; ++x) {
      const uint8_t* v = p.Point(x, y);
      // A pixel of margin around the place, where rounding may differ.
      const bool dedans = x >= x0 && x < x0 + largeur && y >= y0 && y < y0 + hauteur;
      const bool bord = x >= x0 - 1 && x <= x0 + largeur && y >= y0 - 1 && y <= y0 + hauteur;
      if (!dedans) {
        if (!bord && (v[0] > Tolerance || v[1] > Tolerance || v[2] > Tolerance)) ++barresMauvaises;
        continue;
      }
      const double u = (x - x0 + 0.5) * c.Largeur / largeur - 0.5;
      const double w = (y - y0 + 0.5) * c.Hauteur / hauteur - 0.5;
      const int i0 = std::clamp(int(std::floor(u)), 0, c.Largeur - 1), i1 = std::min(i0 + 1, c.Largeur - 1);
      const int j0 = std::clamp(int(std::floor(w)), 0, c.Hauteur - 1), j1 = std::min(j0 + 1, c.Hauteur - 1);
      bool bon = true;
      for (int k = 0; k < 3; ++k) {
        const int a = c.Point(i0, j0)[k], b = c.Point(i1, j0)[k], d = c.Point(i0, j1)[k], e = c.Point(i1, j1)[k];
        const int bas = std::min({a, b, d, e}) - Tolerance, haut = std::max({a, b, d, e}) + Tolerance;
        bon = bon && v[k] >= bas && v[k] <= haut;
      }
      (bon ? bons : mauvais)++;
    }
  const double part = double(bons) / double(std::max(1L, bons + mauvais));
  std::printf("%s vs %s: %dx%d picture at (%d,%d) in %dx%d, %.3f%% of its pixels match, %ld bar pixels not black\n",
              photo, capture, largeur, hauteur, x0, y0, p.Largeur, p.Hauteur, 100 * part, barresMauvaises);
  // The text cursor blinks in the window and is absent from captures: a few pixels may differ.
  return part >= 0.995 && barresMauvaises == 0 ? 0 : 1;
}

int ErreurX = 0;
int NoteErreur(Display*, XErrorEvent* e) {
  ErreurX = e->error_code;
  return 0;
}

// Sends the window manager's close request, as a title bar's close button does.
int Ferme(const char* identifiant) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  XSetErrorHandler(NoteErreur);
  const Window w = Window(std::strtoul(identifiant, nullptr, 0));
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XSync(d, False);
  XCloseDisplay(d);
  if (ErreurX) std::fprintf(stderr, "the close request to window %s failed (X error %d)\n", identifiant, ErreurX);
  return ErreurX ? 1 : 0;
}

// Every frame of the film (start and length in centiseconds, gray or not), then, for each
// capture, the first run of frames that show it (the text cursor's blinking aside: a text frame
// shows the capture when at most one cell differs) as "capture <name> <start> <length> <frames>
// <length of the frame before>", or "capture <name> absent".
int DecritFilm(const char* chemin, char** captures, int nombre) {
  const Aide::Film film = Aide::LitFilm(chemin);
  if (film.Images.empty()) {
    std::fprintf(stderr, "cannot read the film %s\n", chemin);
    return 2;
  }
  std::vector<int> debuts;
  int t = 0;
  for (std::size_t i = 0; i < film.Images.size(); ++i) {
    debuts.push_back(t);
    std::printf("frame %zu %d %d%s\n", i, t, film.DelaisCs[i], Aide::ToutGris(film.Images[i]) ? " gray" : "");
    t += film.DelaisCs[i];
  }
  for (int c = 0; c < nombre; ++c) {
    const std::vector<uint8_t> capture = Aide::CommeLeFilm(captures[c]);
    if (capture.empty()) {
      std::fprintf(stderr, "cannot read the capture %s\n", captures[c]);
      return 2;
    }
    const auto montre = [&](std::size_t i) { return Aide::Differences(film.Images[i], capture) <= 8 * 16; };
    std::size_t i = 0;
    while (i < film.Images.size() && !montre(i)) ++i;
    if (i == film.Images.size()) {
      std::printf("capture %s absent\n", captures[c]);
      continue;
    }
    std::size_t j = i;
    int duree = 0;
    while (j < film.Images.size() && montre(j)) duree += film.DelaisCs[j++];
    std::printf("capture %s %d %d %zu %d\n", captures[c], debuts[i], duree, j - i, i > 0 ? film.DelaisCs[i - 1] : 0);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "compare") == 0)
    return Compare(argv[2], argv[3], std::strcmp(argv[4], "carre") == 0);
  if (argc == 3 && std::strcmp(argv[1], "ferme") == 0) return Ferme(argv[2]);
  if (argc >= 3 && std::strcmp(argv[1], "film") == 0) return DecritFilm(argv[2], argv + 3, argc - 3);
  std::fprintf(stderr,
               "usage: outil_fenetre compare <shot.png> <capture.png> 4:3|carre | ferme <window id> | "
               "film <film.gif> <capture.png>...\n");
  return 2;
}
