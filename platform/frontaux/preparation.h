// The run's destinations made ready at its start, once the settings are read: every check that
// needs nothing made comes first, then the captures folder is made, and whatever was made is
// removed again when the run does not start after all.
#pragma once
#include <string>
#include <vector>

#include "platform/reglages.h"

namespace Pc::Destination {

// A file the run reads (a picture): no film or capture may be that file, by device and inode
// (so also through a hard or a symbolic link), nor take its name. dos: chemin is a name in the
// current folder as the DOS finds it, in any case, so a destination of that name in any case is
// refused too, present or not.
void ProtegeEntree(const std::string& chemin, bool dos = false);

// What the start made for one run. Prepare checks the destinations of the settings (enough
// descriptors, the film, the captures folder, the protected inputs) and makes the captures
// folder; false with the one-line refusal, nothing left made. Until Confirme, the object's end
// undoes what was made: a run refused later (memory the host refused, a window that could not
// open) leaves nothing either.
class Preparatifs {
 public:
  Preparatifs() = default;
  ~Preparatifs();
  Preparatifs(const Preparatifs&) = delete;
  Preparatifs& operator=(const Preparatifs&) = delete;

  bool Prepare(const Reglages& reglages, std::string& erreur);
  // The run starts: what was made stays.
  void Confirme();

 private:
  void Defait();
  std::vector<std::string> faits_;  // the folders made, outermost first
  bool confirme_ = false;
};

}  // namespace Pc::Destination
