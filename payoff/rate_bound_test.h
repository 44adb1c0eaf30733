// For the tests of the rate bounds: the bound of a rate read from its
// text, digit by digit, against which the bound from a scanner's leading
// digits (rate_upper_bound() in payoff.h) is held.
#ifndef PAYOFF_RATE_BOUND_TEST_H_
#define PAYOFF_RATE_BOUND_TEST_H_

#include <cstdint>

#include "payoff/payoff.h"

// An upper bound, as a plain rate in millionths, of a rate written as
// digits with at most one point and no sign or exponent (the characters
// [first, last)), however many digits it has: its whole part and first
// six decimals, plus one millionth if any digit after them is not 0.
// False for a rate of 1200 or more, and for any other form.
inline bool rate_upper_bound(const char* first, const char* last, PlainRate* bound) {
  std::uint64_t whole = 0;
  const char* p = first;
  for (; p != last && static_cast<unsigned>(*p - '0') < 10U; ++p) {
    whole = whole * 10 + static_cast<std::uint64_t>(*p - '0');
    if (whole >= proof::kMostRate)
      return false;
  }
  std::uint64_t millionths = 0;
  int decimals = 0;
  bool cut = false;
  if (p != last && *p == '.') {
    for (++p; p != last && static_cast<unsigned>(*p - '0') < 10U; ++p) {
      if (decimals < 6) {
        millionths = millionths * 10 + static_cast<std::uint64_t>(*p - '0');
        ++decimals;
      } else {
        cut |= *p != '0';
      }
    }
  }
  if (p != last)
    return false;
  for (; decimals < 6; ++decimals)
    millionths *= 10;
  *bound = {whole * 1000000 + millionths + static_cast<std::uint64_t>(cut), 6};
  return true;
}

#endif  // PAYOFF_RATE_BOUND_TEST_H_
