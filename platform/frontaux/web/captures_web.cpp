// Captures in the page's build: the page writes no files (and has no PNG library). pre.js names
// FONDU_CAPTURES as unused and leaves it out, so a folder reaches this only from code; it is
// named once as unused and nothing is written.
#include <cstdio>

#include "platform/frontaux/captures.h"
#include "platform/reglages.h"

namespace Pc::Captures {

void Reinitialise(const std::string& dossier) {
  if (!dossier.empty())
    std::fprintf(stderr, "demofondu: FONDU_CAPTURES='%s': this build writes no captures\n",
                 CiteChemin(dossier).c_str());
}

void Prend(const char*) {}
void Photographie(const std::string&, const Rendu::Image&, const Rendu::Image&) {}

}  // namespace Pc::Captures
