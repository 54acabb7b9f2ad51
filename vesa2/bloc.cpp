// Vesa2: the banked block writer. A run of pixels is converted to the mode's format when needed
// and copied through the 64 KiB window at A000h, the window following the run across banks.
#include <algorithm>
#include <cstring>

#include "platform/programme/pc.h"
#include "vesa2/interne.h"
#include "vesa2/vesa2.h"

namespace Vesa2 {

uint8_t BlocConverti[TailleBlocConverti];

namespace {

constexpr uint16_t SegmentFenetre = 0xA000;

// Bytes into the window from offset on; byte by byte where the machine gives no direct view
// (past the end of video memory, where writes are dropped).
void CopieFenetre(uint16_t decalage, const uint8_t* octets, uint32_t n) {
  if (n == 0) return;
  if (uint8_t* cible = Pc::Acces({SegmentFenetre, decalage}, n)) {
    std::memcpy(cible, octets, n);
    return;
  }
  for (uint32_t i = 0; i < n; ++i) Pc::EcritOctet({SegmentFenetre, uint16_t(decalage + i)}, octets[i]);
}

// The one writer: n bytes (below 65536) from linear byte lin of video memory on.
void EcritOctets(uint32_t lin, uint32_t n, const uint8_t* octets) {
  const auto decalage = uint16_t(lin & 0xFFFF);
  const uint32_t banque = lin >> 16;
  if (uint8_t(banque) != BanqueEcriture) ChangeBanque(uint8_t(banque));
  const uint32_t derniere = (lin + n) >> 16;  // bank of the first byte after the run
  if (uint8_t(derniere) == BanqueEcriture) {
    CopieFenetre(decalage, octets, n);
    return;
  }
  // The run reaches the end of the bank: the rest goes to the start of the next one.
  const uint32_t premiers = (derniere << 16) - lin;
  CopieFenetre(decalage, octets, premiers);
  ChangeBanque(uint8_t(derniere));
  CopieFenetre(0, octets + premiers, n - premiers);
}

// A run longer than one piece holds (BlocConverti, or 65535 bytes of window copy) is written
// piece after piece, with the same result as one call; a nombre of 0 still moves the window.
template <typename Piece>
void ParMorceaux(uint32_t pixel, uint16_t nombre, uint16_t parMorceau, Piece&& piece) {
  uint16_t fait = 0;
  do {
    const auto n = uint16_t(std::min<unsigned>(parMorceau, nombre - fait));
    piece(pixel + fait, fait, n);
    fait = uint16_t(fait + n);
  } while (fait < nombre);
}

}  // namespace

void EcritBloc8(uint32_t pixel, uint16_t nombre, const uint8_t* octets) { EcritOctets(pixel, nombre, octets); }
void EcritBloc16(uint32_t pixel, uint16_t nombre, const uint8_t* octets) {
  EcritOctets(pixel * 2, uint32_t(nombre) * 2, octets);
}
void EcritBloc24(uint32_t pixel, uint16_t nombre, const uint8_t* octets) {
  EcritOctets(pixel * 3, uint32_t(nombre) * 3, octets);
}
void EcritBloc32(uint32_t pixel, uint16_t nombre, const uint8_t* octets) {
  EcritOctets(pixel * 4, uint32_t(nombre) * 4, octets);
}

namespace {
// A direct colour run: its triples converted piece by piece into BlocConverti, each piece then
// written with the mode's writer.
void EcritConverti(uint32_t pixel, uint16_t nombre, const uint8_t* ligne, uint16_t octetsParPixel,
                   void (*convertit)(const uint8_t*, uint16_t, uint8_t*),
                   void (*ecrit)(uint32_t, uint16_t, const uint8_t*)) {
  ParMorceaux(pixel, nombre, uint16_t(TailleBlocConverti / octetsParPixel), [&](uint32_t p, uint16_t fait, uint16_t n) {
    convertit(ligne + 3 * fait, n, BlocConverti);
    ecrit(p, n, BlocConverti);
  });
}
}  // namespace

void EcritBlocVesa(uint16_t x, uint16_t y, uint16_t nombre, const uint8_t* ligne) {
  const uint32_t pixel = uint32_t(y) * ModeInfoBlock.XResolution + x;
  switch (ModeInfoBlock.BitsPerPixel) {
    case 8:
      EcritBloc8(pixel, nombre, ligne);
      break;
    case 15:
      EcritConverti(pixel, nombre, ligne, 2, Convertit15, EcritBloc16);
      break;
    case 16:
      EcritConverti(pixel, nombre, ligne, 2, Convertit16, EcritBloc16);
      break;
    case 24:
      ParMorceaux(pixel, nombre, 65535 / 3,
                  [&](uint32_t p, uint16_t fait, uint16_t n) { EcritBloc24(p, n, ligne + 3 * fait); });
      break;
    case 32:
      EcritConverti(pixel, nombre, ligne, 4, Convertit32, EcritBloc32);
      break;
    default:
      break;  // a depth the writers do not know: nothing is written
  }
}

}  // namespace Vesa2
