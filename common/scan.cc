#include "common/scan.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

bool is_digit(int c) { return static_cast<unsigned>(c - '0') < 10U; }

bool is_hex_digit(int c) { return is_digit(c) || static_cast<unsigned>((c | 0x20) - 'a') < 6U; }

int lower(int c) { return static_cast<unsigned>(c - 'A') < 26U ? c + ('a' - 'A') : c; }

// Takes the letters of `word` (lower case) in any case. scanf gives up at
// the first letter that differs, and so does this.
bool take_word(Input& in, const char* word) {
  for (; *word != '\0'; ++word) {
    if (lower(in.peek()) != *word)
      return false;
    in.advance();
  }
  return true;
}

static_assert(std::endian::native == std::endian::little,
              "the digit runs below read the first byte at the low end");

// The number of decimal digits (0 to 8) that start the 8 bytes at p.
int digit_run(const char* p) {
  std::uint64_t x = 0;
  std::memcpy(&x, p, 8);
  // A byte below '0' wraps to its high bit; one above '9' reaches it once
  // 0x76 is added. Digits stay below 0x80 and carry nothing to the next
  // byte, so the lowest marked byte is the first that is not a digit.
  std::uint64_t t = x - 0x3030303030303030;
  std::uint64_t marks = (t | (t + 0x7676767676767676)) & 0x8080808080808080;
  return marks == 0 ? 8 : std::countr_zero(marks) / 8;
}

// The value of the n (1 to 8) digits at p, all at once.
std::uint64_t digits_value(const char* p, int n) {
  std::uint64_t x = 0;
  std::memcpy(&x, p, 8);
  // Digit values, the first in the low byte; shifting the n digits to the
  // high end makes the low bytes leading zeros of an 8-digit number.
  x = (x - 0x3030303030303030) << (8 * (8 - n));
  x = x * 10 + (x >> 8);  // pairs of digits
  x = (((x & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
       (((x >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
      32;
  return x;
}

// 10^0 to 10^15.
constexpr std::array<std::uint64_t, 16> integer_powers_of_ten() {
  std::array<std::uint64_t, 16> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}
constexpr auto kPowersOfTenInt = integer_powers_of_ten();

// Up to 15 digits at p, eight at a time: returns the end of the digits
// (p itself if there are none) and their value in *value; null if there
// are more than 15, for the caller's slower path.
[[gnu::always_inline]] inline const char* fast_digits(const char* p, std::uint64_t* value,
                                                      int* count) {
  int n = digit_run(p);
  if (n < 8) {
    *value = n == 0 ? 0 : digits_value(p, n);
    *count = n;
    return p + n;
  }
  int more = digit_run(p + 8);
  if (more == 8)
    return nullptr;
  std::uint64_t v = digits_value(p, 8);
  if (more > 0)
    v = v * kPowersOfTenInt[static_cast<std::size_t>(more)] + digits_value(p + 8, more);
  *value = v;
  *count = 8 + more;
  return p + 8 + more;
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The common case, done in the buffer: plain decimals such as "12.75"
// with at most 15 digits. Read as an integer m they stay below 2^53, so m
// and 10^k (k <= 15 digits after the point) are exact doubles, and the
// one correctly rounded division m / 10^k is the correctly rounded value.
// Returns null for anything else, having taken nothing.
const char* fast_double(const char* p, const char* end, double* value) {
  if (end - p < 40)
    return nullptr;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+')
    ++p;
  std::uint64_t m = 0;
  int digits = 0;
  p = fast_digits(p, &m, &digits);
  int decimals = 0;
  if (p != nullptr && *p == '.') {
    std::uint64_t fraction = 0;
    p = fast_digits(p + 1, &fraction, &decimals);
    digits += decimals;
    if (p == nullptr || digits > 15)
      return nullptr;
    m = m * kPowersOfTenInt[static_cast<std::size_t>(decimals)] + fraction;  // below 10^15 < 2^53
  }
  if (p == nullptr || digits == 0)
    return nullptr;
  int c = lower(static_cast<unsigned char>(*p));
  if (c == '.' || c == 'e' || c == 'x')
    return nullptr;
  double v = static_cast<double>(m) / kPowersOfTen[decimals];
  *value = negative ? -v : v;
  return p;
}

// The common case, done in the buffer: a sign and at most 15 digits (no
// overflow possible), followed by a byte that ends the number. Returns
// null for anything else, having taken nothing.
const char* fast_magnitude(const char* p, const char* end, bool* negative,
                           std::uint64_t* magnitude) {
  if (end - p < 24)
    return nullptr;
  *negative = *p == '-';
  if (*p == '-' || *p == '+')
    ++p;
  int count = 0;
  p = fast_digits(p, magnitude, &count);
  return count > 0 ? p : nullptr;
}

// Optional sign and decimal digits: the magnitude, saturated at 2^64 - 1.
Scan scan_magnitude(Input& in, bool* negative, std::uint64_t* magnitude) {
  in.skip_space();
  if (const char* p = fast_magnitude(in.next(), in.end(), negative, magnitude)) {
    in.skip_to(p);
    return Scan::kOk;
  }
  int c = in.peek();
  if (c == Input::kEnd)
    return Scan::kEnd;
  *negative = c == '-';
  if (c == '-' || c == '+') {
    in.advance();
    c = in.peek();
  }
  if (!is_digit(c))
    return Scan::kBad;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t m = 0;
  bool over = false;
  do {
    in.advance();
    auto d = static_cast<std::uint64_t>(c - '0');
    if (m > (kMax - d) / 10)
      over = true;
    else
      m = m * 10 + d;
    c = in.peek();
  } while (is_digit(c));
  *magnitude = over ? kMax : m;
  return Scan::kOk;
}

}  // namespace

Scan scan_int64(Input& in, std::int64_t* value) {
  bool negative = false;
  std::uint64_t m = 0;
  Scan s = scan_magnitude(in, &negative, &m);
  if (s != Scan::kOk)
    return s;
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
  if (m > kLimit - (negative ? 0 : 1))
    return Scan::kRange;
  // Two's complement negation in unsigned arithmetic; the conversion back
  // is exact for every value in range, 2^63 included when negative.
  *value = static_cast<std::int64_t>(negative ? ~m + 1 : m);
  return Scan::kOk;
}

Scan scan_int32(Input& in, std::int32_t* value) {
  std::int64_t v = 0;
  Scan s = scan_int64(in, &v);
  if (s != Scan::kOk)
    return s;
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return Scan::kRange;
  *value = static_cast<std::int32_t>(v);
  return Scan::kOk;
}

// The syntax is glibc's: "inf", "infinity" and "nan" in any case (no
// "nan(...)"), hexadecimal after "0x", and an exponent marker that is
// taken, with its sign, even when no digit follows ("1e+" reads as 1).
Scan scan_double(Input& in, double* value) {
  in.skip_space();
  if (const char* p = fast_double(in.next(), in.end(), value)) {
    in.skip_to(p);
    return Scan::kOk;
  }
  int c = in.peek();
  if (c == Input::kEnd)
    return Scan::kEnd;
  bool negative = c == '-';
  if (c == '-' || c == '+') {
    in.advance();
    c = in.peek();
  }
  double v = 0;
  if (lower(c) == 'i') {
    if (!take_word(in, "inf"))
      return Scan::kBad;
    if (lower(in.peek()) == 'i' && !take_word(in, "inity"))
      return Scan::kBad;
    v = std::numeric_limits<double>::infinity();
  } else if (lower(c) == 'n') {
    if (!take_word(in, "nan"))
      return Scan::kBad;
    v = std::numeric_limits<double>::quiet_NaN();
  } else {
    std::string text;  // digits, point and exponent, without "0x"
    bool hex = false;
    int digits = 0;
    if (c == '0') {
      in.advance();
      c = in.peek();
      if (lower(c) == 'x') {
        hex = true;
        in.advance();
        c = in.peek();
      } else {
        text.push_back('0');
        digits = 1;
      }
    }
    auto is_mantissa_digit = hex ? is_hex_digit : is_digit;
    for (; is_mantissa_digit(c); c = in.peek(), ++digits) {
      text.push_back(static_cast<char>(c));
      in.advance();
    }
    if (c == '.') {
      text.push_back('.');
      in.advance();
      for (c = in.peek(); is_mantissa_digit(c); c = in.peek(), ++digits) {
        text.push_back(static_cast<char>(c));
        in.advance();
      }
    }
    if (digits == 0)
      return Scan::kBad;
    if (lower(c) == (hex ? 'p' : 'e')) {
      std::size_t mantissa = text.size();
      text.push_back(hex ? 'p' : 'e');
      in.advance();
      c = in.peek();
      if (c == '+' || c == '-') {
        text.push_back(static_cast<char>(c));
        in.advance();
        c = in.peek();
      }
      std::size_t marker = text.size();
      for (; is_digit(c); c = in.peek()) {
        text.push_back(static_cast<char>(c));
        in.advance();
      }
      if (text.size() == marker)
        text.resize(mantissa);  // a marker without digits adds nothing
    }
    v = to_double(text.data(), text.data() + text.size(), hex);
  }
  *value = negative ? -v : v;
  return Scan::kOk;
}

double to_double(const char* first, const char* last, bool hex) {
  double v = 0;
  auto format = hex ? std::chars_format::hex : std::chars_format::general;
  auto [end, ec] = std::from_chars(first, last, v, format);
  if (ec == std::errc() && end == last)
    return v;
  // Overflow and underflow leave from_chars without a value; strtod gives
  // the rounded one (infinity, zero or a subnormal). The program never
  // changes its locale, so strtod reads the "C" syntax.
  std::string text = hex ? "0x" : "";
  text.append(first, last);
  return std::strtod(text.c_str(), nullptr);
}
