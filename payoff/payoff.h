// The compound balance verdict of one loan record.
#ifndef PAYOFF_PAYOFF_H_
#define PAYOFF_PAYOFF_H_

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "common/fast_scan.h"

// The constants of the proofs below. The vector readers (kernels_SET.cc)
// repeat the proofs' operations on them in the lanes, so that a proof
// changed here changes there too.
namespace proof {
// Terms of at most 2^20 months, and rates (in percent) from 0 to 1200,
// are those whose growth the shortcuts below bound.
inline constexpr std::uint64_t kMostMonths = std::uint64_t{1} << 20;
inline constexpr std::uint64_t kMostRate = 1200;
// A balance whose logarithm stays below this is below 2^61: in range.
inline constexpr int kClearBits = 60;
// Truncation holds a balance below 2^63.
inline constexpr double kRangeBits = 63.0;
// log2 of the growth over n months at rate r is at most n r times this:
// 1.4428 exceeds log2 e by 4e-5 of itself, which covers the roundings.
inline constexpr double kLog2GrowthPerRateMonth = 1.4428 / 1200;
// The same slope as the integers' ratio: 1.4428 / 1200 = 3607 / 3000000.
inline constexpr std::uint64_t kSlopeNumerator = 3607;
inline constexpr std::uint64_t kSlopeDenominator = 3000000;
static_assert(kSlopeNumerator * 1200 * 10000 == 14428 * kSlopeDenominator);
// log2 e, and the margin that covers the roundings of the bounds on the
// balance's logarithm (see settled_by_bounds()).
inline constexpr double kLog2E = 1.4426950408889634;
inline constexpr double kMargin = 0x1p-20;
// Above log2 e by far more than a product's rounding (see clearly_unpaid()).
inline constexpr double kLog2EAbove = 1.4427;
// The rule's own steps from a yearly rate in percent to a monthly factor,
// which the lanes repeat as monthly_factor() takes them.
inline constexpr double kMonthsPerYear = 12.0;
inline constexpr double kPercent = 0.01;
}  // namespace proof

// The double becomes a signed 64-bit integer by truncation toward zero when
// -2^63 <= v < 2^63; NaN, the infinities and everything outside give -2^63.
inline std::int64_t to_int64(double v) {
  // NaN fails both comparisons. Within the range the cast is defined.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (v >= -kTwoTo63 && v < kTwoTo63)
    return static_cast<std::int64_t>(v);
  return INT64_MIN;
}

// ((rate / 12.0) * 0.01) + 1.0, three separately rounded operations.
inline double monthly_factor(double rate) {
  double monthly = rate / proof::kMonthsPerYear;
  double fraction = monthly * proof::kPercent;
  return fraction + 1.0;
}

// The verdict by the rule itself: growth = pow(factor, months), balance =
// growth * difference, truncated; true ("yes") when that is zero or below.
inline bool paid_off_by_pow(std::int64_t difference, std::int64_t months, double factor) {
  double growth = std::pow(factor, static_cast<double>(months));
  double balance = growth * static_cast<double>(difference);
  return static_cast<double>(to_int64(balance)) < 1e-7;
}

// True when the verdict is "no" whatever the last bits of pow, so that the
// usual loan (a positive difference, a non-negative rate, a term of some
// years) needs no call to it:
//  - factor >= 1 and months >= 0 make the growth at least 1 (pow is exact
//    to within an ulp, and 1 is a double), so the balance is at least the
//    difference, at least 1, and truncates to at least 1;
//  - with x = factor - 1, growth <= (1 + x)^months <= e^(months * x)
//    = 2^(months * x * log2 e), so a balance below 2^61 is in range.
// factor - 1 is exact for factors in [1, 2]; 1.4427 exceeds log2 e by
// far more than the rounding of the product. A difference of zero or
// below must be settled first: only a negative one fails the test here.
inline bool clearly_unpaid(std::int64_t difference, std::int64_t months, double factor) {
  if (!(factor >= 1.0 && factor <= 2.0) || static_cast<std::uint64_t>(months) > proof::kMostMonths)
    return false;
  double log2_growth = static_cast<double>(months) * (factor - 1.0) * proof::kLog2EAbove;
  auto log2_difference = std::bit_width(static_cast<std::uint64_t>(difference));
  return log2_growth + log2_difference < proof::kClearBits;
}

// clearly_unpaid() on the rate r itself, before the factor is worked
// out: the factor's division is the slowest step of all, and the usual
// verdict "no" need not wait for it. For r in [0, 1200] and months n in
// [0, 2^20], the factor f = ((r / 12.0) * 0.01) + 1.0 is at least 1 and
// x = f - 1 <= r / 1200 (1 + 2^-51) + 2^-52 (two roundings, the double
// 0.01 a relative 2^-55 above 0.01, and half an ulp at f <= 2). The test
// n r (1.4428 / 1200) + w < 60, with the constant's rounding and three
// more, holds only where n x log2 e + w < 60 + 2^-30: 1.4428 exceeds
// log2 e by 4e-5 of itself, and n 2^-52 log2 e < 2^-31. So, as in
// clearly_unpaid(), the balance lies in [1, 2^61): "no". The test grows
// with r: it holds for any rate below a bound for which it holds.
inline bool clearly_unpaid_by_rate(std::int64_t difference, std::int64_t months, double rate) {
  if (!(rate >= 0.0 && rate <= static_cast<double>(proof::kMostRate)) ||
      static_cast<std::uint64_t>(months) > proof::kMostMonths)
    return false;
  auto log2_difference = std::bit_width(static_cast<std::uint64_t>(difference));
  double log2_growth = static_cast<double>(months) * rate * proof::kLog2GrowthPerRateMonth;
  return log2_growth + log2_difference < proof::kClearBits;
}

// The verdict of paid_off_by_pow(), for a difference D >= 1, where
// bounds on the logarithm of the balance settle it without pow: true,
// with the verdict in *yes; false where only pow can tell. For a factor
// f > 0, finite, and x = f - 1: x / f <= ln f <= x (ln(1 + x) <= x, and
// ln f = -ln(1 / f) >= -(1 / f - 1)). So with N the month count as pow
// is given it, log2 of the growth G = f^N lies in [lo, hi] =
// log2 e N [x / f, x] (the ends swapped for N < 0), and log2 D in
// [w - 1, w) for w = bit_width(D).
//  - Each bound as computed is within a relative 2^-50 of its exact
//    value (a few roundings, and f - 1 is exact for f in [1/2, 2]), or
//    is infinite where that value is beyond the doubles; where it matters,
//    within a few units of a threshold below, it is below 2^8, so within
//    2^-42. pow is within an ulp where G is a normal double, and the
//    conversion of D and the product add two roundings: log2 of the
//    balance is within 2^-48 of log2 G + log2 D. The margin 2^-20 covers
//    all of it.
//  - hi + w <= 63 - margin and lo + w - 1 >= margin: the balance lies in
//    (1, 2^63) and truncates to 1 or more: "no".
//  - hi + w <= -margin: the balance is below 1 and truncates to 0, or
//    less still if G is below the normal doubles: "yes".
//  - lo + w - 1 >= 63 + margin: the balance is 2^63 or more, or
//    infinite, which truncation cannot hold: "yes".
// A factor of NaN or an infinity, over a term other than zero, makes the
// growth NaN, 0 or infinity (N is even, so a factor of -infinity gives
// +infinity or 0), and the balance NaN, 0 or infinity: "yes".
inline bool settled_by_bounds(std::int64_t difference, std::int64_t months, double factor,
                              bool* yes) {
  if (!std::isfinite(factor)) {
    *yes = true;
    return months != 0;
  }
  if (!(factor > 0.0))
    return false;
  using proof::kLog2E;
  using proof::kMargin;
  using proof::kRangeBits;
  auto n = static_cast<double>(months);
  double x = factor - 1.0;
  double upper = n * x * kLog2E;
  double lower = n * (x / factor) * kLog2E;
  if (n < 0)
    std::swap(upper, lower);
  auto w = static_cast<double>(std::bit_width(static_cast<std::uint64_t>(difference)));
  double high = upper + w;
  double low = lower + w - 1.0;
  *yes = high <= -kMargin || low >= kRangeBits + kMargin;
  return *yes || (high <= kRangeBits - kMargin && low >= kMargin);
}

// The amount less the payment, grown monthly over `years` at `rate`
// percent a year and truncated: true ("yes") when it is zero or below.
// The integer arithmetic wraps modulo 2^64.
inline bool paid_off(std::int64_t amount, std::int64_t payment, std::int64_t years, double rate) {
  // Wrapping arithmetic, done in unsigned and read back as signed.
  auto difference = static_cast<std::int64_t>(static_cast<std::uint64_t>(amount) -
                                              static_cast<std::uint64_t>(payment));
  auto months = static_cast<std::int64_t>(static_cast<std::uint64_t>(years) * 12U);
  // The month count is a multiple of 4, so the growth is +0, positive,
  // +infinity or NaN, never negative: a difference of zero or below gives
  // a balance of zero or below (or NaN), whose truncation is 0 or below
  // (or -2^63). The verdict is "yes" without computing it.
  if (difference <= 0)
    return true;
  if (clearly_unpaid_by_rate(difference, months, rate))
    return false;
  double factor = monthly_factor(rate);
  if (clearly_unpaid(difference, months, factor))
    return false;
  bool yes = false;
  if (settled_by_bounds(difference, months, factor, &yes))
    return yes;
  return paid_off_by_pow(difference, months, factor);
}

// The decimal digits of a rate written in the plainest way, "7.25": the
// rate is digits / 10^decimals, no sign, no exponent.
struct PlainRate {
  std::uint64_t digits;  // below 10^15
  int decimals;          // 0 to 15
  // What "%lf" reads: one correctly rounded division of exact doubles.
  double value() const { return static_cast<double>(digits) / fast_scan::kPowersOfTen[decimals]; }
};

// clearly_unpaid() on the rate's digits, without computing the rate or
// the factor. With n = months in [0, 2^20], r = digits / 10^decimals,
// decimals <= 6 and r <= 1200, and a difference D >= 1 of bit width w:
//  - the double rate is r (1 + e), |e| <= 2^-53, and the factor is
//    f = ((rate / 12.0) * 0.01) + 1.0 with three roundings and the double
//    nearest 0.01, so x = f - 1 <= r / 1200 (1 + 6 2^-53) + 2^-52, and
//    f >= 1 since r >= 0;
//  - pow(f, n) <= (1 + x)^n (1 + 2^-52) <= 2^(n x log2 e) (1 + 2^-52),
//    and the balance is at most that times 2^w (1 + 2^-53);
//  - the test below is n r / 1200 * 1.4428 < 60 - w in integers (times
//    10^decimals * 3 * 10^6; both sides stay below 2^63). 1.4428 exceeds
//    log2 e by 1e-4 of itself, which covers the relative errors, and for
//    r >= 10^-6 also n 2^-52 log2 e; for r = 0, f is exactly 1.
// So the exponent n x log2 e + w stays below 60: the balance lies in
// [1, 2^61), truncates to at least 1, and the verdict is "no".
inline bool clearly_unpaid(std::int64_t difference, std::int64_t months, PlainRate rate) {
  static constexpr std::uint64_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  if (static_cast<std::uint64_t>(months) > proof::kMostMonths || rate.decimals > 6)
    return false;
  std::uint64_t scale = kScale[rate.decimals];
  auto width = std::bit_width(static_cast<std::uint64_t>(difference));
  bool in_range = (width < proof::kClearBits) & (rate.digits <= proof::kMostRate * scale);
  return in_range &
         (static_cast<std::uint64_t>(months) * rate.digits * proof::kSlopeNumerator <
          static_cast<std::uint64_t>(proof::kClearBits - width) * scale * proof::kSlopeDenominator);
}

// The verdict of paid_off() for a plain rate where the integers and the
// rate's digits settle it: true, with the verdict in *yes; false where
// only the rate's value can.
inline bool settled_by_digits(std::int64_t amount, std::int64_t payment, std::int64_t years,
                              PlainRate rate, bool* yes) {
  auto difference = static_cast<std::int64_t>(static_cast<std::uint64_t>(amount) -
                                              static_cast<std::uint64_t>(payment));
  auto months = static_cast<std::int64_t>(static_cast<std::uint64_t>(years) * 12U);
  // Whether the difference is positive follows no pattern in a stream of
  // loans: both shortcuts are taken, and combined without a branch that
  // would be guessed wrong half the time. A difference of zero or below
  // is "yes" (see above), whatever clearly_unpaid() says of it.
  *yes = difference <= 0;
  return *yes | clearly_unpaid(difference, months, rate);
}

// paid_off() for a plain rate: the same verdict, and the rate is converted
// only when the integers cannot settle it.
inline bool paid_off(std::int64_t amount, std::int64_t payment, std::int64_t years,
                     PlainRate rate) {
  bool yes = false;
  if (__builtin_expect(!settled_by_digits(amount, payment, years, rate, &yes), 0))
    return paid_off(amount, payment, years, rate.value());
  return yes;
}

// An upper bound b of a decimal rate r >= 0 read as its leading digits: a
// rate of at most (mantissa + more) 10^exponent, mantissa < 10^19 (as a
// number scanner gathers them), as a plain rate of at most 6 decimals: exactly
// that where it has at most 6 decimals, else in millionths,
// floor(mantissa / 10^k) + 1 >= (mantissa + 1) / 10^k for k = -exponent
// - 6. floor(mantissa / 10^k) is at most the high word of mantissa
// ceil(2^64 / 10^k), which exceeds mantissa / 10^k by less than 1: the
// bound stays within 2 millionths of the rate. False for a rate of 1200
// or more and for a positive exponent.
//
// clearly_unpaid() holds for such a bound b >= r as it would for r
// itself: the double rate is then at most b (1 + 2^-53) (it is the
// correctly rounded r), and each step of its proof bounds the factor,
// the growth and the balance from above by expressions that grow with
// the rate; the bound is at least 10^-6 unless r = 0, where the factor is
// exactly 1. So the verdict "no" stands without the rate's value.
inline bool rate_upper_bound(std::uint64_t mantissa, std::int64_t exponent, bool more,
                             PlainRate* bound) {
  // ceil(2^64 / 10^k) = floor((2^64 - 1) / 10^k) + 1, as 10^k (k >= 1)
  // does not divide 2^64.
  struct Powers {
    std::uint64_t of_ten[20];
    std::uint64_t reciprocal[20];
  };
  static constexpr Powers kPowers = [] {
    Powers p{{1}, {}};
    for (int k = 1; k < 20; ++k) {
      p.of_ten[k] = p.of_ten[k - 1] * 10;
      p.reciprocal[k] = ~std::uint64_t{0} / p.of_ten[k] + 1;
    }
    return p;
  }();
  constexpr std::uint64_t kLimit = proof::kMostRate * 1000000;
  if (exponent > 0)
    return false;
  if (exponent >= -6) {
    *bound = {mantissa + static_cast<std::uint64_t>(more), static_cast<int>(-exponent)};
    return mantissa < proof::kMostRate * kPowers.of_ten[-exponent];
  }
  std::uint64_t millionths = 1;  // k >= 20: (mantissa + 1) / 10^k <= 1 / 10
  if (exponent >= -25) {
    std::uint64_t r = kPowers.reciprocal[-exponent - 6];
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 U128;
    millionths += static_cast<std::uint64_t>((static_cast<U128>(mantissa) * r) >> 64);
#else
    std::uint64_t m0 = mantissa & 0xFFFFFFFF, m1 = mantissa >> 32;
    std::uint64_t r0 = r & 0xFFFFFFFF, r1 = r >> 32;
    std::uint64_t middle = ((m0 * r0) >> 32) + (m0 * r1 & 0xFFFFFFFF) + (m1 * r0 & 0xFFFFFFFF);
    millionths += m1 * r1 + ((m0 * r1) >> 32) + ((m1 * r0) >> 32) + (middle >> 32);
#endif
  }
  *bound = {millionths, 6};
  return millionths < kLimit;
}

// "no" for a record whose rate is at most `bound` (see rate_upper_bound),
// proved from the integers and the bound; false when that proves nothing.
inline bool unpaid_below(std::int64_t amount, std::int64_t payment, std::int64_t years,
                         PlainRate bound) {
  auto difference = static_cast<std::int64_t>(static_cast<std::uint64_t>(amount) -
                                              static_cast<std::uint64_t>(payment));
  auto months = static_cast<std::int64_t>(static_cast<std::uint64_t>(years) * 12U);
  return difference > 0 && clearly_unpaid(difference, months, bound);
}

// The record of four zeros that ends a run (a rate of -0 counts, NaN not).
inline bool is_end_record(std::int64_t amount, std::int64_t payment, std::int64_t years,
                          double rate) {
  return amount == 0 && payment == 0 && years == 0 && rate == 0.0;
}

#endif  // PAYOFF_PAYOFF_H_
