// Digit helpers shared by the number scanners: classification, and runs
// of up to 8 decimal digits read and valued eight bytes at a time.
#ifndef COMMON_DIGITS_H_
#define COMMON_DIGITS_H_

#include <array>
#include <bit>
#include <cstdint>

#include "common/bytes.h"

namespace digits {

inline bool is_digit(int c) { return static_cast<unsigned>(c - '0') < 10U; }

inline bool is_hex_digit(int c) {
  return is_digit(c) || static_cast<unsigned>((c | 0x20) - 'a') < 6U;
}

inline int lower(int c) { return static_cast<unsigned>(c - 'A') < 26U ? c + ('a' - 'A') : c; }

// The 8 bytes at p, the first at the low end (on either byte order):
// the digit runs below count from there.
inline std::uint64_t load8(const char* p) { return load_le64(p); }

// A mark in the high bit of every byte of x that is not a decimal digit,
// and of some bytes after the first such: a byte below '0' wraps to its
// high bit (and may borrow from the next); one above '9' reaches it once
// 0x76 is added. Digits stay below 0x80, so the lowest mark is exact.
inline std::uint64_t non_digits(std::uint64_t x) {
  std::uint64_t t = x - 0x3030303030303030;
  return (t | (t + 0x7676767676767676)) & 0x8080808080808080;
}

// The number of decimal digits (0 to 8) that start the 8 bytes at p.
inline int digit_run(const char* p) {
  std::uint64_t marks = non_digits(load8(p));
  return marks == 0 ? 8 : std::countr_zero(marks) / 8;
}

// The number of hexadecimal digits (0 to 8) that start the 8 bytes at p,
// with no branch on any byte. On the low 7 bits of each byte (so that no
// sum carries into the next byte), b >= lo shows in the high bit of
// b + (0x80 - lo), and b > hi in that of b + (0x7F - hi); a byte with its
// own high bit set is no digit. Setting bit 5 makes 'A' to 'F' 'a' to
// 'f', and only they become those.
inline int hex_digit_run(const char* p) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHigh = 0x8080808080808080;
  std::uint64_t x = load8(p);
  std::uint64_t low = x & ~kHigh;
  auto in_range = [](std::uint64_t b, unsigned lo, unsigned hi) {
    return (b + (0x80 - lo) * kOnes) & ~(b + (0x7F - hi) * kOnes) & kHigh;
  };
  std::uint64_t hex = (in_range(low, '0', '9') | in_range(low | 0x20 * kOnes, 'a', 'f')) & ~x;
  std::uint64_t marks = ~hex & kHigh;
  return marks == 0 ? 8 : std::countr_zero(marks) / 8;
}

// True if the first n (1 to 8) bytes of x are all digits: the shift keeps
// their marks alone, by the same count as digits_value() shifts them.
inline bool all_digits(std::uint64_t x, int n) { return (non_digits(x) << (64 - 8 * n)) == 0; }

// The value of the first n (1 to 8) bytes of x, all digits, at once.
// Pairs are joined in place, then quads and the whole by two products
// side by side: three products in a row (digits, pairs, quads) take
// fewer operations, but each waits on the last, and payoff ran 1% slower.
inline std::uint64_t digits_value(std::uint64_t x, int n) {
  // Digit values, the first in the low byte; shifting the n digits to the
  // high end makes the low bytes leading zeros of an 8-digit number.
  x = (x - 0x3030303030303030) << (8 * (8 - n));
  x = x * 10 + (x >> 8);  // pairs of digits
  x = (((x & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
       (((x >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
      32;
  return x;
}

// The value of the n (1 to 8) digits at p.
inline std::uint64_t digits_value(const char* p, int n) { return digits_value(load8(p), n); }

// The value of the first n (1 to 8) bytes of x, all hexadecimal digits,
// at once. A digit's low four bits are its value, 1 to 6 short of it for
// a letter (bit 6 set in 'A' to 'F' and 'a' to 'f', in no decimal digit).
// Then as digits_value(): the n digits moved to the high end, and
// neighbours paired up, first the more significant (the lower byte).
inline std::uint64_t hex_digits_value(std::uint64_t x, int n) {
  x = (x & 0x0F0F0F0F0F0F0F0F) + ((x >> 6) & 0x0101010101010101) * 9;
  x <<= 8 * (8 - n);
  x = (x & 0x00FF00FF00FF00FF) << 4 | ((x >> 8) & 0x00FF00FF00FF00FF);
  x = (x & 0x0000FFFF0000FFFF) << 8 | ((x >> 16) & 0x0000FFFF0000FFFF);
  return (x & 0xFFFFFFFF) << 16 | x >> 32;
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
inline constexpr auto kPowersOfTenInt = integer_powers_of_ten();

// Up to 19 digits at p (all fit in 64 bits), eight at a time, reading 24
// bytes: returns the end of the digits (p itself if there are none) and
// their value in *value; null if there are 20 or more, for the caller's
// slower path.
[[gnu::always_inline]] inline const char* fast_digits19(const char* p, std::uint64_t* value,
                                                        int* count) {
  int n = digit_run(p);
  if (n < 8) {
    *value = n == 0 ? 0 : digits_value(p, n);
    *count = n;
    return p + n;
  }
  std::uint64_t v = digits_value(p, 8);
  int more = digit_run(p + 8);
  if (more < 8) {
    if (more > 0)
      v = v * kPowersOfTenInt[static_cast<std::size_t>(more)] + digits_value(p + 8, more);
    *value = v;
    *count = 8 + more;
    return p + 8 + more;
  }
  int tail = digit_run(p + 16);
  if (tail > 3)
    return nullptr;
  v = v * kPowersOfTenInt[8] + digits_value(p + 8, 8);
  if (tail > 0)
    v = v * kPowersOfTenInt[static_cast<std::size_t>(tail)] + digits_value(p + 16, tail);
  *value = v;
  *count = 16 + tail;
  return p + 16 + tail;
}

// The same for at most 15 digits, whose value is below 2^53: null if there
// are more.
[[gnu::always_inline]] inline const char* fast_digits(const char* p, std::uint64_t* value,
                                                      int* count) {
  const char* end = fast_digits19(p, value, count);
  return end != nullptr && *count <= 15 ? end : nullptr;
}

}  // namespace digits

#endif  // COMMON_DIGITS_H_
