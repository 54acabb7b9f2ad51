// The run's destinations made ready at its start: descriptors counted, the film's destination
// and the captures folder checked, neither of them a picture the run reads, the captures folder
// made last and removed again when the run does not start.
#include "platform/frontaux/preparation.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/frontaux/destination.h"

namespace Pc::Destination {
namespace {

namespace fs = std::filesystem;

struct Entree {
  std::string Chemin;
  bool Dos = false;
};
std::vector<Entree> entrees;

bool EgauxSansCasse(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A file by device and inode.
struct Fichier {
  dev_t Disque;
  ino_t Noeud;
  bool operator==(const Fichier&) const = default;
};

std::optional<Fichier> Identite(const std::string& chemin) {
  struct stat etat;
  if (stat(chemin.c_str(), &etat) != 0) return std::nullopt;
  return Fichier{etat.st_dev, etat.st_ino};
}

// The inputs as they stand now: each file, and for a DOS name the current folder and the name,
// matched in any case.
struct Entrees {
  std::vector<std::pair<Fichier, std::string>> Fichiers;  // with the name the user knows
  std::optional<Fichier> Ici;
  std::vector<std::string> NomsDos;

  Entrees() {
    for (const Entree& e : entrees) {
      if (e.Dos) {
        NomsDos.push_back(e.Chemin);
      } else if (const auto f = Identite(e.Chemin)) {
        Fichiers.push_back({*f, e.Chemin});
      }
    }
    if (NomsDos.empty()) return;
    // Every name the DOS may find for one of them, whatever its case: the folder read once.
    if (DIR* d = opendir(".")) {
      while (const dirent* n = readdir(d))
        for (const std::string& nom : NomsDos)
          if (EgauxSansCasse(n->d_name, nom))
            if (const auto f = Identite(n->d_name)) Fichiers.push_back({*f, n->d_name});
      closedir(d);
    }
    Ici = Identite(".");
  }

  // Why chemin must not be written (it is, or would be read as, a picture of the run), or empty.
  std::string Prise(const std::string& chemin) const {
    if (const auto f = Identite(chemin))
      for (const auto& [fichier, nom] : Fichiers)
        if (*f == fichier) return "it is '" + CiteChemin(nom) + "', a picture this run reads";
    if (!Ici) return {};
    const fs::path p(chemin);
    const auto dossier = Identite(p.has_parent_path() ? p.parent_path().string() : std::string("."));
    if (dossier != Ici) return {};
    for (const std::string& nom : NomsDos)
      if (EgauxSansCasse(p.filename().string(), nom))
        return "the DOS would read it as " + CiteChemin(nom) + ", a picture this run reads";
    return {};
  }
};

// Whether n more descriptors can be opened at once.
bool DescripteursLibres(int n) {
  std::vector<int> pris;
  for (int i = 0; i < n; ++i) {
    const int fd = fcntl(0, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) break;
    pris.push_back(fd);
  }
  const bool assez = int(pris.size()) == n;
  for (const int fd : pris) close(fd);
  return assez;
}

// The captures folder checked without making anything: every name it needs fits, the folders
// above it that exist are folders, the first one missing can be made. The folders to make, in
// aFaire, outermost first.
bool VerifieCaptures(const fs::path& chemin, std::vector<fs::path>& aFaire, std::string& raison) {
  // The longest file name a capture gives, after the folder's path.
  constexpr std::size_t PlusLongNom = sizeof "/9999999999-touche.texte";
  if (chemin.string().size() + PlusLongNom >= PATH_MAX) {
    raison = std::strerror(ENAMETOOLONG);
    return false;
  }
  fs::path existant, p;
  for (const fs::path& partie : chemin) {
    p /= partie;
    struct stat etat;
    if (!aFaire.empty() || stat(p.c_str(), &etat) != 0) {
      if (aFaire.empty() && errno != ENOENT) {
        raison = std::strerror(errno);
        return false;
      }
      if (aFaire.empty()) existant = p.parent_path();
      aFaire.push_back(p);
    } else if (!S_ISDIR(etat.st_mode)) {
      raison = std::strerror(ENOTDIR);
      return false;
    }
  }
  if (aFaire.empty()) return true;
  const std::string au = existant.empty() ? std::string(".") : existant.string();
  const long plus = pathconf(au.c_str(), _PC_NAME_MAX);
  for (const fs::path& f : aFaire)
    if (f.filename().string().size() > std::size_t(plus > 0 ? plus : NAME_MAX)) {
      raison = std::strerror(ENAMETOOLONG);
      return false;
    }
  if (access(au.c_str(), W_OK | X_OK) != 0) {
    raison = std::strerror(errno);
    return false;
  }
  return true;
}

// A name a capture takes: three digits or more, "-touche" or "-fin", ".png" or ".texte". Read by
// hand: <regex> alone costs a run's start-up more than reading every setting does.
bool EstNomCapture(std::string_view nom) {
  std::size_t chiffres = 0;
  while (chiffres < nom.size() && nom[chiffres] >= '0' && nom[chiffres] <= '9') ++chiffres;
  if (chiffres < 3) return false;
  nom.remove_prefix(chiffres);
  for (const std::string_view genre : {"-touche.", "-fin."})
    if (nom.starts_with(genre)) {
      nom.remove_prefix(genre.size());
      return nom == "png" || nom == "texte";
    }
  return false;
}

// The captures folder, once made: no capture's name there taken by anything but a regular file
// or by a picture of the run, a file can be made in it.
bool VerifieCapturesFaites(const fs::path& chemin, const Entrees& protegees, std::string& raison) {
  std::error_code e;
  for (fs::directory_iterator it(chemin, e), fin; !e && it != fin; it.increment(e)) {
    const std::string nom = it->path().filename().string();
    if (!EstNomCapture(nom)) continue;
    std::string pourquoi = Irremplacable(it->path().string());
    if (pourquoi.empty()) pourquoi = protegees.Prise(it->path().string());
    if (!pourquoi.empty()) {
      raison = CiteChemin(nom) + ": " + pourquoi;
      return false;
    }
  }
  if (e) {
    raison = e.message();
    return false;
  }
  return Possible((chemin / "001-touche.texte").string(), raison);
}

}  // namespace

void ProtegeEntree(const std::string& chemin, bool dos) { entrees.push_back({chemin, dos}); }

Preparatifs::~Preparatifs() {
  if (!confirme_) Defait();
}

void Preparatifs::Confirme() { confirme_ = true; }

void Preparatifs::Defait() {
  // rmdir removes only what is still empty: anything another program put there stays.
  for (auto it = faits_.rbegin(); it != faits_.rend(); ++it) rmdir(it->c_str());
  faits_.clear();
}

bool Preparatifs::Prepare(const Reglages& r, std::string& erreur) {
  if (r.Film.empty() && r.Captures.empty()) return true;
  // The descriptors the run holds at once besides its standard ones: the film's file and its
  // folder; a capture's picture and text, each with its folder, and the captures folder locked;
  // and the picture the DOS has open, which a recorder must not take from the program.
  const int enregistreurs = (r.Film.empty() ? 0 : 2) + (r.Captures.empty() ? 0 : 5);
  if (!DescripteursLibres(enregistreurs + 1)) {
    const bool captures = !r.Captures.empty();
    erreur = Refus(
        captures ? "FONDU_CAPTURES" : "FONDU_FILM", captures ? r.Captures : r.Film,
        "a run that can open " + std::to_string(enregistreurs + 1) + " more files (" + std::strerror(EMFILE) + ")");
    return false;
  }
  const Entrees protegees;
  const auto refusFilm = [&](const std::string& raison) {
    erreur =
        Refus("FONDU_FILM", r.Film,
              "the path of a GIF file to write, absent or a regular file, in a folder that exists (" + raison + ")");
    return false;
  };
  const auto refusCaptures = [&](const std::string& raison) {
    erreur = Refus("FONDU_CAPTURES", r.Captures, "a directory that exists or can be made (" + raison + ")");
    return false;
  };
  std::string raison;
  if (!r.Film.empty()) {
    if (raison = protegees.Prise(r.Film); !raison.empty()) return refusFilm(raison);
    if (!Possible(r.Film, raison)) return refusFilm(raison);
  }
  if (r.Captures.empty()) return true;
  std::vector<fs::path> aFaire;
  if (!VerifieCaptures(r.Captures, aFaire, raison)) return refusCaptures(raison);
  // Only now is anything made on the disk.
  bool fait = false;  // the captures folder itself made here
  for (const fs::path& p : aFaire) {
    fait = mkdir(p.c_str(), 0777) == 0;
    if (fait) {
      faits_.push_back(p.string());
    } else if (errno != EEXIST) {
      Defait();
      return refusCaptures(std::strerror(errno));
    }
  }
  // A folder just made holds nothing to check, and a file can be made in it when its owner may
  // write and search it (a umask can take that away): asked of the system, where a folder that
  // was there is tried with a file made and removed again (its permissions, ACLs, a read-only
  // mount).
  if (fait) {
    if (access(r.Captures.c_str(), W_OK | X_OK) != 0) {
      const std::string pourquoi = std::strerror(errno);
      Defait();
      return refusCaptures(pourquoi);
    }
  } else if (!VerifieCapturesFaites(r.Captures, protegees, raison)) {
    Defait();
    return refusCaptures(raison);
  }
  // A folder just made may be where the film was to go (FONDU_FILM=a.gif, FONDU_CAPTURES=a.gif/b).
  if (!r.Film.empty() && !Possible(r.Film, raison)) {
    Defait();
    return refusFilm(raison);
  }
  return true;
}

}  // namespace Pc::Destination
