// How the machine owns each device's state while the state stays private to the device's file:
// the device declares its Etat, builds one with Cree and destroys it where its type is known;
// the power-on points each device at the state of the machine powered on now.
#pragma once
#include <memory>

namespace Pc {

template <typename Etat>
struct Detruit {
  void operator()(Etat* etat) const;  // defined in the device's file
};
template <typename Etat>
using Possede = std::unique_ptr<Etat, Detruit<Etat>>;

// Powers on a machine with the default settings: for a call that comes before any power-on.
void AllumeParDefaut();
// The state of this device in the machine powered on now, set by the power-on only. A pointer
// read inline: every access of the program reaches its device through it.
template <typename Etat>
inline Etat* etatActuel = nullptr;
template <typename Etat>
inline Etat& EtatActuel() {
  if (!etatActuel<Etat>) [[unlikely]]
    AllumeParDefaut();
  return *etatActuel<Etat>;
}

}  // namespace Pc
