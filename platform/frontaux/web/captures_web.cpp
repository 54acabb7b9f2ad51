// Captures in the page's build: the page writes no files (and has no PNG library), so a capture
// folder is named once as unused and nothing is written.
#include <cstdio>

#include "platform/frontaux/captures.h"

namespace Pc::Captures {

void Reinitialise(const std::string& dossier) {
  if (!dossier.empty())
    std::fprintf(stderr, "demofondu: FONDU_CAPTURES='%s': this build writes no captures\n", dossier.c_str());
}

void Prend(const char*) {}
void Photographie(const std::string&, const Rendu::Image&, const Rendu::Image&) {}

}  // namespace Pc::Captures
