// The VESA adapter's catalogue and the records its BIOS hands out: the VbeInfoBlock, the
// ModeInfoBlocks and the adapter's ROM area (OEM strings, mode list, window function).
#include <algorithm>
#include <cstring>

#include "platform/materiel/memoire.h"
#include "platform/materiel/video.h"
#include "platform/bios/vesa_carte.h"

namespace Pc::Vesa {
namespace {

void Mot(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

constexpr const char* Oem = "DemoFondu VGA";
constexpr const char* Fabricant = "DemoFondu";
constexpr const char* Produit = "PC virtuel";
constexpr const char* Revision = "1.0";
// The OEM strings one after the other from DecalageOem.
constexpr uint16_t DecalageFabricant = DecalageOem + 0x20;
constexpr uint16_t DecalageProduit = DecalageOem + 0x40;
constexpr uint16_t DecalageRevision = DecalageOem + 0x60;

// Mode attributes: supported (bit 0), extended information (1), colour (3), graphics (4);
// VGA-compatible windowed memory, no linear frame buffer.
constexpr uint16_t AttributsModes = 0x001B;

}  // namespace

const std::vector<ModeCatalogue>& Catalogue() {
  static const std::vector<ModeCatalogue> catalogue = {
      {0x0013, 320, 200, 8},   {0x0100, 640, 400, 8},  {0x0101, 640, 480, 8},   {0x0103, 800, 600, 8},
      {0x0105, 1024, 768, 8},  {0x010D, 320, 200, 15}, {0x010E, 320, 200, 16},  {0x010F, 320, 200, 24},
      {0x0110, 640, 480, 15},  {0x0111, 640, 480, 16}, {0x0112, 640, 480, 24},  {0x0113, 800, 600, 15},
      {0x0114, 800, 600, 16},  {0x0115, 800, 600, 24}, {0x0116, 1024, 768, 15}, {0x0117, 1024, 768, 16},
      {0x0118, 1024, 768, 24}, {0x0120, 320, 200, 32}, {0x0121, 640, 480, 32}};
  return catalogue;
}

const ModeCatalogue* Cherche(uint16_t numero) {
  for (const auto& m : Catalogue())
    if (m.Numero == numero) return &m;
  return nullptr;
}

std::vector<uint16_t> NumerosCatalogue() {
  std::vector<uint16_t> numeros;
  for (const auto& m : Catalogue()) numeros.push_back(m.Numero);
  return numeros;
}

void EcritRom(const Carte& carte, uint8_t* rom) {
  std::memset(rom, 0, 0x1000);
  std::strcpy(reinterpret_cast<char*>(rom + DecalageOem), Oem);
  std::strcpy(reinterpret_cast<char*>(rom + DecalageFabricant), Fabricant);
  std::strcpy(reinterpret_cast<char*>(rom + DecalageProduit), Produit);
  std::strcpy(reinterpret_cast<char*>(rom + DecalageRevision), Revision);
  uint8_t* liste = rom + DecalageListe;
  for (const uint16_t m : carte.Modes) {
    Mot(liste, m);
    liste += 2;
  }
  Mot(liste, 0xFFFF);
  // The window function's entry: the machine answers the far call itself; the bytes there are
  // "mov ax,004Fh / retf", what the call returns.
  const uint8_t code[] = {0xB8, 0x4F, 0x00, 0xCB};
  std::memcpy(rom + DecalageFonction, code, sizeof code);
}

std::vector<uint8_t> InfoAdaptateur(const Carte& carte, bool vbe2) {
  const auto rom = [](uint16_t decalage) { return uint32_t(Memoire::SegmentRom) << 16 | decalage; };
  Vbe::VbeInfoBlock b{};
  std::memcpy(b.VbeSignature, "VESA", 4);
  b.VbeVersion = carte.Version;
  b.OemStringPtr = rom(DecalageOem);
  b.Capabilities = 0;  // a fixed 6-bit DAC, VGA compatible
  b.VideoModePtr = rom(DecalageListe);
  b.TotalMemory = uint16_t(carte.MemoireKio / 64);
  if (carte.Version >= 0x0200) {
    b.OemSoftwareRev = 0x0100;
    b.OemVendorNamePtr = rom(DecalageFabricant);
    b.OemProductNamePtr = rom(DecalageProduit);
    b.OemProductRevPtr = rom(DecalageRevision);
  }
  // A VBE 2.0 caller that asked with "VBE2" gets the whole 512 bytes; others the first 256.
  const auto* octets = reinterpret_cast<const uint8_t*>(&b);
  return std::vector<uint8_t>(octets, octets + (vbe2 && carte.Version >= 0x0200 ? 512 : 256));
}

ModeInfoBlock InfoMode(const Carte& carte, const ModeCatalogue& mode) {
  ModeInfoBlock b{};
  const auto attributs = carte.AttributsMode.find(mode.Numero);
  b.ModeAttributes = attributs != carte.AttributsMode.end() ? attributs->second : AttributsModes;
  b.WinAAttributes = carte.FenetreA;
  b.WinBAttributes = carte.FenetreB;
  b.WinGranularity = carte.GranulariteKio;
  b.WinSize = 64;
  b.WinASegment = carte.FenetreA & 1 ? 0xA000 : 0;
  b.WinBSegment = carte.FenetreB & 1 ? 0xA000 : 0;
  if (carte.Fonction) {
    b.WinFuncPtr = uint32_t(Memoire::SegmentRom) << 16 | DecalageFonction;  // offset word, then segment word
  }
  const uint32_t pas = uint32_t(mode.Largeur) * Video::OctetsParPixel(mode.Bits);
  b.BytesPerScanLine = uint16_t(pas);
  b.XResolution = mode.Largeur;
  b.YResolution = mode.Hauteur;
  b.XCharSize = 8;
  b.YCharSize = mode.Hauteur <= 200 ? 8 : 16;
  b.NumberOfPlanes = 1;
  b.BitsPerPixel = mode.Bits;
  b.NumberOfBanks = 1;
  b.MemoryModel = mode.Bits == 8 ? 0x04 : 0x06;  // packed pixel, direct colour
  b.BankSize = 0;
  const uint32_t pages = carte.MemoireKio * 1024u / (pas * mode.Hauteur);
  b.NumberOfImagePages = uint8_t(std::clamp<uint32_t>(pages, 1, 256) - 1);
  b.Reserved1 = 1;  // 1 by the standard
  struct Masques {
    uint8_t r, rp, g, gp, b, bp, x, xp;
  };
  Masques m{};
  switch (mode.Bits) {
    case 15:
      m = {5, 10, 5, 5, 5, 0, 1, 15};
      break;
    case 16:
      m = {5, 11, 6, 5, 5, 0, 0, 0};
      break;
    case 24:
      m = {8, 16, 8, 8, 8, 0, 0, 0};
      break;
    case 32:
      m = {8, 16, 8, 8, 8, 0, 8, 24};
      break;
    default:
      break;
  }
  b.RedMaskSize = m.r;
  b.RedFieldPosition = m.rp;
  b.GreenMaskSize = m.g;
  b.GreenFieldPosition = m.gp;
  b.BlueMaskSize = m.b;
  b.BlueFieldPosition = m.bp;
  b.RsvdMaskSize = m.x;
  b.RsvdFieldPosition = m.xp;
  // DirectColorModeInfo 0 (fixed colour ramp, reserved bits not usable); no linear frame
  // buffer: PhysBasePtr, OffScreenMemOffset and OffScreenMemSize stay 0.
  return b;
}

}  // namespace Pc::Vesa
