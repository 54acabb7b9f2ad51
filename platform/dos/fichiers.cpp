// DOS files (INT 21h 3Dh/3Eh/3Fh/42h as the runtime uses them): DOS names resolved in the host's
// current directory as a FAT disk would match them, a small handle table, block reads and seeks.
#include "platform/programme/dos.h"
#include "platform/dos/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/materiel/cadence.h"
#include "platform/programme/cp437.h"
#include "platform/programme/execution.h"

namespace Pc::Dos {
namespace {

// DOS error codes of function 3Dh.
constexpr uint8_t FichierIntrouvable = 2;
constexpr uint8_t CheminIntrouvable = 3;
constexpr uint8_t TropDeFichiers = 4;
constexpr uint8_t AccesRefuse = 5;
constexpr uint8_t CodeAccesInvalide = 12;
// The runtime's I/O stop for an operation on a file that is not open.
constexpr uint8_t FichierNonOuvert = 103;

// FILES=20 in CONFIG.SYS, less the five standard handles: 15 files for the program.
constexpr int NombrePoignees = 15;
// DOS hands out handles from 5 on; 0..4 are the standard devices.
constexpr int PremierePoignee = 5;

// The descriptor of a handle on a picture the host handed in (InsereImages).
constexpr int HoteMemoire = -2;

struct Ouvert {
  int Hote = -1;      // host descriptor, -1 for a free slot, HoteMemoire for a served picture
  uint8_t Acces = 0;  // 0 read, 1 write, 2 both
  uint64_t Position = 0;
  const std::vector<uint8_t>* Octets = nullptr;  // a served picture's bytes
};

// A picture the host handed in, under its DOS name (lower case).
struct Servi {
  std::string Nom;
  std::vector<uint8_t> Octets;
};
// The pictures in the drive: each machine powered on takes the ones in it then.
std::shared_ptr<const std::vector<Servi>> lecteur;

bool Libre(const Ouvert& o) { return o.Hote == -1; }

void Relache(Ouvert& o) {
  if (o.Hote >= 0) close(o.Hote);
  o = Ouvert{};
}

}  // namespace

struct Etat {
  Ouvert Table[NombrePoignees];
  uint8_t ModeCourant = 2;
  std::shared_ptr<const std::vector<Servi>> Servis = lecteur;
  // The machine powered off: every file still open is closed.
  ~Etat() {
    for (Ouvert& o : Table) Relache(o);
  }
};

namespace {

Ouvert* Trouve(const Fichier& f) {
  const int i = f.Poignee - PremierePoignee;
  if (i < 0 || i >= NombrePoignees || Libre(Actuel().Table[i])) return nullptr;
  return &Actuel().Table[i];
}

Ouvert& Exige(const Fichier& f) {
  Ouvert* o = Trouve(f);
  if (o == nullptr) ArretExecution(FichierNonOuvert);
  return *o;
}

// Case folding as FAT compares names: ASCII and the accented Latin letters.
char32_t Replie(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  return c;
}

std::u32string Points(const std::string& utf8) {
  std::u32string r;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t debut = i;
    // A host name that is not UTF-8 compares by its bytes.
    const auto c = Cp437::DecodeUtf8(utf8, i);
    r.push_back(c ? Replie(*c) : char32_t(static_cast<unsigned char>(utf8[debut])));
  }
  return r;
}

bool Existe(const std::string& chemin) {
  struct stat s {};
  return lstat(chemin.c_str(), &s) == 0;
}

// The host name of one part inside dossier: the exact name, else the first entry (in sorted
// order, for a stable answer) equal to it without regard to case.
std::optional<std::string> Cherche(const std::string& dossier, const std::string& partie) {
  const std::string base = dossier.empty() || dossier.back() == '/' ? dossier : dossier + "/";
  if (Existe(base + partie)) return partie;
  DIR* d = opendir(dossier.empty() ? "." : dossier.c_str());
  if (d == nullptr) return std::nullopt;
  const std::u32string voulu = Points(partie);
  std::vector<std::string> egaux;
  while (const dirent* e = readdir(d)) {
    const std::string nom = e->d_name;
    if (Points(nom) == voulu) egaux.push_back(nom);
  }
  closedir(d);
  if (egaux.empty()) return std::nullopt;
  return *std::min_element(egaux.begin(), egaux.end());
}

bool EstDossier(const std::string& chemin) {
  struct stat s {};
  return stat(chemin.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

// Resolves a DOS name to a host path, or the DOS code of why it cannot be found.
// DOS accepts '/' as a separator too; a leading separator starts at the root.
uint8_t Resout(std::string_view nom, std::string& chemin) {
  const std::size_t nul = nom.find('\0');  // names are ASCIIZ for DOS
  if (nul != std::string_view::npos) nom = nom.substr(0, nul);
  std::vector<std::string_view> parties;
  std::size_t debut = 0;
  for (std::size_t i = 0; i <= nom.size(); ++i) {
    if (i == nom.size() || nom[i] == '\\' || nom[i] == '/') {
      parties.push_back(nom.substr(debut, i - debut));
      debut = i + 1;
    }
  }
  chemin.clear();
  std::size_t i = 0;
  if (parties.size() > 1 && parties[0].empty()) {
    chemin.push_back('/');
    i = 1;
  }
  for (; i < parties.size(); ++i) {
    const bool derniere = i + 1 == parties.size();
    const std::string partie = Cp437::EnUtf8(parties[i], false);
    const std::optional<std::string> trouve = partie.empty() ? std::nullopt : Cherche(chemin, partie);
    if (!trouve) return derniere ? FichierIntrouvable : CheminIntrouvable;
    if (!chemin.empty() && chemin.back() != '/') chemin += '/';
    chemin += *trouve;
    if (!derniere && !EstDossier(chemin)) return CheminIntrouvable;
  }
  return 0;
}

uint8_t CodeDe(int erreur) {
  switch (erreur) {
    case ENOENT:
      return FichierIntrouvable;
    case ENOTDIR:
      return CheminIntrouvable;
    case EMFILE:
    case ENFILE:
      return TropDeFichiers;
    default:
      return AccesRefuse;
  }
}

// Why DOS refuses a host file found under the name, or 0.
uint8_t Refus(const struct stat& s, uint8_t acces) {
  if (!S_ISREG(s.st_mode)) return AccesRefuse;  // a directory, FIFO, socket or device
  // A file without its owner's write bit is a read-only file: DOS refuses to open it for
  // writing whoever runs the host (root included).
  if (acces != 0 && (s.st_mode & S_IWUSR) == 0) return AccesRefuse;
  return 0;
}

// A DOS name as compared with the served file's: up to its terminating NUL, ASCII case folded.
std::string NomDos(std::string_view nom) {
  std::string r(nom.substr(0, nom.find('\0')));
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = char(c + 0x20);
  return r;
}

}  // namespace

Possede<Etat> Cree() { return Possede<Etat>(new Etat); }

void Assigne(Fichier& f, std::string_view nom) { f.Nom = std::string(nom); }

uint8_t ModeOuverture() { return Actuel().ModeCourant; }
void FixeModeOuverture(uint8_t mode) { Actuel().ModeCourant = mode; }

uint8_t Ouvre(Fichier& f) {
  // Reopening an open file closes it first, as the runtime does.
  if (Ouvert* o = Trouve(f)) Relache(*o);
  f.Poignee = -1;
  // The low three bits are the access code; the sharing bits above them are not modelled.
  const uint8_t acces = Actuel().ModeCourant & 7;
  if (acces > 2) return CodeAccesInvalide;
  int libre = -1;
  for (int i = 0; i < NombrePoignees; ++i)
    if (Libre(Actuel().Table[i])) {
      libre = i;
      break;
    }
  if (Actuel().Servis)
    for (const Servi& s : *Actuel().Servis) {
      if (NomDos(f.Nom) != s.Nom) continue;
      if (libre < 0) return TropDeFichiers;
      if (acces != 0) return AccesRefuse;
      Actuel().Table[libre] = Ouvert{HoteMemoire, acces, 0, &s.Octets};
      f.Poignee = PremierePoignee + libre;
      return 0;
    }
  std::string chemin;
  if (const uint8_t code = Resout(f.Nom, chemin)) return code;
  // A look before opening, so that a device is never opened at all...
  struct stat s {};
  if (stat(chemin.c_str(), &s) != 0) return CodeDe(errno);
  if (const uint8_t code = Refus(s, acces)) return code;
  if (libre < 0) return TropDeFichiers;
  // ...and a check of what was opened, since the name may have changed hands in between. Only
  // regular files are files to DOS: a FIFO, socket or device is refused as access denied, and
  // O_NONBLOCK keeps a FIFO from holding the open until a writer comes.
  const int drapeaux = acces == 0 ? O_RDONLY : acces == 1 ? O_WRONLY : O_RDWR;
  const int hote = open(chemin.c_str(), drapeaux | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (hote < 0) return CodeDe(errno);
  const uint8_t code = fstat(hote, &s) != 0 ? AccesRefuse : Refus(s, acces);
  if (code != 0) {
    close(hote);
    return code;
  }
  Actuel().Table[libre] = Ouvert{hote, acces, 0};
  f.Poignee = PremierePoignee + libre;
  return 0;
}

void InsereImages(std::vector<uint8_t> aube, std::vector<uint8_t> brume) {
  auto servis = std::make_shared<std::vector<Servi>>();
  if (!aube.empty()) servis->push_back({"aube.pcx", std::move(aube)});
  if (!brume.empty()) servis->push_back({"brume.pcx", std::move(brume)});
  lecteur = servis->empty() ? nullptr : std::move(servis);
}

void LitBloc(Fichier& f, void* destination, uint32_t n) {
  Ouvert& o = Exige(f);
  if (n == 0) return;
  // DOS refuses to read a handle opened for writing only.
  if (o.Acces == 1) ArretExecution(AccesRefuse);
  auto* octets = static_cast<uint8_t*>(destination);
  uint32_t lus = 0;
  if (o.Hote == HoteMemoire) {
    const uint64_t taille = o.Octets->size();
    const uint64_t reste = o.Position < taille ? taille - o.Position : 0;
    lus = uint32_t(std::min<uint64_t>(n, reste));
    if (lus != 0) std::memcpy(octets, o.Octets->data() + o.Position, lus);
  }
  while (o.Hote >= 0 && lus < n) {
    const ssize_t r = pread(o.Hote, octets + lus, n - lus, static_cast<off_t>(o.Position + lus));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    lus += static_cast<uint32_t>(r);
  }
  o.Position += lus;
  // The bytes came off the period disk, at its rate when the machine is paced.
  Cadence::LectureDisque(lus);
  // The runtime says only its number; the host's reader is told which file was short.
  if (lus < n)
    ArretExecution(100, Cp437::Imprimable(std::string_view(f.Nom).substr(0, f.Nom.find('\0')), Cp437::LongueurCitee) +
                            " is too short: " + std::to_string(n) + " bytes read at byte " +
                            std::to_string(o.Position - lus) + ", of which the file holds " + std::to_string(lus));
}

void Positionne(Fichier& f, int32_t position) {
  // DOS takes the position as an unsigned 32-bit offset from the start: anything goes.
  Exige(f).Position = static_cast<uint32_t>(position);
}

int32_t Taille(Fichier& f) {
  const Ouvert& o = Exige(f);
  if (o.Hote == HoteMemoire) return static_cast<int32_t>(static_cast<uint32_t>(o.Octets->size()));
  struct stat s {};
  if (fstat(o.Hote, &s) != 0) ArretExecution(AccesRefuse);
  return static_cast<int32_t>(static_cast<uint32_t>(s.st_size));
}

int32_t Position(Fichier& f) { return static_cast<int32_t>(static_cast<uint32_t>(Exige(f).Position)); }

void Ferme(Fichier& f) {
  Relache(Exige(f));
  f.Poignee = -1;
}

}  // namespace Pc::Dos

template <>
void Pc::Detruit<Pc::Dos::Etat>::operator()(Pc::Dos::Etat* etat) const {
  delete etat;
}
