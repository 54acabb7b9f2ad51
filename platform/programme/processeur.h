// The host processor's vector units, as the program's fast kernels see them: which kernels this
// build can hold, and whether the processor it runs on can run them.
//
// FONDU_X86   1 on an x86 host (32 or 64 bits) with GCC or Clang, 0 elsewhere. Where it is 1,
//             the intrinsics are included and kernels may be built for a wider unit than the
//             build's own baseline, one function at a time (FONDU_CIBLE_SSSE3, FONDU_CIBLE_AVX2,
//             FONDU_CIBLE_AVX512 for AVX-512 F and BW, FONDU_CIBLE_VBMI with VBMI too).
// FONDU_SSE2  1 where every processor the build runs on has SSE2 (the x86-64 baseline).
// FONDU_AVX2  1 where the build holds AVX2 kernels; running one still needs AvecAvx2().
//
// The answers are the C library's own probe of the processor, which every program it starts
// has already paid for (glibc's <sys/platform/x86.h>: a feature is active when both the
// processor and the system support it); where that is missing, no wider kernel runs.
#pragma once

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <immintrin.h>
#define FONDU_X86 1
#define FONDU_AVX2 1
#define FONDU_CIBLE_SSSE3 __attribute__((target("ssse3")))
#define FONDU_CIBLE_AVX2 __attribute__((target("avx2")))
#define FONDU_CIBLE_AVX512 __attribute__((target("avx512f,avx512bw")))
#define FONDU_CIBLE_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#if __has_include(<sys/platform/x86.h>)
#if defined(__clang__)
// The header spells its result type _Bool, the C name, which Clang's C++ does not take.
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif
#define FONDU_SONDE(nom) CPU_FEATURE_ACTIVE(nom)
#else
#define FONDU_SONDE(nom) false
#endif
#else
#define FONDU_X86 0
#define FONDU_AVX2 0
#endif

#if FONDU_X86 && defined(__SSE2__)
#define FONDU_SSE2 1
#else
#define FONDU_SSE2 0
#endif

namespace Processeur {

// Read from the C library's table, filled before the program starts; false wherever the
// build holds no such kernel.
inline bool AvecSsse3() {
#if FONDU_X86
  return FONDU_SONDE(SSSE3);
#else
  return false;
#endif
}

inline bool AvecAvx2() {
#if FONDU_AVX2
  return FONDU_SONDE(AVX2);
#else
  return false;
#endif
}

// AVX-512 with its byte instructions (BW), and with its byte permutes too (VBMI).
inline bool AvecAvx512() {
#if FONDU_X86
  return FONDU_SONDE(AVX512F) && FONDU_SONDE(AVX512BW);
#else
  return false;
#endif
}

inline bool AvecAvx512Vbmi() {
#if FONDU_X86
  return AvecAvx512() && FONDU_SONDE(AVX512_VBMI);
#else
  return false;
#endif
}

}  // namespace Processeur
