// The PNG encoder of the captures and screenshots. zlib makes the image data as a raw deflate
// stream and this file wraps it (the zlib header and trailer, the chunks): zlib's own wrapper
// would run its scalar Adler-32 over every raw byte, a fifth of a text capture, where the AVX2
// sum below takes a twentieth of that time. The chunks' CRCs cover only the few kilobytes of
// compressed data, for zlib's own CRC-32.
#include "platform/frontaux/encodage_png.h"

#include <zlib.h>
// A zlib with only the deflate calls and no checksums (the page's, web/codecs/) keeps the
// checksums of the libdeflate interface beside it and a stream a picture.
#if !defined(ZLIB_VERNUM)
#include <libdeflate.h>
#endif

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <new>

#include "platform/programme/processeur.h"

namespace Pc::Png {

namespace {

void AjouteMot(std::vector<uint8_t>& png, uint32_t mot) {
  const uint8_t octets[4] = {uint8_t(mot >> 24), uint8_t(mot >> 16), uint8_t(mot >> 8), uint8_t(mot)};
  png.insert(png.end(), octets, octets + 4);
}

// A chunk's length and type; its data follow, then FermeBloc.
std::size_t OuvreBloc(std::vector<uint8_t>& png, uint32_t longueur, const char (&type)[5]) {
  AjouteMot(png, longueur);
  const std::size_t debut = png.size();
  png.insert(png.end(), type, type + 4);
  return debut;
}

// The CRC over the chunk's type and data, which end the buffer.
void FermeBloc(std::vector<uint8_t>& png, std::size_t debut) {
#if defined(ZLIB_VERNUM)
  AjouteMot(png, uint32_t(crc32_z(0, png.data() + debut, png.size() - debut)));
#else
  AjouteMot(png, libdeflate_crc32(0, png.data() + debut, png.size() - debut));
#endif
}

#if FONDU_AVX2
// Adler-32 (RFC 1950): s1 the sum of the bytes plus one, s2 the sum of the s1 after each byte,
// both modulo 65521, taken modulo after at most 5552 bytes, which keeps every sum within 32
// bits. The processor's features are the C library's (no probe of our own: each would trap to
// the hypervisor on a virtual machine, as libdeflate's first call did).
constexpr uint32_t Base = 65521, Nmax = 5552;

// 32 bytes a step: their sum (SAD against zero) into s1's lanes, their sum weighted 32 down to 1
// (each byte counts once for every s2 step after it within the 32) into s2's, and the s1 that
// stood before each step, counted 32 times, added to s2 at the end.
FONDU_CIBLE_AVX2 uint32_t Somme(__m256i v) {
  __m128i m = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  m = _mm_add_epi32(m, _mm_shuffle_epi32(m, 0x4E));
  m = _mm_add_epi32(m, _mm_shuffle_epi32(m, 0xB1));
  return uint32_t(_mm_cvtsi128_si32(m));
}

FONDU_CIBLE_AVX2 uint32_t Adler32Avx2(uint32_t adler, const uint8_t* p, std::size_t n) {
  uint32_t s1 = adler & 0xFFFF, s2 = adler >> 16;
  const __m256i poids = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13,
                                         12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
  const __m256i uns = _mm256_set1_epi16(1), zero = _mm256_setzero_si256();

  while (n >= 32) {
    uint32_t pas = uint32_t(std::min<std::size_t>(n / 32, Nmax / 32));
    n -= std::size_t(pas) * 32;
    __m256i avant = _mm256_setr_epi32(int(s1 * pas), 0, 0, 0, 0, 0, 0, 0);  // s1 before each step
    __m256i v1 = zero, v2 = zero;
    do {
      const __m256i octets = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
      p += 32;
      avant = _mm256_add_epi32(avant, v1);
      v1 = _mm256_add_epi32(v1, _mm256_sad_epu8(octets, zero));
      v2 = _mm256_add_epi32(v2, _mm256_madd_epi16(_mm256_maddubs_epi16(octets, poids), uns));
    } while (--pas != 0);
    s1 = (s1 + Somme(v1)) % Base;
    s2 = uint32_t((uint64_t(s2) + Somme(v2) + (uint64_t(Somme(avant)) << 5)) % Base);
  }
  while (n-- != 0) {
    s1 += *p++;
    s2 += s1;
  }
  return (s2 % Base) << 16 | (s1 % Base);
}
#endif

uint32_t Adler32(uint32_t adler, const uint8_t* p, std::size_t n) {
#if FONDU_AVX2
  if (Processeur::AvecAvx2()) return Adler32Avx2(adler, p, n);
#endif
#if defined(ZLIB_VERNUM)
  return uint32_t(adler32_z(adler, p, n));
#else
  return libdeflate_adler32(adler, p, n);
#endif
}

// Screens are flat colour and repeated glyphs: unfiltered rows and a light deflate make the
// 720x400 text screen in about a tenth of the time of libpng's defaults (adaptive filters, level
// 6), at a few kilobytes. Filters (SUB, UP) and Z_RLE cost as much, and Z_RLE makes full screens
// larger by three quarters. zlib slides its hash table as the window moves: at the default size
// (memory level 8) that slide is a quarter of the duration screen's encode; at level 5 it costs
// little and full screens still find their matches (below 5 they take 40% longer). libdeflate's
// own compressor, tried at its levels 1 to 6, is slower on the mostly blank text screen (it
// indexes every byte of a long match, where zlib's fast levels skip them).
constexpr int Niveau = 2, NiveauMemoire = 5, BitsFenetre = 15;
// The zlib header for that stream: deflate with a 32 KiB window, "fast" level, no dictionary,
// the check bits making the pair a multiple of 31.
constexpr uint8_t EnteteZlib[2] = {0x78, 0x5E};
static_assert((EnteteZlib[0] & 0x0F) == Z_DEFLATED && (EnteteZlib[0] >> 4) + 8 == BitsFenetre &&
              (EnteteZlib[0] << 8 | EnteteZlib[1]) % 31 == 0 && (EnteteZlib[1] >> 6) == 1);

// One deflate stream kept for the run: its window and hash chains are mapped once, not once a
// picture, and never given back (the process's end does that at once). Pictures are encoded on
// the machine's thread only.
class Compresseur {
 public:
  static Compresseur& DuProcessus() {
    static Compresseur* const c = new Compresseur;
    return *c;
  }
  // Ready for a new stream: made the first time (again after a refusal), reset after that.
  bool Recommence() {
    adler_ = 1;
#if defined(ZLIB_VERNUM)
    if (pret_) return deflateReset(&z_) == Z_OK;
#else
    if (pret_) deflateEnd(&z_);
    pret_ = false;
#endif
    z_ = z_stream{};
    pret_ = deflateInit2(&z_, Niveau, Z_DEFLATED, -BitsFenetre, NiveauMemoire, Z_DEFAULT_STRATEGY) == Z_OK;
    return pret_;
  }
  uint32_t Adler() const { return adler_; }

  // n bytes of image data, or with fin the stream's end; the output goes to the end of png.
  bool Ajoute(std::vector<uint8_t>& png, const uint8_t* octets, std::size_t n, bool fin = false) {
    adler_ = Adler32(adler_, octets, n);
    z_.next_in = const_cast<uint8_t*>(octets);  // zlib's interface predates const; it only reads
    do {
      const std::size_t morceau = std::min<std::size_t>(n, 1u << 30);  // zlib counts its input in 32 bits
      z_.avail_in = uInt(morceau);
      n -= morceau;
      do {
        z_.next_out = tampon_;
        z_.avail_out = sizeof tampon_;
        if (deflate(&z_, fin && n == 0 ? Z_FINISH : Z_NO_FLUSH) == Z_STREAM_ERROR) return false;
        png.insert(png.end(), tampon_, z_.next_out);
      } while (z_.avail_out == 0);
    } while (n > 0);
    return true;
  }

 private:
  z_stream z_{};
  bool pret_ = false;
  uint32_t adler_ = 1;
  uint8_t tampon_[16384];
};

bool EncodeRangees(const Rangees& image, std::vector<uint8_t>& png) {
  static constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  png.insert(png.end(), Signature, Signature + 8);

  // A palette of 16 colours or fewer (the text screen) is stored at 4 bits a pixel: half the
  // bytes for deflate to go through, where 8 bits would hold the same picture.
  const bool quatreBits = image.Indexee && image.Couleurs <= 16;
  const int couleurs = image.Indexee ? std::clamp(image.Couleurs, 1, 256) : 0;
  std::size_t bloc = OuvreBloc(png, 13, "IHDR");
  AjouteMot(png, uint32_t(image.Largeur));
  AjouteMot(png, uint32_t(image.Hauteur));
  // 8 (or 4) bits a sample; palette or RGB; deflate, the standard filters, no interlace.
  const uint8_t champs[5] = {uint8_t(quatreBits ? 4 : 8), uint8_t(image.Indexee ? 3 : 2), 0, 0, 0};
  png.insert(png.end(), champs, champs + 5);
  FermeBloc(png, bloc);

  if (image.Indexee) {
    bloc = OuvreBloc(png, uint32_t(3 * couleurs), "PLTE");
    // The entries are contiguous: read as the bytes they are, not past the first entry's array.
    const auto* entrees = reinterpret_cast<const uint8_t*>(image.Palette);
    png.insert(png.end(), entrees, entrees + 3 * couleurs);
    FermeBloc(png, bloc);
  }

  // The IDAT's length goes in once the stream is made.
  const std::size_t longueur = png.size();
  bloc = OuvreBloc(png, 0, "IDAT");
  png.insert(png.end(), EnteteZlib, EnteteZlib + 2);
  Compresseur& compresseur = Compresseur::DuProcessus();
  if (!compresseur.Recommence()) return false;
  const std::size_t pas = std::size_t(image.Largeur) * (image.Indexee ? 1 : 3);
  // Each row led by its filter byte; at 4 bits, two pixels a byte, the left one high.
  std::vector<uint8_t> rangee(1 + (quatreBits ? (std::size_t(image.Largeur) + 1) / 2 : pas), 0);
  for (int y = 0; y < image.Hauteur; ++y) {
    const uint8_t* source = image.Rangee(y);
    if (quatreBits) {
      // A pair of pixels read as one little-endian word (the left pixel its low byte), so
      // that the compiler packs many pairs at once.
      uint8_t* __restrict d = rangee.data() + 1;
      for (std::size_t i = 0; i < pas / 2; ++i) {
        uint16_t paire;
        std::memcpy(&paire, source + 2 * i, 2);
        if constexpr (std::endian::native == std::endian::big) paire = uint16_t(paire << 8 | paire >> 8);
        d[i] = uint8_t((paire & 0x0F) << 4 | (paire >> 8 & 0x0F));
      }
      if (pas % 2) rangee.back() = uint8_t((source[pas - 1] & 15) << 4);
    } else {
      std::memcpy(rangee.data() + 1, source, pas);
    }
    if (!compresseur.Ajoute(png, rangee.data(), rangee.size(), y + 1 == image.Hauteur)) return false;
  }
  AjouteMot(png, compresseur.Adler());
  const std::size_t donnees = png.size() - bloc - 4;
  if (donnees > 0x7FFFFFFF) return false;  // a chunk's length has 31 bits
  for (int i = 0; i < 4; ++i) png[longueur + std::size_t(i)] = uint8_t(donnees >> (24 - 8 * i));
  FermeBloc(png, bloc);

  FermeBloc(png, OuvreBloc(png, 0, "IEND"));
  return true;
}

}  // namespace

bool Encode(const Rangees& source, std::vector<uint8_t>& png) {
  png.clear();
  if (source.Largeur <= 0 || source.Hauteur <= 0 || !source.Rangee || (source.Indexee && !source.Palette)) return false;
  try {
    if (EncodeRangees(source, png)) return true;
  } catch (const std::bad_alloc&) {
  }
  png.clear();
  return false;
}

bool Encode(const Rendu::Image& image, std::vector<uint8_t>& png) {
  const std::size_t pas = std::size_t(image.Largeur > 0 ? image.Largeur : 0) * (image.Indexee ? 1u : 3u);
  if (image.Hauteur <= 0 || image.Pixels.size() != pas * std::size_t(image.Hauteur)) {
    png.clear();
    return false;
  }
  Rangees source{image.Largeur,  image.Hauteur,
                 image.Indexee,  image.Palette,
                 image.Couleurs, [&image, pas](int y) { return image.Pixels.data() + std::size_t(y) * pas; }};
  return Encode(source, png);
}

}  // namespace Pc::Png
