// Files written aside: a fresh temporary file beside the final name, renamed into place, so that
// a file appears whole or not at all; the captures' and screenshots' PNG files go through it.
#include "platform/frontaux/aparte.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/frontaux/encodage_png.h"

#include "platform/frontaux/destination.h"

namespace Pc {

namespace {

std::string TexteErreur(int erreur) { return std::strerror(erreur); }

// The whole file encoded in memory kept for the thread's next picture, then written at once.
bool EcritFichierPng(std::FILE* f, const Rendu::Image& image, std::string& raison) {
  thread_local std::vector<uint8_t> png;
  if (!Png::Encode(image, png)) {
    raison = "out of memory";
    return false;
  }
  if (std::fwrite(png.data(), 1, png.size(), f) != png.size() || std::fflush(f) != 0) {
    raison = TexteErreur(errno);
    return false;
  }
  return true;
}

}  // namespace

Aparte::Aparte(std::string chemin) : chemin_(std::move(chemin)) {
  if (const std::string pourquoi = Destination::Irremplacable(chemin_); !pourquoi.empty()) {
    Echec(pourquoi);
    return;
  }
  // O_EXCL with O_CREAT never opens what is already there, a symbolic link included, so a name
  // planted by someone else is left alone and another one drawn.
  for (int essai = 0; essai < 100; ++essai) {
    std::string nom = Destination::NomProvisoire(chemin_);
    const int fd = open(nom.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      Echec(TexteErreur(errno));
      return;
    }
    flux_ = fdopen(fd, "wb");
    if (!flux_) {
      Echec(TexteErreur(errno));
      close(fd);
      unlink(nom.c_str());
      return;
    }
    provisoire_ = std::move(nom);
    return;
  }
  Echec("no free temporary name");
}

Aparte::~Aparte() {
  if (flux_) std::fclose(flux_);
  if (!provisoire_.empty() && !publie_) unlink(provisoire_.c_str());
}

bool Aparte::Echec(std::string raison) {
  if (raison_.empty()) raison_ = std::move(raison);
  return false;
}

bool Aparte::EcritPng(const Rendu::Image& image) {
  if (!flux_) return false;
  const std::size_t attendus = std::size_t(image.Largeur > 0 ? image.Largeur : 0) *
                               std::size_t(image.Hauteur > 0 ? image.Hauteur : 0) * (image.Indexee ? 1 : 3);
  if (attendus == 0 || image.Pixels.size() != attendus) return Echec("the picture's pixels do not fill it");
  std::string raison;
  return EcritFichierPng(flux_, image, raison) || Echec(raison);
}

bool Aparte::EcritOctets(const void* octets, std::size_t n) {
  if (!flux_) return false;
  return std::fwrite(octets, 1, n, flux_) == n || Echec(TexteErreur(errno));
}

bool Aparte::RecritOctets(std::size_t position, const void* octets, std::size_t n) {
  if (!flux_) return false;
  const bool bon = std::fseek(flux_, long(position), SEEK_SET) == 0 && std::fwrite(octets, 1, n, flux_) == n &&
                   std::fseek(flux_, 0, SEEK_END) == 0;
  return bon || Echec(TexteErreur(errno));
}

bool Aparte::Ferme() {
  if (!flux_) return false;
  // A full disk often shows only here, when the last buffered bytes go out.
  const bool bon = std::fclose(flux_) == 0;
  flux_ = nullptr;
  return bon || Echec(TexteErreur(errno));
}

bool Aparte::Publie(bool remplace) {
  if (!raison_.empty() || !Ferme()) return false;
  if (remplace) {
    // What took the final name during the run (a FIFO, a link, ...) stays as it is.
    if (const std::string pourquoi = Destination::Irremplacable(chemin_); !pourquoi.empty()) return Echec(pourquoi);
    if (std::rename(provisoire_.c_str(), chemin_.c_str()) != 0) return Echec(TexteErreur(errno));
  } else {
    // link never replaces: a name taken meanwhile by another writer stays theirs.
    if (link(provisoire_.c_str(), chemin_.c_str()) != 0) {
      existait_ = errno == EEXIST;
      return Echec(TexteErreur(errno));
    }
    unlink(provisoire_.c_str());
  }
  publie_ = true;
  return true;
}

bool Aparte::PublieSousNomLibre(const std::function<std::string()>& suivant) {
  if (!raison_.empty() || !Ferme()) return false;
  while (link(provisoire_.c_str(), chemin_.c_str()) != 0) {
    if (errno != EEXIST) return Echec(TexteErreur(errno));
    std::string autre = suivant();
    if (autre.empty()) return Echec("no free name");
    chemin_ = std::move(autre);
  }
  unlink(provisoire_.c_str());
  publie_ = true;
  return true;
}

void Aparte::Retire() {
  if (!publie_) return;
  unlink(chemin_.c_str());
  publie_ = false;
  provisoire_.clear();
}

}  // namespace Pc
