// The AVX-512 pair reader: each record's four words in the lanes of one
// vector.
#if defined(__x86_64__)
#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "common/cpu.h"
#include "common/digits.h"
#include "payoff/kernels.h"
#include "payoff/lanes_x86.h"
#include "payoff/payoff.h"
#include "payoff/rate_words_avx512.h"
#include "payoff/verdicts.h"

FILTERS_AVX512_FILE_BEGIN

namespace {

// An unsigned constant in every 64-bit lane.
[[FILTERS_AVX512]] inline __m512i constant(std::uint64_t c) {
  return _mm512_set1_epi64(static_cast<long long>(c));
}

// Each lane's first `size` bytes (0 to 8) made digit values and moved to
// the top of the lane, zeros below them; a size of 0, or over 8, leaves 0.
[[FILTERS_AVX512]] inline __m512i to_top(__m512i words, __m512i size) {
  __m512i shift = _mm512_sub_epi64(_mm512_set1_epi64(64), _mm512_slli_epi64(size, 3));
  return _mm512_sllv_epi64(_mm512_sub_epi8(words, _mm512_set1_epi8('0')), shift);
}

// The first 8 bytes of word f of each of eight records, record k's words
// at p + starts[4k] to p + starts[4k + 3]: eight 8-byte loads, two to
// each 16-byte quarter (a gather took longer).
[[FILTERS_AVX512]] inline __m512i heads_of(const char* p, const std::uint32_t* starts, int f) {
  return _mm512_inserti64x2(
      _mm512_inserti64x2(_mm512_inserti64x2(_mm512_castsi128_si512(heads_of_two(p, starts, f, 0)),
                                            heads_of_two(p, starts, f, 2), 1),
                         heads_of_two(p, starts, f, 4), 2),
      heads_of_two(p, starts, f, 6), 3);
}

// The integers of "%lld" that fit in 24 bytes, a sign and up to 19 digits
// that make a signed 64-bit value, in word f of each record (see
// heads_of()), of `size` bytes, whose first 8 bytes are `head`; the lanes
// of other words are set in *refused. Each word's 24
// bytes from its start (b0, b1, b2, first byte lowest) are made digit
// values, its sign byte zeroed, and the 192 bits shifted up by 24 - size
// bytes, so that the last digit is the top byte and zeros lead; the three
// lanes of 8 digits then make the magnitude, below 10^19 < 2^64.
[[FILTERS_AVX512]] inline __m512i signed_integers(const char* p, const std::uint32_t* starts, int f,
                                                  __m512i size, __m512i head, __mmask8* refused) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i digit_zero = _mm512_set1_epi8('0');
  __m512i b0 = _mm512_sub_epi8(head, digit_zero);
  __m512i b1 = _mm512_sub_epi8(heads_of(p + 8, starts, f), digit_zero);
  // The third 8 bytes only where some word is longer than 16 bytes.
  __m512i b2 = _mm512_setzero_si512();
  if (_mm512_cmpgt_epu64_mask(size, _mm512_set1_epi64(16)) != 0)
    b2 = _mm512_sub_epi8(heads_of(p + 16, starts, f), digit_zero);
  __m512i lead = _mm512_and_si512(b0, _mm512_set1_epi64(0xFF));
  __mmask8 minus =
      _mm512_cmpeq_epi64_mask(lead, _mm512_set1_epi64(static_cast<char>('-' - '0') & 0xFF));
  __mmask8 sign =
      minus | _mm512_cmpeq_epi64_mask(lead, _mm512_set1_epi64(static_cast<char>('+' - '0') & 0xFF));
  b0 = _mm512_mask_and_epi64(b0, sign, b0, _mm512_set1_epi64(~0xFF));
  __m512i digits = _mm512_mask_sub_epi64(size, sign, size, _mm512_set1_epi64(1));
  *refused |= _mm512_cmpgt_epu64_mask(_mm512_sub_epi64(digits, _mm512_set1_epi64(1)),
                                      _mm512_set1_epi64(18));  // 1 to 19 digits

  // The shift, 8 (24 - size) bits: by whole lanes (q), then by bits (k).
  __m512i bits = _mm512_slli_epi64(_mm512_sub_epi64(_mm512_set1_epi64(24), size), 3);
  __m512i k = _mm512_and_si512(bits, _mm512_set1_epi64(63));
  __m512i back = _mm512_sub_epi64(_mm512_set1_epi64(64), k);  // 64 shifts out all
  __m512i x0 = _mm512_sllv_epi64(b0, k);
  __m512i x1 = _mm512_or_si512(_mm512_sllv_epi64(b1, k), _mm512_srlv_epi64(b0, back));
  __m512i x2 = _mm512_or_si512(_mm512_sllv_epi64(b2, k), _mm512_srlv_epi64(b1, back));
  __mmask8 q0 = _mm512_cmplt_epu64_mask(bits, _mm512_set1_epi64(64));   // 17 to 20 bytes
  __mmask8 q1 = _mm512_cmplt_epu64_mask(bits, _mm512_set1_epi64(128));  // 9 to 20
  __m512i high = _mm512_maskz_mov_epi64(q0, x0);
  __m512i middle = _mm512_mask_blend_epi64(q0, _mm512_maskz_mov_epi64(q1, x0), x1);
  __m512i low = _mm512_mask_blend_epi64(q0, _mm512_mask_blend_epi64(q1, x0, x1), x2);
  __mmask64 not_digits = _mm512_cmpgt_epu8_mask(high, _mm512_set1_epi8(9)) |
                         _mm512_cmpgt_epu8_mask(middle, _mm512_set1_epi8(9)) |
                         _mm512_cmpgt_epu8_mask(low, _mm512_set1_epi8(9));
  *refused |= _mm512_test_epi64_mask(_mm512_movm_epi8(not_digits), _mm512_movm_epi8(not_digits));

  __m512i magnitude = _mm512_add_epi64(
      _mm512_add_epi64(_mm512_mullo_epi64(lane_values(high), _mm512_set1_epi64(10000000000000000)),
                       _mm512_mullo_epi64(lane_values(middle), _mm512_set1_epi64(100000000))),
      lane_values(low));
  // In range: at most 2^63 - 1, or 2^63 with a minus.
  __m512i limit = _mm512_mask_add_epi64(_mm512_set1_epi64(INT64_MAX), minus,
                                        _mm512_set1_epi64(INT64_MAX), _mm512_set1_epi64(1));
  *refused |= _mm512_cmpgt_epu64_mask(magnitude, limit);
  return _mm512_mask_sub_epi64(magnitude, minus, zero, magnitude);
}

// The integers of 1 to 16 digits, no sign, in word f of each record, of
// `size` bytes, whose first 8 bytes are `head` and `digits` those of
// them made digit values by to_top(); the lanes of other words are set in
// *refused. A word of 9 to 16 digits is its first 8 digits, a lane's
// value as they stand, times 10^(size - 8), plus the rest, read from 8
// bytes further on: half the work of signed_integers() for the 9-digit
// amounts of larger loans.
[[FILTERS_AVX512]] inline __m512i unsigned_integers(const char* p, const std::uint32_t* starts,
                                                    int f, __m512i size, __m512i head,
                                                    __m512i digits, __mmask8* refused) {
  const __m512i eight = _mm512_set1_epi64(8);
  __mmask8 longer = _mm512_cmpgt_epu64_mask(size, eight);
  __m512i high = _mm512_maskz_mov_epi64(longer, _mm512_sub_epi8(head, _mm512_set1_epi8('0')));
  __m512i rest = to_top(heads_of(p + 8, starts, f), _mm512_sub_epi64(size, eight));
  // 10^(size - 8) for 9 to 16 bytes, by the low 3 bits of size - 8.
  const __m512i powers =
      _mm512_set_epi64(10000000, 1000000, 100000, 10000, 1000, 100, 10, 100000000);
  __m512i scale = _mm512_permutexvar_epi64(_mm512_sub_epi64(size, eight), powers);
  __m512i joined =
      _mm512_add_epi64(_mm512_mullo_epi64(lane_values(high), scale), lane_values(rest));
  __mmask64 not_digits = _mm512_cmpgt_epu8_mask(digits, _mm512_set1_epi8(9)) |
                         _mm512_cmpgt_epu8_mask(high, _mm512_set1_epi8(9)) |
                         _mm512_cmpgt_epu8_mask(rest, _mm512_set1_epi8(9));
  *refused |= _mm512_test_epi64_mask(_mm512_movm_epi8(not_digits), _mm512_movm_epi8(not_digits)) |
              _mm512_cmpgt_epu64_mask(size, _mm512_set1_epi64(16)) |
              _mm512_testn_epi64_mask(size, size);
  return _mm512_mask_blend_epi64(longer, lane_values(digits), joined);
}

// The bounds of settled_by_bounds() on the balance's logarithm, in each
// lane, for rates of any value: the same operations on the same doubles,
// each rounded as there. `usable` holds the lanes whose factor is above 0
// and finite.
struct LogBounds {
  __m512d high, low;
  __mmask8 usable;
};
[[FILTERS_AVX512]] inline LogBounds log_bounds(__m512i difference, __m512i months, __m512d rate) {
  __m512d factor =
      _mm512_add_pd(_mm512_mul_pd(_mm512_div_pd(rate, _mm512_set1_pd(12.0)), _mm512_set1_pd(0.01)),
                    _mm512_set1_pd(1.0));
  const __m512d log2e = _mm512_set1_pd(proof::kLog2E);
  __m512d n = _mm512_cvtepi64_pd(months);
  __m512d x = _mm512_sub_pd(factor, _mm512_set1_pd(1.0));
  __m512d upper = _mm512_mul_pd(_mm512_mul_pd(n, x), log2e);
  __m512d lower = _mm512_mul_pd(_mm512_mul_pd(n, _mm512_div_pd(x, factor)), log2e);
  __mmask8 down = _mm512_movepi64_mask(months);  // months < 0
  __m512d w =
      _mm512_cvtepi64_pd(_mm512_sub_epi64(_mm512_set1_epi64(64), _mm512_lzcnt_epi64(difference)));
  return {_mm512_add_pd(_mm512_mask_blend_pd(down, upper, lower), w),
          _mm512_sub_pd(_mm512_add_pd(_mm512_mask_blend_pd(down, lower, upper), w),
                        _mm512_set1_pd(1.0)),
          static_cast<__mmask8>(_mm512_cmp_pd_mask(factor, _mm512_setzero_pd(), _CMP_GT_OQ) &
                                _mm512_cmp_pd_mask(factor, _mm512_set1_pd(HUGE_VAL), _CMP_LT_OQ))};
}

// The verdicts of settled_by_bounds() from the bounds, in the lanes of
// `open`: clears the lanes it settles from *open and sets those it
// settles "yes" in *yes.
[[FILTERS_AVX512]] inline void settle(const LogBounds& b, __mmask8* open, __mmask8* yes) {
  const __m512d margin = _mm512_set1_pd(proof::kMargin);
  const __m512d range = _mm512_set1_pd(proof::kRangeBits);
  __mmask8 yes_here =
      b.usable &
      (_mm512_cmp_pd_mask(b.high, _mm512_sub_pd(_mm512_setzero_pd(), margin), _CMP_LE_OQ) |
       _mm512_cmp_pd_mask(b.low, _mm512_add_pd(range, margin), _CMP_GE_OQ));
  __mmask8 no_here = b.usable &
                     _mm512_cmp_pd_mask(b.high, _mm512_sub_pd(range, margin), _CMP_LE_OQ) &
                     _mm512_cmp_pd_mask(b.low, margin, _CMP_GE_OQ);
  *yes |= *open & yes_here;
  *open &= static_cast<__mmask8>(~(yes_here | no_here));
}

// settled_by_bounds() in the lanes of `open`, for rates of any value.
[[FILTERS_AVX512]] inline void settle_by_bounds(__m512i difference, __m512i months, __m512d rate,
                                                __mmask8* open, __mmask8* yes) {
  settle(log_bounds(difference, months, rate), open, yes);
}

// The same for rates known only to lie in [lower, upper], settled where
// the bounds settle every rate between. The factor, worked out in
// doubles, does not fall as the rate grows (each rounding keeps order),
// and over n >= 0 months the exact growth f^n does not fall as f grows
// (over n < 0 it does not rise): for a rate between the ends, the
// logarithm of the exact balance lies between its values at the ends.
// So the high bound at the end where the growth is larger (upper for
// n >= 0) is at least it, and the low bound at the other end at most it;
// the margin covers the rule's roundings at any rate (see payoff.h).
[[FILTERS_AVX512]] inline void settle_by_bounds(__m512i difference, __m512i months, __m512d lower,
                                                __m512d upper, __mmask8* open, __mmask8* yes) {
  LogBounds below = log_bounds(difference, months, lower);
  LogBounds above = log_bounds(difference, months, upper);
  __mmask8 down = _mm512_movepi64_mask(months);
  settle({above.high, _mm512_mask_blend_pd(down, below.low, above.low),
          static_cast<__mmask8>(below.usable & above.usable)},
         open, yes);
}

// The same for plain rates of `digits` / 10^`decimals` (decimals 0 to 7),
// each rate the one correctly rounded quotient that "%lf" reads.
[[FILTERS_AVX512]] inline void settle_by_bounds(__m512i difference, __m512i months, __m512i digits,
                                                __m512i decimals, __mmask8* open, __mmask8* yes) {
  const __m512d powers = _mm512_set_pd(1e7, 1e6, 1e5, 1e4, 1e3, 100, 10, 1);
  __m512d rate = _mm512_div_pd(_mm512_cvtepu64_pd(digits), _mm512_permutexvar_pd(decimals, powers));
  settle_by_bounds(difference, months, rate, open, yes);
}

// The eight records answered one by one by answer_values(), from the
// lanes' values, but for those `decided` already ("yes" in `yes`).
[[FILTERS_AVX512]] inline std::size_t one_by_one(__m512i amount, __m512i payment, __m512i years,
                                                 __m512i rate, __m512i decimals, __mmask8 by_word,
                                                 __mmask8 decided, __mmask8 yes, const char* p,
                                                 const char* end, const std::uint32_t* starts,
                                                 const std::uint32_t* ends, char* to) {
  EightValues v;
  _mm512_storeu_si512(v.amount, amount);
  _mm512_storeu_si512(v.payment, payment);
  _mm512_storeu_si512(v.years, years);
  _mm512_storeu_si512(v.rate, rate);
  _mm512_storeu_si512(v.decimals, decimals);
  v.by_word = by_word;
  v.decided = decided;
  v.yes = yes;
  return answer_values(v, p, end, starts, ends, to);
}

// The answers of eight records from the lanes' values, but for those in
// `by_word`, already answered ("yes" in `word_yes`): settled_by_digits()
// and clearly_unpaid() lane by lane, then the bounds on the balance's
// logarithm; eights with a record still open, or the end record, are
// answered one by one.
[[FILTERS_AVX512]] inline std::size_t answer_lanes(__m512i amount, __m512i payment, __m512i years,
                                                   __m512i rate, __m512i decimals, __mmask8 by_word,
                                                   __mmask8 word_yes, const char* p,
                                                   const char* end, const std::uint32_t* starts,
                                                   const std::uint32_t* ends, char* to) {
  __mmask8 zeros = _mm512_testn_epi64_mask(
      _mm512_or_si512(_mm512_or_si512(amount, payment), _mm512_or_si512(years, rate)),
      _mm512_set1_epi64(-1));
  if ((zeros & ~by_word) != 0)
    return 0;  // the end record

  // settled_by_digits() and clearly_unpaid(), lane by lane, in wrapping
  // arithmetic as there.
  __m512i difference = _mm512_sub_epi64(amount, payment);
  __m512i months = _mm512_add_epi64(_mm512_slli_epi64(years, 3), _mm512_slli_epi64(years, 2));
  __m512i width = _mm512_sub_epi64(_mm512_set1_epi64(64), _mm512_lzcnt_epi64(difference));
  const __m512i powers = _mm512_set_epi64(10000000, 1000000, 100000, 10000, 1000, 100, 10, 1);
  __m512i scale = _mm512_permutexvar_epi64(decimals, powers);
  __mmask8 yes = _mm512_cmple_epi64_mask(difference, _mm512_setzero_si512());
  const __m512i clear_bits = _mm512_set1_epi64(proof::kClearBits);
  __mmask8 in_range =
      _mm512_cmple_epu64_mask(months, constant(proof::kMostMonths)) &
      _mm512_cmple_epu64_mask(decimals, _mm512_set1_epi64(6)) &
      _mm512_cmplt_epu64_mask(width, clear_bits) &
      _mm512_cmple_epu64_mask(rate, _mm512_mullo_epi64(scale, constant(proof::kMostRate)));
  __m512i growth =
      _mm512_mullo_epi64(_mm512_mullo_epi64(months, rate), constant(proof::kSlopeNumerator));
  __m512i room = _mm512_mullo_epi64(_mm512_mullo_epi64(_mm512_sub_epi64(clear_bits, width), scale),
                                    constant(proof::kSlopeDenominator));
  __mmask8 no = in_range & _mm512_cmplt_epu64_mask(growth, room);
  // Records the integers do not settle are tried by the bounds on the
  // balance's logarithm; those still open are answered one by one.
  auto open = static_cast<__mmask8>(~(yes | no | by_word));
  if (open != 0)
    settle_by_bounds(difference, months, rate, decimals, &open, &yes);
  yes = static_cast<__mmask8>((yes & ~by_word) | word_yes);
  if (open != 0)
    return one_by_one(amount, payment, years, rate, decimals, by_word, static_cast<__mmask8>(~open),
                      yes, p, end, starts, ends, to);

  // "yes\n" or "no\n" and a zero in each 32-bit lane; the zeros dropped.
  __m256i lines = _mm256_mask_blend_epi32(yes, _mm256_set1_epi32(static_cast<int>(kNoLine)),
                                          _mm256_set1_epi32(static_cast<int>(kYesLine)));
  __mmask32 kept = _mm256_test_epi8_mask(lines, lines);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_maskz_compress_epi8(kept, lines));
  return static_cast<std::size_t>(_mm_popcnt_u32(kept));
}

// answer_lanes() for an eight with rates of other spellings (`by_word`):
// first the verdicts that come without their values, in the lanes (see
// rate_word_verdicts()); where one of them needs more, the eight is
// answered one by one, with the values and verdicts found here. Apart,
// so that the usual eight's registers and stack stay as they were.
[[FILTERS_AVX512, gnu::noinline]] std::size_t with_rate_words(
    __m512i amount, __m512i payment, __m512i years, __m512i rate, __m512i decimals,
    __mmask8 by_word, const char* p, __m512i first, __m512i size, __m512i head, const char* end,
    const std::uint32_t* starts, const std::uint32_t* ends, char* to) {
  RateWordVerdicts words =
      rate_word_verdicts(p, first, size, head, amount, payment, years, by_word);
  // Rates known exactly, or to lie between two doubles, over a positive
  // difference: the bounds on the balance's logarithm, as paid_off()
  // tries them, at both ends.
  __m512i difference = _mm512_sub_epi64(amount, payment);
  auto open = static_cast<__mmask8>(by_word & ~words.decided & words.bounded &
                                    _mm512_cmpgt_epi64_mask(difference, _mm512_setzero_si512()));
  if (open != 0) {
    __mmask8 tried = open;
    __m512i months = _mm512_add_epi64(_mm512_slli_epi64(years, 3), _mm512_slli_epi64(years, 2));
    settle_by_bounds(difference, months, words.lower, words.upper, &open, &words.yes);
    words.decided |= tried & static_cast<__mmask8>(~open);
  }
  if (words.decided != by_word)
    return one_by_one(amount, payment, years, rate, decimals, by_word, words.decided, words.yes, p,
                      end, starts, ends, to);
  return answer_lanes(amount, payment, years, rate, decimals, by_word, words.yes, p, end, starts,
                      ends, to);
}

}  // namespace

// Eight records in four vectors, one field of the eight records to each
// (a record to each 64-bit lane):
//  - each word is loaded from its start, made digit values (byte - '0')
//    and moved to the top of its lane, so that its last digit is the
//    lane's top byte and zeros lead it (a word of more than 8 bytes is
//    shifted out whole, and read again by the longer ways);
//  - integers of other forms are read by unsigned_integers() or
//    signed_integers();
//  - in the rate's lane, the bytes below a point move up one byte over
//    it, closing the gap; a rate is plain if every byte is then a digit
//    value (0 to 9), it had at most one point, and a point is not the
//    word;
//  - the lanes' values come from two multiply-adds of neighbours and one
//    multiply, as digits::digits_value() does in a register;
// then the verdicts of settled_by_digits() in the lanes, and the eight
// answer lines packed together by one compress. Every test is a mask;
// eight with a record that needs more are answered one by one.
[[FILTERS_AVX512]] std::size_t answer_eight_avx512(const char* p, const char* end,
                                                   const std::uint32_t* starts,
                                                   const std::uint32_t* ends, char* to) {
  const __m512i first_lo = _mm512_loadu_si512(starts);
  const __m512i first_hi = _mm512_loadu_si512(starts + 16);
  const __m512i size_lo = _mm512_sub_epi32(_mm512_loadu_si512(ends), first_lo);
  const __m512i size_hi = _mm512_sub_epi32(_mm512_loadu_si512(ends + 16), first_hi);
  // Word f + 4k in the low half of 64-bit lane k, the high half zero.
  const __m512i every_fourth =
      _mm512_set_epi32(0, 28, 0, 24, 0, 20, 0, 16, 0, 12, 0, 8, 0, 4, 0, 0);
  __m512i sizes[4];
  __m512i heads[4];  // the first 8 bytes of each word
  __m512i digits[4];
  for (int f = 0; f < 4; ++f) {
    __m512i pick = _mm512_add_epi32(every_fourth, _mm512_set1_epi32(f));
    sizes[f] = _mm512_maskz_permutex2var_epi32(0x5555, size_lo, pick, size_hi);
    heads[f] = heads_of(p, starts, f);
    digits[f] = to_top(heads[f], sizes[f]);
  }

  // The integers: at most 8 digits each, the usual case; else up to 16
  // digits; else the field again by the longest way, which takes any
  // form of "%lld" that fits in 24 bytes.
  __m512i integers[3];
  __mmask8 refused = 0;
  for (int f = 0; f < 3; ++f) {
    if ((_mm512_cmpgt_epu8_mask(digits[f], _mm512_set1_epi8(9)) |
         _mm512_cmpgt_epu64_mask(sizes[f], _mm512_set1_epi64(8))) == 0) {
      integers[f] = lane_values(digits[f]);
      continue;
    }
    __mmask8 odd = _mm512_cmpgt_epu64_mask(sizes[f], _mm512_set1_epi64(16));
    if (odd == 0)
      integers[f] = unsigned_integers(p, starts, f, sizes[f], heads[f], digits[f], &odd);
    if (odd != 0)
      integers[f] = signed_integers(p, starts, f, sizes[f], heads[f], &refused);
  }
  if (refused != 0)
    return 0;
  const __m512i eight = _mm512_set1_epi64(8);

  // The rate: 0x01 at its point, and the bytes at and below the point
  // (2^(8k + 8) - 1 for a point at byte k: all 8 for k = 7) moved up one.
  const __m512i one = _mm512_set1_epi64(1);
  __m512i point = _mm512_maskz_mov_epi8(
      _mm512_cmpeq_epi8_mask(digits[3], _mm512_set1_epi8('.' - '0')), _mm512_set1_epi8(1));
  __mmask8 has_point = _mm512_test_epi64_mask(point, point);
  __mmask8 odd_rates = _mm512_test_epi64_mask(point, _mm512_sub_epi64(point, one)) |
                       (has_point & _mm512_cmplt_epu64_mask(sizes[3], _mm512_set1_epi64(2)));
  __m512i up = _mm512_slli_epi64(point, 8);
  __m512i below = _mm512_mask_sub_epi64(up, has_point, up, one);
  digits[3] =
      _mm512_mask_mov_epi8(digits[3], _mm512_movepi8_mask(below), _mm512_slli_epi64(digits[3], 8));
  __m512i decimals = _mm512_maskz_srli_epi64(has_point, _mm512_lzcnt_epi64(point), 3);
  __m512i rate_bytes = _mm512_movm_epi8(_mm512_cmpgt_epu8_mask(digits[3], _mm512_set1_epi8(9)));
  // The records whose rates are of other spellings.
  __mmask8 by_word = _mm512_cmpgt_epu64_mask(sizes[3], eight) | odd_rates |
                     _mm512_test_epi64_mask(rate_bytes, rate_bytes);

  __m512i amount = integers[0];
  __m512i payment = integers[1];
  __m512i years = integers[2];
  __m512i rate = lane_values(digits[3]);
  if (by_word != 0)
    return with_rate_words(
        amount, payment, years, rate, decimals, by_word, p,
        _mm512_maskz_permutex2var_epi32(
            0x5555, first_lo, _mm512_add_epi32(every_fourth, _mm512_set1_epi32(3)), first_hi),
        sizes[3], heads[3], end, starts, ends, to);
  return answer_lanes(amount, payment, years, rate, decimals, 0, 0, p, end, starts, ends, to);
}

FILTERS_AVX512_FILE_END

#endif  // defined(__x86_64__)
