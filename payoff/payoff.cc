#include "payoff/payoff.h"

#include <cmath>

std::int64_t to_int64(double v) {
  // NaN fails both comparisons. Within the range the cast is defined.
  if (v >= -0x1p63 && v < 0x1p63)
    return static_cast<std::int64_t>(v);
  return INT64_MIN;
}

double monthly_factor(double rate) {
  double monthly = rate / 12.0;
  double fraction = monthly * 0.01;
  return fraction + 1.0;
}

bool paid_off(std::int64_t amount, std::int64_t payment, std::int64_t years,
              double rate) {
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
  double growth = std::pow(monthly_factor(rate), static_cast<double>(months));
  double balance = growth * static_cast<double>(difference);
  return static_cast<double>(to_int64(balance)) < 1e-7;
}

bool is_end_record(std::int64_t amount, std::int64_t payment,
                   std::int64_t years, double rate) {
  return amount == 0 && payment == 0 && years == 0 && rate == 0.0;
}
