// Screen captures: PNG pictures (indexed with the DAC as palette for 8-bit modes, indexed with
// the 16 text colours in text mode, RGB otherwise) and the raw text screen, each file written
// aside and renamed so it appears whole or not at all. A screen captured again unchanged (the
// demo's last key wait and its end) takes the bytes already made.
#include "platform/frontaux/captures.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/frontaux/aparte.h"
#include "platform/frontaux/numerotes.h"
#include "platform/frontaux/encodage_png.h"
#include "platform/materiel/video.h"
#include "platform/reglages.h"

namespace Pc::Captures {

namespace {

std::string Dossier;
unsigned Numero = 0;

// The captures folder held for this run alone while a capture's files go into place: another
// run writing the same numbers into it waits, so a picture and its text are from one run.
class Verrou {
 public:
  explicit Verrou(const std::string& dossier) : fd_(open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) {
      raison_ = std::strerror(errno);
      return;
    }
    // Other runs hold it for a moment; a program holding it for good costs this capture, never
    // the run.
    for (int essai = 0; flock(fd_, LOCK_EX | LOCK_NB) != 0; ++essai) {
      if (errno != EWOULDBLOCK && errno != EINTR) {
        raison_ = std::strerror(errno);
        return;
      }
      if (essai == 2000) {
        raison_ = "another program keeps it locked";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~Verrou() {
    if (fd_ >= 0) close(fd_);
  }
  Verrou(const Verrou&) = delete;
  Verrou& operator=(const Verrou&) = delete;
  // Why the folder could not be held, or empty.
  const std::string& Raison() const { return raison_; }

 private:
  int fd_;
  std::string raison_;
};

// Removes a capture's file left by another run (a regular file only: anything else stays).
void RetireAncien(const std::string& chemin) {
  struct stat etat;
  if (lstat(chemin.c_str(), &etat) == 0 && S_ISREG(etat.st_mode)) unlink(chemin.c_str());
}

// The screen as a PNG file's bytes, encoded from where its pixels are: the text screen drawn a
// band of 16 rows at a time, an 8-bit mode's rows straight from video memory (no picture of the
// whole screen is made for either: that memory would be new pages to fault in at each run's
// first capture), a direct colour mode drawn whole as RGB.
bool EncodeEcran(bool texte, std::vector<uint8_t>& png) {
  const Video::Mode& mode = Video::ModeActuel();
  Png::Rangees source;
  if (texte) {
    static uint8_t bande[Rendu::HauteurBandeTexte][Rendu::LargeurBandeTexte];
    // The capture shows the screen as the program left it: no cursor, blinking text visible.
    source = {Rendu::LargeurBandeTexte,
              Rendu::HauteurBandeTexte * Rendu::BandesTexte,
              true,
              Rendu::CouleursTexte,
              16,
              [](int y) {
                if (y % Rendu::HauteurBandeTexte == 0)
                  Rendu::BandeTexteIndexee(y / Rendu::HauteurBandeTexte, &bande[0][0], false, true);
                return bande[y % Rendu::HauteurBandeTexte];
              }};
  } else if (mode.BitsParPixel == 8) {
    static uint8_t palette[256][3];
    Rendu::PaletteDac(palette);
    // A mode larger than the card's memory shows black where there is no memory behind it.
    static std::vector<uint8_t> noir;
    const auto largeur = std::size_t(mode.Largeur);
    source = {mode.Largeur, mode.Hauteur, true, palette, 256, [largeur](int y) -> const uint8_t* {
                const std::size_t debut = std::size_t(y) * largeur;
                if (debut + largeur <= Video::TailleMemoire()) return Video::Memoire() + debut;
                noir.assign(largeur, 0);
                if (debut < Video::TailleMemoire())
                  std::memcpy(noir.data(), Video::Memoire() + debut, Video::TailleMemoire() - debut);
                return noir.data();
              }};
  } else {
    static Rendu::Image image;
    Rendu::ImageEcran(image, false, true);
    return Png::Encode(image, png);
  }
  return Png::Encode(source, png);
}

}  // namespace

void Reinitialise(const std::string& dossier) {
  Dossier = dossier;
  Numero = 0;
}

void Prend(const char* suffixe) {
  if (Dossier.empty()) return;
  ++Numero;
  char nom[32];
  std::snprintf(nom, sizeof nom, "%03u-%s", Numero, suffixe);
  const std::string base = (std::filesystem::path(Dossier) / nom).string();
  std::error_code erreur;
  std::filesystem::create_directories(Dossier, erreur);
  Aparte png(base + ".png");
  const bool texte = Video::ModeActuel().Type == Video::Genre::Texte;
  // The last capture's file kept for the run, with the screen it showed: the same screen again
  // is the same file.
  static Rendu::EcranVu vu;
  static std::vector<uint8_t> octetsPng;
  if (vu.Change(false, true) || octetsPng.empty())
    if (!EncodeEcran(texte, octetsPng)) octetsPng.clear();
  bool bon = !octetsPng.empty() && png.EcritOctets(octetsPng.data(), octetsPng.size());
  std::string raison = octetsPng.empty() ? "out of memory" : png.Raison();
  // The picture and the text screen come as a pair: both or neither. The files go into place
  // with the folder held, and in an order that never shows a reader the picture of one run
  // beside the text of another: the other run's picture (or text, for a picture alone) goes
  // first, then the text, then the picture.
  std::optional<Aparte> octets;
  if (texte && bon) {
    octets.emplace(base + ".texte");
    bon = octets->EcritOctets(Video::MemoireTexte(), 4000);
    raison = octets->Raison();
  }
  if (bon) {
    const Verrou verrou(Dossier);
    if (!verrou.Raison().empty()) {
      bon = false;
      raison = "the folder cannot be held for this run: " + verrou.Raison();
    } else if (texte) {
      RetireAncien(base + ".png");
      bon = octets->Publie() && png.Publie();
      if (!bon) octets->Retire();
      raison = octets->Raison();
    } else {
      RetireAncien(base + ".texte");
      bon = png.Publie();
    }
  }
  if (raison.empty()) raison = png.Raison();
  // A capture that cannot be written does not stop the program; the user is told once a file.
  if (!bon)
    std::fprintf(stderr, "demofondu: capture '%s' could not be written: %s\n", CiteChemin(base).c_str(),
                 raison.c_str());
}

// The names are taken by linking, which never replaces, so another run saving into the same
// folder at the same moment keeps its files.
void Photographie(const std::string& captures, const Rendu::Image& image, const Rendu::Image& grande) {
  const std::filesystem::path dossier = Numerotes::Dossier(captures);
  std::string raison = "no free name";
  bool faite = false;
  Numerotes::PremierLibre(dossier, "ecran", {".png", "-4x3.png"}, [&](const std::string& base) {
    const std::string simple = base + ".png", agrandi = base + "-4x3.png";
    Aparte a(simple), b(agrandi);
    if (!a.EcritPng(image) || !b.EcritPng(grande)) {
      raison = !a.Raison().empty() ? a.Raison() : b.Raison();
      return true;
    }
    // A name another run took meanwhile: the next number.
    if (!a.Publie(false)) {
      if (a.Existait()) return false;
      raison = a.Raison();
      return true;
    }
    if (!b.Publie(false)) {
      a.Retire();
      if (b.Existait()) return false;
      raison = b.Raison();
      return true;
    }
    std::fprintf(stderr, "demofondu: screen saved as '%s' and '%s'\n", CiteChemin(simple).c_str(),
                 CiteChemin(agrandi).c_str());
    faite = true;
    return true;
  });
  if (faite) return;
  std::fprintf(stderr, "demofondu: the screen could not be saved in '%s': %s (FONDU_CAPTURES chooses another folder)\n",
               CiteChemin(dossier.string()).c_str(), raison.c_str());
}

}  // namespace Pc::Captures
