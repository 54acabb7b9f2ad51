// The VESA adapter's description (from FONDU_VESA), its mode catalogue and the records its BIOS
// fills, shared by the adapter's files.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/programme/vbe.h"

namespace Pc::Vesa {

struct ModeCatalogue {
  uint16_t Numero;
  uint16_t Largeur, Hauteur;
  uint8_t Bits;  // 8, 15, 16, 24, 32
};
// The catalogue, in ascending order of mode numbers; nullptr for a mode outside it.
const std::vector<ModeCatalogue>& Catalogue();
const ModeCatalogue* Cherche(uint16_t numero);
// The catalogue's mode numbers, in its order: the default card's list.
std::vector<uint16_t> NumerosCatalogue();

// The adapter FONDU_VESA describes; as built here, the default adapter.
struct Carte {
  uint16_t Version = 0x0200;
  std::vector<uint16_t> Modes = NumerosCatalogue();  // the listed modes, without the FFFFh end
  uint16_t ModeDepart = 0x0003;                      // BX of function 03h at power-on
  uint16_t Position = 0;
  uint16_t GranulariteKio = 64;
  uint8_t FenetreA = 0x07, FenetreB = 0x00;
  bool Fonction = true;
  uint32_t MemoireKio = 4096;
  std::optional<uint16_t> Statut00, Statut01, Statut03, Statut05;
  std::map<uint16_t, uint16_t> Statut01Mode;
  std::map<uint16_t, uint16_t> AttributsMode;  // ModeAttributes of one mode instead of 001Bh
  bool operator==(const Carte&) const = default;
};

// The calls the adapter has answered since power-on (the tests read them).
struct Compteurs {
  unsigned Fonction01 = 0;     // INT 10h AX=4F01h
  unsigned Fonction05 = 0;     // INT 10h AX=4F05h
  unsigned AppelsFenetre = 0;  // far calls to the window function
};

// Reads FONDU_VESA (the settings do, once); false with what it accepts (the words after
// "expected") in attendu.
bool LitCarte(const std::string& texte, Carte& carte, std::string& attendu);

// Where the adapter's part of the ROM (segment C000h) holds what.
constexpr uint16_t DecalageOem = 0x0000;       // OEM strings
constexpr uint16_t DecalageListe = 0x0100;     // mode list, FFFFh-terminated
constexpr uint16_t DecalageFonction = 0x0F00;  // the window function
constexpr std::size_t ModesMax = (DecalageFonction - DecalageListe) / 2 - 1;

// The ROM bytes of the adapter's area, 0000h-0FFFh.
void EcritRom(const Carte& carte, uint8_t* rom);
// The VbeInfoBlock (256 bytes, or 512 for a VBE 2.0 caller that asked with "VBE2").
std::vector<uint8_t> InfoAdaptateur(const Carte& carte, bool vbe2);
using Vbe::ModeInfoBlock;

// The ModeInfoBlock of a catalogue mode, as the VBE standard lays it out.
ModeInfoBlock InfoMode(const Carte& carte, const ModeCatalogue& mode);

}  // namespace Pc::Vesa
