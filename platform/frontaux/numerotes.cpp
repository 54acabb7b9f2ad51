// The numbered files a user asks for with a key: the first free number, found without
// following links; the writer (Aparte) still refuses a name another run took meanwhile.
#include "platform/frontaux/numerotes.h"

#include <cstdio>
#include <system_error>

namespace Pc::Numerotes {

std::filesystem::path Dossier(const std::string& dossier) {
  namespace fs = std::filesystem;
  std::error_code erreur;
  const fs::path chemin = fs::absolute(dossier.empty() ? fs::path(".") : fs::path(dossier), erreur).lexically_normal();
  fs::create_directories(chemin, erreur);
  return chemin;
}

bool PremierLibre(const std::filesystem::path& dossier, const char* prefixe, std::initializer_list<const char*> fins,
                  const std::function<bool(const std::string& base)>& prend) {
  namespace fs = std::filesystem;
  for (unsigned n = 1; n < 100000; ++n) {
    char numero[8];
    std::snprintf(numero, sizeof numero, "-%03u", n);
    const std::string base = (dossier / (std::string(prefixe) + numero)).string();
    bool libre = true;
    std::error_code erreur;
    for (const char* fin : fins) libre = libre && !fs::exists(fs::symlink_status(base + fin, erreur));
    if (libre && prend(base)) return true;
  }
  return false;
}

}  // namespace Pc::Numerotes
