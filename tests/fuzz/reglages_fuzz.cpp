// Fuzz target: the settings parsers. The input is a set of FONDU_* values, read through an
// injected environment by Pc::LitReglages, then the machine powered on from them. A refused setting
// must give exactly one line of printable text, at most 300 bytes, whatever bytes the value held,
// and so must the warning for a FONDU_ variable that is no setting.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/frontaux/enregistrement.h"
#include "platform/machine.h"
#include "platform/reglages.h"

namespace {

constexpr const char* Variables[] = {"FONDU_ECRAN",    "FONDU_ASPECT",  "FONDU_TOUCHES", "FONDU_CAPTURES",
                                     "FONDU_ATTENTES", "FONDU_MEMOIRE", "FONDU_SORTIE",  "FONDU_VESA",
                                     "FONDU_VITESSE",  "FONDU_FILM"};
constexpr std::size_t NombreVariables = sizeof Variables / sizeof Variables[0];

// One private folder for the folders FONDU_CAPTURES may make and the films of FONDU_FILM, emptied after each input.
// Never destroyed: the exit handler that removes the folder runs after static destructors
// would have run.
const std::string& Prive() {
  static const std::string* const dossier = [] {
    char modele[] = "/tmp/fondu-fuzz-reglages-XXXXXX";
    if (mkdtemp(modele) == nullptr) std::abort();
    auto* chemin = new std::string(modele);
    std::atexit([] {
      std::error_code e;
      std::filesystem::remove_all(Prive(), e);
    });
    return chemin;
  }();
  return *dossier;
}

// One line, every byte printable ASCII, something said, at most 300 bytes once written with
// "demofondu: " before it and its line end.
void ExigeUneLigne(const std::string& message, const std::map<std::string, std::string>& valeurs) {
  bool bon = !message.empty() && message.size() + 12 <= 300;
  for (const char c : message) bon = bon && c >= 0x20 && c < 0x7F;
  if (bon) return;
  std::fprintf(stderr, "refusal is not one printable line (%zu bytes):\n", message.size());
  for (const auto& [nom, valeur] : valeurs) {
    std::fprintf(stderr, "  %s =", nom.c_str());
    for (const unsigned char c : valeur) std::fprintf(stderr, " %02X", c);
    std::fprintf(stderr, "\n");
  }
  std::abort();
}

}  // namespace

// Input: items separated by NUL bytes, each a selector byte (which variable) and its value; a
// variable given twice keeps its last value. The first byte's low bit says whether a window
// could open, which changes what FONDU_ECRAN accepts.
// libFuzzer calls it by this name; declared for -Wmissing-prototypes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return -1;
  const bool fenetrePossible = data[0] & 1;
  std::map<std::string, std::string> valeurs;
  std::size_t debut = 1;
  while (debut < size) {
    std::size_t fin = debut;
    while (fin < size && data[fin] != 0) ++fin;
    if (fin > debut)
      valeurs[Variables[data[debut] % NombreVariables]] =
          std::string(reinterpret_cast<const char*>(data) + debut + 1, fin - debut - 1);
    debut = fin + 1;
  }
  // Files and folders are made only inside the private folder: every '/' of a value naming one
  // stays inside one name, so that no film or capture lands in the tree the fuzzer runs from.
  bool confine = false;
  for (const char* variable : {"FONDU_CAPTURES", "FONDU_FILM"}) {
    const auto it = valeurs.find(variable);
    if (it == valeurs.end()) continue;
    std::string nom = it->second;
    for (char& c : nom)
      if (c == '/') c = '_';
    // Most film names get the .gif the setting asks for, so that the fuzzer reaches what is
    // checked after the name too; those starting with an odd byte keep theirs.
    if (std::string_view(variable) == "FONDU_FILM" && (nom.empty() || (nom[0] & 1) == 0)) nom += ".gif";
    it->second = Prive() + "/d" + nom;
    confine = true;
  }
  const auto lit = [&valeurs](const char* nom) -> const char* {
    const auto it = valeurs.find(nom);
    return it == valeurs.end() ? nullptr : it->second.c_str();
  };
  // The same bytes as the names of FONDU_ variables: a warning for one is one printable line too.
  std::vector<std::string> entrees;
  for (const auto& [nom, valeur] : valeurs) entrees.push_back("FONDU_" + valeur + "=1");
  std::vector<const char*> environnement;
  for (const auto& entree : entrees) environnement.push_back(entree.c_str());
  environnement.push_back(nullptr);
  for (const auto& ligne : Pc::ListeReglagesInconnus(environnement.data())) ExigeUneLigne(ligne, valeurs);
  std::string erreur;
  auto reglages = Pc::LitReglages(lit, fenetrePossible, erreur);
  if (!reglages) {
    ExigeUneLigne(erreur, valeurs);
  } else {
    // The heap's size was checked; its bytes are not what is fuzzed here.
    if (reglages->Memoire > 4096) reglages->Memoire = 4096;
    reglages->Captures.clear();
    erreur.clear();
    Pc::Allume(*reglages);
    if (!Pc::Enregistrement::Ouvre(*reglages, erreur)) ExigeUneLigne(erreur, valeurs);
  }
  if (confine) {
    std::error_code e;
    for (const auto& entree : std::filesystem::directory_iterator(Prive(), e))
      std::filesystem::remove_all(entree.path(), e);
  }
  return 0;
}
