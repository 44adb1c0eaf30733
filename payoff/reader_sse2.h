// The reader of eight records on 16-byte vectors, for the SSE2 and SSSE3
// sets: each field of two records in the 64-bit lanes of one vector, and
// the verdicts the digits settle there too; the rest record by record
// (answer_values()). The set's own ways of moving a word's digits to the
// top of its lane (L::to_top(), as sse2::to_top() for sizes of 0 to 8)
// and of taking their value (L::values(), as sse2::lane_values()) come
// from the type L.
//
// Only kernels_sse2.cc and kernels_ssse3.cc include this header, each once
// and last: everything here lies in an unnamed namespace, so that each
// file compiles its own copy for its own set (kernels_ssse3.cc within a
// region of the SSSE3 target, having included every other header before
// it, whose inline functions keep the common target).
#ifndef PAYOFF_READER_SSE2_H_
#define PAYOFF_READER_SSE2_H_

#if defined(__x86_64__)
#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "payoff/kernels.h"
#include "payoff/lanes_sse2.h"
#include "payoff/loop.h"
#include "payoff/payoff.h"

namespace {

// The sizes of the four words of two records (record k's words start at
// starts[4k] and end at ends[4k], k = 0, 1), a field of both records in
// the two lanes of each of `columns`.
inline void sizes(const std::uint32_t* starts, const std::uint32_t* ends, __m128i* columns) {
  auto size = [starts, ends](std::size_t k) {
    return _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ends + 4 * k)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(starts + 4 * k)));
  };
  const __m128i zero = _mm_setzero_si128();
  __m128i first = _mm_unpacklo_epi32(size(0), size(1));   // fields 0 and 1 of both
  __m128i second = _mm_unpackhi_epi32(size(0), size(1));  // fields 2 and 3
  columns[0] = _mm_unpacklo_epi32(first, zero);
  columns[1] = _mm_unpackhi_epi32(first, zero);
  columns[2] = _mm_unpacklo_epi32(second, zero);
  columns[3] = _mm_unpackhi_epi32(second, zero);
}

// The rate words of two records, in the spellings the lanes read, as the
// AVX2 set's read_rates() takes four (see there):
//  - plain, as plain_decimal_word() reads it (digits, at most one '.',
//    one digit at least, up to 8 bytes), maybe with a final 'e' or 'E';
//    its digits' value and decimals;
//  - 9 to 24 bytes of digits with one '.' among the first 7: a bound,
//    the first 8 bytes' digits plus 1 at their decimals;
//  - "nan" in any case, with a sign or none: those lanes in `nan`.
// Lanes of any other word are set in `other`, and their value is of no
// account.
struct Rates {
  __m128i value;     // the digits' value, or the bound's
  __m128i decimals;  // 0 to 7
  __m128i bound;     // the lanes of a bound
  __m128i nan;
  __m128i other;
};

// The digits of a word with at most one point among them, t its `used`
// bytes less '0' at the top of each lane: the digits' values with the
// point closed up (the bytes at and below it moved up one byte) in
// *packed, the decimals (the bytes above it), and in *other the lanes of
// a second point, or of a point alone, added.
inline void close_point(__m128i t, __m128i used, __m128i* packed, __m128i* decimals,
                        __m128i* other) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi64x(1);
  // 0x01 at the point; the bytes at and below a point at byte k
  // (2^(8k + 8) - 1, all 8 for k = 7).
  __m128i point = _mm_and_si128(_mm_cmpeq_epi8(t, _mm_set1_epi8('.' - '0')), _mm_set1_epi8(1));
  __m128i has_point = sse2::nonzero(point);
  __m128i below = _mm_sub_epi64(_mm_slli_epi64(point, 8), _mm_and_si128(has_point, one));
  *packed = sse2::blend(below, t, _mm_slli_epi64(t, 8));
  // Decimals: 8 less the bytes at and below the point, 0 with none.
  __m128i at_or_below = _mm_sad_epu8(_mm_and_si128(below, _mm_set1_epi8(1)), zero);
  *decimals = _mm_and_si128(_mm_sub_epi64(_mm_set1_epi64x(8), at_or_below), has_point);
  __m128i two_points = sse2::nonzero(_mm_and_si128(point, _mm_sub_epi64(point, one)));
  __m128i point_alone = _mm_and_si128(has_point, sse2::more(sse2::all(2), used));
  *other = _mm_or_si128(*other, _mm_or_si128(two_points, point_alone));
}

// The lanes whose bytes are not all digit values (0 to 9).
inline __m128i non_digits(__m128i t) { return sse2::nonzero(_mm_subs_epu8(t, _mm_set1_epi8(9))); }

// The rates of the spellings other than plain ones (see read_rates()),
// whose words are `size` bytes, the first 8 `head`.
template <class L>
inline Rates spelled_rates(const char* p, const std::uint32_t* rows, __m128i size, __m128i head) {
  const __m128i zero = _mm_setzero_si128();
  // The last byte less '0', at the top of the lane for words of up to 8
  // bytes (of no account for longer ones, whose lanes use 8 bytes below).
  __m128i final = _mm_srli_epi64(L::to_top(head, size), 56);
  __m128i marker = sse2::widen_low(_mm_or_si128(_mm_cmpeq_epi32(final, sse2::all('e' - '0')),
                                                _mm_cmpeq_epi32(final, sse2::all('E' - '0'))));
  __m128i longer = sse2::more(size, sse2::all(8));
  // The bytes of digits and point: the word less its marker (whose lanes
  // are -1), or the first 8 bytes of a longer one.
  __m128i used = sse2::blend(longer, _mm_add_epi64(size, marker), sse2::all(8));
  // A longer word's bytes 8 to 15 and 16 to 23, up to its end, must be
  // digits: min(size - 8, 8) and min(size - 16, 8) of them, counted in
  // the low 16 bits of the sizes (below kStretch), saturating at 0.
  const __m128i eight = sse2::all(8);
  __m128i near = _mm_min_epi16(_mm_subs_epu16(size, eight), eight);
  __m128i far = _mm_min_epi16(_mm_subs_epu16(size, sse2::all(16)), eight);
  __m128i rest = L::to_top(sse2::heads(p + 8, rows, 3), near);
  __m128i rest_far = L::to_top(sse2::heads(p + 16, rows, 3), far);
  Rates r{};
  __m128i packed = zero;
  __m128i other = _mm_or_si128(sse2::more(size, sse2::all(24)), sse2::equal(used, zero));
  close_point(L::to_top(head, used), used, &packed, &r.decimals, &other);
  const __m128i nine = _mm_set1_epi8(9);
  other = _mm_or_si128(other, sse2::nonzero(_mm_or_si128(_mm_or_si128(_mm_subs_epu8(packed, nine),
                                                                      _mm_subs_epu8(rest, nine)),
                                                         _mm_subs_epu8(rest_far, nine))));
  // A longer word's point among its first 8 bytes.
  other = _mm_or_si128(other, _mm_andnot_si128(sse2::nonzero(r.decimals), longer));
  // "nan" of 3 bytes, or of 4 after a sign: setting bit 5 of a byte makes
  // 'N' 'n' and 'A' 'a', and no other byte either of them.
  __m128i nan3 =
      sse2::equal(_mm_and_si128(_mm_or_si128(head, sse2::all(0x202020)), sse2::all(0xFFFFFF)),
                  sse2::all(0x6E616E));
  __m128i nan4 =
      sse2::equal(_mm_and_si128(_mm_or_si128(head, sse2::all(0x20202000)), sse2::all(0xFFFFFF00)),
                  sse2::all(0x6E616E00));
  __m128i lead = _mm_and_si128(head, sse2::all(0xFF));
  __m128i sign = _mm_or_si128(sse2::equal(lead, sse2::all('-')), sse2::equal(lead, sse2::all('+')));
  r.nan = _mm_or_si128(_mm_and_si128(nan3, sse2::equal(size, sse2::all(3))),
                       _mm_and_si128(_mm_and_si128(nan4, sign), sse2::equal(size, sse2::all(4))));
  r.other = _mm_andnot_si128(r.nan, other);
  r.bound = _mm_andnot_si128(other, longer);
  r.value = _mm_add_epi64(L::values(packed), _mm_and_si128(r.bound, sse2::all(1)));
  return r;
}

// The rate words of two records (rows of offsets as sse2::heads() takes
// them) of `size` bytes, when both are plain (no marker): their digits'
// value in *value, and decimals in *decimals; returns the lanes of other
// words, whose *value is of no account.
template <class L>
inline __m128i plain_rates(const char* p, const std::uint32_t* rows, __m128i size, __m128i* value,
                           __m128i* decimals) {
  __m128i packed = _mm_setzero_si128();
  __m128i other = sse2::more(size, sse2::all(8));
  close_point(L::to_top(sse2::heads(p, rows, 3), size), size, &packed, decimals, &other);
  *value = L::values(packed);
  return _mm_or_si128(other, non_digits(packed));
}

// 10^max(s - 8, 0) for each lane's size s of 1 to 16, in its low half:
// SSE2 has no permute by lane, so each lane's from a table.
inline __m128i tail_power(__m128i size) {
  static constexpr std::int32_t kPowers[16] = {
      100000000, 1, 1, 1, 1, 1, 1, 1, 1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
  auto low = static_cast<unsigned>(_mm_cvtsi128_si32(size)) & 15;
  auto high = static_cast<unsigned>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(size, size))) & 15;
  return _mm_unpacklo_epi64(_mm_cvtsi32_si128(kPowers[low]), _mm_cvtsi32_si128(kPowers[high]));
}

// The integers of 1 to 16 digits, no sign, in word f of two records
// (rows as sse2::heads() takes them) of `size` bytes, whose first 8
// bytes are `head`, in *value; false, having decided nothing, if either
// word is of another form. A word of s digits is a 10^max(s - 8, 0) + b:
// a the value of its first min(s, 8) digits, b that of the s - 8 after
// them (none for s <= 8, where the shift of to_top() is 64 or more and
// clears the lane). a and the power are below 2^32, the sum below 10^16.
// One way for every size, where the AVX2 set reads words of up to 8
// digits and longer ones apart and blends them.
template <class L>
inline bool sixteen_digits(const char* p, const std::uint32_t* rows, int f, __m128i size,
                           __m128i head, __m128i* value) {
  // Sizes lie in the low 16 bits of their lanes (below Tokens::kStretch).
  if (sse2::any(_mm_subs_epu16(size, _mm_set1_epi64x(16))))
    return false;
  const __m128i eight = _mm_set1_epi64x(8);
  __m128i leading = _mm_sub_epi64(size, _mm_subs_epu16(size, eight));  // min(size, 8)
  __m128i a = L::to_top(head, leading);
  __m128i b = L::to_top(sse2::heads(p + 8, rows, f), _mm_sub_epi64(size, eight));
  const __m128i nine = _mm_set1_epi8(9);
  if (sse2::any(_mm_or_si128(_mm_subs_epu8(a, nine), _mm_subs_epu8(b, nine))))
    return false;
  *value = _mm_add_epi64(_mm_mul_epu32(L::values(a), tail_power(size)), L::values(b));
  return true;
}

// bit_width() of each lane's value x, for x of 1 to 10^16 - 1, from the
// exponent of x as a double. The halves of x become exact doubles by the
// usual bits: 2^84 + 2^32 h for the high one h, 2^52 + l for the low one
// l; (2^84 + 2^32 h) - (2^84 + 2^52) = 2^32 h - 2^52 is exact, and adding
// 2^52 + l rounds x once, to the nearest double. Below 2^53 that is x
// itself; above, x < 10^16 lies far below the next power of two, 2^54,
// so no rounding reaches it. Either way the exponent field is 1022 +
// bit_width(x). 0 gives -1022 (the exponent field of 0.0 is 0), and a
// lane below 0, taken as unsigned, 64 at most.
inline __m128i bit_width(__m128i x) {
  const __m128i two_to_84 = _mm_set1_epi64x(0x4530000000000000);
  const __m128i two_to_52 = _mm_set1_epi64x(0x4330000000000000);
  __m128d high = _mm_castsi128_pd(_mm_or_si128(_mm_srli_epi64(x, 32), two_to_84));
  __m128d low =
      _mm_castsi128_pd(_mm_or_si128(_mm_and_si128(x, _mm_set1_epi64x(0xFFFFFFFF)), two_to_52));
  __m128d both = _mm_castsi128_pd(_mm_set1_epi64x(0x4530000000100000));  // 2^84 + 2^52
  __m128d value = _mm_add_pd(_mm_sub_pd(high, both), low);
  return _mm_sub_epi64(_mm_srli_epi64(_mm_castpd_si128(value), 52), _mm_set1_epi64x(1022));
}

// 10^d for each lane's d of 0 to 7, in its low half, from a table.
inline __m128i ten_to(__m128i d) {
  static constexpr std::int32_t kPowers[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
  auto low = static_cast<unsigned>(_mm_cvtsi128_si32(d)) & 7;
  auto high = static_cast<unsigned>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(d, d))) & 7;
  return _mm_unpacklo_epi64(_mm_cvtsi32_si128(kPowers[low]), _mm_cvtsi32_si128(kPowers[high]));
}

// The longest term in years whose months clearly_unpaid() takes: 12
// years <= 2^20 exactly where years <= floor(2^20 / 12).
inline constexpr std::int64_t kMostYears = proof::kMostMonths / 12;
static_assert(kMostYears * 12 <= proof::kMostMonths && (kMostYears + 1) * 12 > proof::kMostMonths);
// Their months times the slope's numerator, 12 3607 years, fit 32 bits.
inline constexpr std::int64_t kSlopePerYear = 12 * proof::kSlopeNumerator;
static_assert(kMostYears * kSlopePerYear < (std::int64_t{1} << 32));

// The verdicts of settled_by_digits() on two records' lanes, as the AVX2
// set takes them on four: returns the lanes it settles, those of them
// "yes" in *yes (all-ones lanes). Every integer of the lanes lies in
// [0, 10^16) (the reader takes no other), so the difference d lies in
// (-2^54, 2^54) and the months, 12 years, below 2^58: nothing wraps,
// and for lanes below 2^63 a > b is the sign of b - a. clearly_unpaid()'s
// products are exact where its range tests hold, so they are taken in
// 32-bit halves there (and are of no account elsewhere):
//  - months <= 2^20 (years <= kMostYears) and rate <= 1200 10^6 < 2^31
//    (decimals at most 6): months 3607 = years 43284 < 2^32 by one
//    32-bit multiply, and that times the rate, below 2^63, by another;
//  - (60 - width) 10^decimals <= 59 10^6 < 2^32 (for a difference of 0,
//    whose width reads -1022, 1082 10^6, still below 2^32; that lane is
//    "yes" whatever the products), and that times 3 10^6 is below 2^52,
//    by two 32-bit multiplies;
// so both sides lie in [0, 2^63), where room > growth is the sign of
// growth - room. The range tests that SSE2 has no 64-bit compare for
// compare the low 32-bit halves, where the values fit them: the rate's
// digits (below 10^8, as the lanes read 8 bytes at most), 1200
// 10^decimals for decimals of at most 6 (below 2^31; the lanes of 7 fail
// the test of the decimals), the decimals and the width (-1022 to 64).
// d is 0 or below exactly where d - 1 is below 0.
inline __m128i settle_by_digits(__m128i amount, __m128i payment, __m128i years, __m128i rate,
                                __m128i decimals, __m128i* yes) {
  __m128i difference = _mm_sub_epi64(amount, payment);
  __m128i width = bit_width(difference);
  __m128i scale = ten_to(decimals);
  const __m128i clear_bits = _mm_set1_epi64x(proof::kClearBits);
  __m128i too_fast = _mm_cmpgt_epi32(
      rate, _mm_mul_epu32(scale, _mm_set1_epi64x(static_cast<std::int64_t>(proof::kMostRate))));
  __m128i halves_in_range =
      _mm_andnot_si128(too_fast, _mm_and_si128(_mm_cmpgt_epi32(_mm_set1_epi64x(7), decimals),
                                               _mm_cmpgt_epi32(clear_bits, width)));
  __m128i long_term = sse2::spread_sign(_mm_sub_epi64(_mm_set1_epi64x(kMostYears), years));
  __m128i in_range = _mm_andnot_si128(long_term, sse2::widen_low(halves_in_range));
  __m128i growth = _mm_mul_epu32(_mm_mul_epu32(years, _mm_set1_epi64x(kSlopePerYear)), rate);
  __m128i room =
      _mm_mul_epu32(_mm_mul_epu32(_mm_sub_epi64(clear_bits, width), scale),
                    _mm_set1_epi64x(static_cast<std::int64_t>(proof::kSlopeDenominator)));
  *yes = sse2::spread_sign(_mm_sub_epi64(difference, _mm_set1_epi64x(1)));
  __m128i unpaid = _mm_and_si128(in_range, sse2::spread_sign(_mm_sub_epi64(growth, room)));
  return _mm_or_si128(*yes, unpaid);
}

// The verdicts of the lanes of bounds and NaN (see read_rates()), given
// those of settle_by_digits() on their values, as the AVX2 set's
// settle_bounds_and_nan() takes them (see there for why):
//  - a bound's lanes: "no" where it proves the record unpaid; "yes" where
//    the difference is zero or below and the integers are not all zero;
//    else the word tells;
//  - NaN: never the end record; "yes" where the difference is zero or
//    below, and else over every term but zero months (the lanes' terms
//    do not wrap: 12 years is 0 only for 0 years). Over zero months the
//    word tells.
// *yes, *by_word and *decided come as for the plain rates and go out for
// all the lanes.
inline void settle_bounds_and_nan(const Rates& rates, __m128i years, __m128i settled,
                                  __m128i integers_zero, __m128i* yes, __m128i* by_word,
                                  __m128i* decided) {
  __m128i bound_open = _mm_and_si128(
      rates.bound,
      _mm_or_si128(_mm_xor_si128(settled, _mm_set1_epi32(-1)), _mm_and_si128(*yes, integers_zero)));
  __m128i nan_yes = _mm_and_si128(rates.nan, _mm_or_si128(*yes, sse2::nonzero(years)));
  *by_word =
      _mm_or_si128(_mm_or_si128(rates.other, bound_open), _mm_andnot_si128(nan_yes, rates.nan));
  *decided = _mm_or_si128(_mm_andnot_si128(*by_word, *decided), nan_yes);
  *yes = _mm_or_si128(*yes, nan_yes);
}

// The lanes of a mask as two bits.
inline unsigned lane_bits(__m128i m) {
  return static_cast<unsigned>(_mm_movemask_pd(_mm_castsi128_pd(m)));
}

// The records 2 pair and 2 pair + 1 of `v`, whose integers are `fields`,
// where either rate word is not plain (see spelled_rates()): their rates,
// and the verdicts the lanes settle, into `v`.
template <class L>
inline void spelled_pair(const char* p, const std::uint32_t* rows, __m128i size,
                         const __m128i* fields, std::size_t pair, EightValues* v) {
  Rates rates = spelled_rates<L>(p, rows, size, sse2::heads(p, rows, 3));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(v->rate + 2 * pair), rates.value);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(v->decimals + 2 * pair), rates.decimals);
  __m128i by_word = _mm_or_si128(rates.other, rates.nan);
  if (lane_bits(rates.other) == 3) {
    v->by_word |= 3U << (2 * pair);
    return;
  }
  __m128i yes = _mm_setzero_si128();
  __m128i settled =
      settle_by_digits(fields[0], fields[1], fields[2], rates.value, rates.decimals, &yes);
  __m128i integers_zero =
      sse2::equal(_mm_or_si128(_mm_or_si128(fields[0], fields[1]), fields[2]), _mm_setzero_si128());
  __m128i all_zero = _mm_and_si128(integers_zero, sse2::equal(rates.value, _mm_setzero_si128()));
  __m128i decided = _mm_andnot_si128(_mm_or_si128(by_word, all_zero), settled);
  settle_bounds_and_nan(rates, fields[2], settled, integers_zero, &yes, &by_word, &decided);
  v->by_word |= lane_bits(by_word) << (2 * pair);
  v->decided |= lane_bits(decided) << (2 * pair);
  v->yes |= lane_bits(yes) << (2 * pair);
}

// The hex digits that start the 16 bytes at q, 0 to 16 of them, and in
// *m, where there are 1 to 13, 16^k m + their value (m below 2). A byte
// b is a digit where b - '0' is at most 9, unsigned, and a letter where
// (b | 0x20) - 'a' is at most 5 (exactly 'a' to 'f' and 'A' to 'F'); its
// value, that or 10 more than this, in 4 bits. Neighbouring digits are
// joined into bytes, first the more significant, and the 8 bytes read
// with the first highest make the value of 16 digits, of which the first
// k are kept.
inline int hex_fraction(const char* q, std::uint64_t* m) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  __m128i digit = _mm_sub_epi8(v, _mm_set1_epi8('0'));
  __m128i letter = _mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
  __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
  __m128i is_letter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
  auto hex = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(is_digit, is_letter)));
  int k = std::countr_zero(~hex);  // at most 16: bit 16 of ~hex is set
  if (k == 0 || k > 13)
    return k;
  __m128i nibbles = _mm_or_si128(_mm_and_si128(is_digit, digit),
                                 _mm_and_si128(is_letter, _mm_add_epi8(letter, _mm_set1_epi8(10))));
  // Each 16 bits: the first digit (low byte) times 16 plus the second.
  __m128i pairs = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(nibbles, 4), _mm_set1_epi16(0xF0)),
                               _mm_srli_epi16(_mm_and_si128(nibbles, _mm_set1_epi16(0x0F00)), 8));
  auto bytes = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(pairs, pairs)));
  std::uint64_t value = __builtin_bswap64(bytes) >> (4 * (16 - k));
  *m = *m << (4 * k) | value;
  return k;
}

// The value of a rate word [p, p + n) (24 bytes readable from p) in the
// form C's "%a" writes a double: a sign or none, "0x1", a point and 1 to
// 13 hex digits or neither, "p", a sign or none and 1 to 3 decimal
// digits; false for any other word, and for exponents beyond 960 either
// way. The value is (1 + f 16^-k) 2^e for k digits f: M 2^(e - 4k) for
// the integer M = 16^k + f, below 2^53 and so an exact double, and
// 2^(e - 4k), between 2^-1012 and 2^960, a normal double as its bits are
// built. The product lies in [2^e, 2^(e + 1)) and has at most 53
// significant bits: a normal double, exactly what "%lf" reads.
inline bool hex_rate(const char* p, std::size_t n, double* rate) {
  const char* end = p + n;
  bool negative = *p == '-';
  const char* q = p + static_cast<std::size_t>(*p == '-' || *p == '+');
  if (end - q < 5 || q[0] != '0' || (q[1] | 0x20) != 'x' || q[2] != '1')
    return false;
  q += 3;
  std::uint64_t m = 1;
  int k = 0;
  if (*q == '.') {
    ++q;
    k = hex_fraction(q, &m);
    if (k == 0 || k > 13)
      return false;
    q += k;
  }
  if (end - q < 2 || (*q | 0x20) != 'p')
    return false;
  ++q;
  bool down = *q == '-';
  q += static_cast<std::ptrdiff_t>(*q == '-' || *q == '+');
  int e = 0;
  int written = 0;
  for (; q < end && written < 4 && *q >= '0' && *q <= '9'; ++q, ++written)
    e = 10 * e + (*q - '0');
  if (q != end || written == 0 || written > 3 || e > 960)
    return false;
  int shift = (down ? -e : e) - 4 * k;
  double scale = std::bit_cast<double>(static_cast<std::uint64_t>(shift + 1023) << 52);
  double magnitude = static_cast<double>(m) * scale;
  *rate = negative ? -magnitude : magnitude;
  return true;
}

// The records of `v` left to their rate words whose rate hex_rate()
// reads, decided as answer_values() would decide them: the word is a
// number whole, and verdict_by_rate_word() reads it as the same double,
// never 0 (so never the end record), and answers paid_off() of it, or
// "yes" where the difference is zero or below, as paid_off() answers
// too. Hex rates come in runs, and the general reader of rate words takes
// longer.
[[gnu::noinline]] void settle_hex_rates(EightValues* v, const char* p, const std::uint32_t* starts,
                                        const std::uint32_t* ends) {
  for (unsigned open = v->by_word & ~v->decided & 0xFFU; open != 0; open &= open - 1) {
    auto r = static_cast<unsigned>(std::countr_zero(open));
    std::uint32_t first = starts[4 * r + 3];
    double rate = 0;
    if (!hex_rate(p + first, ends[4 * r + 3] - first, &rate))
      continue;
    bool yes = paid_off(v->amount[r], v->payment[r], v->years[r], rate);
    v->by_word &= ~(1U << r);
    v->decided |= 1U << r;
    v->yes |= static_cast<unsigned>(yes) << r;
  }
}

// Two records at a time, read as answer_eight_avx2() reads four:
//  - an integer of up to 8 digits is loaded from its start, made digit
//    values and moved to the top of its lane; where some integer of the
//    two has more bytes, both are read by sixteen_digits() where each is
//    up to 16 digits;
//  - a plain rate's point is closed up in its lane (see plain_rates());
//    a rate of any other spelling is left to be read from its word.
// The verdicts the digits settle are then taken in the lanes too (see
// settle_by_digits()). Eight with an integer of any other form, signed
// or of over 16 digits, go to the portable reader whole: such integers
// come in runs, and SSE2 reads them in lanes (24 bytes shifted across
// three lanes, 64-bit compares and blends made of 32-bit ones) more
// slowly than one by one.
template <class L>
[[gnu::always_inline]] inline std::size_t answer_eight_lanes(const char* p, const char* end,
                                                             const std::uint32_t* starts,
                                                             const std::uint32_t* ends, char* to) {
  EightValues v;  // every field is stored below
  std::int64_t* integers[3] = {v.amount, v.payment, v.years};
  v.by_word = 0;
  v.decided = 0;
  v.yes = 0;
  // The integers of all eight first: where one is of another form, the
  // eight go to the portable reader, and the work in the lanes before it
  // is lost, so the less of it the better.
  __m128i rate_size[4];
  for (std::size_t pair = 0; pair < 4; ++pair) {
    const std::uint32_t* rows = starts + 8 * pair;
    __m128i size[4];
    sizes(rows, ends + 8 * pair, size);
    rate_size[pair] = size[3];
    // Each integer field: at most 8 bytes in both lanes, the usual case,
    // read as digits; else up to 16 digits; else again by the longest
    // way. A size over 8 shows in the low 16 bits of its lane (sizes are
    // below Tokens::kStretch).
#pragma GCC unroll 3
    for (int f = 0; f < 3; ++f) {
      __m128i head = sse2::heads(p, rows, f);
      __m128i digits = L::to_top(head, size[f]);
      __m128i longer = _mm_subs_epu16(size[f], _mm_set1_epi64x(8));
      __m128i value = _mm_setzero_si128();
      if (!sse2::any(_mm_or_si128(_mm_subs_epu8(digits, _mm_set1_epi8(9)), longer)))
        value = L::values(digits);
      else if (!sse2::any(longer) || !sixteen_digits<L>(p, rows, f, size[f], head, &value))
        return answer_eight_portable(p, end, starts, ends, to);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(integers[f] + 2 * pair), value);
    }
  }
  for (std::size_t pair = 0; pair < 4; ++pair) {
    const std::uint32_t* rows = starts + 8 * pair;
    __m128i fields[3];
    for (int f = 0; f < 3; ++f)
      fields[f] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(integers[f] + 2 * pair));
    __m128i rate = _mm_setzero_si128();
    __m128i decimals = _mm_setzero_si128();
    // Rates of other spellings come in runs: the two records of any go
    // out of line, so that the usual ones keep their registers.
    if (sse2::any(plain_rates<L>(p, rows, rate_size[pair], &rate, &decimals))) {
      spelled_pair<L>(p, rows, rate_size[pair], fields, pair, &v);
      continue;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v.rate + 2 * pair), rate);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v.decimals + 2 * pair), decimals);
    // The verdicts the digits settle, but for the end record (left to
    // answer_values(), which refuses it).
    __m128i yes = _mm_setzero_si128();
    __m128i settled = settle_by_digits(fields[0], fields[1], fields[2], rate, decimals, &yes);
    __m128i all_zero =
        sse2::equal(_mm_or_si128(_mm_or_si128(fields[0], fields[1]), _mm_or_si128(fields[2], rate)),
                    _mm_setzero_si128());
    v.decided |= lane_bits(_mm_andnot_si128(all_zero, settled)) << (2 * pair);
    v.yes |= lane_bits(yes) << (2 * pair);
  }
  if (v.decided != 0xFF) {
    if (v.by_word != 0)
      settle_hex_rates(&v, p, starts, ends);
    if (v.decided != 0xFF)
      return answer_values(v, p, end, starts, ends, to);
  }
  return write_eight_lines(v.yes, to);
}

}  // namespace

#endif  // defined(__x86_64__)

#endif  // PAYOFF_READER_SSE2_H_
