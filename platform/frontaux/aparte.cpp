// Files written aside: a fresh temporary file beside the final name, renamed into place, so that
// a file appears whole or not at all; the captures' and screenshots' PNG files go through it.
#include "platform/frontaux/aparte.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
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
  std::string raison;
  dossier_ = Destination::OuvreDossier(chemin_, nom_, raison);
  if (dossier_ < 0) {
    Echec(raison);
    return;
  }
  const int fd = Destination::CreeProvisoire(dossier_, nom_, provisoire_, raison);
  if (fd < 0) {
    Echec(raison);
    return;
  }
  flux_ = fdopen(fd, "wb");
  if (flux_) {
    constexpr std::size_t Taille = 8192;
    tampon_.reset(new (std::nothrow) char[Taille]);
    if (tampon_) setvbuf(flux_, tampon_.get(), _IOFBF, Taille);
  }
  if (!flux_) {
    Echec(TexteErreur(errno));
    close(fd);
    unlinkat(dossier_, provisoire_.c_str(), 0);
    provisoire_.clear();
  }
}

Aparte::~Aparte() {
  if (flux_) std::fclose(flux_);
  if (!provisoire_.empty() && !publie_) unlinkat(dossier_, provisoire_.c_str(), 0);
  if (dossier_ >= 0) close(dossier_);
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
    if (const std::string pourquoi = Destination::IrremplacableDans(dossier_, nom_); !pourquoi.empty())
      return Echec(pourquoi);
    if (renameat(dossier_, provisoire_.c_str(), dossier_, nom_.c_str()) != 0) return Echec(TexteErreur(errno));
  } else {
    // link never replaces: a name taken meanwhile by another writer stays theirs.
    if (linkat(dossier_, provisoire_.c_str(), dossier_, nom_.c_str(), 0) != 0) {
      existait_ = errno == EEXIST;
      return Echec(TexteErreur(errno));
    }
    unlinkat(dossier_, provisoire_.c_str(), 0);
  }
  publie_ = true;
  return true;
}

bool Aparte::PublieSousNomLibre(const std::function<std::string()>& suivant) {
  if (!raison_.empty() || !Ferme()) return false;
  while (linkat(dossier_, provisoire_.c_str(), dossier_, nom_.c_str(), 0) != 0) {
    if (errno != EEXIST) return Echec(TexteErreur(errno));
    std::string autre = suivant();
    if (autre.empty()) return Echec("no free name");
    const std::size_t barre = autre.rfind('/');
    nom_ = barre == std::string::npos ? autre : autre.substr(barre + 1);
    chemin_ = std::move(autre);
  }
  unlinkat(dossier_, provisoire_.c_str(), 0);
  publie_ = true;
  return true;
}

void Aparte::Retire() {
  if (!publie_) return;
  unlinkat(dossier_, nom_.c_str(), 0);
  publie_ = false;
  provisoire_.clear();
}

}  // namespace Pc
