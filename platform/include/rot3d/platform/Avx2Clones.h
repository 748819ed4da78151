#pragma once
// ROT3D_AVX2_CLONES before a function has the compiler build it twice, for AVX2 and for
// the baseline, and the loader pick the one the processor runs. Under ThreadSanitizer it
// builds the baseline alone: the sanitizer would instrument the picking function, which
// the loader calls before the sanitizer is set up.
#if defined(__SANITIZE_THREAD__)
#define ROT3D_AVX2_CLONES
#else
#define ROT3D_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif
