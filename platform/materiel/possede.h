// How the machine owns each device's state while the state stays private to the device's file:
// the device declares its Etat, builds one with Cree and destroys it where its type is known.
#pragma once
#include <memory>

namespace Pc {

template <typename Etat>
struct Detruit {
  void operator()(Etat* etat) const;  // defined in the device's file
};
template <typename Etat>
using Possede = std::unique_ptr<Etat, Detruit<Etat>>;

}  // namespace Pc
