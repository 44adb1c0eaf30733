#include "common/scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "common/fast_scan.h"

namespace {

struct Scanned {
  Scan status;
  double value;
  std::size_t taken;  // bytes read, white space included
};

template <typename T, typename F>
Scanned scan_with(const std::string& s, F scan, std::size_t block) {
  Input in(s, block);
  T v{};
  Scan status = scan(in, &v);
  std::size_t rest = 0;
  while (in.get() != Input::kEnd)
    ++rest;
  return {status, static_cast<double>(v), s.size() - rest};
}

// glibc reads "0x." (and "0x.p1" up to the p) as zero although no hex
// digit follows the 0x. Such input is no number; the scanner refuses it.
bool glibc_empty_hex(const std::string& s) {
  std::size_t i = s.find_first_not_of(" \t\n\v\f\r");
  if (i < s.size() && (s[i] == '+' || s[i] == '-'))
    ++i;
  return (s.compare(i, 3, "0x.") == 0 || s.compare(i, 3, "0X.") == 0) &&
         (i + 3 == s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 3])));
}

// Compares the scan of `text` with sscanf's twice: in blocks of 3 bytes,
// where numbers straddle block boundaries, and padded in one block, where
// they are scanned within the buffer.
void expect_double_like_scanf(const std::string& text) {
  for (bool padded : {false, true}) {
    std::string s = padded ? text + std::string(40, ' ') : text;
    double want = 0;
    int n = 0;
    bool ok = std::sscanf(s.c_str(), "%lf%n", &want, &n) == 1 && !glibc_empty_hex(s);
    Scanned got = scan_with<double>(s, scan_double, padded ? 4096 : 3);
    if (!ok) {
      EXPECT_NE(got.status, Scan::kOk) << '"' << s << '"';
      continue;
    }
    ASSERT_EQ(got.status, Scan::kOk) << '"' << s << '"';
    EXPECT_EQ(got.taken, static_cast<std::size_t>(n)) << '"' << s << '"';
    if (std::isnan(want))
      EXPECT_TRUE(std::isnan(got.value)) << '"' << s << '"';
    else
      EXPECT_EQ(std::bit_cast<std::uint64_t>(got.value), std::bit_cast<std::uint64_t>(want))
          << '"' << s << "\" gives " << got.value << ", scanf " << want;
  }
}

TEST(ScanDoubleTest, ReadsWhatScanfReads) {
  const char* cases[] = {
      "5",
      "  -12.5x",
      "+.5",
      "5.",
      ".",
      "-",
      "+-1",
      "1e5",
      "1E+05",
      "1e",
      "1e+",
      "1e-x",
      "1ee",
      "1e5.5",
      "007",
      "0",
      "-0",
      "0x1p3",
      "0X1.8P-1Q",
      "0x",
      "0xg",
      "0x1p",
      "0x.8",
      "0x1e1p1",
      "inf",
      "-INF",
      "infinity",
      "InFiNiTyX",
      "infinx",
      "in",
      "nan",
      "-NaN(12)",
      "na",
      "x",
      "\n\t 7\n",
      // Correct rounding, the last bit decided far out.
      "9007199254740993",
      "9007199254740993.0000000000000000000001",
      "2.2250738585072011e-308",
      "4.9406564584124654e-324",
      "2e-324",
      "3e-324",
      "1e-400",
      "1e400",
      "1.7976931348623158e308",
      "1.7976931348623159e308",
      "0x1.fffffffffffff8p1023",
      "0x1.00000000000008p0",
      "0x1.000000000000081p0",
      "0x1p-1075",
      "0x1.8p-1074",
      "1.0191666666666668",
      "23",
      "9007199254740992.5",
      "9007199254740993.",
      "0.0000000000000000000001",
      "1234567890123456789",
      "12345678901234567890",
      "123456789.01234567890",
      "-0.1",
      "+19.99",
  };
  for (const char* c : cases)
    expect_double_like_scanf(c);
  std::string digits(800, '1');
  expect_double_like_scanf(digits + "e-750");
  expect_double_like_scanf("0." + std::string(400, '0') + "1e400");
}

TEST(ScanDoubleTest, MatchesScanfOnRandomText) {
  const std::string alphabet = "0123456789012345+-..eEpPxXaAfFiInNtTy \n";
  std::mt19937 rng(12345);
  for (int i = 0; i < 200000; ++i) {
    std::string s(1 + rng() % 12, ' ');
    for (char& c : s)
      c = alphabet[rng() % alphabet.size()];
    expect_double_like_scanf(s);
  }
}

// As expect_double_like_scanf, for "%lld"; a value that scanf clamps is
// refused as out of range.
void expect_int_like_scanf(const std::string& text) {
  for (bool padded : {false, true}) {
    std::string s = padded ? text + std::string(30, ' ') : text;
    long long want = 0;
    int n = 0;
    bool ok = std::sscanf(s.c_str(), "%lld%n", &want, &n) == 1;
    Input in(s, padded ? 4096 : 2);
    std::int64_t got = 0;
    Scan status = scan_int64(in, &got);
    if (!ok) {
      EXPECT_EQ(status, Scan::kBad) << text;
      continue;
    }
    std::size_t rest = 0;
    while (in.get() != Input::kEnd)
      ++rest;
    EXPECT_EQ(s.size() - rest, static_cast<std::size_t>(n)) << text;
    if (status == Scan::kOk)
      EXPECT_EQ(got, want) << text;
    else
      EXPECT_EQ(status, Scan::kRange) << text;
  }
}

// Well-formed numbers of every length around the fast paths' limits (15
// and 19 digits, exponents to 22 either way), with what may follow them.
TEST(ScanTest, MatchesScanfOnRandomNumbers) {
  std::mt19937 rng(99);
  auto digits = [&](int n) {
    std::string d;
    for (int i = 0; i < n; ++i)
      d.push_back(static_cast<char>('0' + rng() % 10));
    return d;
  };
  const char* signs[] = {"", "-", "+"};
  const char* after[] = {"", " ", "\n", "x", ".", "e", "-1", "e5"};
  for (int i = 0; i < 100000; ++i) {
    std::string sign = signs[rng() % 3];
    std::string follow = after[rng() % 8];
    std::string integer = sign;
    integer += digits(1 + static_cast<int>(rng() % 21));
    integer += follow;
    expect_int_like_scanf(integer);
    std::string number = sign + digits(static_cast<int>(rng() % 12));
    if (rng() % 2 != 0)
      number += "." + digits(static_cast<int>(rng() % 12));
    if (number.find_first_of("0123456789") == std::string::npos)
      number += "7";
    if (rng() % 2 != 0) {
      number.push_back(rng() % 2 != 0 ? 'e' : 'E');
      number.append(signs[rng() % 3]);
      number.append(std::to_string(rng() % 40));
    }
    expect_double_like_scanf(number + follow);
  }
}

// The word scanners: a whole word is one number, read as scanf reads it,
// or it is refused, never misread.
TEST(ScanTest, WordsAreWholeNumbersOrRefused) {
  std::mt19937 rng(3);
  const std::string alphabet = "0123456789012345678901234567890123456789..-+eEx ";
  int plain = 0;
  for (int i = 0; i < 300000; ++i) {
    std::string word(1 + rng() % 10, '0');
    for (char& c : word)
      c = alphabet[rng() % (alphabet.size() - 1)];
    std::string buffer = word;
    buffer += ' ';
    buffer.append(64, 'x');
    const char* p = buffer.data();
    const char* end = p + buffer.size();
    long long want_int = 0;
    double want_double = 0;
    int n_int = -1;
    int n_double = -1;
    std::sscanf(buffer.c_str(), "%lld%n", &want_int, &n_int);
    std::sscanf(buffer.c_str(), "%lf%n", &want_double, &n_double);
    std::int64_t got_int = 0;
    if (int64_word(p, word.size(), end, &got_int)) {
      EXPECT_EQ(n_int, static_cast<int>(word.size())) << word;
      EXPECT_EQ(got_int, want_int) << word;
    }
    double got_double = 0;
    if (double_word(p, word.size(), end, &got_double)) {
      EXPECT_EQ(n_double, static_cast<int>(word.size())) << word;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(got_double), std::bit_cast<std::uint64_t>(want_double))
          << word;
    }
    std::uint64_t digits = 0;
    int decimals = 0;
    if (plain_decimal_word(p, word.size(), &digits, &decimals)) {
      ++plain;
      ASSERT_EQ(n_double, static_cast<int>(word.size())) << word;
      std::string bare = word;
      bare.erase(std::remove(bare.begin(), bare.end(), '.'), bare.end());
      EXPECT_EQ(digits, std::stoull(bare)) << word;
      std::size_t point = word.find('.');
      EXPECT_EQ(decimals,
                point == std::string::npos ? 0 : static_cast<int>(word.size() - 1 - point))
          << word;
    }
  }
  EXPECT_GT(plain, 10000);
}

// scan_double_word takes a word exactly when the stream scanner reads it
// whole, with the same bits; random words of every spelling and their
// prefixes, and the spellings one by one.
TEST(ScanDoubleTest, WholeWordsAsTheStreamReadsThem) {
  auto check = [](const std::string& word) {
    Scanned want = scan_with<double>(word + " ", scan_double, 4096);
    double got = 0;
    bool whole = want.status == Scan::kOk && want.taken == word.size();
    std::string buffer = word + std::string(8, ' ');
    ASSERT_EQ(scan_double_word(buffer.data(), word.size(), &got), whole) << '"' << word << '"';
    if (!whole)
      return;
    if (std::isnan(want.value)) {
      EXPECT_TRUE(std::isnan(got) && std::signbit(got) == std::signbit(want.value)) << word;
    } else {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want.value))
          << '"' << word << '"';
    }
  };
  for (const char* word : {"5e",
                           "5E+",
                           "1e-",
                           "0x1.8p3",
                           "-0X1.8P+3",
                           "0x1p",
                           "0x",
                           "0x.",
                           "0x.p1",
                           "0xg",
                           "inf",
                           "-INF",
                           "Infinity",
                           "infin",
                           "infx",
                           "nan",
                           "-NaN",
                           "nan(1)",
                           "nanx",
                           "+.5",
                           ".",
                           "-",
                           "12345678901234567890.5",
                           "1e400",
                           "-1e-400",
                           "0x1p-1080",
                           "0x1.91eb851eb851fp+4",
                           "-0x1.0000000000001p-1022",
                           "0x1.fffffffffffffp+1023",
                           "0x1.fffffffffffff8p+1023",
                           "0x0.0000000000001p-1022",
                           "0x1.ffffffffffffffp-1021",
                           "0x123456789abcdef0123p-10",
                           "0xFFFFFFFFFFFFFFFFp0",
                           "0x8000000000000401p0",
                           "0x000000000000000000001.8p1",
                           "00012.50e0003",
                           "1.5x"})
    check(word);
  const std::string alphabet = "0123456789abcdefABCDEFxXpPeE+-.iInNtTy";
  std::mt19937 rng(99);
  for (int i = 0; i < 200000; ++i) {
    std::string word(1 + rng() % 14, ' ');
    for (char& c : word)
      c = alphabet[rng() % alphabet.size()];
    if (rng() % 4 == 0)
      word.insert(0, rng() % 2 == 0 ? "0x" : "-0x");
    check(word);
  }
}

// Hexadecimal values as strtod gives them (correctly rounded), for
// mantissas of 1 to 20 digits, a point anywhere, and exponents that reach
// past both ends of the range.
TEST(ScanDoubleTest, HexValuesAsStrtod) {
  std::mt19937 rng(16);
  const char* digits = "0123456789abcdefABCDEF";
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    std::size_t n = 1 + rng() % 20;
    for (std::size_t k = 0; k < n; ++k)
      text += rng() % 4 == 0 ? '0' : digits[rng() % 22];
    if (rng() % 2 == 0)
      text.insert(rng() % (text.size() + 1), ".");
    if (rng() % 4 != 0)
      text += "p" + std::to_string(static_cast<int>(rng() % 2201) - 1100);
    double want = std::strtod(("0x" + text).c_str(), nullptr);
    double got = to_double(text.data(), text.data() + text.size(), true);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want)) << text;
  }
}

// Decimal values as strtod gives them, across the whole range of
// exponents and with up to 25 digits.
TEST(ScanDoubleTest, DecimalValuesAsStrtod) {
  std::mt19937 rng(10);
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    std::size_t n = 1 + rng() % 25;
    for (std::size_t k = 0; k < n; ++k)
      text += static_cast<char>('0' + rng() % 10);
    if (rng() % 2 == 0)
      text.insert(rng() % (text.size() + 1), ".");
    if (text == ".")
      continue;
    text += "e" + std::to_string(static_cast<int>(rng() % 701) - 350);
    double want = std::strtod(text.c_str(), nullptr);
    double got = to_double(text.data(), text.data() + text.size(), false);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want)) << text;
  }
}

TEST(ScanIntegerTest, ReadsWhatScanfReadsAndRefusesOverflow) {
  const char* cases[] = {
      "0",
      "-0",
      "+7",
      "007x",
      " \n-42 ",
      "9223372036854775807",
      "-9223372036854775808",
      "9223372036854775808",
      "-9223372036854775809",
      "1234567890123456789",
      "12345678901234567890",
      "-0000000000000000000000001",
      "99999999999999999999999",
      "+",
      "-x",
      "--1",
      "+ 1",
      "x",
      "1e5",
      "0x10",
  };
  for (const char* c : cases)
    expect_int_like_scanf(c);
}

TEST(ScanIntegerTest, Int32Range) {
  struct Case {
    const char* in;
    Scan status;
    std::int32_t value;
  } cases[] = {
      {"2147483647", Scan::kOk, 2147483647},
      {"-2147483648", Scan::kOk, -2147483647 - 1},
      {"2147483648", Scan::kRange, 0},
      {"-2147483649", Scan::kRange, 0},
      {"", Scan::kEnd, 0},
      {" \n ", Scan::kEnd, 0},
  };
  for (const Case& c : cases) {
    Input in(c.in);
    std::int32_t v = 0;
    EXPECT_EQ(scan_int32(in, &v), c.status) << c.in;
    EXPECT_EQ(v, c.value) << c.in;
  }
}

}  // namespace
