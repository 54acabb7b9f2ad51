// The runtime and DOS process services: standard output, runtime stops, process end.
#pragma once
#include <cstdint>
#include <string_view>

namespace Pc {

// Thrown by TermineProcessus and caught by the machine's entry (Pc::Execute) or by a test:
// nothing of the program runs behind a process end.
struct FinProcessus {
  uint8_t Code;
};

// Ends the process with this exit code.
[[noreturn]] void TermineProcessus(uint8_t code);

// The runtime's own stop: "Runtime error N." through DOS output and on the host's standard
// error, then the process ends with code N (203 heap, 100 short read, other I/O codes). cause,
// when given, is one English line for the host's standard error (a French reader's DOS runtime
// said no more than the number): "demofondu: " and the cause, before the runtime's line.
[[noreturn]] void ArretExecution(uint8_t code, std::string_view cause = {});

// DOS standard output: the bytes (code page 437) go through the BIOS teletype onto the text
// screen and to the host's standard output (UTF-8, CR LF as LF; or the bytes with
// FONDU_SORTIE=cp437). A failed host write stops the run with I/O error 101.
void EcritSortie(std::string_view octets);

}  // namespace Pc
