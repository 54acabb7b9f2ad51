// A film of the screen: every frame the VGA showed at 70 Hz, in the machine's time, as an
// animated GIF on a 640x400 canvas (a monitor shows every mode at the same size). The file is
// written aside (Aparte) and put in place when the film ends, so it is whole or absent.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Pc::Film {

constexpr int Largeur = 640, Hauteur = 400;
// Players show delays under 20 ms slowly: changes closer together are merged.
constexpr uint64_t DelaiMinimumUs = 20000;

// One picture of the film: 640x400 palette indices and the palette they go through.
struct Canevas {
  std::vector<uint8_t> Pixels;
  uint8_t Palette[256][3] = {};
};

// The screen as the film shows it at this frame of the VGA (its number sets the blinking):
// 320x200 modes doubled, text in 8-dot cells, larger modes fitted with their shape kept.
Canevas CanevasEcran(uint64_t trame);

class Enregistreur {
 public:
  Enregistreur();
  ~Enregistreur();  // a film still open is dropped, its file removed
  Enregistreur(const Enregistreur&) = delete;
  Enregistreur& operator=(const Enregistreur&) = delete;

  // Starts a film into chemin at this machine time (microseconds); false with the reason. An
  // empty chemin keeps the film in memory (the page's, which has no files): Copie gives it.
  bool Ouvre(const std::string& chemin, uint64_t instant, std::string& erreur);
  bool Ouvert() const;
  // The VGA begins a frame at this machine time: the screen is looked at, and kept when changed.
  void Regarde(uint64_t instant);
  // Ends the film at this machine time on the screen as it stands (its blinking as last
  // looked at) and renames it into place; false with the reason, the file then removed.
  // With suivant, the film never replaces a file: a name taken meanwhile gives way to the next
  // name suivant gives, and chemin is set to the name it took.
  bool Ferme(uint64_t instant, std::string& erreur);
  bool Ferme(uint64_t instant, std::string& erreur, const std::function<std::string()>& suivant, std::string& chemin);
  // A film kept in memory, as a whole GIF file: ended at this machine time on the screen as it
  // stands, as Ferme would end it, while the film goes on. Empty for a film into a file. Once
  // the film is closed, the bytes Ferme made.
  std::vector<uint8_t> Copie(uint64_t instant);

 private:
  struct Etat;
  std::unique_ptr<Etat> etat_;
};

}  // namespace Pc::Film
