/*
 * Probes the CPU once for the kernel sets it runs and answers from that list. probe lists the
 * supported x86-64 sets best first and always ends with the portable set; runnable_kernel_sets
 * caches the list, and cpu_runs and program_kernel_set read it.
 */
#include "common/cpu.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

struct Sets {
  std::array<KernelSet, 5> list{};
  std::size_t count = 0;

  void add(KernelSet set) { list[count++] = set; }
};

Sets probe() {
  Sets sets;
#if defined(__x86_64__)
  if (cpu_has_avx512_vbmi2())
    sets.add(KernelSet::kAvx512);
  if (cpu_has_avx2())
    sets.add(KernelSet::kAvx2);
  if (cpu_has_ssse3())
    sets.add(KernelSet::kSsse3);
  sets.add(KernelSet::kSse2);  // part of x86-64
#endif
  sets.add(KernelSet::kPortable);
  return sets;
}

}  // namespace

const char* kernel_set_name(KernelSet set) {
  switch (set) {
    case KernelSet::kPortable:
      return "portable";
    case KernelSet::kSse2:
      return "sse2";
    case KernelSet::kSsse3:
      return "ssse3";
    case KernelSet::kAvx2:
      return "avx2";
    case KernelSet::kAvx512:
      return "avx512";
  }
  return "?";
}

std::span<const KernelSet> runnable_kernel_sets() {
  // A function-local static is set up on the first call only, so probe runs once per process.
  static const Sets sets = probe();
  return {sets.list.data(), sets.count};
}

bool cpu_runs(KernelSet set) {
  return std::ranges::find(runnable_kernel_sets(), set) != runnable_kernel_sets().end();
}

KernelSet program_kernel_set() {
#if defined(FILTERS_KERNEL_SET)
  // A pinned build measures one set: it runs that set or none, never
  // another in its place.
  return KernelSet::FILTERS_KERNEL_SET;
#else
  // front is the best set, since probe adds the best first.
  return runnable_kernel_sets().front();
#endif
}
