/*
 * Out-of-line forms of three steps: the truncating conversion of a double to int64, the pow
 * verdict built on it, and a plain rate's value as one division by a power of ten.
 */
#include "payoff/payoff.h"

#include <cmath>

#include "common/fast_scan.h"

std::int64_t to_int64(double v) {
  // NaN fails both comparisons. Within the range the cast is defined.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (v >= -kTwoTo63 && v < kTwoTo63)
    return static_cast<std::int64_t>(v);
  return INT64_MIN;
}

bool paid_off_by_pow(std::int64_t difference, std::int64_t months, double factor) {
  double growth = std::pow(factor, static_cast<double>(months));
  double balance = growth * static_cast<double>(difference);
  // A truncated balance of 0 or below gives true, and so do NaN and an out-of-range balance, which
  // convert to -2^63.
  return static_cast<double>(to_int64(balance)) < 1e-7;
}

double PlainRate::value() const {
  return static_cast<double>(digits) / fast_scan::kPowersOfTen[decimals];
}
