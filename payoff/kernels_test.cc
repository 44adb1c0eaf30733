#include "payoff/kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/cpu.h"
#include "common/input.h"
#include "common/kernel_sets_test.h"
#include "common/output.h"
#include "payoff/kernels_avx512.h"
#include "payoff/loop.h"
#include "payoff/payoff.h"

namespace {

// Eight words laid out with blanks between them, and their offsets.
struct Layout {
  std::string text;
  std::vector<std::uint32_t> starts, ends;

  explicit Layout(const std::vector<std::string>& words) {
    for (const std::string& w : words) {
      text += "  ";
      starts.push_back(static_cast<std::uint32_t>(text.size()));
      text += w;
      ends.push_back(static_cast<std::uint32_t>(text.size()));
    }
    text.append(64, ' ');  // the readers read up to 64 bytes past a start
  }
};

// Each test runs for every kernel set this CPU runs, named by the set;
// each set's reader is held to the same cases and to the portable one.
class EightTest : public testing::TestWithParam<KernelSet> {
 protected:
  static std::string answer_eight(const Layout& l) {
    char to[32];
    std::size_t n = payoff_kernels(GetParam())
                        .answer_eight(l.text.data(), l.text.data() + l.text.size(), l.starts.data(),
                                      l.ends.data(), to);
    return std::string(to, n);
  }
};

// The answer lines of eight records by the rule itself (strtod and
// paid_off()), "" if any of them is the end record.
std::string verdicts(const std::vector<std::string>& words) {
  std::string lines;
  for (std::size_t r = 0; r < 8; ++r) {
    std::int64_t v[3];
    for (std::size_t f = 0; f < 3; ++f)
      v[f] = std::stoll(words[4 * r + f]);
    double rate = std::strtod(words[4 * r + 3].c_str(), nullptr);
    if (is_end_record(v[0], v[1], v[2], rate))
      return "";
    lines += paid_off(v[0], v[1], v[2], rate) ? "yes\n" : "no\n";
  }
  return lines;
}

// What a set answered for eight records (`got`, from the words of `l`)
// where it differs from the portable set's answer or, where that
// answers, from the rule's: "" where they agree. Counts the eights
// answered.
std::string misanswered(const std::string& got, const Layout& l,
                        const std::vector<std::string>& words, int* answered) {
  char to[32];
  std::string want(to, answer_eight_portable(l.text.data(), l.text.data() + l.text.size(),
                                             l.starts.data(), l.ends.data(), to));
  if (got != want)
    return "\"" + got + "\", the portable set \"" + want + "\", for" + l.text;
  if (!got.empty() && got != verdicts(words))
    return "\"" + got + "\", the rule \"" + verdicts(words) + "\", for" + l.text;
  *answered += static_cast<int>(!got.empty());
  return "";
}

// A double drawn evenly from [lo, hi).
double uniform(std::mt19937_64& rng, double lo, double hi) {
  return lo + (hi - lo) * static_cast<double>(rng() >> 11) * 0x1p-53;
}

// n characters drawn from `alphabet`.
std::string characters(std::mt19937_64& rng, std::uint64_t n, std::string_view alphabet) {
  std::string d;
  for (; n > 0; --n)
    d += alphabet[rng() % alphabet.size()];
  return d;
}

INSTANTIATE_TEST_SUITE_P(PayoffTest, EightTest, EVERY_KERNEL_SET);

TEST_P(EightTest, AnswersEightRecordsOrLeavesThemAll) {
  const std::vector<std::string> loans = {
      "1000",      "200",    "10",     "5",      "853181983",
      "223280770", "27",     "24.540", "123456", "1234567890123456",
      "99999999",  "7.5",    "1",      "0",      "0",
      "0",         "2",      "1",      "87381",  "0.0",
      "5",         "9",      "87382",  "1",      "0",
      "0",         "0",      "1.",     "78455",  "1",
      "30",        ".000001"};
  EXPECT_EQ(answer_eight(Layout(loans)), verdicts(loans));
  // Each of these, in the place of the last record, is answered by the
  // rate's value or its spelling: a rate of 7 decimals, or of over 1200,
  // a term of over 2^20 months, a balance near the edge, rates of other
  // spellings, signed and long integers.
  const std::vector<std::vector<std::string>> by_value = {
      {"2", "1", "10", ".1234567"},
      {"99999999", "1", "1", "1200.5"},
      {"2", "1", "87382", "1"},
      {"1000000", "1", "100", "29.5"},
      {"2", "1", "1", "1e3"},
      {"2", "1", "1", "123456789"},
      {"9", "1", "30", "nan"},
      {"9", "1", "30", "0x1.8p3"},
      {"1", "9", "30", "-INF"},
      {"9", "1", "30", "5e"},
      {"9", "1", "30", "-1.5"},
      {"9", "1", "30", "1.2345678901234567890123"},
      {"0", "0", "0", "nan"},
      // Spellings the vector sets read in their lanes, and their edges:
      // a final marker, "nan" in any case and sign (over zero months too),
      // long decimals, whose first 8 bytes bound them (no point there,
      // or 7 decimals, or over 1200, and the word tells).
      {"9", "1", "30", "7.5e"},
      {"9", "1", "30", ".5E"},
      {"9", "1", "30", "5.e"},
      {"1", "9", "30", "-nan"},
      {"9", "1", "30", "+nAn"},
      {"9", "1", "0", "NaN"},
      {"9", "1", "30", "3.6379346888332919543"},
      {"1", "9", "30", "12.000000000000000000"},
      {"0", "0", "1", "0.000000000000001"},
      {"9", "1", "30", "1199.999999999"},
      {"9", "1", "30", ".1234567890"},
      {"9", "1", "30", "123456789.5"},
      // Over a term of zero months (-2^63 years) the balance is the
      // difference, which rounds up to 2^63 as a double: "yes".
      {"-9223372036854775808", "12", "-9223372036854775808", "nan"},
      {"9223372036854775296", "-24", "-9223372036854775808", "inf"},
      {"9223372036854775000", "1", "0", "-inf"},
      {"-2", "1", "1", "1"},
      {"2", "12345678901234567", "1", "1"},
      {"-9223372036854775808", "9223372036854775807", "-40", "7.5"},
      {"+0000000000000000009", "+1", "+3", "1"},
      {"+123456789", "0000000000000009", "100", "1"},
      {"5", "1", "-3", "2.5"},
      // Differences about the powers of two where a vector set's bit
      // width moves from one half of the word to the other, or out of
      // the range the digits settle.
      {"4294967296", "1", "30", "7.5"},
      {"4294967297", "1", "30", "7.5"},
      {"576460752303423487", "0", "1", "0.000001"},
      {"576460752303423488", "0", "1", "0.000001"},
      {"1152921504606846976", "1", "0", "0"}};
  // Each of these leaves all eight to the slower ways: the end record in
  // any spelling, words that are not one number whole, integers out of
  // range or of 20 digits, which the full scanner reads.
  const std::vector<std::vector<std::string>> left = {{"0", "0", "0", "0"},
                                                      {"0", "-0", "+0", "0.00"},
                                                      {"0", "0", "0", "-0e5"},
                                                      {"2", "1", "1", "."},
                                                      {"2", "1", "1", "e"},
                                                      {"2", "1", "1", ".e"},
                                                      {"0", "0", "0", "0.0000000000"},
                                                      {"0", "0", "0", "0e"},
                                                      {"0", "0", "0", "2.5ee"},
                                                      {"2", "1", "1", "1.2.3"},
                                                      {"2", "1", "1", "5x"},
                                                      {"-", "1", "1", "1"},
                                                      {"+-2", "1", "1", "1"},
                                                      {"2", "1-", "1", "1"},
                                                      {"2", "1", "1x", "1"},
                                                      {"1234567x90", "1", "1", "1"},
                                                      {"2", "123456789012345x", "1", "1"},
                                                      {"-1234567890123456A", "1", "1", "1"},
                                                      {"12345678901234567:9", "1", "1", "1"},
                                                      {"9223372036854775808", "1", "1", "1"},
                                                      {"-9223372036854775809", "1", "1", "1"},
                                                      {"2", "00000000000000000001", "1", "1"}};
  for (const auto& [records, answered] : {std::pair{&by_value, true}, std::pair{&left, false}}) {
    for (const std::vector<std::string>& record : *records) {
      std::vector<std::string> words = loans;
      std::copy(record.begin(), record.end(), words.end() - 4);
      EXPECT_EQ(answer_eight(Layout(words)), answered ? verdicts(words) : "") << record[3];
    }
  }
}

// The end record leaves all eight to the slower ways wherever it stands
// among them, before or after records that are settled, open or of rates
// of other spellings.
TEST_P(EightTest, LeavesAllEightWhereverTheEndRecordStands) {
  const std::vector<std::vector<std::string>> records = {
      {"1000", "200", "10", "5"},      {"2", "1", "87382", "1"},  {"9", "1", "30", "nan"},
      {"1", "9", "30", "7.5"},         {"9", "1", "30", "1.2e1"}, {"99", "1", "1", "1200.5"},
      {"78455", "1", "30", ".000001"}, {"5", "3", "0", "0.5"}};
  const std::vector<std::vector<std::string>> ends = {{"0", "0", "0", "0"},
                                                      {"0", "-0", "+0", "0.00"}};
  for (const std::vector<std::string>& end : ends) {
    for (std::size_t at = 0; at < 8; ++at) {
      std::vector<std::string> words;
      for (std::size_t r = 0; r < 8; ++r) {
        const std::vector<std::string>& record = r == at ? end : records[r];
        words.insert(words.end(), record.begin(), record.end());
      }
      EXPECT_EQ(answer_eight(Layout(words)), "") << "the end record as record " << at;
    }
  }
  std::vector<std::string> words;
  for (const std::vector<std::string>& record : records)
    words.insert(words.end(), record.begin(), record.end());
  EXPECT_EQ(answer_eight(Layout(words)), verdicts(words));
}

TEST_P(EightTest, AnswersEightAsTheRuleOnRandomRecords) {
  std::mt19937_64 rng(20);
  auto number = [&](int digits) {
    std::string n;
    for (int k = 0; k < digits; ++k)
      n += static_cast<char>('0' + rng() % 10);
    return n;
  };
  // Mostly integers of the common form; some signed, some of up to 20
  // digits, a few words that are no integer.
  auto integer = [&](int f) {
    switch (rng() % 16) {
      case 0:
        return "-" + number(1 + static_cast<int>(rng() % 19));
      case 1:
        return "+" + number(1 + static_cast<int>(rng() % 20));
      case 2:
        return number(9 + static_cast<int>(rng() % 12));
      case 3:
        return std::string(rng() % 2 == 0 ? "-" : "1-2");
      default:
        return number(1 + static_cast<int>(rng() % (f == 2 ? 3 : 8)));
    }
  };
  int answered = 0;
  for (int i = 0; i < 20000; ++i) {
    std::vector<std::string> words;
    for (int r = 0; r < 8; ++r) {
      for (int f = 0; f < 3; ++f)
        words.push_back(integer(f));
      std::string rate = number(1 + static_cast<int>(rng() % (rng() % 8 == 0 ? 7 : 3)));
      if (rng() % 4 != 0)
        rate.insert(rng() % (rate.size() + 1), ".");
      const char* other[] = {
          "0",    "-0",  "nan", "inf", "5e", "1e2", "0x1.8p3", "-2.5", "12.345678901234567890",
          "1.5x", "+.5", "."};
      words.push_back(rng() % 32 == 0 ? other[rng() % std::size(other)] : rate);
    }
    Layout l(words);
    ASSERT_EQ(misanswered(answer_eight(l), l, words, &answered), "");
  }
  EXPECT_GT(answered, 3000);
}

// Rates of every spelling, eight to an eight: the vector readers must
// give the portable reader's answers, and those of the rule where it
// answers. Words up to and past 24 bytes; exponents written with many
// digits, and past the powers of ten doubles hold; names in any case;
// long mantissas with leading zeros; words that are no number.
TEST_P(EightTest, AnswersRatesOfEverySpellingAsTheRule) {
  std::mt19937_64 rng(77);
  auto spelled = [&]() -> std::string {
    char text[64];
    switch (rng() % 12) {
      case 0:
        std::snprintf(text, sizeof text, "%.17g", uniform(rng, -50, 50));
        return text;
      case 1:
        std::snprintf(text, sizeof text, "%.*e", static_cast<int>(rng() % 18),
                      uniform(rng, 0, 10) * std::pow(10.0, static_cast<double>(rng() % 61) - 30));
        return text;
      case 2:
        std::snprintf(text, sizeof text, "%a",
                      uniform(rng, -1300, 1300) / (rng() % 3 == 0 ? 1e6 : 1));
        return text;
      case 3: {
        static const char* const kNames[] = {"nan",      "NaN",      "inf", "INF",
                                             "Infinity", "infinity", "nAn", "iNfInItY",
                                             "infinit",  "nana",     "in"};
        std::string sign = rng() % 3 == 0 ? (rng() % 2 == 0 ? "-" : "+") : "";
        return sign + kNames[rng() % std::size(kNames)];
      }
      case 4: {  // digits with a point anywhere, maybe leading zeros
        std::string d = std::string(rng() % 4 == 0 ? rng() % 20 : 0, '0') +
                        characters(rng, 1 + rng() % 24, "0123456789");
        d.insert(rng() % (d.size() + 1), ".");
        return d.substr(0, 1 + rng() % 27);
      }
      case 5: {  // hex digits, a point, an exponent of 'p'
        std::string d =
            (rng() % 2 == 0 ? "0x" : "0X") + characters(rng, rng() % 18, "0123456789abcdefABCDEF");
        if (rng() % 2 == 0)
          d.insert(2 + rng() % (d.size() - 1), ".");
        if (rng() % 2 == 0)
          d += std::string(rng() % 2 == 0 ? "p" : "P") + (rng() % 2 == 0 ? "-" : "") +
               std::to_string(rng() % 80);
        return d;
      }
      case 6: {  // exponents of many digits, or with no digit
        std::string d =
            std::to_string(rng() % 1300) + "." + characters(rng, rng() % 4, "0123456789");
        return d + (rng() % 2 == 0 ? "e" : "E") +
               (rng() % 3 == 0   ? "+"
                : rng() % 2 == 0 ? "-"
                                 : "") +
               std::string(rng() % 10, '0') + characters(rng, rng() % 3, "0123456789");
      }
      case 7:  // near the bound of 1200, and 0
        return std::vector<std::string>{"1200",
                                        "1200.0000000000000000001",
                                        "1199.99999999999999999",
                                        "0x1.2cp10",
                                        "0x1.2c00000000001p10",
                                        "1.2e3",
                                        "12e2",
                                        "0",
                                        "-0",
                                        "+0.0",
                                        "0e999999999",
                                        "00000000000000000000000.5",
                                        "1e22",
                                        "1e-22",
                                        "1e23",
                                        "1e-23",
                                        "5e-324",
                                        "1e308"}[rng() % 18];
      case 8:  // bytes of the number forms in any order
        return characters(rng, 1 + rng() % 26, "0123456789.eEpPxX+-naifAF");
      default: {
        std::string d =
            std::to_string(rng() % 30) + "." + characters(rng, rng() % 22, "0123456789");
        return (rng() % 4 == 0 ? "+" : "") + d;
      }
    }
  };
  // Now and then a byte with its top bit set, which is no part of any
  // number, though its low 7 bits may spell one.
  auto rate = [&]() {
    std::string word = spelled();
    if (rng() % 16 == 0) {
      std::size_t at = rng() % word.size();
      word[at] = static_cast<char>(word[at] | 0x80);
    }
    return word;
  };
  auto integers = [&](std::vector<std::string>* words) {
    std::int64_t amount = static_cast<std::int64_t>(rng() % 10000000);
    std::int64_t payment = static_cast<std::int64_t>(rng() % 10000000);
    std::int64_t years = static_cast<std::int64_t>(rng() % 81) - 40;
    switch (rng() % 6) {
      case 0:  // the end record, with a rate of zero
        amount = payment = years = 0;
        break;
      case 1:  // balances of some 60 bits
        amount = static_cast<std::int64_t>(rng() >> (1 + rng() % 8));
        payment = 0;
        break;
      case 2:  // terms about 2^20 months, and below zero
        years = static_cast<std::int64_t>(87370 + rng() % 20) * (rng() % 2 == 0 ? 1 : -1);
        break;
      default:
        break;
    }
    for (std::int64_t v : {amount, payment, years})
      words->push_back(std::to_string(v));
  };
  int answered = 0;
  for (int i = 0; i < 30000; ++i) {
    std::vector<std::string> words;
    for (int r = 0; r < 8; ++r) {
      integers(&words);
      words.push_back(rate());
    }
    Layout l(words);
    ASSERT_EQ(misanswered(answer_eight(l), l, words, &answered), "");
  }
  EXPECT_GT(answered, 1000);
}

// Rates read exactly in the lanes, over every kind of term and balance:
// rates far below zero (factors of 0 and below), terms below zero and of
// over 2^20 months, balances near 1 and 2^63, where the bounds on the
// balance's logarithm decide or leave the record to pow.
TEST_P(EightTest, AnswersExactRatesAsTheRule) {
  std::mt19937_64 rng(41);
  int answered = 0;
  for (int i = 0; i < 20000; ++i) {
    std::vector<std::string> words;
    for (int r = 0; r < 8; ++r) {
      int width = 1 + static_cast<int>(rng() % 63);
      auto difference =
          static_cast<std::int64_t>(std::uint64_t{1} << (width - 1) | (rng() >> 1 >> (64 - width)));
      std::int64_t years = rng() % 8 == 0 ? static_cast<std::int64_t>(rng() >> (rng() % 64))
                                          : static_cast<std::int64_t>(rng() % 201) - 100;
      double rate = rng() % 4 == 0 ? uniform(rng, -3000, -1100) : uniform(rng, -100, 100);
      char text[64];
      if (rng() % 2 == 0)
        std::snprintf(text, sizeof text, "%.*e", static_cast<int>(rng() % 15), rate);
      else
        std::snprintf(text, sizeof text, "%a", rate);
      words.push_back(std::to_string(difference));
      words.push_back("0");
      words.push_back(std::to_string(years));
      words.push_back(text);
    }
    Layout l(words);
    std::string got = answer_eight(l);
    ASSERT_EQ(got, verdicts(words)) << l.text;
    answered += static_cast<int>(!got.empty());
  }
  EXPECT_EQ(answered, 20000);
}

// Eights of integers and rates of the common forms alone, which the
// vector readers take in their lanes rather than handing them on:
// unsigned integers of 1 to 16 digits, leading zeros among them, in any
// mix of lengths within a vector; plain rates of up to 8 bytes, the point
// anywhere, at the edges of 1200 and of 6 decimals; terms about the
// bound of 2^20 months; differences of every width, of 0 and below; now
// and then the end record. Every eight must be answered as the portable
// reader and the rule answer it, and nearly all answered.
TEST_P(EightTest, AnswersCommonRecordsAsTheRule) {
  std::mt19937_64 rng(5);
  auto digits = [&](std::uint64_t n) { return characters(rng, n, "0123456789"); };
  auto rate = [&]() -> std::string {
    if (rng() % 16 == 0) {
      return std::vector<std::string>{"1200",     "1200.0",  "1200.001", "1199.999",
                                      "0",        ".000001", ".0000001", "0.000000",
                                      "12345678", "9.",      "00000007", ".5"}[rng() % 12];
    }
    std::string d = digits(1 + rng() % 7);
    if (rng() % 4 != 0)
      d.insert(rng() % (d.size() + 1), ".");
    return d;
  };
  int answered = 0;
  for (int i = 0; i < 20000; ++i) {
    std::vector<std::string> words;
    for (int r = 0; r < 8; ++r) {
      if (rng() % 256 == 0) {
        for (const char* w : {"0", "00", "0", "0.0"})
          words.emplace_back(w);
        continue;
      }
      std::string amount = digits(1 + rng() % 16);
      std::string payment = rng() % 4 == 0 ? amount : digits(1 + rng() % 16);
      std::string years =
          rng() % 8 == 0 ? std::to_string(87378 + rng() % 8) : digits(1 + rng() % 3);
      for (std::string* w : {&amount, &payment, &years})
        words.push_back(*w);
      words.push_back(rate());
    }
    Layout l(words);
    ASSERT_EQ(misanswered(answer_eight(l), l, words, &answered), "");
  }
  EXPECT_GT(answered, 18000);
}

// Plain rates, and rates of 9 to 24 bytes whose first 8 give only an
// interval, over positive differences of every width and terms of every
// sign and size, about 2^51 months too: where the digits prove nothing,
// the bounds on the balance's logarithm at the interval's ends decide
// (at the end of the larger growth for the high bound, which for terms
// below zero is the lower rate), or leave the record to pow. Balances
// fall near 1 and near 2^63, on both sides.
TEST_P(EightTest, AnswersRatesKnownBetweenTwoDoublesAsTheRule) {
  std::mt19937_64 rng(77);
  auto digits = [&](std::uint64_t n) { return characters(rng, n, "0123456789"); };
  constexpr std::int64_t kAbout2To51Months = (std::int64_t{1} << 51) / 12;
  int answered = 0;
  for (int i = 0; i < 20000; ++i) {
    std::vector<std::string> words;
    for (int r = 0; r < 8; ++r) {
      int width = 1 + static_cast<int>(rng() % 63);
      auto difference =
          static_cast<std::int64_t>(std::uint64_t{1} << (width - 1) | (rng() >> 1 >> (64 - width)));
      // Terms of up to 10^9 years, either sign; small rates, with leading
      // zeros, make the intervals of long rates wide.
      std::uint64_t most = 1;
      for (std::uint64_t k = rng() % 10; k > 0; --k)
        most *= 10;
      auto years = static_cast<std::int64_t>(rng() % (most + 1));
      if (rng() % 4 == 0)
        years = kAbout2To51Months + static_cast<std::int64_t>(rng() % 5) - 2;
      years = rng() % 2 == 0 ? years : -years;
      std::string rate =
          rng() % 2 == 0 ? digits(1 + rng() % 3) + "." : "0." + std::string(rng() % 4, '0');
      rate += digits(rng() % 2 == 0 ? rng() % 5 : 6 + rng() % 15);
      if (rate.size() > 24)
        rate.resize(24);
      // Half the terms aimed at a balance near 1 (below zero) or near 2^63.
      double per_year = 12 * std::log2(1 + std::strtod(rate.c_str(), nullptr) / 1200);
      double aim = (rng() % 2 == 0 ? 0.5 - width : 62.5 - width) / per_year;
      if (rng() % 2 == 0 && per_year > 0 && std::fabs(aim) < 1e15)
        years = std::llround(aim) + static_cast<std::int64_t>(rng() % 5) - 2;
      words.push_back(std::to_string(difference));
      words.push_back("0");
      words.push_back(std::to_string(years));
      words.push_back(rate);
    }
    Layout l(words);
    ASSERT_EQ(misanswered(answer_eight(l), l, words, &answered), "");
  }
  EXPECT_EQ(answered, 20000);
}

// Rates of 16 significant digits above 2^53, known to lie between two
// doubles whose monthly factors are one step apart, over terms of about
// -3.5 10^10 months: there the balance's logarithm at the two ends
// differs by about 10^-5, far above the bounds' margin, and these
// balances lie just above 1 ("no"). For a term below zero the high
// bound belongs to the lower rate's end; taken at the upper end, it
// answers "yes".
TEST_P(EightTest, AnswersRatesBetweenTwoFactorsOverTermsBelowZero) {
  const std::vector<std::string> words = {
      "1099511627775", "0", "-2918513985", "0.0000009500002118301154",
      "1099511627775", "0", "-2918513620", "0.0000009500002118301154",
      "1099511627775", "0", "-2918513167", "0.0000009500004782836412",
      "1099511627775", "0", "-2918512802", "0.0000009500004782836412",
      "1099511627775", "0", "-2918512348", "0.0000009500007447371672",
      "1099511627775", "0", "-2918511983", "0.0000009500007447371672",
      "1099511627775", "0", "-2918511530", "0.0000009500010111906930",
      "1099511627775", "0", "-2918513167", "0.0000009500002118301155",
  };
  ASSERT_EQ(verdicts(words), "no\nno\nno\nno\nno\nno\nno\nno\n");
  Layout l(words);
  int answered = 0;
  EXPECT_EQ(misanswered(answer_eight(l), l, words, &answered), "");
}

// Each record of another form than the usual, in every place of the
// eight (either lane of each pair of the 16-byte sets, and where the
// integers of the records before it are read already), among usual
// records: answered as the portable reader and the rule answer it.
TEST_P(EightTest, AnswersEachFormInEveryPlace) {
  const std::vector<std::string> usual = {"2739582", "691870", "38", "11.85"};
  const std::vector<std::vector<std::string>> records = {
      {"-2", "1", "1", "1"},
      {"+56880235348", "5606278", "-16", "-41.4"},
      {"0912228523586990657", "6347380386510685057", "-17", "20.21"},
      {"853181983", "223280770", "27", "24.540"},
      {"1234567890123456", "1", "87381", "0.000001"},
      {"4294967297", "1", "87382", "1"},
      {"9", "1", "30", "7.5e"},
      {"1", "9", "30", "-nan"},
      {"9", "1", "0", "NaN"},
      {"9", "1", "30", "3.6379346888332919543"},
      {"9", "1", "30", "0x1.8p3"},
      {"0", "0", "1", "0.000000000000001"},
      {"0", "0", "0", "0"},
      {"2", "1", "1", "1.2.3"}};
  int answered = 0;
  for (const std::vector<std::string>& record : records) {
    for (std::size_t at = 0; at < 8; ++at) {
      std::vector<std::string> words;
      for (std::size_t r = 0; r < 8; ++r) {
        const std::vector<std::string>& w = r == at ? record : usual;
        words.insert(words.end(), w.begin(), w.end());
      }
      Layout l(words);
      ASSERT_EQ(misanswered(answer_eight(l), l, words, &answered), "") << "record " << at;
    }
  }
  EXPECT_EQ(answered, 8 * 12);
}

// Hex rates as "%a" writes them, which the 16-byte sets value themselves,
// and words at the edges of that form, which they leave to the general
// reader: 13 and 14 digits, exponents of 960 and beyond, of 4 digits,
// none; no point or no digits after it; a leading digit other than 1.
// Each over integers of a difference above zero, of zero and below, and
// all zero, and where the rate's value decides: a balance that grows past
// 2^63 over 100 years at some rates, or shrinks below 1 over -100.
TEST_P(EightTest, AnswersHexRatesAsTheRule) {
  const std::vector<std::string> rates = {"0x1p+0",
                                          "0X1.8P3",
                                          "-0x1.ecb172efefadcp+2",
                                          "+0x1.0000000000001p-960",
                                          "0x1.fp+960",
                                          "0x1.fp+961",
                                          "0x1.0p-961",
                                          "0x1.00000000000000p+1",
                                          "0x1.8p+0004",
                                          "0x1.8p",
                                          "0x1.p+3",
                                          "0x2.8p+1",
                                          "0x1.2c00000000001p+10",
                                          "0x1.8e+3"};
  const std::vector<std::vector<std::string>> integers = {{"2739582", "691870", "38"},
                                                          {"691870", "2739582", "38"},
                                                          {"0", "0", "0"},
                                                          {"5", "5", "0"},
                                                          {"1099511627776", "0", "100"},
                                                          {"1099511627776", "1", "-100"}};
  const std::vector<std::string> usual = {"2739582", "691870", "38", "11.85"};
  int answered = 0;
  for (const std::string& rate : rates) {
    for (const std::vector<std::string>& ints : integers) {
      for (std::size_t at = 0; at < 8; ++at) {
        std::vector<std::string> words;
        for (std::size_t r = 0; r < 8; ++r) {
          if (r == at) {
            words.insert(words.end(), ints.begin(), ints.end());
            words.push_back(rate);
          } else {
            words.insert(words.end(), usual.begin(), usual.end());
          }
        }
        Layout l(words);
        ASSERT_EQ(misanswered(answer_eight(l), l, words, &answered), "") << rate;
      }
    }
  }
  EXPECT_GT(answered, 0);
}

// The record loops, each set's own where it has one, against the full
// scanners alone (an input handed out a byte at a time, which no loop
// reads ahead in): the same answers, and the same fault on the same line,
// after runs of common records long enough for a loop to take many, each
// with records of other kinds after it, where a loop must stop, and more
// of the common kind after those.
TEST(RecordLoopTest, AnswersAndFaultsAsTheScanners) {
  std::mt19937 rng(7);
  // Each draw in a statement of its own, so that the text is the same
  // whatever order a compiler evaluates operands in.
  auto common = [&rng](std::size_t records) {
    static const char* const kAfter[] = {" ", "\n", "  "};
    std::string text;
    for (std::size_t r = 0; r < records; ++r) {
      if (rng() % 4 == 0)
        text += '-';
      text += std::to_string(rng() % 10000000);
      for (std::uint32_t more = rng() % 24; more < 11; --more)  // up to 18 digits, now and then
        text += static_cast<char>('0' + rng() % 10);
      text += ' ' + std::to_string(rng() % 10000000);
      text += ' ' + std::to_string(rng() % 41);
      text += ' ' + std::to_string(rng() % 25);
      text += '.' + std::to_string(rng() % 100);
      text += kAfter[rng() % 3];
    }
    return text;
  };
  const std::vector<std::string> ends = {"0 0 0 0\n",
                                         "12x 5 3 4\n",
                                         "1 2 3\t4\n0 0 0 0\n",
                                         "1\n2\n3\n4\n",
                                         "1 2 3 4.5.6\n",
                                         "1 2 3",
                                         "1  2 3 4\n0 0 0 -0",
                                         "-5 +7 0012 1e3\n",
                                         "1 2 3 nan\n",
                                         "0 0 0 0x0p+0\n",
                                         "1 2 3 4",
                                         "1 2\v3 4\r\n",
                                         "99999999999999999999 1 1 1\n",
                                         "1 2 3 -inf 1 2 3 4e\n\n\n5 x",
                                         "5 4 3 2.0000000000000000000001 \n",
                                         "12x5 3 4 1\n",
                                         "7 1.5 3 4 1\n",
                                         "7 1 3-4 1 1\n"};
  for (std::size_t records : {40, 300, 301, 302, 303}) {
    std::string runs = common(records);
    for (const std::string& end : ends) {
      std::string text = runs + end + " " + common(20) + "0 0 0 0\n";
      for (KernelSet set : runnable_kernel_sets()) {
        std::string got, want;
        std::string got_why, want_why;
        {
          Input in(text);
          Output out(&got);
          got_why = payoff_records(in, out, payoff_kernels(set));
          out.flush();
        }
        {
          Input in(text, 1);
          Output out(&want);
          want_why = payoff_records(in, out, payoff_kernels(set));
          out.flush();
        }
        ASSERT_EQ(got, want) << records << " records, then " << end;
        ASSERT_EQ(got_why, want_why) << records << " records, then " << end;
      }
    }
  }
}

#if defined(__x86_64__)
// rate_word_verdicts() on eight rate words, each record's integers given,
// the bounds of each rate stored in lower and upper (both the value where
// it is exact); with `kept`, each word is its first kept[r] bytes alone,
// the rest of the text after it.
[[FILTERS_AVX512]] RateWordVerdicts rate_lanes(const std::vector<std::string>& rates,
                                               const std::int64_t* amount,
                                               const std::int64_t* payment,
                                               const std::int64_t* years, double* lower,
                                               double* upper,
                                               const std::vector<std::uint32_t>& kept = {}) {
  Layout l(rates);
  for (std::size_t r = 0; r < kept.size(); ++r)
    l.ends[r] = l.starts[r] + kept[r];
  alignas(64) std::int64_t first[8];
  alignas(64) std::int64_t size[8];
  alignas(64) std::int64_t head[8];
  for (int r = 0; r < 8; ++r) {
    first[r] = l.starts[static_cast<std::size_t>(r)];
    size[r] = l.ends[static_cast<std::size_t>(r)] - l.starts[static_cast<std::size_t>(r)];
    std::memcpy(&head[r], l.text.data() + first[r], 8);
  }
  RateWordVerdicts got = rate_word_verdicts(
      l.text.data(), _mm512_load_si512(first), _mm512_load_si512(size), _mm512_load_si512(head),
      _mm512_loadu_si512(amount), _mm512_loadu_si512(payment), _mm512_loadu_si512(years), 0xFF);
  _mm512_storeu_pd(lower, got.lower);
  _mm512_storeu_pd(upper, got.upper);
  return got;
}

// Where the lanes prove a record unpaid from a rate's bound, the rate's
// own test, clearly_unpaid_by_rate(), holds: the bound is at least the
// rate. The terms and differences put each rate's test within a unit of
// its threshold, on both sides, so that a bound below the rate (a
// digit misplaced, an exponent misread) gives a "no" the rate does not.
// And the bounds are close: the lanes prove nearly every record the
// rate's test proves.
TEST(RateWordsTest, BoundsLieAtOrAboveTheRates) {
  std::span<const KernelSet> sets = runnable_kernel_sets();
  if (std::find(sets.begin(), sets.end(), KernelSet::kAvx512) == sets.end())
    GTEST_SKIP() << "no AVX-512 here";
  std::mt19937_64 rng(31);
  auto rate = [&]() -> std::string {
    char text[64];
    switch (rng() % 6) {
      case 0: {  // up to 23 digits, maybe leading zeros, the point anywhere
        std::string d = std::string(rng() % 3 == 0 ? rng() % 8 : 0, '0') +
                        characters(rng, 1 + rng() % 20, "0123456789");
        d.insert(rng() % (d.size() + 1), ".");
        return d.substr(0, 24);
      }
      case 1:
        std::snprintf(text, sizeof text, "%.*e", static_cast<int>(rng() % 17),
                      static_cast<double>(rng() % 1000000) *
                          std::pow(10.0, static_cast<double>(rng() % 12) - 9));
        return text;
      case 2:
        std::snprintf(text, sizeof text, "%a", static_cast<double>(rng() % 100000000) * 0x1p-17);
        return text;
      case 3: {  // exponents of up to 12 digits
        std::string e = characters(rng, 1 + rng() % 12, "0000000123");
        return characters(rng, 1 + rng() % 6, "0123456789") + "e" + (rng() % 2 == 0 ? "-" : "+") +
               e;
      }
      case 4:  // hex with a point and an exponent, some far down, some of over 53 bits
        return "0x" + characters(rng, 1 + rng() % 6, "0123456789abcdef") + "." +
               characters(rng, rng() % 14, "0123456789ABCDEF") + "p" +
               (rng() % 8 == 0 ? "-10" + std::to_string(40 + rng() % 60)
                               : std::to_string(rng() % 12));
      default:  // some negative, some of more digits than a double holds
        return (rng() % 8 == 0 ? "-" : "") + std::to_string(rng() % 1300) + "." +
               characters(rng, rng() % 4 == 0 ? rng() % 16 : rng() % 4, "0123456789");
    }
  };
  int proved = 0;
  int proved_by_lanes = 0;
  int exact_values = 0;
  int intervals = 0;
  for (int i = 0; i < 20000; ++i) {
    std::vector<std::string> rates;
    std::int64_t amount[8], payment[8] = {}, years[8], months[8];
    for (int r = 0; r < 8; ++r) {
      rates.push_back(rate());
      double value = std::strtod(rates.back().c_str(), nullptr);
      // A term that puts the rate's test at 0 to 59 before the width.
      double target = 59.0 * static_cast<double>(rng() % 1000) / 1000;
      double most = value > 0 ? target / (value * proof::kLog2GrowthPerRateMonth * 12) : 87381;
      years[r] = static_cast<std::int64_t>(std::clamp(most, 1.0, 87381.0));
      months[r] = 12 * years[r];
      double t = static_cast<double>(months[r]) * value * proof::kLog2GrowthPerRateMonth;
      double width = std::floor(60 - t) + static_cast<double>(rng() % 2);
      width = std::isfinite(width) ? std::clamp(width, 1.0, 63.0) : 1.0;
      amount[r] = std::int64_t{1} << (static_cast<int>(width) - 1);
    }
    double exact[8], upper[8];
    RateWordVerdicts got = rate_lanes(rates, amount, payment, years, exact, upper);
    for (int r = 0; r < 8; ++r) {
      double value = std::strtod(rates[static_cast<std::size_t>(r)].c_str(), nullptr);
      if ((got.exact >> r & 1) != 0) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(exact[r]), std::bit_cast<std::uint64_t>(value))
            << rates[static_cast<std::size_t>(r)];
        ASSERT_EQ(std::bit_cast<std::uint64_t>(upper[r]), std::bit_cast<std::uint64_t>(value));
        ++exact_values;
      } else if ((got.bounded >> r & 1) != 0) {
        ASSERT_TRUE(exact[r] <= value && value <= upper[r])
            << rates[static_cast<std::size_t>(r)] << " in [" << exact[r] << ", " << upper[r] << "]";
        ++intervals;
      }
      bool unpaid = clearly_unpaid_by_rate(amount[r], months[r], value);
      bool no_by_lanes = (got.decided >> r & 1) != 0 && (got.yes >> r & 1) == 0;
      ASSERT_TRUE(unpaid || !no_by_lanes) << rates[static_cast<std::size_t>(r)] << " over "
                                          << months[r] << " months, " << amount[r];
      proved += static_cast<int>(unpaid);
      proved_by_lanes += static_cast<int>(no_by_lanes);
    }
  }
  EXPECT_GT(proved, 30000);
  EXPECT_GT(proved_by_lanes, proved * 9 / 10);
  EXPECT_GT(exact_values, 60000);
  EXPECT_GT(intervals, 5000);
}

// The lanes read words of every length up to 24 bytes, with the point,
// the marker and the last digit in any of the three 8-byte parts: each
// of these numbers (of few significant digits) is given exactly.
TEST(RateWordsTest, ReadsWordsOfEveryLength) {
  std::span<const KernelSet> sets = runnable_kernel_sets();
  if (std::find(sets.begin(), sets.end(), KernelSet::kAvx512) == sets.end())
    GTEST_SKIP() << "no AVX-512 here";
  std::vector<std::string> words;
  for (std::size_t size = 1; size <= 24; ++size) {
    words.push_back(std::string(size - 1, '0') + "7");
    if (size >= 3)
      words.push_back(std::string(size - 3, '0') + "1.5");
    if (size >= 4)
      words.push_back(std::string(size - 4, '0') + "5e-2");
    if (size >= 8)
      words.push_back("0x" + std::string(size - 8, '0') + "1.8p+3");
  }
  while (words.size() % 8 != 0)
    words.push_back("1");
  for (std::size_t i = 0; i < words.size(); i += 8) {
    std::vector<std::string> rates(words.begin() + static_cast<long>(i),
                                   words.begin() + static_cast<long>(i + 8));
    std::int64_t amount[8], payment[8] = {}, years[8];
    std::fill(amount, amount + 8, 1000);
    std::fill(years, years + 8, 1);
    double exact[8], upper[8];
    RateWordVerdicts got = rate_lanes(rates, amount, payment, years, exact, upper);
    for (int r = 0; r < 8; ++r) {
      const std::string& word = rates[static_cast<std::size_t>(r)];
      ASSERT_EQ(got.exact >> r & 1, 1U) << word;
      EXPECT_EQ(exact[r], std::strtod(word.c_str(), nullptr)) << word;
    }
  }
}

// A word is read from its own bytes alone: a sign after its marker that
// belongs to the text beyond it takes no part.
TEST(RateWordsTest, ReadsAWordFromItsOwnBytes) {
  std::span<const KernelSet> sets = runnable_kernel_sets();
  if (std::find(sets.begin(), sets.end(), KernelSet::kAvx512) == sets.end())
    GTEST_SKIP() << "no AVX-512 here";
  std::vector<std::string> rates = {"1e+5",  "7.5E-1",  "0x1p+3", "2e-",
                                    "3.e+7", "0x.8P-1", "9e+",    "4E-12"};
  std::vector<std::uint32_t> kept = {2, 4, 4, 2, 3, 5, 2, 2};
  std::int64_t amount[8], payment[8] = {}, years[8];
  std::fill(amount, amount + 8, 1000);
  std::fill(years, years + 8, 1);
  double exact[8], upper[8];
  RateWordVerdicts got = rate_lanes(rates, amount, payment, years, exact, upper, kept);
  for (std::size_t r = 0; r < 8; ++r) {
    std::string word = rates[r].substr(0, kept[r]);
    ASSERT_EQ(got.exact >> r & 1, 1U) << word;
    EXPECT_EQ(exact[r], std::strtod(word.c_str(), nullptr)) << word;
  }
}
#endif  // defined(__x86_64__)

// Rates after a sign, plain or of 9 to 24 bytes in all, or with a
// written exponent, which the readers may take in their lanes: a minus
// makes the rate the negative of the number, where the digits prove
// nothing and the bounds on the balance's logarithm (between the
// negatives of an interval's ends) decide or leave the record to pow; an
// exponent moves the point. Differences of either sign and of zero,
// terms of either sign, balances aimed near 1; among them words at the
// edges of those spellings, and the end record after a minus.
TEST_P(EightTest, AnswersSignedRatesAndExponentsAsTheRule) {
  const std::vector<std::string> edges = {"-0",
                                          "+0",
                                          "-0.000",
                                          "-",
                                          "+",
                                          "+-1",
                                          "-+1",
                                          "--1",
                                          "-.5",
                                          "-5.",
                                          "-.",
                                          "-1e",
                                          "+7.5E",
                                          "-nan",
                                          "+NaN",
                                          "-12345678.5",
                                          "-1234567.89",
                                          "-1200",
                                          "-1199.9999",
                                          "-99999999",
                                          "+3.6379346888332919543",
                                          "-3.63793468883329195431",
                                          "-3.637934688833291954312",
                                          "-0.0000000000000000000001",
                                          "1e5",
                                          "1E+05",
                                          "1.5e-7",
                                          "-2.5e+0000007",
                                          "1e",
                                          "1e+",
                                          "1e-",
                                          "e5",
                                          ".e5",
                                          "1ee5",
                                          "1e5e",
                                          "12345678e1",
                                          "1234567.e-7",
                                          "0e0",
                                          "-0e0",
                                          "1.e8",
                                          "12345678e+07",
                                          "1.2345678e-1",
                                          "1.5e-07000000",
                                          "9.9e-0000000"};
  std::mt19937_64 rng(78);
  auto digits = [&](std::uint64_t n) { return characters(rng, n, "0123456789"); };
  int answered = 0;
  for (int i = 0; i < 20000; ++i) {
    std::vector<std::string> words;
    for (int r = 0; r < 8; ++r) {
      int width = 1 + static_cast<int>(rng() % 62);
      auto difference =
          static_cast<std::int64_t>(std::uint64_t{1} << (width - 1) | (rng() >> 1 >> (64 - width)));
      if (rng() % 8 == 0)
        difference = -difference * static_cast<std::int64_t>(rng() % 2);  // zero or below
      auto years = static_cast<std::int64_t>(rng() % 100) - 20;
      std::string rate = rng() % 2 == 0 ? "-" : "+";
      rate += rng() % 2 == 0 ? digits(1 + rng() % 4) + "." : "0." + std::string(rng() % 3, '0');
      rate += digits(rng() % 2 == 0 ? rng() % 4 : 6 + rng() % 16);
      if (rate.size() > 24)
        rate.resize(24);
      if (rng() % 3 == 0 && rate.size() <= 9) {
        const char* sign[] = {"", "+", "-"};
        rate += (rng() % 2 == 0 ? "e" : "E") + std::string(sign[rng() % 3]) +
                digits(1 + (rng() % 4 == 0 ? rng() % 8 : rng() % 2));
      }
      double per_year = 12 * std::log2(1 + std::strtod(rate.c_str(), nullptr) / 1200);
      double aim = (0.5 - width) / per_year;
      if (rng() % 2 == 0 && per_year != 0 && std::fabs(aim) < 1e15)
        years = std::llround(aim) + static_cast<std::int64_t>(rng() % 5) - 2;
      if (rng() % 16 == 0)
        rate = edges[rng() % edges.size()];
      bool end = rng() % 64 == 0;
      words.push_back(end ? "0" : std::to_string(difference));
      words.push_back("0");
      words.push_back(end ? "0" : std::to_string(years));
      words.push_back(end ? "-0.0" : rate);
    }
    Layout l(words);
    ASSERT_EQ(misanswered(answer_eight(l), l, words, &answered), "");
  }
  EXPECT_GT(answered, 10000);
}

// Terms about 2^20 months, where the digits stop settling: 12 years of
// 87381 and 87382, and years whose 12 wraps to 2^20 months and about it,
// with small differences and rates small and usual. Every eight
// answered as the portable reader and the rule answer it.
TEST_P(EightTest, AnswersTermsAboutTheMonthsBoundAsTheRule) {
  const std::int64_t wraps = 3074457345618345984;  // 12 of it is 2^20 + 2^65
  const std::vector<std::string> years = {"87381", "87382", std::to_string(wraps - 1),
                                          std::to_string(wraps), std::to_string(wraps + 1)};
  const std::vector<std::string> rates = {".000001", "0.5", "7.25", "0", "1200", "12.000001"};
  std::mt19937_64 rng(20);
  int answered = 0;
  for (int i = 0; i < 2000; ++i) {
    std::vector<std::string> words;
    for (int r = 0; r < 8; ++r) {
      words.push_back(std::to_string(1 + rng() % 100000));
      words.push_back(std::to_string(rng() % 1000));
      words.push_back(years[rng() % years.size()]);
      words.push_back(rates[rng() % rates.size()]);
    }
    Layout l(words);
    ASSERT_EQ(misanswered(answer_eight(l), l, words, &answered), "");
  }
}

}  // namespace
