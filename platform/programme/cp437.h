// Code page 437: the one table between the PC's bytes and Unicode, and the compile-time
// conversion of readable source text into code page 437 bytes.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Pc::Cp437 {

// Unicode code point of each byte, as the VGA shows it (00h..1Fh and 7Fh as their glyphs).
inline constexpr char32_t VersUnicode[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A,
    0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190,
    0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029,
    0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045,
    0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061,
    0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D,
    0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C,
    0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564,
    0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// UTF-8 of a code page 437 text. controles: keep CR, LF, tab and the other control bytes as
// such (terminal output) instead of their glyphs.
std::string EnUtf8(std::string_view octets, bool controles);

// Bytes as one printable ASCII line, for quoting what the host gave (a setting, a path): every
// byte outside printable ASCII as an escape (\n, \r, \t, \x1b, \xc3, ...), at most longueur
// characters, then "..." when cut.
std::string Imprimable(std::string_view octets, std::size_t longueur);
// How much of a refused value, or of a part of it, a refusal line quotes.
inline constexpr std::size_t LongueurCitee = 60;

// Code page 437 byte of a code point; -1 when it has none. ASCII maps to itself; glyphesBas:
// the glyphs of the control codes (the section sign is 15h) count too, as typed text may hold.
constexpr int DepuisUnicode(char32_t c, bool glyphesBas = false) {
  if (c < 0x80) return int(c);
  for (int i = 0x80; i < 256; ++i)
    if (VersUnicode[i] == c) return i;
  if (glyphesBas)
    for (int i = 0x01; i < 0x20; ++i)
      if (VersUnicode[i] == c) return i;
  return -1;
}

// The one UTF-8 decoder: the code point of the sequence at i in s, i moved past it; nothing
// for a malformed or cut sequence, i then moved past its first byte.
constexpr std::optional<char32_t> DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto o = static_cast<unsigned char>(s[i]);
  char32_t c;
  std::size_t n;
  if (o < 0x80) {
    c = o;
    n = 1;
  } else if ((o & 0xE0) == 0xC0) {
    c = o & 0x1F;
    n = 2;
  } else if ((o & 0xF0) == 0xE0) {
    c = o & 0x0F;
    n = 3;
  } else if ((o & 0xF8) == 0xF0) {
    c = o & 0x07;
    n = 4;
  } else {
    ++i;
    return std::nullopt;
  }
  if (i + n > s.size()) {
    ++i;
    return std::nullopt;
  }
  for (std::size_t k = 1; k < n; ++k) {
    const auto suite = static_cast<unsigned char>(s[i + k]);
    if ((suite & 0xC0) != 0x80) {
      ++i;
      return std::nullopt;
    }
    c = (c << 6) | (suite & 0x3F);
  }
  i += n;
  return c;
}

// A source text converted at compile time: "Durée : "_cp437 holds the bytes 44h 75h 72h 82h ...
template <std::size_t N>
struct Utf8 {
  char Octets[N]{};
  consteval Utf8(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) Octets[i] = s[i];
  }
};

template <std::size_t N>
struct Texte {
  std::array<char, N> Octets{};
  std::size_t Longueur = 0;
  constexpr std::string_view Vue() const { return {Octets.data(), Longueur}; }
  constexpr operator std::string_view() const { return Vue(); }
};

template <std::size_t N>
consteval Texte<N> Convertit(const char (&s)[N]) {
  Texte<N> t;
  const std::string_view source(s, N - 1);
  std::size_t i = 0;
  while (i < source.size()) {
    const auto c = DecodeUtf8(source, i);
    if (!c) throw "malformed UTF-8 in a source text";
    const int octet = DepuisUnicode(*c);
    if (octet < 0) throw "character outside code page 437";
    t.Octets[t.Longueur++] = static_cast<char>(octet);
  }
  return t;
}

}  // namespace Pc::Cp437

template <Pc::Cp437::Utf8 S>
consteval auto operator""_cp437() {
  return Pc::Cp437::Convertit(S.Octets);
}
