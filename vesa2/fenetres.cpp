// Vesa2: window and bank set-up of an active VBE mode, and the window move of the writers.
#include "diag/hexa.h"
#include "platform/programme/pc.h"
#include "vesa2/interne.h"
#include "vesa2/vesa2.h"

namespace Vesa2 {

uint8_t FenetreEcriture = 0;
uint8_t DecalageGranularite = 0;
uint8_t BanqueEcriture = 0;

namespace {
constexpr uint8_t Lisible = 2, Ecrivable = 4;  // window attribute bits
}

bool InitGranularite() {
  BanqueEcriture = 0;
  uint16_t g = ModeInfoBlock.WinGranularity;
  if (g == 0) return false;
  uint8_t n = 0;
  while (g < 64) {
    g = uint16_t(g * 2);
    ++n;
  }
  DecalageGranularite = n;
  return true;
}

uint16_t PositionFenetre(uint8_t fenetre) {
  Pc::Registres r;
  r.ax = 0x4F05;
  r.bx = Pc::Mot(0x01, fenetre);
  Pc::Interruption(0x10, r);
  StatutVesa = r.ax;
  return r.dx;
}

void InitModeVesa(uint16_t mode) {
  LitInfoMode(mode);
  const ChaineCourte contexte = ChaineCourte("l'initialisation du mode vidéo "_cp437) + Hexa::HexaMot(mode);
  if (!InitGranularite()) ErreurVesa(contexte, "Information sur le mode vidéo ou mode vidéo incorrect"_cp437);
  const uint8_t a = ModeInfoBlock.WinAAttributes, b = ModeInfoBlock.WinBAttributes;
  if (!(a & Lisible) && !(b & Lisible)) ErreurVesa(contexte, "Aucune fenêtre lisible"_cp437);
  if (a & Ecrivable)
    FenetreEcriture = 0;
  else if (b & Ecrivable)
    FenetreEcriture = 1;
  else
    ErreurVesa(contexte, "Aucune fenêtre écrisible"_cp437);
  const uint16_t position = PositionFenetre(FenetreEcriture);
  // A failed read leaves DX meaningless: the bank would not match the hardware window.
  VerifieStatutVesa(contexte);
  BanqueEcriture = uint8_t(position >> DecalageGranularite);
}

void ChangeBanque(uint8_t banque) {
  BanqueEcriture = banque;
  Pc::Registres r;
  r.bx = Pc::Mot(0x00, FenetreEcriture);
  r.dx = uint16_t(banque << DecalageGranularite);
  if (ModeInfoBlock.WinFuncPtr == 0) {
    // No window function in the mode information: the same move through the BIOS.
    r.ax = 0x4F05;
    Pc::Interruption(0x10, r);
    return;
  }
  Pc::AppelLointain({uint16_t(ModeInfoBlock.WinFuncPtr >> 16), uint16_t(ModeInfoBlock.WinFuncPtr)}, r);
}

}  // namespace Vesa2
