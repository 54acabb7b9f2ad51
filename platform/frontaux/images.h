// The user's own two pictures (demofondu PHOTO1 PHOTO2): read from the host's disk, decoded by
// the picture converter demofondu-images, made into the PCX files the machine's DOS serves.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Pc::Images {

// One picture given as an argument: its path as given, and once read, the PCX file the DOS
// serves for it, with the host file's device and inode (a destination must never be it).
struct Image {
  std::string Chemin;
  std::vector<uint8_t> Pcx;
  uint64_t Peripherique = 0, Inode = 0;
};

// Reads and converts both pictures, side by side. A picture already of the screen's form (an
// 8-bit 320x200 PCX) is kept as it stands; any other goes through the converter and the
// gray-exact palette. False, with one line naming the picture and why (without the program's
// name), for a missing or unreadable file, no picture, one too large, or no converter.
bool Convertit(Image& aube, Image& brume, std::string& erreur);

// demofondu --pcx: writes the two converted pictures as Aube.pcx and Brume.pcx into dossier
// (made if missing), both or neither, never onto one of the pictures read nor onto anything but
// a regular file. Returns the exit code (0, or 255 with one line on standard error).
int EcritPcx(const Image& aube, const Image& brume, const std::string& dossier);

// Where this installation's or build's sample pictures are (an absolute path), or empty.
std::string DossierExemples();

}  // namespace Pc::Images
