// The machine's command line: its options, and the user's two pictures.
#include "platform/arguments.h"

#include <string_view>

#include "platform/programme/cp437.h"

namespace Pc {
namespace {

// An argument in a line: escaped and cut, so that the line stays one printable, short line.
// Appended, not "'" + ...: GCC 12 at -O3 warns wrongly (-Wrestrict) on a literal prepended so.
std::string Cite(std::string_view argument) {
  std::string r = "'";
  r += Cp437::Imprimable(argument, 120);
  r += '\'';
  return r;
}

}  // namespace

std::optional<Arguments> LitArguments(int argc, const char* const* argv, std::string& erreur) {
  Arguments a;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    if (options && argument == "--") {
      options = false;
    } else if (options && (argument == "-h" || argument == "--help")) {
      // The first of the two asked for is the one answered.
      a.Aide = !a.Version;
    } else if (options && argument == "--version") {
      a.Version = !a.Aide;
    } else if (options && argument == "--pcx") {
      a.Pcx = true;
    } else if (options && argument.size() > 1 && argument[0] == '-') {
      erreur = Cite(argument) +
               " is no option: expected --help, --version, --pcx or two pictures (demofondu --help "
               "says more; a picture whose name starts with - comes after --)";
      return std::nullopt;
    } else {
      a.Images.emplace_back(argument);
    }
  }
  if (a.Aide || a.Version) return a;
  const std::size_t n = a.Images.size();
  if (a.Pcx) {
    if (n == 3) {
      a.Dossier = a.Images.back();
      a.Images.pop_back();
    } else if (n != 2) {
      erreur = "--pcx takes two pictures and a folder to write them in, PHOTO1 PHOTO2 [FOLDER], not " +
               std::to_string(n) + " argument" + (n == 1 ? "" : "s");
      return std::nullopt;
    }
    if (a.Dossier.empty()) {
      erreur = "--pcx: the folder '' is no folder";
      return std::nullopt;
    }
  } else if (n != 0 && n != 2) {
    erreur = "expected two pictures, PHOTO1 (the morph's end) and PHOTO2 (its start), not " + std::to_string(n) +
             (n == 1 ? ": " + Cite(a.Images[0]) + " alone" : " arguments");
    return std::nullopt;
  }
  for (const std::string& image : a.Images)
    if (image.empty()) {
      erreur = "'' is no picture: an empty argument names no file";
      return std::nullopt;
    }
  return a;
}

}  // namespace Pc
