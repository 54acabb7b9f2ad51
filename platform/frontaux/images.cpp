// The user's own two pictures: each file read whole, kept as it stands when it already is a
// screen-sized 8-bit PCX, otherwise handed to the picture converter (a program of its own, so
// that the image libraries never load into bin/demofondu), whose RGB screen gets the gray-exact
// palette and becomes a PCX file in memory.
#include "platform/frontaux/images.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/frontaux/aparte.h"
#include "platform/frontaux/destination.h"
#include "platform/frontaux/environnement.h"
#include "platform/photos/photos.h"
#include "platform/programme/cp437.h"

extern char** environ;

namespace Pc::Images {
namespace {

constexpr const char* NomConvertisseur = "demofondu-images";
// No picture a user means for a 320x200 screen is larger; the converter refuses the same.
constexpr std::size_t OctetsMax = std::size_t(256) << 20;
// How much of a picture's path a line quotes: lines stay short whatever the path.
constexpr std::size_t LongueurNom = 120;

// Appended, not "'" + ...: GCC 12 at -O3 warns wrongly (-Wrestrict) on a literal prepended so.
std::string Cite(const std::string& chemin) {
  std::string r = "'";
  r += Cp437::Imprimable(chemin, LongueurNom);
  r += '\'';
  return r;
}

// The converter, found as the window program is.
std::optional<std::string> Convertisseur(std::string& ouCherche) {
  const auto candidats = PlacesAnnexe(NomConvertisseur);
  for (const auto& c : candidats)
    if (!c.empty() && access(c.c_str(), X_OK) == 0) return c.string();
  ouCherche = Cite(candidats[0].string()) + " and " + Cite(candidats[1].string());
  return std::nullopt;
}

// An open picture file: its descriptor and bytes, or why it cannot be read.
struct Lu {
  int Fd = -1;
  std::vector<uint8_t> Octets;
  ~Lu() {
    if (Fd >= 0) close(Fd);
  }
};

bool Lit(Image& image, Lu& lu, std::string& erreur) {
  // No device, FIFO or folder is read: only a regular file is a picture.
  lu.Fd = open(image.Chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (lu.Fd < 0) {
    erreur = Cite(image.Chemin) + ": " + (errno == ENOENT ? "no such file" : std::strerror(errno));
    return false;
  }
  struct stat s {};
  if (fstat(lu.Fd, &s) != 0 || !S_ISREG(s.st_mode)) {
    erreur = Cite(image.Chemin) + ": is no regular file";
    return false;
  }
  if (std::size_t(s.st_size) > OctetsMax) {
    erreur = Cite(image.Chemin) + ": is too large: more than 256 MiB";
    return false;
  }
  image.Peripherique = s.st_dev;
  image.Inode = s.st_ino;
  lu.Octets.resize(std::size_t(s.st_size));
  std::size_t n = 0;
  while (n < lu.Octets.size()) {
    const ssize_t r = pread(lu.Fd, lu.Octets.data() + n, lu.Octets.size() - n, off_t(n));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      erreur = Cite(image.Chemin) + ": could not be read: " + std::strerror(errno);
      return false;
    }
    if (r == 0) break;
    n += std::size_t(r);
  }
  lu.Octets.resize(n);
  if (n == 0) {
    erreur = Cite(image.Chemin) + ": is empty";
    return false;
  }
  return true;
}

// A converter at work on one picture: its process and the pipe its answer comes through.
struct Conversion {
  pid_t Pid = -1;
  int Sortie = -1;
};

bool Lance(const std::string& programme, int fd, Conversion& c, std::string& erreur) {
  int tube[2];
  if (pipe2(tube, O_CLOEXEC) != 0) {
    erreur = std::strerror(errno);
    return false;
  }
  if (lseek(fd, 0, SEEK_SET) != 0) {
    erreur = std::strerror(errno);
    close(tube[0]), close(tube[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, tube[1], STDOUT_FILENO);
  // The library's own warnings are not the machine's lines: the answer says what matters.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The converter starts with the default signal actions, whatever this program has taken.
  posix_spawnattr_t attributs;
  posix_spawnattr_init(&attributs);
  sigset_t tous;
  sigfillset(&tous);
  posix_spawnattr_setsigdefault(&attributs, &tous);
  sigset_t aucun;
  sigemptyset(&aucun);
  posix_spawnattr_setsigmask(&attributs, &aucun);
  posix_spawnattr_setflags(&attributs, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  char* arguments[] = {const_cast<char*>(NomConvertisseur), nullptr};
  const int r = posix_spawn(&c.Pid, programme.c_str(), &actions, &attributs, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributs);
  close(tube[1]);
  if (r != 0) {
    close(tube[0]);
    erreur = std::strerror(r);
    return false;
  }
  c.Sortie = tube[0];
  return true;
}

// The converter's answer: the RGB screen, or its one-line reason.
bool Recoit(Conversion& c, std::vector<uint8_t>& rvb, std::string& raison) {
  std::vector<uint8_t> reponse;
  uint8_t bloc[65536];
  for (;;) {
    const ssize_t n = read(c.Sortie, bloc, sizeof bloc);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (reponse.size() < 1 + Photos::TailleRvb) reponse.insert(reponse.end(), bloc, bloc + n);
  }
  close(c.Sortie);
  int statut = 0;
  while (waitpid(c.Pid, &statut, 0) < 0 && errno == EINTR) {
  }
  if (!reponse.empty() && reponse[0] == 'R' && reponse.size() == 1 + Photos::TailleRvb) {
    rvb.assign(reponse.begin() + 1, reponse.end());
    return true;
  }
  if (!reponse.empty() && reponse[0] == 'E') {
    std::string texte(reponse.begin() + 1, reponse.end());
    if (const auto fin = texte.find('\n'); fin != std::string::npos) texte.resize(fin);
    raison = Cp437::Imprimable(texte, 200);
    return false;
  }
  raison = WIFSIGNALED(statut)
               ? "could not be decoded: the picture converter was stopped by signal " + std::to_string(WTERMSIG(statut))
               : "could not be decoded: the picture converter failed";
  return false;
}

}  // namespace

bool Convertit(Image& aube, Image& brume, std::string& erreur) {
  Image* images[] = {&aube, &brume};
  Lu lus[2];
  for (int i = 0; i < 2; ++i)
    if (!Lit(*images[i], lus[i], erreur)) return false;
  // Both converters at work at once: each picture takes the library most of a core.
  Conversion conversions[2];
  bool aConvertir[2];
  std::string programme;
  for (int i = 0; i < 2; ++i) {
    aConvertir[i] = !Photos::EstPcxEcran(lus[i].Octets.data(), lus[i].Octets.size());
    if (!aConvertir[i]) {
      images[i]->Pcx = std::move(lus[i].Octets);
      continue;
    }
    std::string ouCherche, raison;
    if (programme.empty()) {
      const auto trouve = Convertisseur(ouCherche);
      if (!trouve) {
        erreur = Cite(images[i]->Chemin) + ": cannot be converted: the picture converter " + NomConvertisseur +
                 " is missing (looked for " + ouCherche + ")";
        break;
      }
      programme = *trouve;
    }
    if (!Lance(programme, lus[i].Fd, conversions[i], raison)) {
      erreur = Cite(images[i]->Chemin) + ": cannot be converted: the picture converter could not be started: " + raison;
      break;
    }
  }
  for (int i = 0; i < 2; ++i) {
    if (conversions[i].Pid < 0) continue;
    std::vector<uint8_t> rvb;
    std::string raison;
    if (!Recoit(conversions[i], rvb, raison)) {
      if (erreur.empty()) erreur = Cite(images[i]->Chemin) + ": " + raison;
      continue;
    }
    images[i]->Pcx = Photos::PcxDepuisRvb(rvb.data());
  }
  return erreur.empty();
}

int EcritPcx(const Image& aube, const Image& brume, const std::string& dossier) {
  namespace fs = std::filesystem;
  const auto refuse = [](const std::string& ligne) {
    std::fprintf(stderr, "demofondu: --pcx: %s\n", ligne.c_str());
    return 255;
  };
  // The folder made where it is missing, as FONDU_CAPTURES is; what was made goes again when the
  // pictures cannot be written.
  std::vector<fs::path> faits;
  {
    fs::path p;
    for (const fs::path& partie : fs::path(dossier)) {
      p /= partie;
      if (mkdir(p.c_str(), 0777) == 0)
        faits.push_back(p);
      else if (errno != EEXIST)
        return refuse(Cite(dossier) + ": the folder cannot be made: " + std::strerror(errno));
    }
  }
  const auto defait = [&](const std::string& ligne) {
    for (auto it = faits.rbegin(); it != faits.rend(); ++it) rmdir(it->c_str());
    return refuse(ligne);
  };
  const Image* images[] = {&aube, &brume};
  const char* noms[] = {"Aube.pcx", "Brume.pcx"};
  std::unique_ptr<Aparte> fichiers[2];
  for (int i = 0; i < 2; ++i) {
    const std::string chemin = (fs::path(dossier) / noms[i]).string();
    // Never onto a picture being read: the same file by device and inode, whatever its name.
    struct stat s {};
    if (stat(chemin.c_str(), &s) == 0)
      for (const Image* lu : images)
        if (uint64_t(s.st_dev) == lu->Peripherique && uint64_t(s.st_ino) == lu->Inode)
          return defait(Cite(chemin) + ": is " + Cite(lu->Chemin) + ", a picture this run reads");
    fichiers[i] = std::make_unique<Aparte>(chemin);
    if (!fichiers[i]->EcritOctets(images[i]->Pcx.data(), images[i]->Pcx.size()))
      return defait(Cite(chemin) + ": " + fichiers[i]->Raison());
  }
  if (!fichiers[0]->Publie()) return defait(Cite(fichiers[0]->Chemin()) + ": " + fichiers[0]->Raison());
  if (!fichiers[1]->Publie()) {
    fichiers[0]->Retire();
    return defait(Cite(fichiers[1]->Chemin()) + ": " + fichiers[1]->Raison());
  }
  std::printf("demofondu: wrote %s and %s\n", Cite(fichiers[0]->Chemin()).c_str(), Cite(fichiers[1]->Chemin()).c_str());
  return std::fflush(stdout) == 0 ? 0 : 255;
}

std::string DossierExemples() {
  const auto ici = DossierProgramme();
  if (ici.empty()) return {};
  // A build's pictures beside its programs; an installation's under its prefix's share/, from
  // bin/ or from the window program's lib/demofondu/.
  const std::filesystem::path dossiers[] = {ici / "images", ici.parent_path() / "share" / "demofondu",
                                            ici.parent_path().parent_path() / "share" / "demofondu"};
  for (const auto& dossier : dossiers) {
    if (access((dossier / "Aube.pcx").c_str(), R_OK) != 0 || access((dossier / "Brume.pcx").c_str(), R_OK) != 0)
      continue;
    std::error_code e;
    const auto absolu = std::filesystem::weakly_canonical(dossier, e);
    return e ? dossier.string() : absolu.string();
  }
  return {};
}

}  // namespace Pc::Images
