// The verdict on a record whose rate is spelled otherwise than "7.25",
// read from the rate's word in one pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "common/input.h"
#include "common/scan.h"
#include "payoff/kernels.h"
#include "payoff/loop.h"
#include "payoff/payoff.h"
#include "payoff/rate_bound_test.h"

namespace {

// A rate in one of the spellings people and programs write, or a word
// that is no number whole.
std::string random_rate(std::mt19937_64& rng) {
  char text[64];
  auto uniform = [&rng](double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(rng() >> 11) * 0x1p-53;
  };
  switch (rng() % 10) {
    case 0:
      std::snprintf(text, sizeof text, "%.17g", uniform(-50, 50));
      break;
    case 1:
      std::snprintf(text, sizeof text, "%.6e", uniform(-1e3, 1e3));
      break;
    case 2:
      std::snprintf(text, sizeof text, "%a", uniform(-30, 30));
      break;
    case 3: {
      static const char* const kWords[] = {"inf",  "-INF", "nan", "-nan", "Infinity", "-0",
                                           "+.5",  "1e+",  "15e", "0x",   "1.5x",     "e5",
                                           "0x.8", "-.",   "1e-", "00.0", "1200",     "-1200"};
      return kWords[rng() % std::size(kWords)];
    }
    case 4: {
      // 20 to 24 significant digits: more than the gathered mantissa.
      std::string digits = std::to_string(rng() % 30) + ".";
      for (std::uint64_t n = 18 + rng() % 5; n > 0; --n)
        digits += static_cast<char>('0' + rng() % 10);
      return digits;
    }
    case 5:
      std::snprintf(text, sizeof text, "%.2f", uniform(-1, 25));
      break;
    case 6:
      std::snprintf(text, sizeof text, "%.19e", uniform(0, 1200));
      break;
    case 7:
      std::snprintf(text, sizeof text, "%.10g", uniform(0, 0.001));
      break;
    default:
      std::snprintf(text, sizeof text, "%llu.%llu", static_cast<unsigned long long>(rng() % 31),
                    static_cast<unsigned long long>(rng() % 1000000000));
  }
  return text;
}

// verdict_by_rate_word against the stream scanner for the syntax, strtod
// for the value and paid_off() on the double for the verdict: over loans
// that the integers settle, that the bound proves unpaid, that need pow,
// and the end record.
TEST(RateWordTest, VerdictsAsTheFullReaders) {
  std::mt19937_64 rng(2024);
  int unread = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string rate = random_rate(rng);
    std::int64_t amount = 0, payment = 0, years = 0;
    switch (rng() % 4) {
      case 0:  // the end record, if the rate is zero
        break;
      case 1:
        amount = static_cast<std::int64_t>(rng() % 10000000);
        payment = static_cast<std::int64_t>(rng() % 10000000);
        years = static_cast<std::int64_t>(rng() % 81) - 40;
        break;
      case 2:  // balances near 2^63, where pow decides
        amount = static_cast<std::int64_t>(rng() >> 1);
        payment = static_cast<std::int64_t>(rng() % 1000);
        years = static_cast<std::int64_t>(rng() % 3);
        break;
      default:
        amount = static_cast<std::int64_t>(rng());
        payment = static_cast<std::int64_t>(rng());
        years = static_cast<std::int64_t>(rng());
    }
    std::string buffer = rate + " " + std::string(64, ' ');
    RateWord got = verdict_by_rate_word(amount, payment, years, buffer.data(), rate.size(),
                                        buffer.data() + buffer.size());
    Input in(buffer, 4096);
    double scanned = 0;
    bool read = scan_double(in, &scanned) == Scan::kOk;
    std::size_t rest = 0;
    while (in.get() != Input::kEnd)
      ++rest;
    bool whole = read && rest == buffer.size() - rate.size();
    if (!whole) {
      ++unread;
      EXPECT_EQ(got, RateWord::kUnread) << rate;
      continue;
    }
    double value = std::strtod(rate.c_str(), nullptr);
    RateWord want = is_end_record(amount, payment, years, value) ? RateWord::kEnd
                    : paid_off(amount, payment, years, value)    ? RateWord::kYes
                                                                 : RateWord::kNo;
    ASSERT_EQ(got, want) << amount << ' ' << payment << ' ' << years << ' ' << rate;
  }
  EXPECT_GT(unread, 1000);
}

// The bound from a decimal's gathered digits is at least the rate and at
// most 2 millionths above it: here against the bound from the text,
// which is the rate rounded up to millionths, on rates with 1 to 24
// digits, the point anywhere, and some exponents.
TEST(RateWordTest, BoundFromDigitsLiesJustAboveTheRate) {
  std::mt19937_64 rng(7);
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    for (std::uint64_t n = 1 + rng() % 24; n > 0; --n)
      text += static_cast<char>('0' + (rng() % 3 == 0 ? 0 : rng() % 10));
    text.insert(rng() % (text.size() + 1), ".");
    if (text == ".")
      continue;
    std::string buffer = text + std::string(8, ' ');
    DoubleWord word{};
    ASSERT_TRUE(parse_double_word(buffer.data(), text.size(), &word)) << text;
    PlainRate from_text{};
    PlainRate from_digits{};
    bool text_ok = rate_upper_bound(text.data(), text.data() + text.size(), &from_text);
    if (!rate_upper_bound(word.mantissa, word.exponent, word.more, &from_digits))
      continue;
    ASSERT_TRUE(text_ok) << text;  // below 1200
    std::uint64_t millionths = from_digits.digits;
    for (int d = from_digits.decimals; d < 6; ++d)
      millionths *= 10;
    ASSERT_LE(from_text.digits, millionths) << text;
    ASSERT_LE(millionths, from_text.digits + 2) << text;
    ++checked;
  }
  EXPECT_GT(checked, 80000);
  // Exponents move the point; a positive one is declined.
  struct Case {
    const char* text;
    bool ok;
    std::uint64_t digits;
    int decimals;
  } cases[] = {
      {"725e-2", true, 725, 2},
      {"7.25e0", true, 725, 2},
      {"7.25e1", true, 725, 1},
      {"7.25e3", false, 0, 0},
      {"1e-30", true, 1, 6},
      {"0.000000000000000000000000000001", true, 1, 6},
      {"1199999999e-6", true, 1199999999, 6},
      {"1200000000e-6", false, 0, 0},
      {"11999999990000000000000e-20", true, 120000000, 6},
      {"0", true, 0, 0},
  };
  for (const Case& c : cases) {
    std::string buffer = std::string(c.text) + std::string(8, ' ');
    DoubleWord word{};
    ASSERT_TRUE(parse_double_word(buffer.data(), buffer.size() - 8, &word)) << c.text;
    PlainRate bound{};
    ASSERT_EQ(rate_upper_bound(word.mantissa, word.exponent, word.more, &bound), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(bound.digits, c.digits) << c.text;
      EXPECT_EQ(bound.decimals, c.decimals) << c.text;
    }
  }
}

}  // namespace
