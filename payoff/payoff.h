// The compound balance verdict of one loan record.
#ifndef PAYOFF_PAYOFF_H_
#define PAYOFF_PAYOFF_H_

#include <cstdint>

// The double becomes a signed 64-bit integer by truncation toward zero when
// -2^63 <= v < 2^63; NaN, the infinities and everything outside give -2^63.
std::int64_t to_int64(double v);

// ((rate / 12.0) * 0.01) + 1.0, three separately rounded operations.
double monthly_factor(double rate);

// The amount less the payment, grown monthly over `years` at `rate`
// percent a year and truncated: true ("yes") when it is zero or below.
// The integer arithmetic wraps modulo 2^64.
bool paid_off(std::int64_t amount, std::int64_t payment, std::int64_t years, double rate);

// The record of four zeros that ends a run (a rate of -0 counts, NaN not).
bool is_end_record(std::int64_t amount, std::int64_t payment, std::int64_t years, double rate);

#endif  // PAYOFF_PAYOFF_H_
