#include "payoff/payoff.h"

#include <cmath>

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
  return static_cast<double>(to_int64(balance)) < 1e-7;
}

double PlainRate::value() const {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  return static_cast<double>(digits) / kPowersOfTen[decimals];
}
