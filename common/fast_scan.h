// The scanners' fast paths, inline so that record loops can read whole
// records in the buffer without a call per field.
#ifndef COMMON_FAST_SCAN_H_
#define COMMON_FAST_SCAN_H_

#include <bit>
#include <cstddef>
#include <cstdint>

#include "common/digits.h"

namespace fast_scan {

using namespace digits;

// The common case, done in the buffer: a sign and at most 19 digits (no
// overflow of 64 bits possible), followed by a byte that ends the number.
// Returns null for anything else, having taken nothing.
inline const char* fast_magnitude(const char* p, const char* end, bool* negative,
                                  std::uint64_t* magnitude) {
  if (end - p < 32)
    return nullptr;
  *negative = *p == '-';
  if (*p == '-' || *p == '+')
    ++p;
  int count = 0;
  p = fast_digits19(p, magnitude, &count);
  return p != nullptr && count > 0 ? p : nullptr;
}

// The magnitude as a signed 64-bit value, if it is one.
inline bool to_int64(bool negative, std::uint64_t m, std::int64_t* value) {
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
  if (m > kLimit - (negative ? 0 : 1))
    return false;
  // Two's complement negation in unsigned arithmetic; the conversion back
  // is exact for every value in range, 2^63 included when negative.
  *value = static_cast<std::int64_t>(negative ? ~m + 1 : m);
  return true;
}

// 10^0 to 10^22: every one an exact double.
inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common case, done in the buffer: decimals such as "12.75" or
// "1.25e-3" with at most 15 digits and a decimal exponent e (the written
// one less the digits after the point) of at most 22 either way. Read as
// an integer, m < 10^15 < 2^53, so m and 10^|e| are exact doubles and
// the one correctly rounded product m * 10^e or quotient m / 10^-e is the
// correctly rounded value (Clinger's fast path). Returns null for
// anything else, having taken nothing.
inline const char* fast_double(const char* p, const char* end, double* value) {
  if (end - p < 48)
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
  int exponent = -decimals;
  int c = lower(static_cast<unsigned char>(*p));
  if (c == 'e') {
    // A marker without digits ("5e", "5e+") is taken all the same, and
    // adds nothing. Exponents of more than three digits are left to the
    // full scanner.
    const char* q = p + 1;
    bool down = *q == '-';
    if (*q == '-' || *q == '+')
      ++q;
    int n = digit_run(q);
    if (n > 3)
      return nullptr;
    auto written = n == 0 ? 0 : static_cast<int>(digits_value(q, n));
    exponent += down ? -written : written;
    p = q + n;
    c = lower(static_cast<unsigned char>(*p));
  }
  if (c == '.' || c == 'e' || c == 'x' || exponent < -22 || exponent > 22)
    return nullptr;
  double v = exponent < 0 ? static_cast<double>(m) / kPowersOfTen[-exponent]
                          : static_cast<double>(m) * kPowersOfTen[exponent];
  *value = negative ? -v : v;
  return p;
}

}  // namespace fast_scan

// The common case of "%lld" and "%lf" on bytes in a buffer: the number
// starts at p (no white space first) and lies well within [p, end).
// These return the end of the number, or null, having decided nothing,
// for every field the full scanners must see: too near the end, too long,
// out of range, or of a rarer form.
inline const char* scan_int64_at(const char* p, const char* end, std::int64_t* value) {
  bool negative = false;
  std::uint64_t m = 0;
  p = fast_scan::fast_magnitude(p, end, &negative, &m);
  return p != nullptr && fast_scan::to_int64(negative, m, value) ? p : nullptr;
}

inline const char* scan_double_at(const char* p, const char* end, double* value) {
  return fast_scan::fast_double(p, end, value);
}

// A word [p, p + n) of 1 to 8 decimal digits, with 8 bytes readable from
// p, in a few operations: its value, or false.
inline bool short_integer_word(const char* p, std::size_t n, std::uint64_t* value) {
  std::uint64_t x = digits::load8(p);
  if (n == 0 || n > 8 || !digits::all_digits(x, static_cast<int>(n)))
    return false;
  *value = digits::digits_value(x, static_cast<int>(n));
  return true;
}

// A word [p, p + n) of 9 to 16 decimal digits, with 16 bytes readable
// from p: its first 8 digits' value times 10^(n - 8), plus the rest's, or
// false. Below 10^16, so a signed 64-bit value.
inline bool medium_integer_word(const char* p, std::size_t n, std::uint64_t* value) {
  std::uint64_t high = digits::load8(p);
  std::uint64_t low = digits::load8(p + 8);
  auto rest = static_cast<int>(n - 8);
  if (n - 9 > 7 || !digits::all_digits(high, 8) || !digits::all_digits(low, rest))
    return false;
  *value = digits::digits_value(high, 8) * digits::kPowersOfTenInt[n - 8] +
           digits::digits_value(low, rest);
  return true;
}

// The same as scan_int64_at() for a whole word [p, p + n) of the buffer,
// known to be followed by white space, with 8 bytes readable from p: true
// if the word is exactly one number of the common form, else false,
// having decided nothing. The shortest words, the commonest, take a few
// operations, and those of up to 16 digits a few more.
inline bool int64_word(const char* p, std::size_t n, const char* end, std::int64_t* value) {
  std::uint64_t digits = 0;
  if (short_integer_word(p, n, &digits) || (end - p >= 16 && medium_integer_word(p, n, &digits))) {
    *value = static_cast<std::int64_t>(digits);
    return true;
  }
  return scan_int64_at(p, end, value) == p + n;
}

// A word of at most 8 bytes written in the plainest way: digits, with at
// most one '.' among them ("7", "7.25", ".5", "5."). Gives the digits as
// one integer and how many of them follow the point.
inline bool plain_decimal_word(const char* p, std::size_t n, std::uint64_t* mantissa,
                               int* decimals) {
  if (n == 0 || n > 8)
    return false;
  std::uint64_t x = digits::load8(p);
  auto size = static_cast<int>(n);
  std::uint64_t dots = x ^ 0x2E2E2E2E2E2E2E2E;  // zero bytes where a '.' is
  std::uint64_t zero = (dots - 0x0101010101010101) & ~dots & 0x8080808080808080;
  int at = std::countr_zero(zero) / 8;  // the first '.', or 8
  if (at >= size) {
    if (!digits::all_digits(x, size))
      return false;
    *mantissa = digits::digits_value(x, size);
    *decimals = 0;
    return true;
  }
  if (size < 2)
    return false;
  // The point taken out: the bytes after it move down by one. `below`
  // keeps those before it; at < size <= 8, so the shift is below 64.
  std::uint64_t below = (std::uint64_t{1} << (8 * at)) - 1;
  std::uint64_t packed = (x & below) | ((x >> 8) & ~below);
  if (!digits::all_digits(packed, size - 1))
    return false;
  *mantissa = digits::digits_value(packed, size - 1);
  *decimals = size - 1 - at;
  return true;
}

#endif  // COMMON_FAST_SCAN_H_
