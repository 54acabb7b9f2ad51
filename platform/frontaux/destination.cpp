// Where the machine's files go: a destination is absent or a regular file, and a file is
// written aside under a dot-named temporary name that fits its folder.
#include "platform/frontaux/destination.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>

namespace Pc::Destination {

namespace {

// Six letters no other writer can predict, for a temporary name taken exclusively.
std::string Hasard() {
  static std::mt19937_64 generateur{std::random_device{}() ^ uint64_t(getpid()) << 32};
  static constexpr char Lettres[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string r(6, ' ');
  for (char& c : r) c = Lettres[generateur() % (sizeof Lettres - 1)];
  return r;
}

}  // namespace

std::string NomProvisoire(const std::string& chemin) {
  const std::size_t barre = chemin.rfind('/');
  const std::string dossier = barre == std::string::npos ? std::string() : chemin.substr(0, barre + 1);
  const std::string nom = barre == std::string::npos ? chemin : chemin.substr(barre + 1);
  const long plus = pathconf(dossier.empty() ? "." : dossier.c_str(), _PC_NAME_MAX);
  const std::size_t place = plus > 0 ? std::size_t(plus) : 255;
  constexpr std::size_t Ajout = 1 + 1 + 6 + 4;  // ".", ".XXXXXX", ".tmp"
  std::size_t garde = std::min(nom.size(), place > Ajout ? place - Ajout : 0);
  while (garde > 0 && garde < nom.size() && (static_cast<unsigned char>(nom[garde]) & 0xC0) == 0x80) --garde;
  return dossier + "." + nom.substr(0, garde) + "." + Hasard() + ".tmp";
}

std::string Irremplacable(const std::string& chemin) {
  struct stat etat;
  if (lstat(chemin.c_str(), &etat) != 0 || S_ISREG(etat.st_mode)) return {};
  const char* quoi = S_ISLNK(etat.st_mode)    ? "a symbolic link"
                     : S_ISDIR(etat.st_mode)  ? "a folder"
                     : S_ISFIFO(etat.st_mode) ? "a FIFO"
                     : S_ISSOCK(etat.st_mode) ? "a socket"
                     : S_ISCHR(etat.st_mode) || S_ISBLK(etat.st_mode) ? "a device"
                                                                        : "no regular file";
  return std::string("it is ") + quoi + ", which is never replaced";
}

bool Possible(const std::string& chemin, std::string& raison) {
  struct stat etat;
  if (lstat(chemin.c_str(), &etat) != 0 && errno != ENOENT) {
    raison = std::strerror(errno);
    return false;
  }
  if (raison = Irremplacable(chemin); !raison.empty()) return false;
  for (int essai = 0; essai < 100; ++essai) {
    const std::string nom = NomProvisoire(chemin);
    const int fd = open(nom.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      raison = std::strerror(errno);
      return false;
    }
    close(fd);
    unlink(nom.c_str());
    return true;
  }
  raison = "no free temporary name";
  return false;
}

}  // namespace Pc::Destination
