// The program entry: the demo on the virtual PC. The command line is ignored, as DOS's was.
#include "demo/demofondu.h"
#include "platform/machine.h"

int main() { return Pc::Principal(&DemoFondu::Execute); }
