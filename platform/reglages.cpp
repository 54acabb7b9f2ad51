// Reads and checks the FONDU_* settings. A value the machine cannot use gives one line that names
// the variable, the value and what it accepts.
#include "platform/reglages.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "platform/programme/cp437.h"

namespace Pc {
namespace {

std::string Minuscules(std::string s) {
  for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The word a French user types with its accents (fenêtre, hôte, Échap), in UTF-8, as the same
// word without them: the settings' words are spelt without. Other bytes stay as they are.
std::string SansAccents(const std::string& s) {
  // The letters U+00C0..U+00FF (C3 80..C3 BF in UTF-8); '.' for those that are no accented letter.
  static const char lettres[] = "AAAAAA.CEEEEIIII.NOOOOO.OUUUUY..aaaaaa.ceeeeiiii.nooooo.ouuuuy.y";
  std::string mot;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto suivant = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0u;
    if (static_cast<unsigned char>(s[i]) == 0xC3 && suivant >= 0x80 && suivant <= 0xBF &&
        lettres[suivant - 0x80] != '.') {
      mot += lettres[suivant - 0x80];
      ++i;
    } else {
      mot += s[i];
    }
  }
  return mot;
}

}  // namespace

namespace {
// A refusal line, with the "demofondu: " before it and its line end, in at most 300 bytes.
constexpr std::size_t LongueurRefus = 300 - 12;
// The value's quote gives way to this length when what is expected quotes a long part of it.
constexpr std::size_t CiteMinimale = 8;
}  // namespace

std::string CiteValeur(std::string_view valeur) {
  // So that the refusal stays one line and nothing of the value reaches the terminal as a
  // control sequence.
  return Cp437::Imprimable(valeur, Cp437::LongueurCitee);
}

std::string CiteChemin(std::string_view chemin) {
  const std::string entier = Cp437::Imprimable(chemin, std::string::npos);
  if (entier.size() <= LongueurChemin) return entier;
  // Cut between escapes: the start as far as it goes, the end from the first whole escape.
  constexpr std::size_t Debut = 40, Fin = LongueurChemin - Debut - 3;
  const std::string debut = Cp437::Imprimable(chemin, Debut);  // its own "..." ends it
  std::size_t octets = 0, longueur = 0;
  while (octets < chemin.size()) {
    const std::size_t e = Cp437::Imprimable(chemin.substr(chemin.size() - octets - 1, 1), 4).size();
    if (longueur + e > Fin) break;
    longueur += e;
    ++octets;
  }
  return debut + Cp437::Imprimable(chemin.substr(chemin.size() - octets), std::string::npos);
}

std::string Refus(std::string_view variable, std::string_view valeur, std::string_view attendu) {
  // What is accepted may quote a part of the value (a key, a list item), cut as the value is by
  // whoever quoted it: escaped here once more, which leaves printable text as it is.
  const std::string accepte = Cp437::Imprimable(attendu, std::string::npos);
  const auto ligne = [&](std::size_t cite) {
    return std::string(variable) + "='" + Cp437::Imprimable(valeur, cite) + "' is not usable: expected " + accepte;
  };
  std::string refus = ligne(Cp437::LongueurCitee);
  // Too long: the value's quote shrinks first (the part quoted in what is expected says where
  // it fails), then what is expected is cut.
  if (refus.size() > LongueurRefus) {
    const std::size_t trop = refus.size() - LongueurRefus;
    refus = ligne(Cp437::LongueurCitee > CiteMinimale + trop ? Cp437::LongueurCitee - trop : CiteMinimale);
  }
  if (refus.size() > LongueurRefus) refus = refus.substr(0, LongueurRefus - 3) + "...";
  return refus;
}

std::optional<Touche> ToucheNommee(const std::string& nom) {
  if (nom.size() == 1) {
    const char c = nom[0];
    if (c > 0x20 && c < 0x7F && c != ',')
      if (const uint8_t b = BalayageUs(c)) return Touche{b, uint8_t(c)};
    return std::nullopt;
  }
  // The French names, and the English ones of the same keys.
  static const std::map<std::string, Touche> noms = {
      {"entree", {0x1C, 0x0D}},    {"espace", {0x39, 0x20}},  {"echap", {0x01, 0x1B}},  {"tab", {0x0F, 0x09}},
      {"retour", {0x0E, 0x08}},    {"virgule", {0x33, 0x2C}}, {"haut", {0x48, 0x00}},   {"bas", {0x50, 0x00}},
      {"gauche", {0x4B, 0x00}},    {"droite", {0x4D, 0x00}},  {"f11", {0x85, 0x00}},    {"f12", {0x86, 0x00}},
      {"enter", {0x1C, 0x0D}},     {"space", {0x39, 0x20}},   {"escape", {0x01, 0x1B}}, {"comma", {0x33, 0x2C}},
      {"backspace", {0x0E, 0x08}}, {"up", {0x48, 0x00}},      {"down", {0x50, 0x00}},   {"left", {0x4B, 0x00}},
      {"right", {0x4D, 0x00}}};
  const std::string m = Minuscules(SansAccents(nom));
  if (auto it = noms.find(m); it != noms.end()) return it->second;
  if (m.size() >= 2 && m[0] == 'f') {
    const std::string n = m.substr(1);
    if (n == "1" || n == "2" || n == "3" || n == "4" || n == "5" || n == "6" || n == "7" || n == "8" || n == "9" ||
        n == "10")
      return Touche{uint8_t(0x3A + std::stoi(n)), 0x00};
  }
  return std::nullopt;
}

namespace {

// What reading one value needs beyond the value: whether a window can open here.
struct Contexte {
  bool FenetrePossible = false;
  std::string_view SansFenetre;  // why not, when it is not
  bool AttentesDonnees = false;  // FONDU_ATTENTES given: its default no longer follows the screen
};

// One setting: its variable, its name in English (a misspelt or translated name is matched
// against both, the French one suggested), what it is for (the help's words), what it accepts
// (the refusal's and the help's words), its default, and how its value is read. Lit returns
// false to refuse; it may put a more precise reason than Accepte in detail.
struct Reglage {
  const char* Variable;
  const char* Anglais;
  const char* Role;
  const char* Accepte;
  const char* Defaut;
  bool (*Lit)(const std::string& valeur, Reglages& r, Contexte& c, std::string& detail);
};

// A value among fixed words (the French with or without their accents, the English), each
// setting the field one way.
template <typename T, std::size_t N>
bool Parmi(const std::string& valeur, T& champ, const std::pair<const char*, T> (&mots)[N]) {
  const std::string sans = SansAccents(valeur);
  for (const auto& [mot, v] : mots)
    if (sans == mot) {
      champ = v;
      return true;
    }
  return false;
}

bool LitEcran(const std::string& v, Reglages& r, Contexte& c, std::string& detail) {
  static const std::pair<const char*, bool> mots[] = {
      {"fenetre", true}, {"aucun", false}, {"window", true}, {"none", false}};
  if (!Parmi(v, r.Fenetre, mots)) return false;
  if (r.Fenetre && !c.FenetrePossible) {
    detail = "'aucun' or 'none' here: no window can be opened (" + std::string(c.SansFenetre) + ")";
    return false;
  }
  return true;
}

bool LitAspect(const std::string& v, Reglages& r, Contexte&, std::string&) {
  static const std::pair<const char*, bool> mots[] = {{"4:3", false}, {"carre", true}, {"square", true}};
  return Parmi(v, r.AspectCarre, mots);
}

bool LitTouches(const std::string& v, Reglages& r, Contexte&, std::string& detail) {
  std::size_t debut = 0;
  while (true) {
    const std::size_t fin = v.find(',', debut);
    const std::string nom = v.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
    const auto t = ToucheNommee(nom);
    if (!t) {
      detail = "key names separated by commas; '" + CiteValeur(nom) +
               "' is not one (a printable character, Entree, Espace, Echap, Tab, Retour, Virgule, "
               "F1..F12, Haut, Bas, Gauche, Droite, or Enter, Space, Escape, Backspace, Comma, Up, "
               "Down, Left, Right)";
      return false;
    }
    r.Touches.push_back(*t);
    if (fin == std::string::npos) return true;
    debut = fin + 1;
  }
}

bool LitCaptures(const std::string& v, Reglages& r, Contexte&, std::string&) {
  r.Captures = v;  // made, or refused, at the start, once every value is known good
  return true;
}

bool LitAttentes(const std::string& v, Reglages& r, Contexte& c, std::string&) {
  static const std::pair<const char*, bool> mots[] = {
      {"reelles", false}, {"instantanees", true}, {"real", false}, {"instant", true}};
  c.AttentesDonnees = true;
  return Parmi(v, r.AttentesInstantanees, mots);
}

bool LitMemoire(const std::string& v, Reglages& r, Contexte&, std::string&) {
  if (v.empty() || v.size() > 8) return false;
  for (const char c : v)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  const unsigned long n = std::stoul(v);
  if (n > 16777216ul) return false;
  r.Memoire = uint32_t(n);
  return true;
}

bool LitSortie(const std::string& v, Reglages& r, Contexte&, std::string&) {
  static const std::pair<const char*, bool> mots[] = {{"utf8", false}, {"cp437", true}, {"utf-8", false}};
  return Parmi(v, r.SortieCp437, mots);
}

bool LitVesa(const std::string& v, Reglages& r, Contexte&, std::string& detail) {
  // Its keys may be typed with their accents (granularité, fenêtreA); its values are numbers.
  return Vesa::LitCarte(SansAccents(v), r.Vesa, detail);
}

bool LitVitesse(const std::string& v, Reglages& r, Contexte&, std::string&) {
  static const std::pair<const char*, Cadence::Vitesse> mots[] = {{"386", Cadence::Vitesse::Pc386},
                                                                  {"486", Cadence::Vitesse::Pc486},
                                                                  {"hote", Cadence::Vitesse::Hote},
                                                                  {"host", Cadence::Vitesse::Hote}};
  return Parmi(v, r.Vitesse, mots);
}

bool LitFilm(const std::string& v, Reglages& r, Contexte&, std::string& detail) {
  // A GIF under another name would surprise whoever opens it by its name. Its destination is
  // checked at the start, with the captures folder's.
  const std::string nom = v.substr(v.rfind('/') + 1);  // the whole value when it has no '/'
  if (nom.size() <= 4 || Minuscules(nom.substr(nom.size() - 4)) != ".gif") {
    detail = "the path of a GIF file to write, named .gif in any case ('" + CiteValeur(nom) + "' is not)";
    return false;
  }
  r.Film = v;
  return true;
}

const Reglage Table[] = {
    {"FONDU_ECRAN", "FONDU_SCREEN", "where the screen is shown: a window, or nowhere (headless)",
     "'fenetre' or 'aucun' (English 'window' or 'none')", "fenetre when a window can open, else aucun", LitEcran},
    {"FONDU_ASPECT", "FONDU_ASPECT", "the window's picture at a monitor's 4:3 shape, or square pixels",
     "'4:3' or 'carre' ('square')", "4:3", LitAspect},
    {"FONDU_TOUCHES", "FONDU_KEYS", "keys answered in order to the demo's key waits",
     "key names separated by commas (A, a, 7, Entree, Espace, Echap, Tab, Retour, Virgule, F1..F12, "
     "Haut, Bas, Gauche, Droite; English Enter, Space, Escape, Backspace, Comma, Up, Down, Left, Right)",
     "none", LitTouches},
    {"FONDU_CAPTURES", "FONDU_CAPTURES", "a folder for PNG captures of the screen at its key waits",
     "a directory that exists or can be made", "none", LitCaptures},
    {"FONDU_ATTENTES", "FONDU_WAITS", "waits slept, or passed by moving the machine's clock",
     "'reelles' or 'instantanees' (English 'real' or 'instant')", "reelles with a window, instantanees headless",
     LitAttentes},
    {"FONDU_MEMOIRE", "FONDU_MEMORY", "the DOS heap's size", "a heap size in bytes, decimal, from 0 to 16777216",
     "520000", LitMemoire},
    {"FONDU_SORTIE", "FONDU_OUTPUT", "standard output in UTF-8, or as the DOS bytes", "'utf8' (or 'utf-8') or 'cp437'",
     "utf8", LitSortie},
    {"FONDU_VESA", "FONDU_VESA", "the VESA card",
     "key=value items separated by ';' (version, modes, mode, position, granularite, fenetreA, "
     "fenetreB, fonction, memoire, statutNN, statut01.MMMM, attributs.MMMM)",
     "the default card", LitVesa},
    {"FONDU_VITESSE", "FONDU_SPEED", "the PC's pace: a 386, a 486, or as fast as this host",
     "'386', '486' or 'hote' ('host')", "386", LitVitesse},
    {"FONDU_FILM", "FONDU_FILM", "a GIF film of every frame the screen showed",
     "the path of a GIF file to write (named .gif, any case; absent or a regular file), in a folder that exists",
     "none", LitFilm},
};

}  // namespace

std::optional<Reglages> LitReglages(const std::function<const char*(const char*)>& lit, bool fenetrePossible,
                                    std::string& erreur, std::string_view sansFenetre) {
  Reglages r;
  Contexte c{fenetrePossible, sansFenetre};
  r.Fenetre = fenetrePossible;
  r.Vitesse = Cadence::Vitesse::Pc386;  // a run of the program is paced as the PC it was written for
  for (const Reglage& reglage : Table) {
    const char* brut = lit(reglage.Variable);
    if (!brut || !*brut) continue;  // an empty value is no value, for every setting
    const std::string valeur(brut);
    std::string detail;
    if (!reglage.Lit(valeur, r, c, detail)) {
      erreur = Refus(reglage.Variable, valeur, detail.empty() ? reglage.Accepte : detail);
      return std::nullopt;
    }
  }
  if (!c.AttentesDonnees) r.AttentesInstantanees = !r.Fenetre;
  return r;
}

namespace {

// texte cut into lines of at most largeur columns at its spaces, each after retrait spaces.
std::string Replie(const std::string& texte, std::size_t retrait, std::size_t largeur) {
  std::string lignes, ligne;
  std::size_t colonnes = 0, debut = 0;
  // Columns, not bytes: a UTF-8 continuation byte takes none.
  const auto Colonnes = [](std::string_view mot) {
    std::size_t n = 0;
    for (const char c : mot) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
  };
  while (debut <= texte.size()) {
    std::size_t fin = texte.find(' ', debut);
    if (fin == std::string::npos) fin = texte.size();
    const std::string_view mot(texte.data() + debut, fin - debut);
    if (!ligne.empty() && retrait + colonnes + 1 + Colonnes(mot) > largeur) {
      lignes += std::string(retrait, ' ') + ligne + "\n";
      ligne.clear();
      colonnes = 0;
    }
    if (!ligne.empty()) {
      ligne += ' ';
      ++colonnes;
    }
    ligne += mot;
    colonnes += Colonnes(mot);
    debut = fin + 1;
  }
  return lignes + std::string(retrait, ' ') + ligne + "\n";
}

// The edits that turn one name into the other (insertions, deletions, substitutions).
std::size_t Distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> ligne(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) ligne[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonale = ligne[0];
    ligne[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t haut = ligne[j];
      ligne[j] = std::min({ligne[j] + 1, ligne[j - 1] + 1, diagonale + (a[i - 1] != b[j - 1])});
      diagonale = haut;
    }
  }
  return ligne[b.size()];
}

}  // namespace

std::optional<std::string_view> AccepteDe(std::string_view variable) {
  for (const Reglage& reglage : Table)
    if (variable == reglage.Variable) return reglage.Accepte;
  return std::nullopt;
}

std::string TexteAideReglages() {
  std::string texte;
  for (const Reglage& reglage : Table)
    texte += std::string("  ") + reglage.Variable + ": " + reglage.Role + "\n" +
             Replie(std::string(reglage.Accepte) + "; default " + reglage.Defaut, 6, 79);
  return texte;
}

std::vector<std::string> ListeReglagesInconnus(const char* const* environnement) {
  std::vector<std::string> lignes;
  for (; environnement && *environnement; ++environnement) {
    const std::string_view entree(*environnement);
    const std::string nom(entree.substr(0, entree.find('=')));
    std::string majuscules = nom;
    for (auto& c : majuscules) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (!majuscules.starts_with("FONDU_")) continue;
    bool reglage = false;
    for (const Reglage& r : Table) reglage = reglage || nom == r.Variable;
    if (reglage) continue;
    // The nearest setting by its French or its English name, if it is within a third of that
    // name's letters (after FONDU_): farther, a suggestion would only mislead.
    const std::string_view mot = std::string_view(majuscules).substr(6);
    const Reglage* proche = nullptr;
    std::size_t ecart = std::string::npos;
    for (const Reglage& r : Table)
      for (const std::string_view nomReglage : {std::string_view(r.Variable), std::string_view(r.Anglais)}) {
        const std::string_view racine = nomReglage.substr(6);
        const std::size_t d = Distance(mot, racine);
        if (d <= std::max<std::size_t>(1, racine.size() / 3) && d < ecart) {
          ecart = d;
          proche = &r;
        }
      }
    lignes.push_back("unknown setting " + CiteValeur(nom) +
                     (proche ? std::string(" (") + proche->Variable + "?)" : std::string()) + ", ignored");
  }
  return lignes;
}

}  // namespace Pc
