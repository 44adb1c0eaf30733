// The step of the AVX-512 reader of eight (kernels_avx512.cc) for eights
// with rate words of other spellings than "7.25", eight records' at once
// in the lanes: declared here so that the tests can reach it alone.
#ifndef PAYOFF_KERNELS_AVX512_H_
#define PAYOFF_KERNELS_AVX512_H_

#if defined(__x86_64__)
#include <immintrin.h>

#include "common/cpu.h"

struct RateWordVerdicts {
  __mmask8 decided;  // the records answered
  __mmask8 yes;      // those of them answered "yes"
  __mmask8 exact;    // the rates known exactly: lower = upper = the rate
  __mmask8 bounded;  // the rates known to lie in [lower, upper]
  __m512d lower;
  __m512d upper;
};

// The verdicts of verdict_by_rate_word() on the records of `lanes`, each
// with its rate word of `size` bytes at p + first (24 bytes readable from
// there, the first 8 of them in `head`) and its integers in the lanes of
// amount, payment and years, where they come without the rate's exact
// value:
//  - "yes" where the difference is zero or below, the integers not all
//    zero: the word need only be read whole;
//  - over "nan" or "inf", "yes" for a positive difference and a term
//    other than zero;
//  - "no" where clearly_unpaid_by_rate() holds for an upper bound of a
//    rate without a minus, worked out from its digits.
// Other records, and words of over 24 bytes, are left open. The rates
// of numbers of at most 53 bits (decimals times a power of ten that a
// double holds) are given exactly, as scan_double reads them; those of
// more digits, or of hex digits, as the doubles just below and above the
// number, between which its correctly rounded value lies.
[[FILTERS_AVX512]] RateWordVerdicts rate_word_verdicts(const char* p, const __m512i& first,
                                                       const __m512i& size, const __m512i& head,
                                                       const __m512i& amount,
                                                       const __m512i& payment, const __m512i& years,
                                                       __mmask8 lanes);

#endif  // defined(__x86_64__)

#endif  // PAYOFF_KERNELS_AVX512_H_
