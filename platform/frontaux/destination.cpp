// Where the machine's files go: a destination is absent or a regular file, and a file is
// written aside, in its folder held open, under a short dot-named temporary name.
#include "platform/frontaux/destination.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace Pc::Destination {

namespace {

// Six letters no other writer can predict, for a temporary name taken exclusively. From the
// system's generator (getentropy), one call a name: std::random_device would probe the
// processor first, and each probe traps to the hypervisor on a virtual machine. Should it be
// missing, a counter mixed with the process and the time still differs from run to run; the
// exclusive creation, not the letters, keeps a planted name from being opened.
std::string Hasard() {
  static constexpr char Lettres[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  uint8_t octets[6];
  if (getentropy(octets, sizeof octets) != 0) {
    static std::atomic<uint64_t> compteur{0};
    uint64_t m = (compteur.fetch_add(1) + 1) * 0x9E3779B97F4A7C15u ^ uint64_t(getpid()) << 32 ^
                 uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    for (uint8_t& o : octets) o = uint8_t(m >>= 8);
  }
  std::string r(6, ' ');
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = Lettres[octets[i] % (sizeof Lettres - 1)];
  return r;
}

// How much of the final name a temporary name keeps: enough to tell whose it is.
constexpr std::size_t PartGardee = 32;

}  // namespace

std::string IrremplacableDans(int dossier, const std::string& nom) {
  struct stat etat;
  if (fstatat(dossier, nom.c_str(), &etat, AT_SYMLINK_NOFOLLOW) != 0 || S_ISREG(etat.st_mode)) return {};
  const char* quoi = S_ISLNK(etat.st_mode)                            ? "a symbolic link"
                     : S_ISDIR(etat.st_mode)                          ? "a folder"
                     : S_ISFIFO(etat.st_mode)                         ? "a FIFO"
                     : S_ISSOCK(etat.st_mode)                         ? "a socket"
                     : S_ISCHR(etat.st_mode) || S_ISBLK(etat.st_mode) ? "a device"
                                                                      : "no regular file";
  return std::string("it is ") + quoi + ", which is never replaced";
}

std::string Irremplacable(const std::string& chemin) { return IrremplacableDans(AT_FDCWD, chemin); }

int OuvreDossier(const std::string& chemin, std::string& nom, std::string& raison) {
  const std::size_t barre = chemin.rfind('/');
  nom = barre == std::string::npos ? chemin : chemin.substr(barre + 1);
  if (nom.empty() || nom == "." || nom == "..") {
    raison = std::strerror(EISDIR);
    return -1;
  }
  const std::string dossier = barre == std::string::npos ? "." : barre == 0 ? "/" : chemin.substr(0, barre);
  // O_PATH: a folder the run may write into but not list is still held.
  const int fd = open(dossier.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) raison = std::strerror(errno);
  return fd;
}

int CreeProvisoire(int dossier, const std::string& nom, std::string& provisoire, std::string& raison) {
  constexpr std::size_t Ajout = 1 + 1 + 6 + 4;  // ".", ".XXXXXX", ".tmp"
  // The folder's longest name is asked only of a folder that refuses the name: at most 44
  // bytes fit every file system the machine writes to but the rarest.
  bool limite = false;
  std::size_t garde = std::min(nom.size(), PartGardee);
  const auto coupe = [&] {
    while (garde > 0 && garde < nom.size() && (static_cast<unsigned char>(nom[garde]) & 0xC0) == 0x80) --garde;
  };
  coupe();
  // O_EXCL with O_CREAT never opens what is already there, a symbolic link included, so a name
  // planted by someone else is left alone and another one drawn.
  for (int essai = 0; essai < 100; ++essai) {
    // Appended, not "." + ...: GCC 12 at -O3 warns wrongly (-Wrestrict) on a literal prepended so.
    std::string essaye = ".";
    essaye.append(nom, 0, garde);
    essaye += '.';
    essaye += Hasard();
    essaye += ".tmp";
    const int fd = openat(dossier, essaye.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      provisoire = std::move(essaye);
      return fd;
    }
    if (errno == ENAMETOOLONG && !limite) {
      limite = true;
      const long plus = fpathconf(dossier, _PC_NAME_MAX);
      const std::size_t place = plus > 0 ? std::size_t(plus) : 255;
      garde = std::min(garde, place > Ajout ? place - Ajout : 0);
      coupe();
      continue;
    }
    if (errno != EEXIST) {
      raison = std::strerror(errno);
      return -1;
    }
  }
  raison = "no free temporary name";
  return -1;
}

bool Possible(const std::string& chemin, std::string& raison) {
  struct stat etat;
  if (lstat(chemin.c_str(), &etat) != 0 && errno != ENOENT) {
    raison = std::strerror(errno);
    return false;
  }
  if (raison = Irremplacable(chemin); !raison.empty()) return false;
  std::string nom, provisoire;
  const int dossier = OuvreDossier(chemin, nom, raison);
  if (dossier < 0) return false;
  const int fd = CreeProvisoire(dossier, nom, provisoire, raison);
  if (fd >= 0) {
    close(fd);
    unlinkat(dossier, provisoire.c_str(), 0);
  }
  close(dossier);
  return fd >= 0;
}

}  // namespace Pc::Destination
