#include "payoff/payoff.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "common/fast_scan.h"
#include "payoff/rate_bound_test.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(PayoffTest, Verdicts) {
  struct Case {
    std::int64_t amount, payment, years;
    double rate;
    bool yes;
  } cases[] = {
      {0, 0, 0, 0.5, true},       // difference 0
      {1000, 200, 10, 5, false},  // balance about 1317.6
      {1000, 1000, 30, 7.5, true},
      {500, 800, 5, 3, true},  // about -348.5
      {10, 9, 1, -100, true},  // balance 0.352 truncates to 0
      {1, 0, -1, 5, true},     // -12 months
      {5, 3, 0, 0.5, false},   // zero term: balance 2
      {3, 5, 0, 7, true},
      {5, 3, 2, -1200, true},   // factor 0: growth 0
      {5, 3, -2, -1200, true},  // factor 0, -24 months: infinity
      {1000000000000000000, 0, 10, 12, false},
      {1000000000000000000, 0, 20, 12, true},    // above 2^63
      {100, 50, 1000, 100, true},                // growth overflows
      {INT64_MAX, 0, 0, 1, true},                // the double 2^63
      {INT64_MAX, 0, 1, 0, true},                // 2^63 too, not 2^63 - 1 kept in x87's 80 bits
      {9223372036854775296, 0, 0, 1, true},      // halfway, ties to 2^63
      {9223372036854775295, 0, 0, 1, false},     // 2^63 - 1024
      {100, 0, 1537228672809129302, 12, false},  // 12 * term wraps to 8
      {1, 2, 0, 0, true},
      {2, 1, 0, 0, false},
      {INT64_MIN, 1, 0, 0, true},   // difference wraps to 2^63 - 1
      {INT64_MAX, -1, 0, 0, true},  // and to -2^63
      {1, 0, 0, kNaN, false},       // pow(NaN, 0) is 1
      {1, 0, 1, kNaN, true},        // NaN balance
      {5, 5, -2, -1200, true},      // infinity times 0: NaN
      {1, 0, 1, kInf, true},
      {1, 0, 1, -kInf, true},  // factor -inf, even power: +inf
      {1, 0, -1, kInf, true},  // growth 0
      {1, 0, 0, kInf, false},  // pow(inf, 0) is 1
      {-1, 0, 0, 0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(paid_off(c.amount, c.payment, c.years, c.rate), c.yes)
        << c.amount << " " << c.payment << " " << c.years << " " << c.rate;
}

// Every record by the plain rule, with no step left out: the verdict must
// not change where paid_off() decides without calling pow.
TEST(PayoffTest, SameVerdictsAsThePlainRule) {
  std::mt19937_64 rng(99);
  auto plain = [](std::int64_t amount, std::int64_t payment, std::int64_t years, double rate) {
    auto difference = static_cast<std::int64_t>(static_cast<std::uint64_t>(amount) -
                                                static_cast<std::uint64_t>(payment));
    auto months = static_cast<std::int64_t>(static_cast<std::uint64_t>(years) * 12U);
    double growth = std::pow(((rate / 12.0) * 0.01) + 1.0, static_cast<double>(months));
    return static_cast<double>(to_int64(growth * static_cast<double>(difference))) < 1e-7;
  };
  for (int i = 0; i < 300000; ++i) {
    int bits = 1 + static_cast<int>(rng() % 63);
    auto amount = static_cast<std::int64_t>(rng() >> (64 - bits));
    auto payment = static_cast<std::int64_t>(rng() >> (64 - bits)) - (i % 3 == 0 ? 0 : amount / 2);
    auto years = static_cast<std::int64_t>(rng() % 2000) - 100;
    double rate = static_cast<double>(static_cast<std::int64_t>(rng() % 200000) - 10000) / 100;
    ASSERT_EQ(paid_off(amount, payment, years, rate), plain(amount, payment, years, rate))
        << amount << " " << payment << " " << years << " " << rate;
  }
}

// Where the bounds on the balance's logarithm settle a verdict, pow gives
// the same one: factors chosen so that the balance lands within a few
// units of 1 and of 2^63, where the bounds and the truncation meet, and
// factors anywhere, over month counts small, large and wrapped.
TEST(PayoffTest, BoundsSettleOnlyPowsVerdicts) {
  std::mt19937_64 rng(63);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int settled = 0;
  int near_edges = 0;
  for (int i = 0; i < 400000; ++i) {
    int width = 1 + static_cast<int>(rng() % 63);
    auto difference =
        static_cast<std::int64_t>((std::uint64_t{1} << (width - 1)) | (rng() >> 1 >> (64 - width)));
    std::int64_t months = i % 8 == 0 ? static_cast<std::int64_t>(rng())
                                     : static_cast<std::int64_t>(rng() % 4801) - 2400;
    if (months == 0)
      continue;
    double factor = 0;
    bool edge = i % 2 == 0;
    if (edge) {
      double target = (rng() % 2 == 0 ? 0.0 : 63.0) + 6 * unit(rng) - 3;
      factor = std::exp2((target - std::log2(static_cast<double>(difference))) /
                         static_cast<double>(months));
    } else {
      factor = std::exp2(40 * unit(rng) - 20) * (rng() % 4 == 0 ? 1 : 1e-3 * unit(rng) + 1);
    }
    bool yes = false;
    if (!settled_by_bounds(difference, months, factor, &yes))
      continue;
    ASSERT_EQ(yes, paid_off_by_pow(difference, months, factor))
        << difference << " over " << months << " months, factor " << factor;
    ++settled;
    near_edges += static_cast<int>(edge);
  }
  EXPECT_GT(settled, 200000);
  EXPECT_GT(near_edges, 50000);
}

// A plain rate's verdict, settled on its digits where the bound allows,
// against the plain rule on the rate as "%lf" reads it; at the edges of
// every bound the shortcut uses: the month limit 2^20, the rate limit
// 1200, six decimals, difference widths around 60, and digits on both
// sides of where the integer test changes its mind.
TEST(PayoffTest, PlainRatesSameVerdictsAsThePlainRule) {
  std::mt19937_64 rng(5);
  int checked = 0;
  auto check = [&](std::int64_t difference, std::int64_t years, std::uint64_t digits,
                   int decimals) {
    std::string text = std::to_string(digits);
    auto places = static_cast<std::size_t>(decimals);
    if (places > 0) {
      if (places + 1 > text.size())
        text.insert(0, places + 1 - text.size(), '0');
      text.insert(text.size() - places, ".");
    }
    double rate = std::strtod(text.c_str(), nullptr);
    PlainRate plain{digits, decimals};
    ASSERT_EQ(std::bit_cast<std::uint64_t>(plain.value()), std::bit_cast<std::uint64_t>(rate))
        << text;
    std::int64_t payment = static_cast<std::int64_t>(rng() % 1000);
    auto amount = static_cast<std::int64_t>(static_cast<std::uint64_t>(difference) +
                                            static_cast<std::uint64_t>(payment));
    ASSERT_EQ(paid_off(amount, payment, years, plain), paid_off(amount, payment, years, rate))
        << difference << " over " << years << " years at " << text;
    ++checked;
  };
  const std::int64_t month_edges[] = {0, 1, 12, 120, 480, 87380, 87381, 87382, -1, -87381};
  for (int i = 0; i < 20000; ++i) {
    int decimals = static_cast<int>(rng() % 8);
    std::uint64_t scale = 1;
    for (int d = 0; d < decimals; ++d)
      scale *= 10;
    int width = 1 + static_cast<int>(rng() % 63);
    std::int64_t difference =
        static_cast<std::int64_t>((std::uint64_t{1} << (width - 1)) | (rng() >> (64 - width) >> 1));
    std::int64_t years =
        i % 2 == 0 ? month_edges[rng() % 10] : static_cast<std::int64_t>(rng() % 100);
    auto months = static_cast<std::uint64_t>(years) * 12;
    // Digits at the integer test's edge, at the rate limit, and anywhere.
    std::uint64_t edge = months == 0 || width >= proof::kClearBits || months > proof::kMostMonths
                             ? 0
                             : (static_cast<std::uint64_t>(proof::kClearBits - width) * scale *
                                proof::kSlopeDenominator) /
                                   (months * proof::kSlopeNumerator);
    for (std::uint64_t digits : {edge, edge + 1, edge - 1, 1200 * scale, 1200 * scale + 1,
                                 rng() % (2000 * scale), std::uint64_t{0}})
      if (digits < 100000000)
        check(difference, years, digits, decimals);
  }
  EXPECT_GT(checked, 100000);
}

// A long decimal's bound is at least the rate, and where it proves "no",
// the rate itself gives "no": rates with up to 24 decimals, over
// differences and terms on both sides of what the proof accepts.
TEST(PayoffTest, RateBoundsProveOnlyTrueVerdicts) {
  auto bound_of = [](const std::string& text, PlainRate* bound) {
    return rate_upper_bound(text.data(), text.data() + text.size(), bound);
  };
  struct Case {
    const char* text;
    bool ok;
    std::uint64_t millionths;
  } cases[] = {
      {"7", true, 7000000},
      {"7.25", true, 7250000},
      {"7.2500000000", true, 7250000},
      {"7.2500001", true, 7250001},
      {"0.0000000001", true, 1},
      {".5", true, 500000},
      {"5.", true, 5000000},
      {"0000001199.9999999", true, 1200000000},
      {"1200", false, 0},
      {"1e5", false, 0},
      {"", true, 0},
  };
  for (const Case& c : cases) {
    PlainRate bound{};
    ASSERT_EQ(bound_of(c.text, &bound), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(bound.digits, c.millionths) << c.text;
    }
  }
  std::mt19937_64 rng(8);
  int proved = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string text = std::to_string(rng() % 60) + ".";
    for (int d = static_cast<int>(rng() % 24); d > 0; --d)
      text += static_cast<char>('0' + rng() % 10);
    PlainRate bound{};
    ASSERT_TRUE(bound_of(text, &bound)) << text;
    double rate = std::strtod(text.c_str(), nullptr);
    ASSERT_GE(static_cast<double>(bound.digits), rate * 1e6 * (1 - 1e-15)) << text;
    int width = 1 + static_cast<int>(rng() % 62);
    auto difference =
        static_cast<std::int64_t>(std::uint64_t{1} << (width - 1) | (rng() >> 1 >> (64 - width)));
    auto years = static_cast<std::int64_t>(rng() % 200);
    if (unpaid_below(difference, 0, years, bound)) {
      ++proved;
      ASSERT_FALSE(paid_off(difference, 0, years, rate))
          << difference << " " << years << " " << text;
    }
  }
  EXPECT_GT(proved, 50000);
}

TEST(PayoffTest, ConversionRuleAtItsBoundaries) {
  struct Case {
    double v;
    std::int64_t want;
  } cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {0.7, 0},
      {-0.7, 0},
      {0x1p63 - 1024, 9223372036854774784},
      {0x1p63, INT64_MIN},
      {-0x1p63, INT64_MIN},
      {-0x1p63 - 2048, INT64_MIN},
      {1e300, INT64_MIN},
      {kInf, INT64_MIN},
      {-kInf, INT64_MIN},
      {kNaN, INT64_MIN},
      {-0x1p63 + 1024, -9223372036854774784},
  };
  for (const Case& c : cases)
    EXPECT_EQ(to_int64(c.v), c.want) << c.v;
}

TEST(PayoffTest, MonthlyFactorIsThreeRoundedSteps) {
  // 1 + 23/1200 would give ...666; dividing by 12 and scaling by 0.01 as
  // two steps ends in ...668.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(monthly_factor(23)),
            std::bit_cast<std::uint64_t>(1.0191666666666668));
  EXPECT_NE(monthly_factor(23), 1.0191666666666666);
  EXPECT_EQ(monthly_factor(5), 1.0041666666666667);
  EXPECT_EQ(monthly_factor(-1200), 0.0);
}

TEST(PayoffTest, EndRecord) {
  EXPECT_TRUE(is_end_record(0, 0, 0, 0.0));
  EXPECT_TRUE(is_end_record(0, 0, 0, -0.0));
  EXPECT_FALSE(is_end_record(0, 0, 0, kNaN));
  EXPECT_FALSE(is_end_record(0, 0, 0, 0.5));
  EXPECT_FALSE(is_end_record(0, 0, 1, 0.0));
}

}  // namespace

// The integer words of the record loop: a word of up to 16 digits is read
// whole from the buffer where 16 bytes of it can be read, and every word
// taken is the value "%lld" reads; near the buffer's end the word is
// left to the scanners. Every word is of 8 bytes or more, so that 8 can
// be read from its start whatever the room after it.
TEST(IntegerWordTest, WordsOfUpToSixteenDigits) {
  struct Case {
    const char* word;
    bool taken;  // with room after it
  } cases[] = {{"12345678", true},
               {"123456789", true},
               {"853181983", true},
               {"1234567890123456", true},
               {"0000000000000009", true},
               {"9999999999999999", true},
               {"12345678901234567", true},
               {"1234567x9", false},
               {"123456789012345x", false},
               {"12345678.9", false},
               {"+123456789012", true},
               {"-1234567890123456", true},
               {"99999999999999999999", false}};
  for (const Case& c : cases) {
    std::string word = c.word;
    for (std::size_t room : {std::size_t{64}, std::size_t{1}}) {
      std::string buffer = word + " " + std::string(room - 1, ' ');
      std::int64_t got = 0;
      bool taken = int64_word(buffer.data(), word.size(), buffer.data() + buffer.size(), &got);
      if (room == 64) {
        EXPECT_EQ(taken, c.taken) << word;
      }
      if (taken) {
        EXPECT_EQ(got, std::strtoll(c.word, nullptr, 10)) << word;
      }
    }
  }
}
