// The runtime's heap: FONDU_MEMOIRE bytes handed out in blocks rounded up to 8 bytes, first fit
// from the lowest address. The free list lives outside the heap's bytes, so the free total is
// exactly the heap size minus the rounded blocks in use, less the odd bytes of a heap whose size
// is not a multiple of 8 (they can never be handed out).
#include "platform/programme/tas.h"
#include "platform/dos/dos.h"

#include <map>

#include "platform/materiel/vierge.h"
#include "platform/programme/execution.h"

namespace Pc::Tas {

struct Etat {
  // Zero pages: a run pays for the heap it writes, not for its whole size.
  MemoireVierge tas{0};
  std::map<uint32_t, uint32_t> libres;  // start -> size
};

namespace {
uint32_t Arrondi(uint32_t taille) { return (taille + 7u) & ~7u; }
// What a free block can hand out: whole 8-byte units, so that asking for all of it succeeds.
uint32_t Utilisable(uint32_t taille) { return taille & ~7u; }
}  // namespace

Possede<Etat> Cree(uint32_t taille) {
  Possede<Etat> e(new Etat);
  e->tas.Dimensionne(taille);
  if (taille) e->libres[0] = taille;
  return e;
}

void* Alloue(uint32_t taille) {
  auto& [tas, libres] = Actuel();
  // Checked before rounding, which would wrap a request near 4 GiB round to 0.
  if (taille > tas.Taille()) ArretExecution(203);
  const uint32_t n = Arrondi(taille);
  if (n == 0) return tas.Octets();
  for (auto it = libres.begin(); it != libres.end(); ++it) {
    if (it->second < n) continue;
    const uint32_t debut = it->first, reste = it->second - n;
    libres.erase(it);
    if (reste) libres[debut + n] = reste;
    return tas.Octets() + debut;
  }
  ArretExecution(203);  // heap overflow
}

void Libere(void* bloc, uint32_t taille) {
  auto& [tas, libres] = Actuel();
  if (taille > tas.Taille()) ArretExecution(204);
  const uint32_t n = Arrondi(taille);
  if (n == 0) return;
  auto* p = static_cast<uint8_t*>(bloc);
  if (p < tas.Octets() || p + n > tas.Octets() + tas.Taille()) ArretExecution(204);
  uint32_t debut = uint32_t(p - tas.Octets()), fin = debut + n;
  auto apres = libres.lower_bound(debut);
  if ((apres != libres.end() && apres->first < fin)) ArretExecution(204);  // already free
  if (apres != libres.begin()) {
    auto avant = std::prev(apres);
    if (avant->first + avant->second > debut) ArretExecution(204);
    if (avant->first + avant->second == debut) {
      debut = avant->first;
      libres.erase(avant);
    }
  }
  if (apres != libres.end() && apres->first == fin) {
    fin += apres->second;
    libres.erase(apres);
  }
  libres[debut] = fin - debut;
}

uint32_t MemoireLibre() {
  const auto& libres = Actuel().libres;
  uint32_t total = 0;
  for (const auto& [debut, taille] : libres) total += Utilisable(taille);
  return total;
}

uint32_t PlusGrandBloc() {
  const auto& libres = Actuel().libres;
  uint32_t plus = 0;
  for (const auto& [debut, taille] : libres) plus = std::max(plus, Utilisable(taille));
  return plus;
}

}  // namespace Pc::Tas

template <>
void Pc::Detruit<Pc::Tas::Etat>::operator()(Pc::Tas::Etat* etat) const {
  delete etat;
}
