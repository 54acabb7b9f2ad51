// How the machine owns each device's state while the state stays private to the device's file:
// the device declares its Etat, builds one with Cree and destroys it where its type is known;
// the power-on points each device at the state of the machine powered on now.
#pragma once
#include <cassert>
#include <memory>

namespace Pc {

template <typename Etat>
struct Detruit {
  void operator()(Etat* etat) const;  // defined in the device's file
};
template <typename Etat>
using Possede = std::unique_ptr<Etat, Detruit<Etat>>;

// The state of this device in the machine powered on now, set by the power-on only. A pointer
// read inline: every access of the program reaches its device through it. A device reached
// before any power-on is the caller's fault, not a run with some default machine.
template <typename Etat>
inline Etat* etatActuel = nullptr;
template <typename Etat>
inline Etat& EtatActuel() {
  assert(etatActuel<Etat> && "a device reached with no machine powered on (Pc::Allume)");
  return *etatActuel<Etat>;
}

}  // namespace Pc
