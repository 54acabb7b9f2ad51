// The relay the devices hold and the film recorders it feeds. A film looks at the screen once
// at each VGA frame the machine's clock reaches (paced, at every retrace the clock passes; at
// host speed, whenever the program calls the machine), at the start of every wait (the screen
// the wait shows, whatever the program did since the last frame), and, while the machine makes
// no frames of its own (a key wait in the window, a report left on it), at the window's.
#include "platform/frontaux/enregistrement.h"

#include <cstdio>
#include <functional>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/frontaux/captures.h"
#include "platform/frontaux/film.h"
#include "platform/frontaux/frontaux.h"
#include "platform/frontaux/numerotes.h"
#include "platform/frontaux/signaux.h"
#include "platform/materiel/cadence.h"
#include "platform/materiel/horloge.h"
#include "platform/reglages.h"
#include "platform/materiel/trames.h"

namespace Pc::Enregistrement {
namespace {

// One film and where it goes, fed frame by frame.
class Filmeur {
 public:
  bool Ouvert() const { return film_ && film_->Ouvert(); }
  bool Ouvre(const std::string& chemin, std::string& raison) {
    film_ = std::make_unique<Film::Enregistreur>();
    chemin_ = chemin;
    derniere_ = -1;
    if (film_->Ouvre(chemin, Horloge::Maintenant(), raison)) return true;
    film_.reset();
    return false;
  }
  // The screen at this machine time.
  void Regarde(uint64_t instant) {
    if (!Ouvert()) return;
    derniere_ = Trames::De(int64_t(instant));
    film_->Regarde(instant);
  }
  // At host speed: the frame of this instant, once, from its start.
  void TrameHote() {
    if (!Ouvert() || Cadence::Cadencee()) return;
    const int64_t trame = Trames::De(int64_t(Horloge::Maintenant()));
    if (trame == derniere_) return;
    derniere_ = trame;
    film_->Regarde(uint64_t(Trames::Debut(trame)));
  }
  // A frame the window presented, once a frame of the machine's clock.
  void TrameFenetre() {
    if (!Ouvert()) return;
    const uint64_t maintenant = Horloge::Maintenant();
    if (Trames::De(int64_t(maintenant)) != derniere_) Regarde(maintenant);
  }
  // Paced: the retrace the clock has just passed.
  void Retrace(uint64_t microsecondes) {
    if (Ouvert()) film_->Regarde(microsecondes);
  }
  // Ends the film at the machine's present time; false with the reason.
  bool Ferme(std::string& raison) {
    if (!Ouvert()) return true;
    const bool bon = film_->Ferme(Horloge::Maintenant(), raison);
    film_.reset();
    return bon;
  }
  // The same for a numbered film, which never replaces a file: a number another run took
  // meanwhile gives way to the next free one.
  bool FermeNumerote(std::string& raison, const std::function<std::string()>& suivant) {
    if (!Ouvert()) return true;
    std::string chemin;
    const bool bon = film_->Ferme(Horloge::Maintenant(), raison, suivant, chemin);
    if (bon) chemin_ = chemin;
    film_.reset();
    return bon;
  }
  const std::string& Chemin() const { return chemin_; }
  // A film kept in memory, whole as it would end now.
  std::vector<uint8_t> Copie() { return Ouvert() ? film_->Copie(Horloge::Maintenant()) : std::vector<uint8_t>(); }
  // Drops a film never ended: its file goes with it.
  void Abandonne() { film_.reset(); }

 private:
  std::unique_ptr<Film::Enregistreur> film_;
  std::string chemin_;
  int64_t derniere_ = -1;
};

std::unique_ptr<Frontal> installe = CreeFrontalAucun();
Filmeur filmReglage;  // FONDU_FILM
Filmeur filmTouche;   // Ctrl+F6
// The front end is waiting for a key or showing a report: the program is not running, and the
// window's frames are the only ones.
bool horsProgramme = false;

struct HorsProgramme {
  HorsProgramme() { horsProgramme = true; }
  ~HorsProgramme() { horsProgramme = false; }
  HorsProgramme(const HorsProgramme&) = delete;
  HorsProgramme& operator=(const HorsProgramme&) = delete;
};
bool termine = false;           // the run's end capture taken and FONDU_FILM's film ended
bool enMemoire = false;         // the page's film of every run
std::vector<uint8_t> filmFini;  // the last run's, once it ended

void Trames() {
  filmReglage.TrameHote();
  filmTouche.TrameHote();
}

void Regarde() {
  const uint64_t maintenant = Horloge::Maintenant();
  filmReglage.Regarde(maintenant);
  filmTouche.Regarde(maintenant);
}

// film-NNN.gif in the folder of chemin, for the first NNN after chemin's own.
std::string FilmSuivant(std::string& chemin) {
  namespace fs = std::filesystem;
  const fs::path actuel(chemin);
  unsigned n = 0;
  if (std::sscanf(actuel.filename().c_str(), "film-%u.gif", &n) != 1 || n + 1 >= 100000) return {};
  char nom[32];
  std::snprintf(nom, sizeof nom, "film-%03u.gif", n + 1);
  chemin = (actuel.parent_path() / nom).string();
  return chemin;
}

void TermineFilmTouche() {
  std::string raison;
  if (!filmTouche.Ouvert()) return;
  std::string nom = filmTouche.Chemin();
  if (filmTouche.FermeNumerote(raison, [&nom] { return FilmSuivant(nom); }))
    std::fprintf(stderr, "demofondu: film saved as '%s'\n", CiteChemin(filmTouche.Chemin()).c_str());
  else
    std::fprintf(stderr, "demofondu: the film '%s' could not be written: %s\n", CiteChemin(filmTouche.Chemin()).c_str(),
                 raison.c_str());
}

// Each call is also where a signal that came ends the run, as a closed window ends it.
class RelaisFrontal final : public Frontal {
 public:
  void Anime() override {
    Signaux::Verifie();
    installe->Anime();
    Trames();
  }
  void DebutAttenteTouche() override {
    Signaux::Verifie();
    Captures::Prend("touche");
    Regarde();
    installe->DebutAttenteTouche();
  }
  void DebutAttente() override { Regarde(); }
  std::optional<Touche> AttendTouche() override {
    Signaux::Verifie();
    const HorsProgramme dehors;
    return installe->AttendTouche();
  }
  void Attend(uint64_t microsecondes) override {
    Signaux::Verifie();
    installe->Attend(microsecondes);
  }
  void RetourVertical(uint64_t microsecondes) override {
    Signaux::Verifie();
    installe->RetourVertical(microsecondes);
    filmReglage.Retrace(microsecondes);
    filmTouche.Retrace(microsecondes);
  }
  // A signal skips what the front end shows at the end (a report kept until a key).
  void Termine(uint8_t code) override {
    Signaux::Verifie();
    const HorsProgramme dehors;
    installe->Termine(code);
  }
};
RelaisFrontal relais;

}  // namespace

Frontal& Relais() { return relais; }

void Installe(std::unique_ptr<Frontal> frontal) {
  TermineFilmTouche();
  installe = frontal ? std::move(frontal) : CreeFrontalAucun();
}

bool Ouvre(const Reglages& r, std::string& erreur) {
  Captures::Reinitialise(r.Captures);
  termine = false;
  filmReglage.Abandonne();
  filmTouche.Abandonne();
  filmFini.clear();
  if (r.Film.empty() && !enMemoire) return true;
  std::string raison;
  if (filmReglage.Ouvre(r.Film, raison)) return true;
  erreur = Refus("FONDU_FILM", r.Film, "a GIF file that can be written (" + raison + ")");
  return false;
}

void Termine() {
  // Once a run: the display lost while the end is under way must not take a second one.
  if (termine) return;
  termine = true;
  Captures::Prend("fin");
  std::string raison;
  const std::string chemin = filmReglage.Chemin();
  if (chemin.empty()) filmFini = filmReglage.Copie();
  if (!filmReglage.Ferme(raison))
    std::fprintf(stderr, "demofondu: the film '%s' could not be written: %s\n", CiteChemin(chemin).c_str(),
                 raison.c_str());
}

void RegardeTrame() {
  if (!horsProgramme) return;
  // The user's time passes on the paced clock as it will once the key comes.
  Horloge::RejointHote();
  filmReglage.TrameFenetre();
  filmTouche.TrameFenetre();
}

void FilmeEnMemoire() { enMemoire = true; }

std::vector<uint8_t> CopieFilm() {
  if (!filmReglage.Ouvert()) return filmFini;
  // During a key wait the user's time passes on the paced clock, as it will once the key comes.
  if (horsProgramme) Horloge::RejointHote();
  return filmReglage.Copie();
}

void TermineTout() {
  Termine();
  TermineFilmTouche();
}

void BasculeFilm(const std::string& captures) {
  namespace fs = std::filesystem;
  if (horsProgramme) Horloge::RejointHote();
  if (filmTouche.Ouvert()) {
    TermineFilmTouche();
    return;
  }
  const fs::path dossier = Numerotes::Dossier(captures);
  const bool numerote = Numerotes::PremierLibre(dossier, "film", {".gif"}, [&](const std::string& base) {
    const std::string chemin = base + ".gif";
    std::string raison;
    if (filmTouche.Ouvre(chemin, raison))
      std::fprintf(stderr, "demofondu: recording a film into '%s' (Ctrl+F6 again to stop)\n",
                   CiteChemin(chemin).c_str());
    else
      std::fprintf(stderr, "demofondu: no film can be made in '%s': %s (FONDU_CAPTURES chooses another folder)\n",
                   CiteChemin(dossier.string()).c_str(), raison.c_str());
    return true;
  });
  if (numerote) return;
  std::fprintf(stderr, "demofondu: no film can be made in '%s': no free name (FONDU_CAPTURES chooses another folder)\n",
               CiteChemin(dossier.string()).c_str());
}

}  // namespace Pc::Enregistrement
