// The machine's settings (FONDU_* environment variables), read and checked at power-on.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios/vesa_carte.h"
#include "platform/materiel/cadence.h"
#include "platform/materiel/touche.h"

namespace Pc {

struct Reglages {
  bool Fenetre = false;              // FONDU_ECRAN: fenetre / aucun
  bool AspectCarre = false;          // FONDU_ASPECT: carre / 4:3
  std::vector<Touche> Touches;       // FONDU_TOUCHES
  std::string Captures;              // FONDU_CAPTURES, empty: none
  bool AttentesInstantanees = true;  // FONDU_ATTENTES
  uint32_t Memoire = 520000;         // FONDU_MEMOIRE, heap bytes
  bool SortieCp437 = false;          // FONDU_SORTIE
  Vesa::Carte Vesa;                  // FONDU_VESA, read: the card it describes
  std::string Film;                  // FONDU_FILM, a GIF file to write; empty: none
  // FONDU_VITESSE. LitReglages gives 386 when it is not set; a machine powered on from code
  // (tests, benchmarks) runs at host speed unless it asks for a pace.
  Cadence::Vitesse Vitesse = Cadence::Vitesse::Hote;
};

// Reads the settings through lit (the environment by default): their words only, the disk left
// alone (the start checks and makes the destinations, Destination::Preparatifs). An empty value
// counts as unset. On a bad value returns nothing and puts the one-line message in erreur. fenetrePossible: built
// with the window and a display is reachable (decides the defaults of FONDU_ECRAN and
// FONDU_ATTENTES); sansFenetre: why not, for the refusal of FONDU_ECRAN=fenetre.
std::optional<Reglages> LitReglages(const std::function<const char*(const char*)>& lit, bool fenetrePossible,
                                    std::string& erreur,
                                    std::string_view sansFenetre = "built without SDL2 or no display reachable");

// The settings for --help: each as "  VARIABLE: what it is for", then what it accepts and its
// default on lines of at most 79 columns, indented by 6.
std::string TexteAideReglages();

// What a setting accepts, in its refusal's words, or nothing for a name that is no setting.
std::optional<std::string_view> AccepteDe(std::string_view variable);

// One warning (without the program's name) for each FONDU_ variable of environnement, in any
// case, that is no setting, naming the nearest setting: typos would otherwise pass in silence.
std::vector<std::string> ListeReglagesInconnus(const char* const* environnement);

// A refused value as a refusal quotes it: every byte outside printable ASCII escaped (\n,
// \x1b, ...), cut at 60 characters with "...".
std::string CiteValeur(std::string_view valeur);
// A path in a line of the machine's (a lost capture, a film, the window program): escaped as a
// refused value is; past LongueurChemin characters its middle gives way to "...", the start and
// the file's name kept, so that a line quoting two paths stays within a refusal's 300 bytes.
constexpr std::size_t LongueurChemin = 120;
std::string CiteChemin(std::string_view chemin);
// The one-line refusal: VARIABLE='value' is not usable: expected ... At most 300 bytes with the
// "demofondu: " before it and its line end: the value's quote shrinks, then the rest is cut.
std::string Refus(std::string_view variable, std::string_view valeur, std::string_view attendu);

// One key name of FONDU_TOUCHES ("A", "Entree", "F1", ...), or nothing.
std::optional<Touche> ToucheNommee(const std::string& nom);

}  // namespace Pc
