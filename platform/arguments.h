// The machine's own command line: the program under it takes none, as under DOS.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace Pc {

struct Arguments {
  bool Aide = false;                // -h, --help
  bool Version = false;             // --version
  bool Pcx = false;                 // --pcx: write the two converted pictures, run nothing
  std::vector<std::string> Images;  // PHOTO1 (the morph's end) and PHOTO2 (its start), or none
  std::string Dossier = ".";        // --pcx's FOLDER
};

// Reads argv. A bad command line (an unknown option, one picture or three, --pcx without its
// two) gives nothing, with one line (without the program's name) saying why in erreur. After
// "--" every argument is a picture, a name that starts with "-" included.
std::optional<Arguments> LitArguments(int argc, const char* const* argv, std::string& erreur);

}  // namespace Pc
