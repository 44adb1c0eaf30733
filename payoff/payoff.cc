#include "payoff/payoff.h"

#include <bit>
#include <cmath>

namespace {

// True when the verdict is "no" whatever the last bits of pow, so that the
// usual loan (a positive difference, a non-negative rate, a term of some
// years) needs no call to it:
//  - factor >= 1 and months >= 0 make the growth at least 1 (pow is exact
//    to within an ulp, and 1 is a double), so the balance is at least the
//    difference, at least 1, and truncates to at least 1;
//  - with x = factor - 1, growth <= (1 + x)^months <= e^(months * x)
//    = 2^(months * x * log2 e), so a balance below 2^61 is in range.
// factor - 1 is exact for factors in [1, 2]; 1.4427 exceeds log2 e by
// far more than the rounding of the product.
bool clearly_unpaid(std::int64_t difference, std::int64_t months, double factor) {
  if (!(factor >= 1.0 && factor <= 2.0) || months < 0 || months > (1 << 20))
    return false;
  double log2_growth = static_cast<double>(months) * (factor - 1.0) * 1.4427;
  auto log2_difference = std::bit_width(static_cast<std::uint64_t>(difference));
  return log2_growth + log2_difference < 60;
}

}  // namespace

std::int64_t to_int64(double v) {
  // NaN fails both comparisons. Within the range the cast is defined.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (v >= -kTwoTo63 && v < kTwoTo63)
    return static_cast<std::int64_t>(v);
  return INT64_MIN;
}

double monthly_factor(double rate) {
  double monthly = rate / 12.0;
  double fraction = monthly * 0.01;
  return fraction + 1.0;
}

bool paid_off(std::int64_t amount, std::int64_t payment, std::int64_t years, double rate) {
  // Wrapping arithmetic, done in unsigned and read back as signed.
  auto difference = static_cast<std::int64_t>(static_cast<std::uint64_t>(amount) -
                                              static_cast<std::uint64_t>(payment));
  // The month count is a multiple of 4, so the growth is +0, positive,
  // +infinity or NaN, never negative: a difference of zero or below gives
  // a balance of zero or below (or NaN), whose truncation is 0 or below
  // (or -2^63). The verdict is "yes" without computing it.
  if (difference <= 0)
    return true;
  auto months = static_cast<std::int64_t>(static_cast<std::uint64_t>(years) * 12U);
  double factor = monthly_factor(rate);
  if (clearly_unpaid(difference, months, factor))
    return false;
  double growth = std::pow(factor, static_cast<double>(months));
  double balance = growth * static_cast<double>(difference);
  return static_cast<double>(to_int64(balance)) < 1e-7;
}

bool is_end_record(std::int64_t amount, std::int64_t payment, std::int64_t years, double rate) {
  return amount == 0 && payment == 0 && years == 0 && rate == 0.0;
}
