// The runtime's services: DOS standard output through the BIOS teletype and to the host,
// runtime error stops, and the end of the process.
#include "platform/execution.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bios.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/memoire.h"
#include "platform/video.h"

namespace Pc {

void TermineProcessus(uint8_t code) { throw FinProcessus{code}; }

void Teletype(std::string_view octets) {
  uint8_t* ecran = Video::MemoireTexte();
  uint8_t colonne = LitOctet({Memoire::SegmentBios, 0x50});
  uint8_t ligne = LitOctet({Memoire::SegmentBios, 0x51});
  if (colonne > 79) colonne = 79;
  if (ligne > 24) ligne = 24;
  const auto nouvelleLigne = [&] {
    if (++ligne < 25) return;
    ligne = 24;
    std::memmove(ecran, ecran + 160, 3840);
    for (int i = 3840; i < 4000; i += 2) {
      ecran[i] = 0x20;
      ecran[i + 1] = 0x07;
    }
  };
  for (const char c : octets) {
    if (c == '\r') {
      colonne = 0;
    } else if (c == '\n') {
      nouvelleLigne();
    } else {
      // The teletype keeps the attribute already in the cell.
      ecran[ligne * 160 + colonne * 2] = uint8_t(c);
      if (++colonne == 80) {
        colonne = 0;
        nouvelleLigne();
      }
    }
  }
  Bios::PlaceCurseur(colonne, ligne);
}

void EcritSortie(std::string_view octets) {
  Teletype(octets);
  std::string hote;
  if (ReglagesActuels().SortieCp437) {
    hote.assign(octets);
  } else {
    // DOS ends lines with CR LF; the host with LF.
    std::string sansCr;
    for (std::size_t i = 0; i < octets.size(); ++i)
      if (!(octets[i] == '\r' && i + 1 < octets.size() && octets[i + 1] == '\n')) sansCr += octets[i];
    hote = Cp437::EnUtf8(sansCr, true);
  }
  if (std::fwrite(hote.data(), 1, hote.size(), stdout) != hote.size() || std::fflush(stdout) != 0)
    ArretExecution(101);  // disk write error
}

void ArretExecution(uint8_t code) {
  const std::string ligne = "Runtime error " + std::to_string(code) + ".";
  Teletype(ligne + "\r\n");
  std::fprintf(stderr, "%s\n", ligne.c_str());
  std::fflush(stderr);
  TermineProcessus(code);
}

}  // namespace Pc
