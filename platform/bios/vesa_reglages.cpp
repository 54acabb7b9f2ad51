// FONDU_VESA: "key=value" items separated by semicolons describe the adapter; numbers are
// hexadecimal except the granularity and the memory size (KiB, decimal). One table gives each
// key, what it accepts and how it is read; a key may be given once.
#include <algorithm>
#include <cctype>
#include <set>

#include "platform/bios/vesa_carte.h"
#include "platform/programme/cp437.h"

namespace Pc::Vesa {
namespace {

// A part of the setting quoted in the refusal, cut as the refusal cuts the value.
std::string Cite(const std::string& partie) { return Cp437::Imprimable(partie, Cp437::LongueurCitee); }

std::optional<uint32_t> Nombre(const std::string& s, int base, std::size_t chiffresMax) {
  if (s.empty() || s.size() > chiffresMax) return std::nullopt;
  uint32_t v = 0;
  for (const char c : s) {
    const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                  : base == 16 && std::isxdigit(static_cast<unsigned char>(c))
                      ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                      : -1;
    if (d < 0) return std::nullopt;
    v = v * uint32_t(base) + uint32_t(d);
  }
  return v;
}
std::optional<uint16_t> Hexa16(const std::string& s) {
  const auto v = Nombre(s, 16, 4);
  return v ? std::optional<uint16_t>(uint16_t(*v)) : std::nullopt;
}

// One key. Suffixe: the key takes a mode number after a dot (statut01.MMMM). Lit gets the
// value and, for such keys, the mode; false refuses with Accepte, or with detail when set.
struct Cle {
  const char* Nom;
  bool Suffixe;
  const char* Accepte;
  bool (*Lit)(const std::string& valeur, uint16_t mode, Carte& carte, std::string& detail);
};

bool LitMot(const std::string& v, uint16_t& champ) {
  const auto n = Hexa16(v);
  if (n) champ = *n;
  return bool(n);
}
bool LitStatut(const std::string& v, std::optional<uint16_t>& champ) {
  const auto n = Hexa16(v);
  // 004F is the ordinary answer: the call then works and fills as usual.
  if (n) champ = *n == 0x004F ? std::nullopt : std::optional<uint16_t>(*n);
  return bool(n);
}

bool LitModes(const std::string& v, uint16_t, Carte& carte, std::string& detail) {
  carte.Modes.clear();
  if (v.empty()) return true;  // a list that holds only FFFFh
  std::size_t debut = 0;
  while (true) {
    const std::size_t fin = v.find(',', debut);
    const std::string n = v.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
    const auto m = Hexa16(n);
    if (!m || !Cherche(*m)) {
      detail =
          "modes=a comma-separated list of catalogue modes (0013, 0100, 0101, 0103, 0105, "
          "010D-0118, 0120, 0121); '" +
          Cite(n) + "' is not one";
      return false;
    }
    carte.Modes.push_back(*m);
    if (fin == std::string::npos) break;
    debut = fin + 1;
  }
  if (carte.Modes.size() > ModesMax) {
    detail = "modes=at most " + std::to_string(ModesMax) + " entries";
    return false;
  }
  return true;
}

bool LitModeDepart(const std::string& v, uint16_t, Carte& carte, std::string&) {
  const auto n = Hexa16(v);
  const uint16_t m = n ? uint16_t(*n & 0x3FFF) : 0;  // bits 14 and 15 are flags of the mode number
  if (!n || (m != 0x0003 && !Cherche(m))) return false;
  carte.ModeDepart = *n;
  return true;
}

bool LitGranularite(const std::string& v, uint16_t, Carte& carte, std::string&) {
  const auto n = Nombre(v, 10, 2);
  if (!n || *n > 64) return false;
  carte.GranulariteKio = uint16_t(*n);
  return true;
}

bool LitFenetre(const std::string& v, uint8_t& champ) {
  const auto n = Nombre(v, 16, 2);
  if (n) champ = uint8_t(*n);
  return bool(n);
}

bool LitMemoireVideo(const std::string& v, uint16_t, Carte& carte, std::string&) {
  const auto n = Nombre(v, 10, 5);
  if (!n || *n < 64 || *n > 16384 || *n % 64 != 0) return false;
  carte.MemoireKio = *n;
  return true;
}

const Cle Cles[] = {
    {"version", false, "version=the VbeVersion word (0102 is 1.2) in hexadecimal, 1 to 4 digits",
     [](const std::string& v, uint16_t, Carte& c, std::string&) { return LitMot(v, c.Version); }},
    {"modes", false, "", LitModes},
    {"mode", false, "mode=0003 (text) or a catalogue mode in hexadecimal, bits 14 and 15 allowed", LitModeDepart},
    {"position", false, "position=the window position in granularity units, hexadecimal, 1 to 4 digits",
     [](const std::string& v, uint16_t, Carte& c, std::string&) { return LitMot(v, c.Position); }},
    {"granularite", false, "granularite=the window granularity in KiB, decimal, 0 to 64", LitGranularite},
    {"fenetreA", false, "fenetreA=the window attribute byte in hexadecimal (07: present, readable, writable)",
     [](const std::string& v, uint16_t, Carte& c, std::string&) { return LitFenetre(v, c.FenetreA); }},
    {"fenetreB", false, "fenetreB=the window attribute byte in hexadecimal (07: present, readable, writable)",
     [](const std::string& v, uint16_t, Carte& c, std::string&) { return LitFenetre(v, c.FenetreB); }},
    {"fonction", false, "fonction=non, or 'no' (no window function in the mode information)",
     [](const std::string& v, uint16_t, Carte& c, std::string&) {
       c.Fonction = false;
       return v == "non" || v == "no";
     }},
    {"memoire", false, "memoire=the video memory in KiB, decimal, a multiple of 64 from 64 to 16384", LitMemoireVideo},
    {"statut00", false, "statut00=the AX function 00h returns instead of 004F, hexadecimal",
     [](const std::string& v, uint16_t, Carte& c, std::string&) { return LitStatut(v, c.Statut00); }},
    {"statut01", false, "statut01=the AX function 01h returns instead of 004F, hexadecimal",
     [](const std::string& v, uint16_t, Carte& c, std::string&) { return LitStatut(v, c.Statut01); }},
    {"statut03", false, "statut03=the AX function 03h returns instead of 004F, hexadecimal",
     [](const std::string& v, uint16_t, Carte& c, std::string&) { return LitStatut(v, c.Statut03); }},
    {"statut05", false, "statut05=the AX function 05h returns instead of 004F, hexadecimal",
     [](const std::string& v, uint16_t, Carte& c, std::string&) { return LitStatut(v, c.Statut05); }},
    {"statut01", true, "statut01.MMMM=the AX function 01h returns for mode MMMM, hexadecimal",
     [](const std::string& v, uint16_t m, Carte& c, std::string&) { return LitMot(v, c.Statut01Mode[m]); }},
    {"attributs", true, "attributs.MMMM=the ModeAttributes word of mode MMMM, hexadecimal",
     [](const std::string& v, uint16_t m, Carte& c, std::string&) { return LitMot(v, c.AttributsMode[m]); }},
};

// The keys as a refusal lists them; the status keys said once (statut00/01/03/05), so that the
// line keeps room for what it quotes.
std::string NomsDesCles() {
  std::string noms;
  bool statut = false;
  for (const Cle& c : Cles) {
    const std::string_view nom(c.Nom);
    const bool estStatut = !c.Suffixe && nom.starts_with("statut");
    if (estStatut && statut) {
      // Appended, not "/" + a temporary: GCC 12 warns wrongly (-Wrestrict) on that at -O3.
      noms.append("/").append(nom.substr(6));
    } else {
      noms += std::string(noms.empty() ? "" : ", ") + c.Nom + (c.Suffixe ? ".MMMM" : "");
    }
    statut = estStatut;
  }
  return noms;
}

}  // namespace

bool LitCarte(const std::string& texte, Carte& carte, std::string& erreur) {
  carte = Carte{};
  std::set<std::string> vues;
  for (std::size_t debut = 0; debut <= texte.size();) {
    const std::size_t fin = std::min(texte.find(';', debut), texte.size());
    const std::string element = texte.substr(debut, fin - debut);
    debut = fin + 1;
    if (element.empty()) continue;
    const auto egal = element.find('=');
    if (egal == std::string::npos) {
      erreur = "key=value items separated by ';' ('" + Cite(element) + "' has no '=')";
      return false;
    }
    const std::string cle = element.substr(0, egal), valeur = element.substr(egal + 1);
    // No value holds an '=': these are items run together, most often by the ',' of a list,
    // which the key's own refusal would not say.
    if (valeur.find('=') != std::string::npos) {
      erreur = "key=value items separated by ';' ('" + Cite(element) + "' runs items together" +
               (valeur.find(',') != std::string::npos ? " with ','" : "") + ")";
      return false;
    }
    const auto point = cle.find('.');
    const std::string nom = cle.substr(0, point);
    const Cle* trouvee = nullptr;
    for (const Cle& c : Cles)
      if (nom == c.Nom && c.Suffixe == (point != std::string::npos)) trouvee = &c;
    if (!trouvee) {
      erreur = "the keys " + NomsDesCles() + " ('" + Cite(cle) + "' is none of them)";
      return false;
    }
    uint16_t mode = 0;
    if (trouvee->Suffixe) {
      const auto m = Hexa16(cle.substr(point + 1));
      if (!m) {
        erreur = nom + ".MMMM with MMMM a mode number in hexadecimal";
        return false;
      }
      mode = *m;
    }
    // A key given twice would leave the reader guessing which one the card took.
    const std::string unique = trouvee->Suffixe ? nom + "." + std::to_string(mode) : nom;
    if (!vues.insert(unique).second) {
      erreur = "each key once ('" + Cite(cle) + "' is given twice)";
      return false;
    }
    std::string detail;
    if (!trouvee->Lit(valeur, mode, carte, detail)) {
      erreur = detail.empty() ? trouvee->Accepte : detail;
      return false;
    }
  }
  return true;
}

}  // namespace Pc::Vesa
