// Test helpers: power the machine on (bare, in a mode, or with the program's start-ups), folders
// and files, the built program run in a folder, the text screen read back, end codes.
// PNG files: tests/aide/png.h; hand-made PCX files: tests/aide/pcx.h; VESA reports: tests/aide/vesa.h;
// a FONDU_VESA card: tests/aide/carte_vesa.h.
#pragma once
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "demo/demofondu.h"
#include "diag/console.h"
#include "diag/erreurs.h"
#include "diag/hexa.h"
#include "image/fichiers.h"
#include "image/pcx.h"
#include "image/tampon.h"
#include "platform/frontaux/enregistrement.h"
#include "platform/machine.h"
#include "platform/programme/execution.h"
#include "platform/programme/pc.h"
#include "platform/materiel/video.h"
#include "tests/aide/carte_vesa.h"
#include "tests/aide/machine.h"
#include "screen13/clavier.h"
#include "screen13/delai.h"
#include "screen13/ecran13.h"
#include "screen13/palette.h"
#include "screen13/police.h"
#include "vesa2/vesa2.h"

namespace Aide {

namespace fs = std::filesystem;

// The machine on with these settings and its recorders open, as the host's start does; false,
// with the one-line refusal in erreur, when the film cannot be started.
inline bool AllumeEtOuvre(const Pc::Reglages& r, std::string& erreur) {
  Pc::Allume(r);
  return Pc::Enregistrement::Ouvre(r, erreur);
}

// The machine on with headless, instant settings (and any changes).
inline void Allume(Pc::Reglages r = {}) {
  std::string erreur;
  if (!AllumeEtOuvre(r, erreur)) throw std::runtime_error(erreur);
}

// The machine on, then every module start-up in the program's order.
inline void Demarre(Pc::Reglages r = {}) {
  Aide::Allume(r);
  DemoFondu::DemarreModules();
}

// Sets a video mode through the BIOS (INT 10h function 00h).
inline void FixeModeBios(uint8_t mode) {
  Pc::Registres regs;
  regs.ax = mode;
  Pc::Interruption(0x10, regs);
}

// The machine on in mode 13h (set through the BIOS); the host view of its 64000-byte screen.
inline uint8_t* AllumeEnMode13(Pc::Reglages r = {}) {
  Aide::Allume(r);
  FixeModeBios(0x13);
  return Pc::Acces({0xA000, 0}, 64000);
}

// A DAC table holding every one of the 64 values in each channel, shifted per channel so a swap
// of two channels shows.
inline std::array<uint8_t, 768> DacDecale() {
  std::array<uint8_t, 768> dac{};
  for (int i = 0; i < 256; ++i) {
    dac[3 * i] = uint8_t(i & 63);
    dac[3 * i + 1] = uint8_t((i + 21) & 63);
    dac[3 * i + 2] = uint8_t((i + 42) & 63);
  }
  return dac;
}

// Mode 13h on a 64 KiB card with the window moved near the end of video memory: the screen has
// no host view, so the modules go through the machine's byte accesses; the bytes of the window
// past the memory's end read FFh.
constexpr uint32_t OrigineSansVue = 0x1000;
inline void AllumeEcranSansVue() {
  Pc::Reglages r;
  r.Vesa = Aide::CarteVesa("memoire=64");
  AllumeEnMode13(r);
  Pc::Video::FixeOrigines(OrigineSansVue, OrigineSansVue);
}

// A fresh folder, removed when the object goes.
struct Dossier {
  fs::path Chemin;
  Dossier() {
    char modele[] = "/tmp/fondu-test-XXXXXX";
    Chemin = mkdtemp(modele);
  }
  ~Dossier() {
    std::error_code e;
    fs::remove_all(Chemin, e);
  }
  fs::path operator/(const std::string& nom) const { return Chemin / nom; }
};

// A fresh folder that is the current directory while the object lives: DOS names are relative
// to it.
struct DossierCourant {
  Aide::Dossier Dossier;
  fs::path Ancien = fs::current_path();
  DossierCourant() { fs::current_path(Dossier.Chemin); }
  ~DossierCourant() { fs::current_path(Ancien); }
  fs::path operator/(const std::string& nom) const { return Dossier / nom; }
};

// A small disk of its own (a tmpfs of taille, "64k" say) mounted at chemin while the object
// lives, for full-disk cases; Monte() is false, with Raison(), where no tmpfs can be mounted
// (not root, no mount namespace).
class PetitDisque {
 public:
  PetitDisque(const fs::path& chemin, const std::string& taille) : chemin_(chemin) {
    fs::create_directories(chemin_);
    monte_ = mount("tmpfs", chemin_.c_str(), "tmpfs", 0, ("size=" + taille).c_str()) == 0;
    if (!monte_) raison_ = std::string("no small tmpfs can be mounted here (") + std::strerror(errno) + ")";
  }
  ~PetitDisque() {
    if (monte_) umount2(chemin_.c_str(), MNT_DETACH);
  }
  PetitDisque(const PetitDisque&) = delete;
  PetitDisque& operator=(const PetitDisque&) = delete;
  bool Monte() const { return monte_; }
  const std::string& Raison() const { return raison_; }

 private:
  fs::path chemin_;
  bool monte_ = false;
  std::string raison_;
};

// Whether the bytes are a GIF file written to its end (its header and its trailer).
inline bool GifEntier(const std::string& octets) {
  return octets.size() > 13 && octets.compare(0, 6, "GIF89a") == 0 && octets.back() == ';';
}

// Whether this test program runs under AddressSanitizer (which needs address space and
// descriptors that limits set for the program would take from it).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FONDU_TEST_ASAN 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define FONDU_TEST_ASAN 1
#endif

inline std::string Lit(const fs::path& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void Ecrit(const fs::path& chemin, const std::string& octets) {
  std::ofstream(chemin, std::ios::binary) << octets;
}

struct Resultat {
  int Code = -1;
  std::string Sortie, Erreurs;
};

// Runs the built program in dossier with exactly these FONDU_* settings (plus PATH and HOME),
// headless unless FONDU_ECRAN is among them or ecranParDefaut leaves the choice to the program.
inline Resultat Lance(const fs::path& dossier, const std::map<std::string, std::string>& env,
                      const std::vector<std::string>& arguments = {}, bool ecranParDefaut = false) {
  std::string commande = "cd '" + dossier.string() + "' && env -i PATH=\"$PATH\" HOME=\"$HOME\"";
  bool ecran = ecranParDefaut;
  for (const auto& [cle, valeur] : env) {
    commande += " " + cle + "='" + valeur + "'";
    ecran = ecran || cle == "FONDU_ECRAN";
  }
  if (!ecran) commande += " FONDU_ECRAN=aucun";
  const fs::path sortie = dossier / ".sortie", erreurs = dossier / ".erreurs";
  commande += std::string(" '") + FONDU_PROGRAMME + "'";
  for (const auto& a : arguments) commande += " '" + a + "'";
  commande += " >'" + sortie.string() + "' 2>'" + erreurs.string() + "'";
  const int etat = std::system(commande.c_str());
  Resultat r;
  r.Code = WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
  r.Sortie = Lit(sortie);
  r.Erreurs = Lit(erreurs);
  fs::remove(sortie);
  fs::remove(erreurs);
  return r;
}

// Copies the sample pictures made by the build into dossier.
inline void CopieImages(const fs::path& dossier) {
  for (const char* nom : {"Aube.pcx", "Brume.pcx"})
    fs::copy_file(fs::path(FONDU_IMAGES) / nom, dossier / nom, fs::copy_options::overwrite_existing);
}

// Runs f, which must end the process; returns the exit code, or -1 when f returned.
template <class F>
int CodeFin(F&& f) {
  try {
    f();
  } catch (const Pc::FinProcessus& fin) {
    return fin.Code;
  }
  return -1;
}

// A text screen row as code page 437 bytes, trailing blanks cut.
inline std::string Rangee(int rangee) {
  const uint8_t* ecran = Pc::Video::MemoireTexte() + rangee * 160;
  std::string texte;
  for (int c = 0; c < 80; ++c) texte += static_cast<char>(ecran[2 * c]);
  texte.erase(texte.find_last_not_of(' ') + 1);
  return texte;
}
inline uint8_t AttributTexte(int rangee, int colonne) {
  return Pc::Video::MemoireTexte()[rangee * 160 + colonne * 2 + 1];
}

// The bytes of a text (code page 437 texts included).
inline std::string Octets(std::string_view v) { return std::string(v); }

}  // namespace Aide
