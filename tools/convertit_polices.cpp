// Build-time tool: turns Debian's console fonts (PSF1/PSF2, gzip) into the machine's 8x8 and
// 8x16 code page 437 shapes, written as a C++ source defining Pc::Polices.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/programme/cp437.h"

namespace {

struct Police {
  int Hauteur = 0;                  // rows of a glyph, one byte a row (8 dots wide)
  std::vector<uint8_t> Formes;      // glyph after glyph
  std::map<char32_t, int> Glyphes;  // code point -> glyph index, from the Unicode table
  int Nombre = 0;
  const uint8_t* Forme(int glyphe) const { return Formes.data() + glyphe * Hauteur; }
};

std::vector<uint8_t> LitGzip(const std::string& chemin) {
  gzFile f = gzopen(chemin.c_str(), "rb");
  if (!f) throw std::runtime_error("cannot open " + chemin);
  std::vector<uint8_t> octets;
  uint8_t tampon[8192];
  int n;
  while ((n = gzread(f, tampon, sizeof tampon)) > 0) octets.insert(octets.end(), tampon, tampon + n);
  const bool erreur = n < 0;
  gzclose(f);
  if (erreur) throw std::runtime_error("cannot read " + chemin);
  return octets;
}

uint32_t Le32(const std::vector<uint8_t>& o, size_t i) {
  return uint32_t(o[i]) | uint32_t(o[i + 1]) << 8 | uint32_t(o[i + 2]) << 16 | uint32_t(o[i + 3]) << 24;
}

// Decodes one UTF-8 sequence of a PSF2 table at i; nothing on a malformed one.
std::optional<char32_t> LitUtf8(const std::vector<uint8_t>& o, size_t& i) {
  return Pc::Cp437::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(o.data()), o.size()), i);
}

Police LitPsf(const std::string& chemin) {
  const auto o = LitGzip(chemin);
  Police p;
  size_t debut, table;
  bool avecTable;
  if (o.size() >= 4 && o[0] == 0x36 && o[1] == 0x04) {
    p.Nombre = (o[2] & 0x01) ? 512 : 256;
    avecTable = (o[2] & 0x06) != 0;
    p.Hauteur = o[3];
    debut = 4;
  } else if (o.size() >= 32 && Le32(o, 0) == 0x864AB572u) {
    const uint32_t entete = Le32(o, 8), drapeaux = Le32(o, 12), nombre = Le32(o, 16), taille = Le32(o, 20),
                   hauteur = Le32(o, 24), largeur = Le32(o, 28);
    if (largeur != 8 || taille != hauteur || nombre > 4096)
      throw std::runtime_error(chemin + ": only 8-dot-wide fonts are supported");
    p.Nombre = int(nombre);
    p.Hauteur = int(hauteur);
    avecTable = (drapeaux & 1) != 0;
    debut = entete;
  } else {
    throw std::runtime_error(chemin + ": not a PSF font");
  }
  table = debut + size_t(p.Nombre) * size_t(p.Hauteur);
  if (p.Hauteur <= 0 || table > o.size()) throw std::runtime_error(chemin + ": truncated font");
  p.Formes.assign(o.begin() + long(debut), o.begin() + long(table));
  if (!avecTable) throw std::runtime_error(chemin + ": no Unicode table");

  const bool psf1 = o[0] == 0x36;
  size_t i = table;
  for (int g = 0; g < p.Nombre && i < o.size(); ++g) {
    bool sequence = false;  // after the sequence mark, code points are combinations: skip them
    while (i < o.size()) {
      char32_t c;
      if (psf1) {
        if (i + 2 > o.size()) {
          i = o.size();
          break;
        }
        c = char32_t(o[i] | o[i + 1] << 8);
        i += 2;
        if (c == 0xFFFF) break;
        if (c == 0xFFFE) {
          sequence = true;
          continue;
        }
      } else {
        if (o[i] == 0xFF) {
          ++i;
          break;
        }
        if (o[i] == 0xFE) {
          ++i;
          sequence = true;
          continue;
        }
        const auto u = LitUtf8(o, i);
        if (!u) continue;
        c = *u;
      }
      if (!sequence) p.Glyphes.emplace(c, g);
    }
  }
  return p;
}

// The 8x8 shape of a character the 8x8 font lacks, from its 8x16 shape: each pair of rows
// merged so that thin lines (box drawing) survive; shades keep one row of two, since merging
// would darken them into the next shade.
void Reduit(const uint8_t* forme16, char32_t c, uint8_t* forme8) {
  const bool ombre = c >= 0x2591 && c <= 0x2593;
  for (int r = 0; r < 8; ++r) forme8[r] = ombre ? forme16[2 * r] : uint8_t(forme16[2 * r] | forme16[2 * r + 1]);
}

void EcritTableau(std::ostream& s, const char* nom, const std::vector<uint8_t>& octets, int parLigne) {
  s << "const uint8_t " << nom << "[" << octets.size() << "] = {\n";
  for (size_t i = 0; i < octets.size(); ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X,", octets[i]);
    s << (i % size_t(parLigne) == 0 ? "    " : " ") << hex;
    if (i % size_t(parLigne) == size_t(parLigne) - 1 || i + 1 == octets.size()) s << '\n';
  }
  s << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: convertit_polices <8x16 font.psf.gz> <8x8 font.psf.gz> <out.cpp>\n");
    return 2;
  }
  try {
    const Police p16 = LitPsf(argv[1]);
    const Police p8 = LitPsf(argv[2]);
    if (p16.Hauteur != 16 || p8.Hauteur != 8) throw std::runtime_error("fonts must be 8x16 and 8x8");

    std::vector<uint8_t> f16(4096, 0), f8(2048, 0);
    int derives = 0;
    for (int code = 0; code < 256; ++code) {
      const char32_t u = Pc::Cp437::VersUnicode[code];
      if (code == 0) continue;  // the VGA shows code 00h blank
      // The 8x16 font is laid out in code page 437 order; its table confirms each glyph, and a
      // code it does not list keeps the glyph at its own position.
      const auto a = p16.Glyphes.find(u);
      const int g16 = a != p16.Glyphes.end() ? a->second : (code < p16.Nombre ? code : -1);
      if (g16 < 0) throw std::runtime_error("8x16 font lacks a shape for a code page 437 code");
      std::copy_n(p16.Forme(g16), 16, f16.begin() + code * 16);

      const auto b = p8.Glyphes.find(u);
      if (b != p8.Glyphes.end()) {
        std::copy_n(p8.Forme(b->second), 8, f8.begin() + code * 8);
      } else {
        Reduit(p16.Forme(g16), u, f8.data() + code * 8);
        ++derives;
      }
    }

    std::ostringstream s;
    s << "// Generated at build time by convertit_polices from the console fonts; do not edit.\n"
         "// "
      << derives
      << " of the 8x8 shapes are reduced from the 8x16 font.\n"
         "#include \"platform/materiel/polices.h\"\n\nnamespace Pc::Polices {\n\n";
    EcritTableau(s, "Police8x8", f8, 8);
    s << '\n';
    EcritTableau(s, "Police8x16", f16, 16);
    s << "\n}  // namespace Pc::Polices\n";

    const std::string sortie = argv[3];
    const std::string provisoire = sortie + ".tmp";
    {
      std::ofstream f(provisoire, std::ios::binary | std::ios::trunc);
      f << s.str();
      if (!f.flush()) throw std::runtime_error("cannot write " + provisoire);
    }
    if (std::rename(provisoire.c_str(), sortie.c_str()) != 0) throw std::runtime_error("cannot write " + sortie);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "convertit_polices: %s\n", e.what());
    return 1;
  }
  return 0;
}
