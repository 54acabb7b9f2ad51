// Where the machine's files go (captures, films, the window's screenshots): a destination is
// absent or a regular file, never replaced when it is anything else.
#pragma once
#include <string>

namespace Pc::Destination {

// Why chemin cannot be replaced (it is there and no regular file: a device, a FIFO, a socket, a
// folder, a symbolic link), or empty.
std::string Irremplacable(const std::string& chemin);
// The same for the name nom inside the folder held open as dossier.
std::string IrremplacableDans(int dossier, const std::string& nom);
// Whether a file can be written at chemin: its destination absent or a regular file, its folder
// there, a temporary file made there (and removed again: nothing is left); false with the reason.
bool Possible(const std::string& chemin, std::string& raison);

// The folder of chemin held open (a descriptor the writer then works relative to, so that the
// folder may move), and the last part of chemin in nom; -1 with the reason.
int OuvreDossier(const std::string& chemin, std::string& nom, std::string& raison);
// A fresh temporary file in the folder dossier, created exclusively (never through a link or a
// name already there), for the final name nom: its descriptor, its name in provisoire; -1 with
// the reason. The name is ".", at most 32 bytes of nom (cut between UTF-8 characters, shorter
// where the folder's longest name asks), then ".XXXXXX.tmp": it starts with a dot, which no
// result of a run does, and stays short whatever the final name's length.
int CreeProvisoire(int dossier, const std::string& nom, std::string& provisoire, std::string& raison);

}  // namespace Pc::Destination
