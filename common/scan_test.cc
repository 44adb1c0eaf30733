#include "common/scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/fast_scan.h"
#include "common/powers_of_five.h"

namespace {

// A whole word [p, p + n) as a double, by the fast paths and, for the
// decimals they do not take, std::from_chars: false where neither reads
// it whole as "%lf" would. What the word tests hold the scanners to.
bool other_double_word(const char* p, std::size_t n, const char* end, double* value) {
  if (scan_double_at(p, end, value) == p + n)
    return true;
  // Other decimals (more digits, longer exponents) without a sign that
  // std::from_chars reads otherwise than "%lf": it takes no '+', and it
  // reads "nan(...)" whole. It reads the rest exactly as strtod does; a
  // value it cannot give (overflow, underflow) is left to the full scanner.
  const char* first = p + (*p == '-');
  if (*first == '.' || digits::is_digit(static_cast<unsigned char>(*first))) {
    auto [stop, error] = std::from_chars(p, p + n, *value);
    return error == std::errc() && stop == p + n;
  }
  return false;
}

bool double_word(const char* p, std::size_t n, const char* end, double* value) {
  std::uint64_t m = 0;
  int decimals = 0;
  if (plain_decimal_word(p, n, &m, &decimals)) {
    // m < 10^8 and 10^decimals are exact: one correctly rounded division.
    *value = static_cast<double>(m) / fast_scan::kPowersOfTen[decimals];
    return true;
  }
  return other_double_word(p, n, end, value);
}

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
                           "1.5x",
                           "5.",
                           "1.e5",
                           "1.5.5",
                           "123456.78",
                           "1234567.",
                           "1234567.5",
                           "7.25000000000000000001",
                           "3.6379346888332919543e-1"})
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

// The value of `number` read as a whole word in a buffer, as payoff's
// record readers read it: the bits, and in *quick whether the digits that
// the one pass gathered were enough.
std::uint64_t word_bits(const std::string& number, bool* quick) {
  std::string buffer = number + std::string(8, ' ');
  DoubleWord word{};
  EXPECT_TRUE(parse_double_word(buffer.data(), number.size(), &word)) << number;
  EXPECT_TRUE(is_double_word(buffer.data(), number.size())) << number;
  double v = 0;
  *quick = word.quick_value(&v);
  double full = word.value();
  if (*quick) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(full)) << number;
  }
  return std::bit_cast<std::uint64_t>(full);
}

// A decimal or hexadecimal number (no sign) as strtod values it, read both
// by to_double and as a word; counts in *quick the words valued by their
// gathered digits alone.
void expect_value_as_strtod(const std::string& text, bool hex, int* quick) {
  std::string number = hex ? "0x" + text : text;
  auto want = std::bit_cast<std::uint64_t>(std::strtod(number.c_str(), nullptr));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(to_double(text.data(), text.data() + text.size(), hex)),
            want)
      << number;
  bool fast = false;
  EXPECT_EQ(word_bits(number, &fast), want) << number;
  EXPECT_EQ(word_bits("-" + number, &fast), want ^ std::uint64_t{1} << 63) << number;
  *quick += fast ? 1 : 0;
}

// Hexadecimal values as strtod gives them (correctly rounded), for
// mantissas of 1 to 20 digits, a point anywhere, and exponents that reach
// past both ends of the range.
TEST(ScanDoubleTest, HexValuesAsStrtod) {
  std::mt19937 rng(16);
  int quick = 0;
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
    expect_value_as_strtod(text, true, &quick);
    if (HasFailure())
      return;
  }
  // Most of these (up to 16 digits, in the normal range) need no second
  // look at the text.
  EXPECT_GT(quick, 100000);
}

// Decimal values as strtod gives them, across the whole range of
// exponents and with up to 25 digits (most of them 16 to 20, around the
// 19 that the gathered mantissa holds), some with leading zeros.
TEST(ScanDoubleTest, DecimalValuesAsStrtod) {
  std::mt19937 rng(10);
  int quick = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string text = rng() % 8 == 0 ? std::string(rng() % 12, '0') : "";
    std::size_t n = rng() % 2 == 0 ? 1 + rng() % 25 : 16 + rng() % 5;
    for (std::size_t k = 0; k < n; ++k)
      text += static_cast<char>('0' + rng() % 10);
    if (rng() % 2 == 0)
      text.insert(rng() % (text.size() + 1), ".");
    if (text == ".")
      continue;
    text += "e" + std::to_string(static_cast<int>(rng() % 701) - 350);
    expect_value_as_strtod(text, false, &quick);
    if (HasFailure())
      return;
  }
  EXPECT_GT(quick, 195000);
}

// Where the gathered digits meet their limits: the ends of the table of
// powers of five (10^-342 and 10^308) and just past them, subnormals,
// the largest double and the overflow above it, and values exactly
// halfway between two doubles (ties to even) or one unit beside that,
// as integers, as fractions of up to 4 places, and with the point moved.
TEST(ScanDoubleTest, DecimalsAtTheEdgesAsStrtod) {
  std::mt19937_64 rng(20);
  std::vector<std::string> cases = {
      "1e-342",
      "9999999999999999999e-342",
      "4940656458412465441e-342",
      "2470328229206232720e-342",
      "2470328229206232721e-342",
      "1e-343",
      "99999999999999999999e-344",
      "1e308",
      "17976931348623157e292",
      "1797693134862315807e289",
      "1797693134862315808e289",
      "1e309",
      "0.000000000000000000000000000001e-300",
      "2.2250738585072011e-308",
      "2.2250738585072014e-308",
      "2.225073858507201136057409796709131975934819546351645648e-308",
      "9007199254740993",
      "9007199254740993.00000000000000000001",
      "9007199254740992.99999999999999999999",
      "18014398509481989",
      "0.1",
      "7.25",
      "3.6379346888332919543",
      "123456789012345678901234567890",
      "0e999999999999999999999",
      "1e-99999999999999999999",
      "1e99999999999999999999",
      "0." + std::string(400, '0') + "1e400",
      std::string(400, '9') + "e-400",
  };
  for (int i = 0; i < 20000; ++i) {
    // 19 random digits at the exponents around the table's ends.
    static const int kExponents[] = {-361, -360, -343, -342, -341, -330, -324,
                                     -308, 289,  290,  291,  307,  308,  309};
    std::string digits = std::to_string(1000000000000000000 + rng() % 9000000000000000000);
    cases.push_back(digits + "e" + std::to_string(kExponents[rng() % std::size(kExponents)]));
    // A subnormal or any other double, to 17 and to 19 digits.
    double d = std::bit_cast<double>(rng() % 2 == 0 ? rng() % (std::uint64_t{1} << 52)
                                                    : rng() % 0x7FF0000000000000);
    char text[40];
    std::snprintf(text, sizeof text, rng() % 2 == 0 ? "%.16e" : "%.18e", d);
    cases.push_back(text);
    // Halfway between the doubles m 2^k and (m + 1) 2^k, m of 53 bits:
    // (2m + 1) 2^(k - 1), an integer for k >= 1 and, for k = 1 - j (j of
    // 1 to 4), (2m + 1) 5^j / 10^j, with 20 digits at most.
    std::uint64_t odd = (std::uint64_t{1} << 53) + 2 * (rng() % (std::uint64_t{1} << 52)) + 1;
    int k = static_cast<int>(rng() % 15) - 3;
    for (int beside : {-1, 0, 1}) {
      std::uint64_t digits_of_tie =
          (k >= 1 ? odd << (k - 1) : odd) + static_cast<std::uint64_t>(beside);
      int exponent = 0;
      for (int j = 1; j <= 1 - k; ++j, --exponent)
        digits_of_tie = (digits_of_tie - static_cast<std::uint64_t>(beside)) * 5 +
                        static_cast<std::uint64_t>(beside);
      std::string tie = std::to_string(digits_of_tie);
      cases.push_back(tie + "e" + std::to_string(exponent));
      cases.push_back(tie + "000e" + std::to_string(exponent - 3));
      cases.push_back("0.00" + tie + "e" +
                      std::to_string(exponent + 2 + static_cast<int>(tie.size())));
    }
  }
  int quick = 0;
  for (const std::string& c : cases) {
    expect_value_as_strtod(c, false, &quick);
    if (HasFailure())
      return;
  }
}

// Every entry of the table of powers of five against long arithmetic done
// here another way (multiplying, where the table is built by dividing):
// 5^q = (T + f) 2^(e - 127) with T = hi 2^64 + lo of 128 bits and
// 0 <= f < 1, that is T 2^s <= 5^q < (T + 1) 2^s for s = e - 127 >= 0,
// T = 5^q 2^-s for s < 0 (exact), and T 5^-q <= 2^-s < (T + 1) 5^-q for
// q < 0. Exact up to kExactMax, as the valuing assumes.
TEST(ScanDoubleTest, PowersOfFiveAsLongArithmetic) {
  using Big = std::vector<std::uint32_t>;  // lowest limb first
  auto trim = [](Big a) {
    while (!a.empty() && a.back() == 0)
      a.pop_back();
    return a;
  };
  auto times = [&](const Big& a, const Big& b) {
    Big c(a.size() + b.size() + 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < b.size(); ++j) {
        std::uint64_t t = std::uint64_t{a[i]} * b[j] + c[i + j] + carry;
        c[i + j] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
      }
      c[i + b.size()] = static_cast<std::uint32_t>(carry);
    }
    return trim(c);
  };
  auto shifted = [&](const Big& a, int bits) {  // a 2^bits
    Big c(static_cast<std::size_t>(bits / 32), 0);
    c.insert(c.end(), a.begin(), a.end());
    c.push_back(0);
    for (int b = 0; b < bits % 32; ++b) {
      std::uint32_t carry = 0;
      for (std::size_t i = static_cast<std::size_t>(bits / 32); i < c.size(); ++i) {
        std::uint32_t next = c[i] >> 31;
        c[i] = c[i] << 1 | carry;
        carry = next;
      }
    }
    return trim(c);
  };
  auto less = [&](const Big& a, const Big& b) {
    Big x = trim(a), y = trim(b);
    if (x.size() != y.size())
      return x.size() < y.size();
    return std::lexicographical_compare(x.rbegin(), x.rend(), y.rbegin(), y.rend());
  };
  auto big = [](std::uint64_t hi, std::uint64_t lo) {
    return Big{static_cast<std::uint32_t>(lo), static_cast<std::uint32_t>(lo >> 32),
               static_cast<std::uint32_t>(hi), static_cast<std::uint32_t>(hi >> 32)};
  };
  auto power_of_five = [&](int n) {
    Big p{1};
    for (int i = 0; i < n; ++i)
      p = times(p, Big{5});
    return p;
  };
  for (int q = powers_of_five::kMin; q <= powers_of_five::kMax; ++q) {
    const powers_of_five::Power& t = powers_of_five::power(q);
    ASSERT_GE(t.hi, std::uint64_t{1} << 63) << q;
    Big low = trim(big(t.hi, t.lo));
    Big high = t.lo == ~std::uint64_t{0} ? big(t.hi + 1, 0) : big(t.hi, t.lo + 1);
    int s = t.exponent - 127;
    if (q >= 0) {
      Big five = power_of_five(q);
      if (s < 0) {
        EXPECT_EQ(shifted(five, -s), low) << q;
      } else {
        EXPECT_FALSE(less(five, shifted(low, s))) << q;
        EXPECT_TRUE(less(five, shifted(high, s))) << q;
      }
      EXPECT_EQ(q <= powers_of_five::kExactMax, s <= 0 && shifted(five, -s) == low) << q;
    } else {
      Big five = power_of_five(-q);
      Big two = shifted(Big{1}, -s);
      EXPECT_FALSE(less(two, times(low, five))) << q;
      EXPECT_TRUE(less(two, times(high, five))) << q;
    }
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
