// Vesa2's private operations, shared by its files: the VESA report, the window move and the
// writers of each pixel size.
#pragma once
#include <cstdint>

#include "diag/chaine.h"

namespace Vesa2 {

[[noreturn]] void ErreurVesa(const ChaineCourte& contexte, const ChaineCourte& message);

// Moves the write window to a 64 KiB bank and records it in BanqueEcriture.
void ChangeBanque(uint8_t banque);

// The writers: count pixels already in the mode's format, from pixel index y x XResolution + x
// (32 bits, wrapping as the machine's arithmetic does) on. count x bytes a pixel must stay
// below 65536.
void EcritBloc8(uint32_t pixel, uint16_t count, const uint8_t* data);
void EcritBloc16(uint32_t pixel, uint16_t count, const uint8_t* data);
void EcritBloc24(uint32_t pixel, uint16_t count, const uint8_t* data);
void EcritBloc32(uint32_t pixel, uint16_t count, const uint8_t* data);

}  // namespace Vesa2
