// "%lf": kept apart from the integer scanners so that programs without
// a double do not link the floating-point conversions.
#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>

#include "common/digits.h"
#include "common/scan.h"

namespace {

using namespace digits;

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

}  // namespace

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
