// Code page 437 to UTF-8, for the host's terminal and the window title; host bytes quoted as
// printable ASCII.
#include "platform/programme/cp437.h"

namespace Pc::Cp437 {

namespace {

void AjouteUtf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | (c >> 6));
    s += char(0x80 | (c & 0x3F));
  } else {
    s += char(0xE0 | (c >> 12));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string EnUtf8(std::string_view octets, bool controles) {
  std::string s;
  s.reserve(octets.size() * 2);
  for (const char o : octets) {
    const auto b = static_cast<unsigned char>(o);
    if (controles && (b < 0x20 || b == 0x7F)) {
      s += o;
    } else if (b == 0x00) {
      s += ' ';  // the VGA shows code 00h as a blank cell
    } else {
      AjouteUtf8(s, VersUnicode[b]);
    }
  }
  return s;
}

std::string Imprimable(std::string_view octets, std::size_t longueur) {
  static const char chiffres[] = "0123456789abcdef";
  std::string cite;
  for (const char c : octets) {
    const auto o = static_cast<unsigned char>(c);
    std::string e;
    if (o == '\n')
      e = "\\n";
    else if (o == '\r')
      e = "\\r";
    else if (o == '\t')
      e = "\\t";
    else if (o < 0x20 || o >= 0x7F)
      e = {'\\', 'x', chiffres[o >> 4], chiffres[o & 15]};
    else
      e = std::string(1, c);
    if (cite.size() + e.size() > longueur) return cite + "...";
    cite += e;
  }
  return cite;
}

}  // namespace Pc::Cp437
