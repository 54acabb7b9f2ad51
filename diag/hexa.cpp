// Hexa: bytes and words in the short hexadecimal notation of the messages (0A0h, 4F02h, 0h).
#include "diag/hexa.h"

namespace Hexa {

const char ChiffresHexa[17] = "0123456789ABCDEF";

namespace {

// A leading letter gets a "0" so the text reads as a number, as an assembler writes it.
template <std::size_t N>
Chaine<N> AvecZeroDevantLettre(std::string_view chiffres) {
  Chaine<N> r;
  if (chiffres.front() >= 'A' && chiffres.front() <= 'F') r.Ajoute("0");
  r.Ajoute(chiffres);
  return r;
}

}  // namespace

void Demarre() {}

Chaine<4> HexaOctet(uint8_t valeur) {
  const char texte[3] = {ChiffresHexa[valeur >> 4], ChiffresHexa[valeur & 0xF], 'h'};
  std::string_view t(texte, 3);
  if (t.front() == '0') t.remove_prefix(1);
  return AvecZeroDevantLettre<4>(t);
}

Chaine<6> HexaMot(uint16_t valeur) {
  const char texte[5] = {ChiffresHexa[(valeur >> 12) & 0xF], ChiffresHexa[(valeur >> 8) & 0xF],
                         ChiffresHexa[(valeur >> 4) & 0xF], ChiffresHexa[valeur & 0xF], 'h'};
  std::string_view t(texte, 5);
  while (t.front() == '0' && t.size() > 2) t.remove_prefix(1);
  return AvecZeroDevantLettre<6>(t);
}

}  // namespace Hexa
