// The numbers of an answer line in decimal, written straight into the
// output buffer with no branch on each digit.
#ifndef HAILSTONE_DECIMAL_H_
#define HAILSTONE_DECIMAL_H_

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace decimal {

// x as 8 bytes at p, its lowest byte first, on either byte order.
inline void store8(char* p, std::uint64_t x) {
  if constexpr (std::endian::native == std::endian::big)
    x = __builtin_bswap64(x);
  std::memcpy(p, &x, 8);
}

// The 8 decimal digits of n < 10^8, leading zeros included, as the bytes
// of a word with the first digit lowest: split into halves below 10^4 (in
// 32-bit lanes), each into halves below 100 (16-bit lanes), each into
// tens and units (bytes), all lanes at once. The quotients are products
// with a fixed point reciprocal: floor(a 10486 / 2^20) = floor(a / 100)
// for a < 10^4, and floor(b 103 / 2^10) = floor(b / 10) for b < 100
// (both checked for every a and b by the tests). No lane carries into
// the next: a 10486 < 2^27 stays within its 32 bits, b 103 < 2^14 within
// its 16, and the masks keep only each lane's own quotient.
inline std::uint64_t eight_digits(std::uint32_t n) {
  std::uint64_t x = n / 10000 | std::uint64_t{n % 10000} << 32;
  std::uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007F;
  x = hundreds | (x - hundreds * 100) << 16;
  std::uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000F;
  x = tens | (x - tens * 10) << 8;
  return x + 0x3030303030303030;
}

// The decimal digits of v: floor(log10 v) is within one of
// bit_width(v) * log10(2) (1233 / 4096 is just above it, and the error
// stays below one for 64 bits); a comparison with the power settles it.
inline int digit_count(std::uint64_t v) {
  static constexpr std::uint64_t kPowers[] = {1,
                                              10,
                                              100,
                                              1000,
                                              10000,
                                              100000,
                                              1000000,
                                              10000000,
                                              100000000,
                                              1000000000,
                                              10000000000,
                                              100000000000,
                                              1000000000000,
                                              10000000000000,
                                              100000000000000,
                                              1000000000000000,
                                              10000000000000000,
                                              100000000000000000,
                                              1000000000000000000,
                                              10000000000000000000U};
  // (0 counts as 1: v | 1 reaches a power of ten, which is even, just
  // when v does.)
  int guess = (std::bit_width(v | 1) * 1233) >> 12;
  return guess + static_cast<int>((v | 1) >= kPowers[guess]);
}

// 0 to 999 in decimal, each in 4 bytes: three digits, with leading zeros,
// then the count of digits without them. (4 more bytes at the end, so
// that 4 bytes can be read from any digit.)
inline constexpr auto kThousand = [] {
  std::array<char, 4004> numbers{};
  for (std::size_t v = 0; v < 1000; ++v) {
    char* at = &numbers[4 * v];
    at[0] = static_cast<char>('0' + v / 100);
    at[1] = static_cast<char>('0' + v / 10 % 10);
    at[2] = static_cast<char>('0' + v % 10);
    at[3] = static_cast<char>(v < 10 ? 1 : v < 100 ? 2 : 3);
  }
  return numbers;
}();

// v < 1000 in decimal, by one copy of 4 bytes from its digits without
// leading zeros on: the byte after the digits is written over by what
// follows.
inline char* put_below_thousand(char* to, std::uint64_t v) {
  int count = static_cast<unsigned char>(kThousand[4 * v + 3]);
  std::memcpy(to, &kThousand[4 * v + 3 - count], 4);
  return to + count;
}

// v < 10^8 in decimal without leading zeros: its 8 digits moved down by
// the zeros, 8 bytes written.
inline char* put_below_10e8(char* to, std::uint64_t v) {
  int count = digit_count(v);
  store8(to, eight_digits(static_cast<std::uint32_t>(v)) >> (8 * (8 - count)));
  return to + count;
}

// v < 10^19 (every signed 64-bit value of 0 or more) in decimal; up to
// 24 bytes from `to` may be written, the bytes after
// the number to be written over by what follows. Below 10^6 (every number
// of the commonest records) as two numbers below 1000, the second with
// its leading zeros; above, in groups of 8 digits, each made at once.
[[gnu::always_inline]] inline char* put_number(char* to, std::uint64_t v) {
  constexpr std::uint64_t kGroup = 100000000;
  if (v < 1000)
    return put_below_thousand(to, v);
  if (v < 1000000) {
    to = put_below_thousand(to, v / 1000);
    std::memcpy(to, &kThousand[4 * (v % 1000)], 4);
    return to + 3;
  }
  if (v < kGroup)
    return put_below_10e8(to, v);
  std::uint64_t high = v / kGroup;
  auto low = static_cast<std::uint32_t>(v % kGroup);
  if (high < kGroup) {
    to = put_below_10e8(to, high);
  } else {
    to = put_below_thousand(to, high / kGroup);  // below 1000, as v < 10^19
    store8(to, eight_digits(static_cast<std::uint32_t>(high % kGroup)));
    to += 8;
  }
  store8(to, eight_digits(low));
  return to + 8;
}

// A step count (0 or more) in decimal: below 1000 nearly always.
[[gnu::always_inline]] inline char* put_steps(char* to, std::int32_t steps) {
  auto v = static_cast<std::uint64_t>(steps);
  return v < 1000 ? put_below_thousand(to, v) : put_number(to, v);
}

// A meeting value in decimal. Most paths meet near 1, below 1000: one
// look-up; else, below 10^8, with no branch on its length.
[[gnu::always_inline]] inline char* put_value(char* to, std::uint64_t v) {
  if (v < 1000)
    return put_below_thousand(to, v);
  return v < 100000000 ? put_below_10e8(to, v) : put_number(to, v);
}

}  // namespace decimal

#endif  // HAILSTONE_DECIMAL_H_
