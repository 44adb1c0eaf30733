// What the CPU running the program can do, for choosing vector paths.
//
// On glibc the answers come from the features the dynamic loader found at
// start-up (every process pays for that once anyway). __builtin_cpu_supports
// would run its own CPUID probe in a constructor, and CPUID traps to the
// hypervisor on virtual machines: that alone made a one-record run 10%
// slower.
#ifndef COMMON_CPU_H_
#define COMMON_CPU_H_

#include <cstddef>
#include <span>

// The instruction sets that the vector paths are written for, each a
// superset of the one before; every component keeps one table of kernels
// for each set it has code for.
enum class KernelSet { kPortable, kSse2, kSsse3, kAvx2, kAvx512 };

// "portable", "sse2", "ssse3", "avx2", "avx512": as tests and fuzzers
// name them.
const char* kernel_set_name(KernelSet set);

// The sets this CPU runs, the best first and the portable set last. Asked
// of the CPU once; nothing else in the programs asks it anything.
std::span<const KernelSet> runnable_kernel_sets();

// Whether this CPU runs `set`.
bool cpu_runs(KernelSet set);

// The set a program runs, asked once where it starts: the best set this
// CPU runs, or the set the build pins (cmake -DFILTERS_KERNEL_SET=NAME),
// which the CPU may lack.
KernelSet program_kernel_set();

// A component's table for `set`, from its tables listed best first and
// portable last (each has a member `set`): the first at or below `set`,
// since each set runs the code of every set below it. The one place that
// picks a table; what it is given was asked of the CPU only through
// program_kernel_set() or runnable_kernel_sets().
template <class Table, std::size_t N>
const Table& kernels_for(KernelSet set, const Table* const (&best_first)[N]) {
  for (const Table* table : best_first) {
    if (table->set <= set)
      return *table;
  }
  return *best_first[N - 1];
}

// glibc's header is C that g++ accepts but clang++ does not (_Bool), so
// clang builds (the fuzzers) take the compiler's own probe.
#if defined(__x86_64__) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#define FILTERS_CPU_FEATURE(glibc_name, gcc_name) CPU_FEATURE_ACTIVE(glibc_name)
#elif defined(__x86_64__)
#define FILTERS_CPU_FEATURE(glibc_name, gcc_name) __builtin_cpu_supports(gcc_name)
#endif

// The checks below are for common/cpu.cc alone.
#if defined(__x86_64__)
// SSSE3 byte shuffles and POPCNT.
inline bool cpu_has_ssse3() {
  return FILTERS_CPU_FEATURE(SSSE3, "ssse3") && FILTERS_CPU_FEATURE(POPCNT, "popcnt");
}
// AVX2, with BMI1, BMI2 and POPCNT beside it (every AVX2 CPU has them).
inline bool cpu_has_avx2() {
  return FILTERS_CPU_FEATURE(AVX2, "avx2") && FILTERS_CPU_FEATURE(BMI1, "bmi") &&
         FILTERS_CPU_FEATURE(BMI2, "bmi2") && FILTERS_CPU_FEATURE(POPCNT, "popcnt");
}
// AVX-512 with byte and word elements, 128/256-bit forms, 64-bit
// multiplies (DQ), leading-zero counts (CD), the byte permutes and
// compresses of VBMI and VBMI2, and the bit shuffles of BITALG and the
// affine maps of GFNI (every CPU with VBMI2 so far has the rest; each is
// asked, as a virtual machine may hide one).
inline bool cpu_has_avx512_vbmi2() {
  return cpu_has_avx2() && FILTERS_CPU_FEATURE(AVX512F, "avx512f") &&
         FILTERS_CPU_FEATURE(AVX512BW, "avx512bw") && FILTERS_CPU_FEATURE(AVX512VL, "avx512vl") &&
         FILTERS_CPU_FEATURE(AVX512DQ, "avx512dq") && FILTERS_CPU_FEATURE(AVX512CD, "avx512cd") &&
         FILTERS_CPU_FEATURE(AVX512_VBMI, "avx512vbmi") &&
         FILTERS_CPU_FEATURE(AVX512_VBMI2, "avx512vbmi2") &&
         FILTERS_CPU_FEATURE(AVX512_BITALG, "avx512bitalg") && FILTERS_CPU_FEATURE(GFNI, "gfni");
}

// The instructions each check above vouches for, as the attribute of the
// functions that run only where it holds (and of the helpers inlined into
// them).
#define FILTERS_SSSE3 gnu::target("ssse3,popcnt")
#define FILTERS_AVX2 gnu::target("avx2,bmi,bmi2,popcnt")
#define FILTERS_AVX512                                                                           \
  gnu::target(                                                                                   \
      "avx2,bmi,bmi2,popcnt,avx512f,avx512bw,avx512vl,avx512dq,avx512cd,avx512vbmi,avx512vbmi2," \
      "avx512bitalg,gfni")

// Around the code of each AVX-512 file: GCC 12's 512-bit intrinsics fill
// their unused sources from _mm512_undefined_epi32(), which it then
// reports as used uninitialized once they are inlined (GCC bug 105593).
#if defined(__clang__)
#define FILTERS_AVX512_FILE_BEGIN \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wuninitialized\"")
#else
#define FILTERS_AVX512_FILE_BEGIN                                                      \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wuninitialized\"") \
      _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")
#endif
#define FILTERS_AVX512_FILE_END _Pragma("GCC diagnostic pop")
#endif

#endif  // COMMON_CPU_H_
