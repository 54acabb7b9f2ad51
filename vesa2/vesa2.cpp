// Vesa2: adapter and mode information, status checks and their French texts, the mode search,
// the VESA report and the start-up.
#include "vesa2/vesa2.h"

#include <cstring>
#include <string>

#include "diag/console.h"
#include "diag/erreurs.h"
#include "diag/hexa.h"
#include "platform/programme/pc.h"
#include "vesa2/interne.h"

namespace Vesa2 {

uint16_t StatutVesa = 0;
VbeInfo VbeInfoBlock = {};
ModeInfo ModeInfoBlock = {};
uint16_t ModeVesa = 0;

namespace {

// The records in machine memory that the BIOS fills through ES:DI.
Pc::Loin BlocInfo{}, BlocMode{};

void ReserveBlocs() {
  if (BlocInfo.Segment == 0) BlocInfo = Pc::ReserveDonnees(sizeof(VbeInfo));
  if (BlocMode.Segment == 0) BlocMode = Pc::ReserveDonnees(sizeof(ModeInfo));
}

template <typename Bloc>
void CopieBloc(Pc::Loin source, Bloc& hote) {
  auto* octets = reinterpret_cast<uint8_t*>(&hote);
  for (uint16_t i = 0; i < sizeof(Bloc); ++i) octets[i] = Pc::LitOctet(Pc::Avance(source, i));
}

constexpr auto ContexteRecherche = "la recherche d'un mode vidéo"_cp437;

[[noreturn]] void ModeIntrouvable(uint16_t largeur, uint16_t hauteur, uint8_t bits) {
  ChaineCourte message = "Mode vidéo ("_cp437;
  message += std::to_string(largeur) + "x" + std::to_string(hauteur) + "x" + std::to_string(bits);
  message += ") introuvable"_cp437;
  ErreurVesa(ContexteRecherche, message);
}

}  // namespace

void ErreurVesa(const ChaineCourte& contexte, const ChaineCourte& message) {
  const Chaine<57> c = contexte;
  const Chaine<76> m = message;
  Erreurs::CommenceRapport(1);
  Console::Attribut = 12;
  Console::Ecrit("Erreur "_cp437);
  Console::EcritCouleur("VESA"_cp437, 14);
  Console::Ecrit(" lors de "_cp437);
  Console::Ecrit(c);
  Console::EcritLigne(" :"_cp437);
  Erreurs::EcritRaison(m);
  Erreurs::TermineRapport(1);
}

void LitInfoVesa() {
  ReserveBlocs();
  Pc::Registres r;
  r.ax = 0x4F00;
  r.es = BlocInfo.Segment;
  r.di = BlocInfo.Decalage;
  Pc::Interruption(0x10, r);
  StatutVesa = r.ax;
  CopieBloc(BlocInfo, VbeInfoBlock);
}

void LitInfoMode(uint16_t mode) {
  ReserveBlocs();
  Pc::Registres r;
  r.ax = 0x4F01;
  r.cx = mode;
  r.es = BlocMode.Segment;
  r.di = BlocMode.Decalage;
  Pc::Interruption(0x10, r);
  StatutVesa = r.ax;
  CopieBloc(BlocMode, ModeInfoBlock);
  VerifieStatutVesa(ChaineCourte("la lecture des informations sur le mode vidéo "_cp437) + Hexa::HexaMot(mode));
}

uint16_t ModeVesaActuel() {
  Pc::Registres r;
  r.ax = 0x4F03;
  Pc::Interruption(0x10, r);
  StatutVesa = r.ax;
  return r.bx & 0x3FFF;
}

void VerifieStatutVesa(const ChaineCourte& contexte) {
  // Success is AX = 004Fh: a high byte other than 00h is a failure even with AL = 4Fh.
  if (StatutVesa == 0x004F) return;
  ErreurVesa(contexte, TexteStatutVesa());
}

ChaineCourte TexteStatutVesa() {
  if (StatutVesa == 0x004F) return "Aucune erreur!"_cp437;
  if (StatutVesa == 0x0000) return "Erreur=0 ! Si vous lisez ce message, le programme est bogué"_cp437;
  switch (Pc::Haut(StatutVesa)) {
    case 0x01:
      return "Appel de fonction échoué"_cp437;
    case 0x02:
      return "Fonction non supporté par la carte vidéo ou l'écran"_cp437;
    case 0x03:
      return "Fonction invalide dans ce mode vidéo"_cp437;
    default:
      break;
  }
  return ChaineCourte("Erreur VESA inconnue ("_cp437) + Hexa::HexaOctet(Pc::Bas(StatutVesa)) + ")";
}

uint16_t ChercheModeVesa(uint16_t largeur, uint16_t hauteur, uint8_t bits) {
  const Pc::Loin liste{uint16_t(VbeInfoBlock.VideoModePtr >> 16), uint16_t(VbeInfoBlock.VideoModePtr)};
  const auto entree = [&](uint16_t k) { return Pc::LitMot(Pc::Avance(liste, uint16_t(2 * k))); };
  // At most 32761 entries are examined: the offset of the next one would pass FFF0h.
  constexpr uint16_t DerniereEntree = 32760;
  for (uint16_t k = 0;; ++k) {
    if (k > DerniereEntree) {
      if (entree(k) == 0xFFFF) ModeIntrouvable(largeur, hauteur, bits);
      ErreurVesa(ContexteRecherche, "La liste des modes est incorrecte");
    }
    const uint16_t m = entree(k);
    if (m == 0xFFFF) ModeIntrouvable(largeur, hauteur, bits);
    LitInfoMode(m);
    if ((ModeInfoBlock.ModeAttributes & 1) && ModeInfoBlock.XResolution == largeur &&
        ModeInfoBlock.YResolution == hauteur && ModeInfoBlock.BitsPerPixel == bits)
      return m;
  }
}

void Demarre() {
  // Module state as at process start.
  StatutVesa = 0;
  VbeInfoBlock = {};
  ModeInfoBlock = {};
  ModeVesa = 0;
  FenetreEcriture = DecalageGranularite = BanqueEcriture = 0;
  BlocInfo = BlocMode = {};
  ReserveBlocs();

  LitInfoVesa();
  VerifieStatutVesa("la lecture des information sur le VESA (Video Electronics Standarts Association)");
  const uint8_t majeure = Pc::Haut(VbeInfoBlock.VbeVersion), mineure = Pc::Bas(VbeInfoBlock.VbeVersion);
  if (majeure == 0 || (majeure == 1 && mineure < 2))
    ErreurVesa("l'initialisation de l'unité Vesa2"_cp437, "Version du VESA 1.2 au minimum demandée"_cp437);
  ModeVesa = ModeVesaActuel();
  VerifieStatutVesa("la lecture du mode vidéo actuel"_cp437);
  if (ModeVesa != 3) {
    InitModeVesa(ModeVesa);
    return;
  }
  ModeVesa = ChercheModeVesa(320, 200, 8);
  LitInfoMode(ModeVesa);
}

}  // namespace Vesa2
