// The page's deflate (codecs/zlib.h) and checksums (codecs/libdeflate.h): a raw deflate stream of
// one block with the fixed Huffman codes, matches found through a hash of three bytes; enough
// for screens of flat colour and repeated glyphs. The input is kept until Z_FINISH, then
// compressed at once and handed out as the caller's buffer takes it.
#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include <libdeflate.h>
#include <zlib.h>

namespace {

struct Flux {
  std::vector<uint8_t> entree, sortie;
  std::size_t rendus = 0;  // of sortie, handed out so far
  bool compresse = false;
};

class Bits {
 public:
  explicit Bits(std::vector<uint8_t>& s) : s_(s) {}
  // n bits of v, least significant first.
  void Ajoute(uint32_t v, int n) {
    acc_ |= uint64_t(v) << n_;
    n_ += n;
    while (n_ >= 8) {
      s_.push_back(uint8_t(acc_));
      acc_ >>= 8;
      n_ -= 8;
    }
  }
  // A Huffman code of n bits, most significant first.
  void Code(uint32_t code, int n) {
    uint32_t inverse = 0;
    for (int i = 0; i < n; ++i) inverse |= ((code >> i) & 1u) << (n - 1 - i);
    Ajoute(inverse, n);
  }
  void Termine() {
    if (n_ > 0) s_.push_back(uint8_t(acc_));
    acc_ = 0;
    n_ = 0;
  }

 private:
  std::vector<uint8_t>& s_;
  uint64_t acc_ = 0;
  int n_ = 0;
};

// The fixed literal/length code of a symbol (0..287).
void Symbole(Bits& b, int s) {
  if (s < 144)
    b.Code(uint32_t(0x30 + s), 8);
  else if (s < 256)
    b.Code(uint32_t(0x190 + s - 144), 9);
  else if (s < 280)
    b.Code(uint32_t(s - 256), 7);
  else
    b.Code(uint32_t(0xC0 + s - 280), 8);
}

constexpr int BasesLongueur[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int ExtrasLongueur[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int BasesDistance[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                   33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int ExtrasDistance[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void Correspondance(Bits& b, int longueur, int distance) {
  int l = 28;
  while (BasesLongueur[l] > longueur) --l;
  Symbole(b, 257 + l);
  b.Ajoute(uint32_t(longueur - BasesLongueur[l]), ExtrasLongueur[l]);
  int d = 29;
  while (BasesDistance[d] > distance) --d;
  b.Code(uint32_t(d), 5);
  b.Ajoute(uint32_t(distance - BasesDistance[d]), ExtrasDistance[d]);
}

void Compresse(const std::vector<uint8_t>& e, std::vector<uint8_t>& s) {
  constexpr int BitsHachage = 15, Fenetre = 32768, Chaine = 24, Min = 3, Max = 258;
  std::vector<int32_t> tete(std::size_t(1) << BitsHachage, -1), avant(Fenetre, -1);
  const auto Hache = [&](std::size_t i) {
    return (uint32_t(e[i]) << 16 | uint32_t(e[i + 1]) << 8 | e[i + 2]) * 2654435761u >> (32 - BitsHachage);
  };
  const auto Insere = [&](std::size_t i) {
    if (i + Min > e.size()) return;
    const uint32_t h = Hache(i);
    avant[i % Fenetre] = tete[h];
    tete[h] = int32_t(i);
  };
  Bits b(s);
  b.Ajoute(1, 1);  // the last block
  b.Ajoute(1, 2);  // fixed codes
  std::size_t i = 0;
  while (i < e.size()) {
    int longueur = 0, distance = 0;
    if (i + Min <= e.size()) {
      const std::size_t limite = std::min<std::size_t>(Max, e.size() - i);
      int32_t j = tete[Hache(i)];
      for (int n = 0; j >= 0 && n < Chaine && i - std::size_t(j) <= Fenetre; ++n) {
        std::size_t k = 0;
        while (k < limite && e[std::size_t(j) + k] == e[i + k]) ++k;
        if (int(k) > longueur) {
          longueur = int(k);
          distance = int(i - std::size_t(j));
          if (k == limite) break;
        }
        const int32_t suivant = avant[std::size_t(j) % Fenetre];
        if (suivant >= j) break;  // the slot was reused for a newer position
        j = suivant;
      }
    }
    if (longueur >= Min) {
      Correspondance(b, longueur, distance);
      for (int k = 0; k < longueur; ++k) Insere(i + std::size_t(k));
      i += std::size_t(longueur);
    } else {
      Symbole(b, e[i]);
      Insere(i);
      ++i;
    }
  }
  Symbole(b, 256);  // end of block
  b.Termine();
}

}  // namespace

int deflateInit2(z_stream* strm, int, int method, int windowBits, int, int) {
  if (!strm || method != Z_DEFLATED || windowBits > -8 || windowBits < -15) return Z_STREAM_ERROR;
  strm->state = new (std::nothrow) Flux;
  return strm->state ? Z_OK : Z_MEM_ERROR;
}

int deflate(z_stream* strm, int flush) {
  if (!strm || !strm->state) return Z_STREAM_ERROR;
  auto* f = static_cast<Flux*>(strm->state);
  try {
    if (strm->avail_in > 0) {
      if (f->compresse) return Z_STREAM_ERROR;
      f->entree.insert(f->entree.end(), strm->next_in, strm->next_in + strm->avail_in);
      strm->next_in += strm->avail_in;
      strm->total_in += strm->avail_in;
      strm->avail_in = 0;
    }
    if (flush != Z_FINISH) return Z_OK;
    if (!f->compresse) {
      Compresse(f->entree, f->sortie);
      f->entree = {};
      f->compresse = true;
    }
  } catch (const std::bad_alloc&) {
    return Z_MEM_ERROR;
  }
  const std::size_t n = std::min<std::size_t>(strm->avail_out, f->sortie.size() - f->rendus);
  std::copy_n(f->sortie.data() + f->rendus, n, strm->next_out);
  f->rendus += n;
  strm->next_out += n;
  strm->avail_out -= uInt(n);
  strm->total_out += n;
  return f->rendus == f->sortie.size() ? Z_STREAM_END : Z_OK;
}

int deflateEnd(z_stream* strm) {
  if (!strm || !strm->state) return Z_STREAM_ERROR;
  delete static_cast<Flux*>(strm->state);
  strm->state = nullptr;
  return Z_OK;
}

uint32_t libdeflate_crc32(uint32_t crc, const void* buffer, std::size_t len) {
  static const auto table = [] {
    std::vector<uint32_t> t(256);
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  const auto* p = static_cast<const uint8_t*>(buffer);
  crc = ~crc;
  for (std::size_t i = 0; i < len; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

uint32_t libdeflate_adler32(uint32_t adler, const void* buffer, std::size_t len) {
  const auto* p = static_cast<const uint8_t*>(buffer);
  uint32_t a = adler & 0xFFFF, b = adler >> 16;
  while (len > 0) {
    // 5552 bytes at most between reductions keep b within 32 bits.
    const std::size_t n = std::min<std::size_t>(len, 5552);
    for (std::size_t i = 0; i < n; ++i) {
      a += p[i];
      b += a;
    }
    a %= 65521;
    b %= 65521;
    p += n;
    len -= n;
  }
  return b << 16 | a;
}
