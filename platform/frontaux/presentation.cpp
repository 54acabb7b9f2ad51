// The presentation both front ends share: what a frame shows, the pace keys, the enlargement.
#include "platform/frontaux/presentation.h"

#include "platform/frontaux/fenetre/echelle.h"

namespace Pc::Presentation {

bool Images::Dessine(bool force, uint32_t autre) {
  const bool curseur = Rendu::CurseurVisible(trames_);
  const bool clignotement = Rendu::ClignotementVisible(trames_);
  // A screen that has not changed is not drawn again: waiting then costs next to nothing.
  if (!vu_.Change(curseur, clignotement, autre) && !force) return false;
  Rendu::ImageEcranMots(mots_, largeur_, hauteur_, curseur, clignotement);
  return largeur_ > 0 && hauteur_ > 0;
}

std::optional<Cadence::Vitesse> ChangeVitesse(bool plusVite, bool repetee) {
  if (repetee) return std::nullopt;
  return Cadence::ChangeVitesseDUnPas(plusVite);
}

Rendu::Image Agrandie(const Rendu::Image& image) {
  Rendu::Image grande;
  const auto taille = Moniteur::TaillePhotoAgrandie(image.Hauteur);
  grande.Largeur = taille.Largeur;
  grande.Hauteur = taille.Hauteur;
  grande.Pixels = Moniteur::Agrandit(Rendu::EnRgb(image), image.Largeur, image.Hauteur, grande.Largeur, grande.Hauteur);
  return grande;
}

}  // namespace Pc::Presentation
