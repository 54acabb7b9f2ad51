// The program entry: the demo on the virtual PC. The machine answers --help and --version; the
// demo ignores its command line, as it did under DOS.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "demo/demofondu.h"
#include "platform/machine.h"

// exit() rather than a return: where the machine's waits hand the thread back to a host event
// loop (the web page), only exit() brings the code to the host after them.
int main(int argc, char** argv) {
  int code = 255;
  try {
    code = Pc::Principal(argc, argv, &DemoFondu::Execute);
  } catch (const std::bad_alloc&) {
    // The host refused memory (a low ulimit -v, or none left): the machine's own end, in one line.
    std::fputs(
        "demofondu: the host refused the memory the machine needs (a headless run needs 12 MiB of "
        "address space, 40 MiB with the largest FONDU_VESA memoire and FONDU_MEMOIRE)\n",
        stderr);
  }
  std::exit(code);
}
