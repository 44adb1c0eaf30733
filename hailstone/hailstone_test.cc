#include "hailstone/hailstone.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/filter.h"
#include "hailstone/decimal.h"
#include "hailstone/loop.h"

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
  for (int i = 0; i < 22000; ++i) {
    // Small, medium and large starts, then fewer wide ones (to 2^62, where
    // the first steps are taken one by one, with long paths to scan), and
    // pairs on one another's paths.
    int bits = i < 20000 ? 4 + static_cast<int>(rng() % 40) : 44 + static_cast<int>(rng() % 19);
    std::int64_t limit = std::int64_t{1} << bits;
    auto x = static_cast<std::int64_t>(1 + rng() % static_cast<std::uint64_t>(limit));
    auto y = static_cast<std::int64_t>(1 + rng() % static_cast<std::uint64_t>(limit));
    if (i % 4 == 0)
      for (int s = static_cast<int>(rng() % 20); s > 0; --s) {
        y = y == 1 ? x : y;
        if (y % 2 != 0 && y > (INT64_MAX - 1) / 3)
          break;
        y = step(y);
      }
    if (path_length(x) < 0 || path_length(y) < 0)
      continue;
    ASSERT_EQ(meet(x, y), scan(x, y)) << x << " " << y;
  }
}

TEST(HailstoneTest, MeetingsOfEveryKind) {
  // (a) at a start; (b) at 1 only through a start of 1; (c) at a value
  // that one path reaches by 3v + 1 and the other by halving: 10 from 3
  // and from 20; (d) at a value both reach by halving, from different
  // odd values: 16 from 5 and from 32; (e) at 2, the latest possible.
  const std::int64_t pairs[][2] = {
      {3, 10}, {10, 3},  {1, 27},  {27, 1},      {3, 20},      {20, 3},        {5, 32},
      {32, 5}, {128, 3}, {3, 128}, {1024, 341},  {6, 7},       {7, 6},         {2, 3},
      {9, 9},  {40, 13}, {13, 40}, {4095, 4096}, {4096, 4095}, {16383, 16384}, {16384, 16383}};
  for (const auto& p : pairs)
    EXPECT_EQ(meet(p[0], p[1]), scan(p[0], p[1])) << p[0] << " " << p[1];
  // Every pair of small starts, across the tables' edges.
  for (std::int64_t x = 1; x < 160; ++x)
    for (std::int64_t y = 1; y < 160; ++y)
      ASSERT_EQ(meet(x, y), scan(x, y)) << x << " " << y;
  // Across the edges of the jump table (2^12) and of the tables near 1
  // (2^14), where walks begin.
  for (std::int64_t edge : {4096, 16384})
    for (std::int64_t x = edge - 100; x < edge + 100; x += 7)
      for (std::int64_t y = 1; y < 2 * edge; y += 131)
        ASSERT_EQ(meet(x, y), scan(x, y)) << x << " " << y;
}

TEST(HailstoneTest, MeetingsNearOneAndOnEachOthersPaths) {
  // A value t on x's path and y = t 2^s: y meets x's path at t, or at a
  // later value when t is even and y's halvings reach it through 2t.
  // Starts below and above 2^12 (whose walks jump down to below it), and
  // meetings at every depth, 64 (the deepest that the parities near 1
  // decide) among them, and both orders.
  std::mt19937_64 rng(64);
  for (int i = 0; i < 4000; ++i) {
    auto x = static_cast<std::int64_t>(1 + rng() % (std::uint64_t{1} << (2 + rng() % 26)));
    std::vector<std::int64_t> path{x};
    while (path.back() != 1)
      path.push_back(step(path.back()));
    std::int64_t t = path[rng() % path.size()];
    std::int64_t y = t << (rng() % 16);
    ASSERT_EQ(meet(x, y), scan(x, y)) << x << " " << y;
    ASSERT_EQ(meet(y, x), scan(y, x)) << y << " " << x;
    // And x against 3w + 1, w on its path: the value after w when w is
    // odd, a start of its own near x's path when w is even.
    std::int64_t z = path[rng() % path.size()] * 3 + 1;
    ASSERT_EQ(meet(x, z), scan(x, z)) << x << " " << z;
  }
}

// The length by single steps, each checked before it is made.
std::int32_t checked_length(std::int64_t v) {
  std::int32_t n = 0;
  for (; v != 1; ++n) {
    if (v % 2 != 0 && v > (INT64_MAX - 1) / 3)
      return -1;
    v = step(v);
  }
  return n;
}

TEST(HailstoneTest, LengthsAndRefusalsNearTheRangeLimit) {
  std::mt19937_64 rng(7);
  std::vector<std::int64_t> starts;
  const std::int64_t max_odd = (INT64_MAX - 1) / 3;
  for (std::int64_t edge : {max_odd, INT64_MAX / 2, INT64_MAX / 130, INT64_MAX / 260,
                            std::int64_t{1} << 55, std::int64_t{1} << 62})
    for (std::int64_t d = -40; d <= 40; ++d)
      if (edge + d > 0)
        starts.push_back(edge + d);
  for (int i = 0; i < 20000; ++i)
    starts.push_back(static_cast<std::int64_t>(rng() >> (1 + rng() % 12)) | 1);
  // Starts of either parity near the top, where a jump is taken only
  // when its bound shows it in range.
  for (int i = 0; i < 20000; ++i)
    starts.push_back(static_cast<std::int64_t>(rng() >> (1 + rng() % 4)));
  int refused = 0;
  for (std::int64_t v : starts) {
    ASSERT_EQ(path_length(v), checked_length(v)) << v;
    refused += path_length(v) < 0;
  }
  EXPECT_GT(refused, 100);  // both answers occur
}

TEST(HailstoneTest, WidePairsNearTheRangeLimit) {
  // Starts from 2^58 to 2^63, where the first jumps of a path are checked
  // against their bounds, and some paths come within a jump of the limit.
  std::mt19937_64 rng(62);
  int answered = 0;
  for (int i = 0; i < 4000 && answered < 300; ++i) {
    auto x = static_cast<std::int64_t>(rng() >> (1 + rng() % 6));
    auto y = static_cast<std::int64_t>(rng() >> (1 + rng() % 6));
    bool in_range = checked_length(x) >= 0 && checked_length(y) >= 0;
    ASSERT_EQ(meet(x, y).has_value(), in_range) << x << " " << y;
    if (in_range) {
      ASSERT_EQ(meet(x, y), scan(x, y)) << x << " " << y;
      ++answered;
    }
  }
  EXPECT_EQ(answered, 300);
}

TEST(HailstoneTest, RefusesPathsThatLeaveTheRange) {
  const std::int64_t max_odd = (INT64_MAX - 1) / 3;  // 3v + 1 just fits
  EXPECT_EQ(path_length(max_odd + 1), -1);           // odd, 3v + 1 does not
  EXPECT_EQ(path_length(INT64_MAX), -1);
  EXPECT_EQ(path_length(std::int64_t{1} << 62), 62);
  EXPECT_FALSE(meet(7, INT64_MAX).has_value());
  EXPECT_FALSE(meet(INT64_MAX, 7).has_value());
}

// The answer line for x and y.
std::string line(std::int64_t x, std::int64_t y) {
  Meeting at = *meet(x, y);
  return std::to_string(x) + " needs " + std::to_string(at.first_steps) + " steps, " +
         std::to_string(y) + " needs " + std::to_string(at.second_steps) + " steps, they meet at " +
         std::to_string(at.value) + "\n";
}

TEST(HailstoneLoopTest, RecordsOnEitherSideOfTheQuickRead) {
  // Lines of two runs of up to 19 digits split by one blank are read and
  // answered in one go, when the buffer holds 48 bytes from the record on
  // (hence the blanks after each input); everything else by the field
  // scanners, which must agree.
  struct Case {
    const char* input;
    std::string out;
    const char* err;
  } cases[] = {
      {"1234567 7654321\n0 0\n", line(1234567, 7654321), ""},
      {"12345678 7\n7 12345678\n123456789 7\n7 123456789\n0 0\n",
       line(12345678, 7) + line(7, 12345678) + line(123456789, 7) + line(7, 123456789), ""},
      {"0001234 0000007 0 0", line(1234, 7), ""},
      {"5\t7\n5  7\n5\n7\n+5 7\n5 +7\n5 7x",
       line(5, 7) + line(5, 7) + line(5, 7) + line(5, 7) + line(5, 7) + line(5, 7),
       "test: line 7: first number is not an integer"},
      {"1 1\n5 0\n", line(1, 1), "test: line 2: second number is not positive"},
      {"1 1\n0 5\n", line(1, 1), "test: line 2: first number is not positive"},
      {"1 1\n0\n5\n", line(1, 1), "test: line 2: first number is not positive"},
      // Runs of up to 19 digits in one go, and the edges of the range.
      {"4611686018427387904 1152921504606846976\n1000000000000000000 7\n"
       "7 1000000000000000000\n0 0\n",
       line(std::int64_t{1} << 62, std::int64_t{1} << 60) + line(1000000000000000000, 7) +
           line(7, 1000000000000000000),
       ""},
      {"00000000000000000001234 0000000000000000007 0 0", line(1234, 7), ""},
      {"1 1\n9223372036854775808 7\n", line(1, 1), "test: line 2: first number is out of range"},
      {"1 1\n7 12345678901234567890\n", line(1, 1), "test: line 2: second number is out of range"},
      {"1 1\n9223372036854775807 7\n", line(1, 1),
       "test: line 2: the path of the first number leaves the 64-bit range"},
  };
  for (const Case& c : cases)
    for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
      std::string out;
      std::string err;
      std::string input = c.input + std::string(40, ' ');
      int status = run_in_memory("test", hailstone_records, input, block, &out, &err);
      EXPECT_EQ(out, c.out) << c.input << " in blocks of " << block;
      EXPECT_EQ(err.substr(0, err.find('\n')), c.err) << c.input << " in blocks of " << block;
      EXPECT_EQ(status, *c.err == 0 ? 0 : 1) << c.input;
    }
}

TEST(DecimalTest, QuotientsByReciprocals) {
  // The two fixed point quotients of eight_digits(), for every value
  // they are used on.
  for (std::uint64_t a = 0; a < 10000; ++a)
    ASSERT_EQ((a * 10486) >> 20, a / 100) << a;
  for (std::uint64_t b = 0; b < 100; ++b)
    ASSERT_EQ((b * 103) >> 10, b / 10) << b;
}

TEST(DecimalTest, NumbersOfEveryWidth) {
  // Every count of digits and both sides of each power of ten, then
  // random values of every width.
  std::vector<std::uint64_t> values{0, 9223372036854775807U};
  for (std::uint64_t power = 1; power <= 1000000000000000000U; power *= 10)
    for (std::uint64_t v : {power - 1, power, power + 1, 2 * power - 1, 9 * power})
      values.push_back(v);
  std::mt19937_64 rng(10);
  for (int i = 0; i < 100000; ++i)
    values.push_back(rng() >> (1 + rng() % 63));
  for (std::uint64_t v : values) {
    using Writer = char* (*)(char*, std::uint64_t);
    for (Writer put : {Writer{decimal::put_number}, Writer{decimal::put_value}}) {
      char room[32];
      std::memset(room, '#', sizeof room);
      char* end = put(room, v);
      ASSERT_EQ(std::string(room, end), std::to_string(v));
    }
    if (v <= INT32_MAX) {
      char room[32];
      char* end = decimal::put_steps(room, static_cast<std::int32_t>(v));
      ASSERT_EQ(std::string(room, end), std::to_string(v));
    }
  }
  for (std::uint32_t n : {0U, 1U, 10U, 12345678U, 99999999U, 10000000U, 9999U, 10000U}) {
    char room[8];
    decimal::store8(room, decimal::eight_digits(n));
    char want[9];
    std::snprintf(want, sizeof want, "%08u", n);
    EXPECT_EQ(std::string(room, 8), want);
  }
}

}  // namespace
