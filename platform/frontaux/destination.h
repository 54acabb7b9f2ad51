// Where the machine's files go (captures, films, the window's screenshots): a destination is
// absent or a regular file, never replaced when it is anything else.
#pragma once
#include <string>

namespace Pc::Destination {

// Why chemin cannot be replaced (it is there and no regular file: a device, a FIFO, a socket, a
// folder, a symbolic link), or empty.
std::string Irremplacable(const std::string& chemin);
// Whether a file can be written at chemin: its destination absent or a regular file, its folder
// there, a temporary file made there (and removed again: nothing is left); false with the reason.
bool Possible(const std::string& chemin, std::string& raison);
// A fresh temporary name beside chemin: ".", as much of the final name as the folder's longest
// name leaves room for (cut between UTF-8 characters), then ".XXXXXX.tmp". It starts with a dot,
// which no result of a run does, and a final name of the longest length allowed still fits.
std::string NomProvisoire(const std::string& chemin);

}  // namespace Pc::Destination
