// The VESA BIOS extension of the machine's card (INT 10h AH=4Fh):
//   00h  VbeInfoBlock at ES:DI (signature, version, OEM strings and mode list in ROM, memory)
//   01h  ModeInfoBlock of mode CX at ES:DI; 014Fh for a mode outside the catalogue
//   02h  set mode BX (bit 15: keep video memory; bit 14, a linear frame buffer, is refused)
//   03h  current mode in BX
//   05h  BH=00h: window BL to position DX; BH=01h: position of window BL in DX
// The window function in ROM (far call) does what function 05h does. Positions are in
// granularity units; the A000h window shows video memory from position x granularity on, for
// reads through the readable window and for writes through the writable one.
// A status set in FONDU_VESA (statutNN) is returned in AX instead of 004Fh, and the call then
// fills and changes nothing.
#include "platform/bios/vesa.h"
#include "platform/bios/vesa_essais.h"

#include "platform/bios/bios.h"
#include "platform/materiel/memoire.h"
#include "platform/bios/vesa_carte.h"
#include "platform/materiel/video.h"

namespace Pc::Vesa {

struct Etat {
  Carte carte;
  Compteurs compteurs;
  uint16_t modeBx = 0x0003;  // what function 03h answers while that mode is shown
};

namespace {

constexpr uint16_t Reussi = 0x004F;
constexpr uint16_t Echoue = 0x014F;

const Carte& LaCarte() { return Actuel().carte; }

// The window that reads and the one that writes, from their attributes (bit 1 readable, bit 2
// writable); window A when neither says so.
uint8_t FenetreLecture() { return LaCarte().FenetreA & 2 ? 0 : LaCarte().FenetreB & 2 ? 1 : 0; }
uint8_t FenetreEcriture() { return LaCarte().FenetreA & 4 ? 0 : LaCarte().FenetreB & 4 ? 1 : 0; }

void Ecrit(Loin a, const uint8_t* octets, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) EcritOctet(Avance(a, uint16_t(i)), octets[i]);
}

Video::Mode ModeVideo(const ModeCatalogue& m) {
  return {m.Numero, Video::Genre::Graphique, m.Largeur, m.Hauteur, m.Bits};
}

void Fonction00(Registres& r) {
  if (LaCarte().Statut00) {
    r.ax = *LaCarte().Statut00;
    return;
  }
  const Loin bloc{r.es, r.di};
  const bool vbe2 = LitOctet(bloc) == 'V' && LitOctet(Avance(bloc, 1)) == 'B' && LitOctet(Avance(bloc, 2)) == 'E' &&
                    LitOctet(Avance(bloc, 3)) == '2';
  const auto b = InfoAdaptateur(LaCarte(), vbe2);
  Ecrit(bloc, b.data(), b.size());
  r.ax = Reussi;
}

void Fonction01(Registres& r) {
  ++Actuel().compteurs.Fonction01;
  const auto propre = LaCarte().Statut01Mode.find(r.cx);
  if (propre != LaCarte().Statut01Mode.end() && propre->second != Reussi) {
    r.ax = propre->second;
    return;
  }
  if (propre == LaCarte().Statut01Mode.end() && LaCarte().Statut01) {
    r.ax = *LaCarte().Statut01;
    return;
  }
  const ModeCatalogue* m = Cherche(r.cx);
  if (!m) {
    r.ax = Echoue;
    return;
  }
  const ModeInfoBlock b = InfoMode(LaCarte(), *m);
  Ecrit({r.es, r.di}, reinterpret_cast<const uint8_t*>(&b), sizeof b);
  r.ax = Reussi;
}

void Fonction02(Registres& r) {
  const uint16_t numero = r.bx & 0x3FFF;
  if (r.bx & 0x4000) {
    r.ax = Echoue;  // no linear frame buffer on this card
    return;
  }
  if (numero < 0x100) {
    if (!Bios::FixeModeStandard(uint8_t(numero), !(r.bx & 0x8000))) {
      r.ax = Echoue;
      return;
    }
  } else if (const ModeCatalogue* m = Cherche(numero)) {
    Video::EtablitMode(ModeVideo(*m), r.bx & 0x8000);
  } else {
    r.ax = Echoue;
    return;
  }
  Actuel().modeBx = numero;
  r.ax = Reussi;
}

void Fonction03(Registres& r) {
  if (LaCarte().Statut03) {
    r.ax = *LaCarte().Statut03;
    return;
  }
  const uint16_t numero = Video::ModeActuel().Numero;
  r.bx = numero == (Actuel().modeBx & 0x3FFF) ? Actuel().modeBx : numero;
  r.ax = Reussi;
}

// Function 05h, and the window function.
void Fonction05(Registres& r) {
  if (LaCarte().Statut05) {
    r.ax = *LaCarte().Statut05;
    return;
  }
  const uint8_t fenetre = Bas(r.bx);
  if (fenetre > 1 || Haut(r.bx) > 1) {
    r.ax = Echoue;
    return;
  }
  if (Haut(r.bx) == 0)
    Video::PlaceFenetre(fenetre, r.dx);
  else
    r.dx = Video::PositionFenetre(fenetre);
  r.ax = Reussi;
}

}  // namespace

Possede<Etat> Cree(const Carte& carte) { return Possede<Etat>(new Etat{carte, {}, carte.ModeDepart}); }

void Demarre() {
  const Carte& carte = LaCarte();
  EcritRom(carte, Memoire::Rom() + Memoire::DebutZoneVesa);
  Video::ReinitialiseMemoire(carte.MemoireKio * 1024u);
  Video::ConfigureFenetres(uint32_t(carte.GranulariteKio) * 1024u, FenetreLecture(), FenetreEcriture());
  const uint16_t numero = carte.ModeDepart & 0x3FFF;
  if (numero == 0x13) {
    Bios::FixeModeStandard(0x13);
  } else if (const ModeCatalogue* m = Cherche(numero)) {
    Video::EtablitMode(ModeVideo(*m), true);  // video memory is already clear
  }
  if (numero != 0x03) {
    Video::PlaceFenetre(0, carte.Position);
    Video::PlaceFenetre(1, carte.Position);
  }
}

void Int10(Registres& r) {
  switch (Bas(r.ax)) {
    case 0x00:
      Fonction00(r);
      break;
    case 0x01:
      Fonction01(r);
      break;
    case 0x02:
      Fonction02(r);
      break;
    case 0x03:
      Fonction03(r);
      break;
    case 0x05:
      ++Actuel().compteurs.Fonction05;
      Fonction05(r);
      break;
    default:
      break;  // AL stays the function number, not 4Fh: not supported
  }
}

bool AppelRom(Loin adresse, Registres& r) {
  if (adresse != Loin{Memoire::SegmentRom, DecalageFonction}) return false;
  ++Actuel().compteurs.AppelsFenetre;
  Fonction05(r);
  return true;
}

const Compteurs& CompteursAppels() { return Actuel().compteurs; }

}  // namespace Pc::Vesa

template <>
void Pc::Detruit<Pc::Vesa::Etat>::operator()(Pc::Vesa::Etat* etat) const {
  delete etat;
}
