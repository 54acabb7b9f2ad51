// What only the tests and the benchmarks reach in the gray conversion's kernels (defined in
// gris_noyaux.cpp, which includes this header so that the compiler checks both sides): each
// kernel run by the program's own NiveauxDeGris, as a host without the wider ones runs it.
#pragma once

#include "demo/gris_noyaux.h"

namespace DemoFondu {

// This kernel (if available) in place of the widest one, until RetireNoyauGrisImpose.
void ImposeNoyauGris(NoyauGris noyau);
void RetireNoyauGrisImpose();

}  // namespace DemoFondu
