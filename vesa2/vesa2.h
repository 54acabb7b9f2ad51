// Vesa2: the VESA BIOS extension layer: adapter and mode information, status checks, mode
// search, window and bank set-up, and the banked block writer.
#pragma once
#include <cstdint>

#include "diag/chaine.h"

namespace Vesa2 {

#pragma pack(push, 1)
// The VBE standard's records, field names as the standard gives them.
struct VbeInfo {
  char VbeSignature[4];
  uint16_t VbeVersion;  // minor byte, then major byte (BCD)
  uint32_t OemStringPtr;
  uint32_t Capabilities;
  uint32_t VideoModePtr;  // offset word, then segment word
  uint16_t TotalMemory;   // 64 KiB blocks
  uint16_t OemSoftwareRev;
  uint32_t OemVendorNamePtr;
  uint32_t OemProductNamePtr;
  uint32_t OemProductRevPtr;
  uint8_t Reserved[222];
  uint8_t OemData[256];
};
struct ModeInfo {
  uint16_t ModeAttributes;
  uint8_t WinAAttributes;
  uint8_t WinBAttributes;
  uint16_t WinGranularity;
  uint16_t WinSize;
  uint16_t WinASegment;
  uint16_t WinBSegment;
  uint32_t WinFuncPtr;  // offset word, then segment word
  uint16_t BytesPerScanLine;
  uint16_t XResolution;
  uint16_t YResolution;
  uint8_t XCharSize;
  uint8_t YCharSize;
  uint8_t NumberOfPlanes;
  uint8_t BitsPerPixel;
  uint8_t NumberOfBanks;
  uint8_t MemoryModel;
  uint8_t BankSize;
  uint8_t NumberOfImagePages;
  uint8_t Reserved1;
  uint8_t RedMaskSize;
  uint8_t RedFieldPosition;
  uint8_t GreenMaskSize;
  uint8_t GreenFieldPosition;
  uint8_t BlueMaskSize;
  uint8_t BlueFieldPosition;
  uint8_t RsvdMaskSize;
  uint8_t RsvdFieldPosition;
  uint8_t DirectColorModeInfo;
  uint32_t PhysBasePtr;
  uint32_t OffScreenMemOffset;
  uint16_t OffScreenMemSize;
  uint8_t Reserved2[206];
};
#pragma pack(pop)
static_assert(sizeof(VbeInfo) == 512 && sizeof(ModeInfo) == 256);

// The last VBE call's AX, the adapter information and the last mode information read.
extern uint16_t StatutVesa;
extern VbeInfo VbeInfoBlock;
extern ModeInfo ModeInfoBlock;

// Start-up: version check, current mode, and the 320x200 8-bit mode; may end the run.
void Demarre();

// Writes count pixels from (x, y) on into banked video memory: palette indices in an 8-bit mode,
// blue-green-red triples (3 bytes a pixel) in the others.
void EcritBlocVesa(uint16_t x, uint16_t y, uint16_t count, const uint8_t* buffer);

}  // namespace Vesa2
