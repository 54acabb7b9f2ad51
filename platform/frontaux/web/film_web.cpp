// The film in the page's build: the page writes no files (and has no GIF library). pre.js names
// FONDU_FILM as unused and leaves it out, so a film is asked for only from code; it is refused at
// start with the reason.
#include "platform/frontaux/film.h"

namespace Pc::Film {

struct Enregistreur::Etat {};

Enregistreur::Enregistreur() = default;
Enregistreur::~Enregistreur() = default;
bool Enregistreur::Ouvre(const std::string&, uint64_t, std::string& erreur) {
  erreur = "this build writes no film";
  return false;
}
bool Enregistreur::Ouvert() const { return false; }
void Enregistreur::Regarde(uint64_t) {}
bool Enregistreur::Ferme(uint64_t, std::string&) { return false; }
bool Enregistreur::Ferme(uint64_t, std::string&, const std::function<std::string()>&, std::string&) { return false; }

}  // namespace Pc::Film
