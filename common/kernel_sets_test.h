// For tests that run once for each kernel set this CPU runs: the sets as
// the values of a parameterized test, named by the set.
#ifndef COMMON_KERNEL_SETS_TEST_H_
#define COMMON_KERNEL_SETS_TEST_H_

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "common/cpu.h"

inline void PrintTo(KernelSet set, std::ostream* os) { *os << kernel_set_name(set); }

// INSTANTIATE_TEST_SUITE_P(Prefix, Suite, EVERY_KERNEL_SET) names each test
// Prefix/Suite.Test/SET.
#define EVERY_KERNEL_SET                                                                         \
  testing::ValuesIn(runnable_kernel_sets()), [](const testing::TestParamInfo<KernelSet>& info) { \
    return std::string(kernel_set_name(info.param));                                             \
  }

#endif  // COMMON_KERNEL_SETS_TEST_H_
