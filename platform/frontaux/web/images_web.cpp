// The user's pictures in the page's build: the page has no command line and no files; its
// visitors choose pictures with the page's own chooser, converted by the same palette code
// (platform/photos/). Arguments reach this only from code, and are answered in one line.
#include "platform/frontaux/images.h"

namespace Pc::Images {

bool Convertit(Image& aube, Image&, std::string& erreur) {
  erreur = "'" + aube.Chemin + "': the page takes its pictures from its own chooser, not as arguments";
  return false;
}

int EcritPcx(const Image&, const Image&, const std::string&) { return 255; }

std::string DossierExemples() { return {}; }

}  // namespace Pc::Images
