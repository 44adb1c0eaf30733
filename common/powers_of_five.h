// The powers of five that a decimal's value is worked out with: 5^q for
// every q where a decimal of at most 19 significant digits can be a
// finite, non-zero double, each as its leading 128 bits.
#ifndef COMMON_POWERS_OF_FIVE_H_
#define COMMON_POWERS_OF_FIVE_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace powers_of_five {

// Below 10^-342 a decimal w 10^q with w < 10^19 is below 10^-324, less
// than half the smallest subnormal (2^-1075 > 2.4e-324): it reads as 0.
// Above 10^308 it is at least 10^309: infinity.
inline constexpr int kMin = -342;
inline constexpr int kMax = 308;
inline constexpr std::size_t kCount = 651;
static_assert(kCount == kMax - kMin + 1);
// 5^q < 2^128 up to here: those entries are exact.
inline constexpr int kExactMax = 55;

// 5^q = (hi 2^64 + lo + f) 2^(exponent - 127), 0 <= f < 1, hi >= 2^63:
// the 128 leading bits, truncated, and exponent = floor(log2 5^q).
struct Power {
  std::uint64_t hi;
  std::uint64_t lo;
  int exponent;
};

namespace internal {

// A natural number of 1024 bits, in 32-bit limbs, lowest first: just what
// building the table at compile time takes.
struct Big {
  std::array<std::uint32_t, 32> limb{};

  constexpr int bit_length() const {
    for (int i = 31; i >= 0; --i) {
      if (auto l = limb[static_cast<std::size_t>(i)]; l != 0)
        return 32 * i + 32 - std::countl_zero(l);
    }
    return 0;
  }
  // The 32 bits from bit `from` up (bits below 0 read as 0).
  constexpr std::uint32_t bits32(int from) const {
    auto at = [this](int i) {
      return i < 0 || i >= 32 ? std::uint64_t{0} : std::uint64_t{limb[static_cast<std::size_t>(i)]};
    };
    int i = from >= 0 ? from / 32 : -((31 - from) / 32);  // floor(from / 32)
    int shift = from - 32 * i;
    return static_cast<std::uint32_t>((at(i) | at(i + 1) << 32) >> shift);
  }
  constexpr void times5() {
    std::uint64_t carry = 0;
    for (auto& l : limb) {
      std::uint64_t t = std::uint64_t{l} * 5 + carry;
      l = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
  }
  // floor(this / 5). floor(floor(x / a) / b) = floor(x / (a b)), so
  // dividing 2^K by 5 n times gives floor(2^K / 5^n) exactly.
  constexpr void over5() {
    std::uint64_t rest = 0;
    for (int i = 31; i >= 0; --i) {
      std::uint64_t t = rest << 32 | limb[static_cast<std::size_t>(i)];
      limb[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(t / 5);
      rest = t % 5;
    }
  }
  // The 128 bits that end below bit `top` (bits below 0 read as 0): the
  // leading ones, truncated, when top is the bit length.
  constexpr void leading128(int top, std::uint64_t* hi, std::uint64_t* lo) const {
    *hi = std::uint64_t{bits32(top - 32)} << 32 | bits32(top - 64);
    *lo = std::uint64_t{bits32(top - 96)} << 32 | bits32(top - 128);
  }
};

constexpr std::array<Power, kCount> make_table() {
  std::array<Power, kCount> table{};
  // q >= 0: 5^q < 2^716, its bit length B gives exponent B - 1.
  Big power;
  power.limb[0] = 1;
  for (int q = 0; q <= kMax; ++q) {
    Power& t = table[static_cast<std::size_t>(q - kMin)];
    int length = power.bit_length();
    power.leading128(length, &t.hi, &t.lo);
    t.exponent = length - 1;
    power.times5();
  }
  // q = -n < 0: X = floor(2^1016 / 5^n), of bit length B >= 1016 - 795
  // > 128; its leading 128 bits are floor(2^(1016 - B + 128) / 5^n), so
  // 5^-n = (those + f) 2^(B - 128 - 1016), exponent B - 1 - 1016.
  Big reciprocal;
  reciprocal.limb[31] = std::uint32_t{1} << 24;  // 2^1016
  for (int q = -1; q >= kMin; --q) {
    reciprocal.over5();
    Power& t = table[static_cast<std::size_t>(q - kMin)];
    int length = reciprocal.bit_length();
    reciprocal.leading128(length, &t.hi, &t.lo);
    t.exponent = length - 1 - 1016;
  }
  return table;
}

}  // namespace internal

inline constexpr std::array<Power, kCount> kTable = internal::make_table();

inline const Power& power(int q) { return kTable[static_cast<std::size_t>(q - kMin)]; }

}  // namespace powers_of_five

#endif  // COMMON_POWERS_OF_FIVE_H_
