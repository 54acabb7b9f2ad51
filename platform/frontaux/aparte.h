// The one writer of every file the machine writes (captures, films, the window's screenshots):
// each file whole or absent, whatever ends the run.
#pragma once
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "platform/frontaux/rendu.h"

namespace Pc {

// One file written aside: its bytes go into a fresh temporary file created exclusively beside
// its final name (never through a link or a file that was already there), which Publie then
// puts in place. The folder is held open from the start and every step works relative to it, so
// a folder renamed during the run still gets the file, or loses its temporary file. Until then, and if anything fails,
// the final name is untouched; the temporary file goes when the object does. After a failure Raison() says why, in one
// line. The final name is only ever absent or a regular file: anything else there (a device, a FIFO, a socket, a
// folder, a symbolic link) is left alone and the file not written (Destination).
class Aparte {
 public:
  explicit Aparte(std::string chemin);
  ~Aparte();
  Aparte(const Aparte&) = delete;
  Aparte& operator=(const Aparte&) = delete;

  bool EcritPng(const Rendu::Image& image);
  bool EcritOctets(const void* octets, std::size_t n);
  // Writes n bytes again over bytes written before, from position: a header that only the end
  // of the file decides (the film's colour table). Later bytes still go to the end.
  bool RecritOctets(std::size_t position, const void* octets, std::size_t n);
  // Renames onto the final name (replacing a file there), or with remplace false links it
  // there only if the name is free: Existait() then tells a taken name from a failure.
  bool Publie(bool remplace = true);
  // Links it in place, never replacing, under the final name or, where another writer took
  // that meanwhile, under the next name suivant gives, in the same folder (empty: no free name
  // left). Chemin() then says which.
  bool PublieSousNomLibre(const std::function<std::string()>& suivant);
  // Removes the published file again, for a pair of files that must come together.
  void Retire();
  bool Existait() const { return existait_; }
  const std::string& Raison() const { return raison_; }
  const std::string& Chemin() const { return chemin_; }

 private:
  bool Echec(std::string raison);
  bool Ferme();

  std::string chemin_, raison_;
  int dossier_ = -1;              // the folder, held open
  std::string nom_, provisoire_;  // the final and the temporary names in it
  // The stream's buffer, given to it: the C library would first ask the file's block size.
  std::unique_ptr<char[]> tampon_;
  std::FILE* flux_ = nullptr;
  bool publie_ = false, existait_ = false;
};

}  // namespace Pc
