// Fichiers: opening files with a default extension, and the French texts of DOS file errors.
#include "image/fichiers.h"

#include <string_view>

#include "diag/erreurs.h"

namespace Fichiers {

void Demarre() {}

void ExtensionParDefaut(ChaineCourte& nom, const ChaineCourte& extension) {
  const Chaine<4> ext = extension;
  const std::string_view vue = nom.Vue();
  // Only the backslash separates directories: a dot in a directory part does not count.
  const std::size_t barre = vue.rfind('\\');
  const std::string_view reste = barre == std::string_view::npos ? vue : vue.substr(barre + 1);
  if (reste.find('.') != std::string_view::npos) return;
  if (ext.Vue().find('.') == std::string_view::npos) nom.Ajoute(".");
  nom.Ajoute(ext);
}

uint8_t OuvreFichier(Pc::Dos::Fichier& fichier, uint8_t mode, ChaineCourte& nom, const ChaineCourte& extension) {
  ExtensionParDefaut(nom, Chaine<4>(extension));
  Pc::Dos::Assigne(fichier, nom);
  Pc::Dos::FixeModeOuverture(mode);
  return Pc::Dos::Ouvre(fichier);
}

ChaineCourte TexteErreurDos(uint8_t code) {
  switch (code) {
    case 0:
      return "Aucune erreur !"_cp437;
    case 2:
      return "Fichier introuvable"_cp437;
    case 3:
      return "Chemin ou partie du chemin introuvable"_cp437;
    case 5:
      return "Accès refusé (protection contre écriture, par exemple)"_cp437;
    case 8:
      return "Mémoire insuffisante (pour charger le fichier en mémoire)"_cp437;
    case 15:
      return "L'unité de disque indiquée est incorrecte"_cp437;
    case 16:
      return "Suppression du répertoire courant interdite"_cp437;
    case 18:
      return "Plus de fichier (Recherche terminée)"_cp437;
    case 100:
      return "Lecture dans un fichier hors de ses limites"_cp437;
    case 150:
      return "Fichier déjà ouvert (par une application Windows ?)"_cp437;
    case 152:
      return "Unité de disque non prête ou occupée (aucun CD-Rom dans le lecteur?)"_cp437;
    case 160:
      return "Erreur d'écriture (support physique endomagé)"_cp437;
    case 161:
      return "Erreur de lecture (support physique endomagé)"_cp437;
    case 162:
      return "Lecteur (de disquette) occupé ou inaccessible"_cp437;
    default:
      break;
  }
  char chiffres[3];
  int n = 0;
  unsigned v = code;
  do {
    chiffres[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  ChaineCourte texte = "Erreur inconnue (="_cp437;
  while (n > 0) texte.Ajoute(std::string_view(&chiffres[--n], 1));
  texte.Ajoute(")");
  return texte;
}

void VerifieOuverture(uint8_t code, const ChaineCourte& contexte, const ChaineCourte& nom) {
  const Chaine<63> ctx = contexte;
  const Chaine<68> fichier = nom;
  if (code == 0) return;
  Erreurs::CodeSortie = code;
  Erreurs::ErreurFataleDetail(ctx, TexteErreurDos(code), ChaineCourte("fichier:'") + fichier.Vue() + "'");
}

}  // namespace Fichiers
