#include "hailstone/hailstone.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::int64_t step(std::int64_t v) { return v % 2 != 0 ? 3 * v + 1 : v / 2; }

// The search by its definition: store the first path, walk the second
// number, comparing with 1 first and then with the stored entries before
// the final 1.
Meeting scan(std::int64_t x, std::int64_t y) {
  std::vector<std::int64_t> seq;
  for (;; x = step(x)) {
    seq.push_back(x);
    if (x == 1)
      break;
  }
  auto n = static_cast<std::int32_t>(seq.size() - 1);
  for (std::int32_t m = 0;; ++m, y = step(y)) {
    if (y == 1)
      return {n, m, 1};
    for (std::int32_t k = 0; k < n; ++k)
      if (seq[static_cast<std::size_t>(k)] == y)
        return {k, m, y};
  }
}

TEST(HailstoneTest, Examples) {
  struct Case {
    std::int64_t x, y;
    Meeting want;
  } cases[] = {
      {7, 1, {16, 0, 1}},
      {1, 7, {0, 16, 1}},
      {16, 8, {1, 0, 8}},
      {8, 16, {0, 1, 8}},
      {6, 7, {2, 10, 10}},
      {27, 9, {103, 11, 40}},
      {1, 1, {0, 0, 1}},
      {5, 5, {0, 0, 5}},
      {2, 4, {0, 1, 2}},
      {4, 2, {1, 0, 2}},
      {4238963542, 1, {999, 0, 1}},   // 999 steps
      {1412987847, 1, {1000, 0, 1}},  // more than 999 steps
      {1, 1412987847, {0, 1000, 1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(meet(c.x, c.y), c.want) << c.x << " " << c.y;
}

TEST(HailstoneTest, SameAnswersAsTheScan) {
  std::mt19937_64 rng(2024);
  for (int i = 0; i < 20000; ++i) {
    // Small, medium and large starts, and pairs on one another's paths.
    std::int64_t limit = std::int64_t{1} << (4 + rng() % 40);
    auto x = static_cast<std::int64_t>(1 + rng() % static_cast<std::uint64_t>(limit));
    auto y = static_cast<std::int64_t>(1 + rng() % static_cast<std::uint64_t>(limit));
    if (i % 4 == 0)
      for (int s = static_cast<int>(rng() % 20); s > 0; --s)
        y = step(y == 1 ? x : y);
    ASSERT_EQ(meet(x, y), scan(x, y)) << x << " " << y;
  }
}

TEST(HailstoneTest, RefusesPathsThatLeaveTheRange) {
  const std::int64_t max_odd = (INT64_MAX - 1) / 3;  // 3v + 1 just fits
  EXPECT_EQ(path_length(max_odd + 1), -1);           // odd, 3v + 1 does not
  EXPECT_EQ(path_length(INT64_MAX), -1);
  EXPECT_EQ(path_length(std::int64_t{1} << 62), 62);
  EXPECT_FALSE(meet(7, INT64_MAX).has_value());
  EXPECT_FALSE(meet(INT64_MAX, 7).has_value());
}

}  // namespace
