// Zero pages: an anonymous mapping reads as zero and takes host memory only where written;
// MADV_DONTNEED gives written pages back, after which they read as zero again. Where the host
// has no such mapping (the web page's build), a plain block cleared byte for byte.
#include "platform/materiel/vierge.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Pc {

MemoireVierge::~MemoireVierge() { Libere(); }

void MemoireVierge::Libere() {
#if defined(__linux__)
  if (octets_) munmap(octets_, reserve_);
#else
  std::free(octets_);
#endif
  octets_ = nullptr;
}

void MemoireVierge::Dimensionne(std::size_t taille) {
  if (octets_ && taille == taille_) {
    Efface();
    return;
  }
  Libere();
  taille_ = taille;
  reserve_ = taille ? taille : 1;
#if defined(__linux__)
  void* p = mmap(nullptr, reserve_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();  // the machine cannot exist without its memory
  octets_ = static_cast<uint8_t*>(p);
  neuf_ = true;
#else
  octets_ = static_cast<uint8_t*>(std::calloc(reserve_, 1));
  if (!octets_) throw std::bad_alloc();
#endif
}

void MemoireVierge::Efface() {
  if (!octets_) {
    Dimensionne(taille_);
    return;
  }
  if (neuf_) return;  // a fresh mapping nobody could write to reads as zero already
#if defined(__linux__)
  if (madvise(octets_, reserve_, MADV_DONTNEED) == 0) return;
#endif
  std::memset(octets_, 0, taille_);
}

void MemoireVierge::Prepare(std::size_t octets) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  if (!octets_ || !octets) return;
  // A large screen in the host's huge pages, where it has them: a few faults for its megabytes
  // rather than one for each 4 KiB; a small one in small pages, so that a 64 000-byte screen
  // does not clear 2 MiB. A host without these calls keeps the faults: the result is the same.
  constexpr std::size_t GrandEcran = 512u << 10;
  madvise(octets_, reserve_, octets >= GrandEcran ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
  madvise(octets_, std::min(octets, taille_), MADV_POPULATE_WRITE);
#else
  (void)octets;
#endif
}

}  // namespace Pc
