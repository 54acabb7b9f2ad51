// The runtime's services: DOS standard output through the BIOS teletype and to the host,
// runtime error stops, and the end of the process.
#include "platform/programme/execution.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bios/bios.h"
#include "platform/programme/cp437.h"
#include "platform/dos/dos.h"
#include "platform/materiel/video.h"

namespace Pc {

struct Execution::Etat {
  bool sortieCp437;
};

Possede<Execution::Etat> Execution::Cree(bool cp437) { return Possede<Etat>(new Etat{cp437}); }

void Execution::GardeDescripteursStandard() {
  // A closed 0, 1 or 2 would be taken by the next file opened (a film, the display's
  // connection), and the duration line or a report would go into it. Opened on /dev/null the
  // wrong way round, each still fails as a closed one does: a write to 1 or 2 fails (runtime
  // error 101 for the duration line), a read of 0 fails. Kept across exec, for the window program.
  for (int descripteur = 0; descripteur <= 2; ++descripteur) {
    if (fcntl(descripteur, F_GETFD) != -1 || errno != EBADF) continue;
    const int nul = open("/dev/null", (descripteur == 0 ? O_WRONLY : O_RDONLY) | O_NOCTTY);
    if (nul >= 0 && nul != descripteur) {
      dup2(nul, descripteur);
      close(nul);
    }
  }
}

void TermineProcessus(uint8_t code) { throw FinProcessus{code}; }

void EcritSortie(std::string_view octets) {
  Bios::Teletype(octets);
  std::string hote;
  if (Execution::Actuel().sortieCp437) {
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

void ArretExecution(uint8_t code, std::string_view cause) {
  const std::string ligne = "Runtime error " + std::to_string(code) + ".";
  if (!cause.empty()) {
    std::fprintf(stderr, "demofondu: %s\n", Cp437::Imprimable(cause, 200).c_str());
    std::fflush(stderr);
  }
  Bios::Teletype(ligne + "\r\n");
  // In text mode the process end mirrors the text screen, which now holds the line, on
  // standard error (the code is not 0): writing it here too would say it twice. In a graphics
  // mode nothing mirrors the screen, so the line goes out here.
  if (Video::ModeActuel().Type != Video::Genre::Texte) {
    std::fprintf(stderr, "%s\n", ligne.c_str());
    std::fflush(stderr);
  }
  TermineProcessus(code);
}

}  // namespace Pc

template <>
void Pc::Detruit<Pc::Execution::Etat>::operator()(Pc::Execution::Etat* etat) const {
  delete etat;
}
