// Memory that costs nothing until it is touched: a block of the system's zero pages. Clearing
// it hands its pages back, so that a clear costs what was written, not the block's size.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Pc {

class MemoireVierge {
 public:
  // Mapped at the first Dimensionne or Efface (the power-on), not before: a process that only
  // answers --help maps nothing. A host that refuses the memory throws std::bad_alloc.
  explicit MemoireVierge(std::size_t taille) : taille_(taille) {}
  ~MemoireVierge();
  MemoireVierge(const MemoireVierge&) = delete;
  MemoireVierge& operator=(const MemoireVierge&) = delete;

  // This size, all zero: the same block cleared when the size does not change, else a new one.
  void Dimensionne(std::size_t taille);
  // Every byte back to zero.
  void Efface();
  // The first octets bytes are about to be written: their pages are mapped now, in one call,
  // rather than one fault at a time as they are first written. Their contents do not change.
  void Prepare(std::size_t octets);
  // Whoever takes the address may write there: from then on a clear has work to do.
  uint8_t* Octets() {
    neuf_ = false;
    return octets_;
  }
  std::size_t Taille() const { return taille_; }

 private:
  void Libere();
  uint8_t* octets_ = nullptr;
  bool neuf_ = false;  // mapped and its address not handed out since: all zero
  std::size_t taille_ = 0, reserve_ = 0;
};

}  // namespace Pc
