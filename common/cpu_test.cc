#include "common/cpu.h"

#include <gtest/gtest.h>

namespace {

struct Table {
  KernelSet set;
};

// A component picks, for each set, the best table it has at or below it.
TEST(CpuTest, KernelsForTakesTheBestTableAtOrBelowTheSet) {
  static const Table kAvx2{KernelSet::kAvx2};
  static const Table kSse2{KernelSet::kSse2};
  static const Table kPortable{KernelSet::kPortable};
  static const Table* const kBestFirst[] = {&kAvx2, &kSse2, &kPortable};
  struct Case {
    KernelSet set;
    const Table* want;
  } cases[] = {
      {KernelSet::kAvx512, &kAvx2}, {KernelSet::kAvx2, &kAvx2},         {KernelSet::kSsse3, &kSse2},
      {KernelSet::kSse2, &kSse2},   {KernelSet::kPortable, &kPortable},
  };
  for (const Case& c : cases)
    EXPECT_EQ(&kernels_for(c.set, kBestFirst), c.want) << kernel_set_name(c.set);
}

// The sets this CPU runs, the best first and the portable set last; the
// program's set is one of them unless the build pins a set the CPU lacks.
TEST(CpuTest, RunnableSetsEndWithThePortableSet) {
  std::span<const KernelSet> sets = runnable_kernel_sets();
  ASSERT_FALSE(sets.empty());
  EXPECT_EQ(sets.back(), KernelSet::kPortable);
  for (std::size_t i = 1; i < sets.size(); ++i)
    EXPECT_LT(sets[i], sets[i - 1]);
  for (KernelSet set : sets)
    EXPECT_TRUE(cpu_runs(set)) << kernel_set_name(set);
}

}  // namespace
