// demofondu-images: decodes one user's picture for the machine, which hands it here so that the
// image libraries stay out of bin/demofondu (its start-up, and --help under a small ulimit -v).
// The picture's bytes come on standard input; standard output gets 'R' and the 320x200 RGB
// picture the screen is to show (upright, flattened onto white, the 4:3 screen filled and the
// overflow cropped, centred), or 'E' and one line saying why not. The exit code is 0 either way
// when the answer was written; anything else means the decoder itself failed.
#include <Magick++.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t Largeur = 320, Hauteur = 200;
// A file larger than this is no picture a user means for a 320x200 screen.
constexpr std::size_t OctetsMax = std::size_t(256) << 20;
// Decoded pixels: about what a 16-bit-a-channel picture of this size fits in the host memory
// the library may take; Debian's ImageMagick policy also caps each side at 16384.
constexpr std::size_t PixelsMax = 100'000'000;
constexpr std::size_t CoteMax = 16384;
// A hostile file that keeps the library busy ends the decoder instead of the user's patience.
constexpr unsigned DelaiSecondes = 60;

// Only the formats a user's photo comes in, named by their own signature, so that the library
// never guesses a format from the bytes (a script or a vector format is never run).
const char* FormatDe(const std::vector<uint8_t>& o) {
  const auto commence = [&](std::string_view debut, std::size_t a = 0) {
    return o.size() >= a + debut.size() && std::memcmp(o.data() + a, debut.data(), debut.size()) == 0;
  };
  if (commence("\xFF\xD8\xFF")) return "JPEG";
  if (commence("\x89PNG\r\n\x1A\n")) return "PNG";
  if (commence("GIF87a") || commence("GIF89a")) return "GIF";
  if (commence("RIFF") && commence("WEBP", 8)) return "WEBP";
  if (commence("BM")) return "BMP";
  if (commence(std::string_view("II*\0", 4)) || commence(std::string_view("MM\0*", 4))) return "TIFF";
  if (o.size() >= 128 && o[0] == 0x0A && o[1] <= 5 && o[2] == 1) return "PCX";
  return nullptr;
}

uint32_t Be16(const std::vector<uint8_t>& o, std::size_t a) { return uint32_t(o[a]) << 8 | o[a + 1]; }
uint32_t Le16(const std::vector<uint8_t>& o, std::size_t a) { return uint32_t(o[a + 1]) << 8 | o[a]; }
uint32_t Be32(const std::vector<uint8_t>& o, std::size_t a) { return Be16(o, a) << 16 | Be16(o, a + 2); }
uint32_t Le32(const std::vector<uint8_t>& o, std::size_t a) { return Le16(o, a + 2) << 16 | Le16(o, a); }

// The picture's size as its header states it, where the header says it in a fixed place (the
// library itself answers a picture over its limits with only "no image was loaded"). False for
// the formats whose size the library's own look at the file gives.
bool TailleDeclaree(const std::vector<uint8_t>& o, const std::string& format, uint64_t& l, uint64_t& h) {
  if (format == "PNG" && o.size() >= 24) {
    l = Be32(o, 16), h = Be32(o, 20);
  } else if (format == "GIF" && o.size() >= 10) {
    l = Le16(o, 6), h = Le16(o, 8);
  } else if (format == "BMP" && o.size() >= 26) {
    l = Le32(o, 18), h = std::abs(int64_t(int32_t(Le32(o, 22))));
  } else if (format == "PCX" && o.size() >= 12) {
    l = Le16(o, 8) - std::min(Le16(o, 8), Le16(o, 4)) + 1, h = Le16(o, 10) - std::min(Le16(o, 10), Le16(o, 6)) + 1;
  } else if (format == "JPEG") {
    // The first start-of-frame marker's lines and columns.
    for (std::size_t a = 2; a + 9 < o.size();) {
      if (o[a] != 0xFF) return false;
      const uint8_t m = o[a + 1];
      if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
        h = Be16(o, a + 5), l = Be16(o, a + 7);
        return true;
      }
      a += 2 + Be16(o, a + 2);
    }
    return false;
  } else {
    return false;
  }
  return true;
}

bool EcritTout(const void* octets, std::size_t n) {
  const auto* p = static_cast<const char*>(octets);
  while (n > 0) {
    const ssize_t w = write(STDOUT_FILENO, p, n);
    if (w <= 0) return false;
    p += w;
    n -= std::size_t(w);
  }
  return true;
}

// A 1-bit PCX picture's two colours are the first two of its header's palette; the library
// reads such a file as a black-on-white of its own, bit 1 black, whatever the palette says
// (netpbm and the painting programs that write the format take the palette). The library's gray
// is mapped onto the two colours on the final pixels: resampling is linear, so the mix of the two
// colours a pixel shows is the same. A header whose two entries are both black holds no palette:
// black and white, as the format's first version had.
void CouleursUnBit(const std::vector<uint8_t>& o, std::vector<uint8_t>& rvb) {
  if (o.size() < 128 || o[3] != 1 || o[65] != 1) return;
  int couleurs[2][3] = {{o[16], o[17], o[18]}, {o[19], o[20], o[21]}};
  if (std::all_of(&couleurs[0][0], &couleurs[0][0] + 6, [](int v) { return v == 0; }))
    couleurs[1][0] = couleurs[1][1] = couleurs[1][2] = 255;
  for (std::size_t p = 0; p < rvb.size(); p += 3) {
    const int blanc = rvb[p];  // 255: bit 0, 0: bit 1
    for (std::size_t k = 0; k < 3; ++k)
      rvb[p + k] = uint8_t((blanc * couleurs[0][k] + (255 - blanc) * couleurs[1][k] + 127) / 255);
  }
}

int Refuse(const std::string& raison) {
  const std::string ligne = "E" + raison.substr(0, 200) + "\n";
  return EcritTout(ligne.data(), ligne.size()) ? 0 : 1;
}

// The library's own words, on one line.
std::string Raison(const std::exception& e) {
  std::string r = e.what();
  for (char& c : r)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = ' ';
  return "could not be decoded: " + r;
}

}  // namespace

int main(int, char** argv) {
  alarm(DelaiSecondes);
  std::vector<uint8_t> octets;
  for (uint8_t bloc[65536];;) {
    const ssize_t n = read(STDIN_FILENO, bloc, sizeof bloc);
    if (n < 0) return Refuse(std::string("could not be read: ") + std::strerror(errno));
    if (n == 0) break;
    octets.insert(octets.end(), bloc, bloc + n);
    if (octets.size() > OctetsMax) return Refuse("is too large: more than 256 MiB");
  }
  const char* format = FormatDe(octets);
  if (format == nullptr) return Refuse("is no picture of a known kind (JPEG, PNG, GIF, WebP, BMP, TIFF or PCX)");
  Magick::InitializeMagick(argv[0]);
  Magick::ResourceLimits::width(CoteMax);
  Magick::ResourceLimits::height(CoteMax);
  Magick::ResourceLimits::area(PixelsMax);
  try {
    const Magick::Blob blob(octets.data(), octets.size());
    uint64_t l = 0, h = 0;
    if (!TailleDeclaree(octets, format, l, h)) {
      Magick::Image apercu;
      apercu.quiet(true);
      apercu.magick(format);
      apercu.subRange(1);
      apercu.ping(blob);
      l = apercu.columns(), h = apercu.rows();
    }
    if (l > CoteMax || h > CoteMax || l * h > PixelsMax)
      return Refuse("is too large to decode: " + std::to_string(l) + "x" + std::to_string(h) +
                    " pixels, over the 16384 a side and 100 megapixels this program takes");
    Magick::Image image;
    image.quiet(true);
    image.magick(format);
    image.subRange(1);  // the first picture of an animation or a multi-page file
    // A photo is decoded straight at a few times the screen's size: the JPEG decoder scales by
    // eighths in its transform, far faster than a full decode, and the resampling below still
    // has every source pixel of that size to work from.
    image.defineValue("jpeg", "size", "1280x1280");
    image.read(blob);
    image.autoOrient();
    if (image.matte()) {
      // What transparent pixels hide is no part of the picture: they show the page they lie on.
      image.backgroundColor(Magick::Color("white"));
      image.alphaChannel(Magick::RemoveAlphaChannel);
    }
    image.colorSpace(Magick::sRGBColorspace);
    image.type(Magick::TrueColorType);
    l = image.columns(), h = image.rows();
    if (l == 0 || h == 0)
      return Refuse("could not be decoded: the library found no picture in it (damaged, or over 16384 pixels a side)");
    if (l != Largeur || h != Hauteur) {
      // The screen is 320x200 shown at 4:3: fill a 4:3 frame, crop the overflow in the middle,
      // then squeeze it into the screen's pixels, which are 1.2 times as tall as wide.
      uint64_t cl = l, ch = h;
      if (l * 3 > h * 4)
        cl = std::max<uint64_t>(1, (h * 4 + 1) / 3);
      else
        ch = std::max<uint64_t>(1, (l * 3 + 2) / 4);
      image.crop(Magick::Geometry(cl, ch, ssize_t((l - cl) / 2), ssize_t((h - ch) / 2)));
      image.repage();
      Magick::Geometry taille(Largeur, Hauteur);
      taille.aspect(true);
      image.filterType(Magick::LanczosFilter);
      image.resize(taille);
    }
    std::vector<uint8_t> rvb(Largeur * Hauteur * 3);
    image.write(0, 0, Largeur, Hauteur, "RGB", Magick::CharPixel, rvb.data());
    if (std::string_view(format) == "PCX") CouleursUnBit(octets, rvb);
    return EcritTout("R", 1) && EcritTout(rvb.data(), rvb.size()) ? 0 : 1;
  } catch (const Magick::Warning&) {
    return Refuse("could not be decoded: the library gave a warning for it");
  } catch (const std::exception& e) {
    return Refuse(Raison(e));
  }
}
