// The numbered files a user asks for with a key (Ctrl+F5's ecran-NNN, Ctrl+F6's film-NNN):
// the folder they go into and the first number free for them.
#pragma once
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

namespace Pc::Numerotes {

// The folder they go into, absolute (said so to the user, whose folder need not be the
// program's): dossier, or the current folder when it is empty; made when missing.
std::filesystem::path Dossier(const std::string& dossier);

// Hands prend the base name (dossier/prefixe-NNN, NNN from 001 up to 99999) of each number
// whose names, the base followed by each of fins, are all free (no file, no link, not even a
// dangling one), until prend returns true: done, well or not. False when the numbers ran out.
bool PremierLibre(const std::filesystem::path& dossier, const char* prefixe, std::initializer_list<const char*> fins,
                  const std::function<bool(const std::string& base)>& prend);

}  // namespace Pc::Numerotes
