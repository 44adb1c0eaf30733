// The AVX2 reader of eight records: each field of four records in the
// 64-bit lanes of one vector, the verdicts then record by record.
#if defined(__x86_64__)
#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "common/cpu.h"
#include "common/digits.h"
#include "payoff/kernels.h"
#include "payoff/lanes_x86.h"
#include "payoff/loop.h"
#include "payoff/payoff.h"

namespace {

// The sizes of the words of four records, record k's words from
// starts[4k] to starts[4k + 3] and ending at ends[4k] to ends[4k + 3],
// as columns: the sizes of field f of the four records in columns[f].
// Two records' rows in each 256-bit vector; one unpack pairs records 0
// and 2, 1 and 3, and a permute puts the four in order.
[[FILTERS_AVX2]] inline __m256i two_rows_of_sizes(const std::uint32_t* starts,
                                                  const std::uint32_t* ends) {
  return _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ends)),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(starts)));
}
[[FILTERS_AVX2]] inline void field_sizes(const std::uint32_t* starts, const std::uint32_t* ends,
                                         __m128i* columns) {
  __m256i early = two_rows_of_sizes(starts, ends);         // records 0 and 1
  __m256i late = two_rows_of_sizes(starts + 8, ends + 8);  // records 2 and 3
  // Fields 0 and 1 as r0 r2 r0 r2 | r1 r3 r1 r3, then r0 r1 r2 r3 twice.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  __m256i low = _mm256_permutevar8x32_epi32(_mm256_unpacklo_epi32(early, late), order);
  __m256i high = _mm256_permutevar8x32_epi32(_mm256_unpackhi_epi32(early, late), order);
  columns[0] = _mm256_castsi256_si128(low);
  columns[1] = _mm256_extracti128_si256(low, 1);
  columns[2] = _mm256_castsi256_si128(high);
  columns[3] = _mm256_extracti128_si256(high, 1);
}

// The bit width of each lane's value y, for y of 1 to 2^52 - 1: 2^52 + y
// is a double exactly (y has fewer bits than its mantissa), and so is y
// after the subtraction of 2^52, whose exponent field is then 1022 +
// bit_width(y). 0 gives -1022.
[[FILTERS_AVX2]] inline __m256i bit_width(__m256i y) {
  // One constant for both uses (as an integer it was built apart).
  const __m256d two_to_52 = _mm256_set1_pd(0x1p52);
  __m256d exact = _mm256_sub_pd(_mm256_or_pd(_mm256_castsi256_pd(y), two_to_52), two_to_52);
  return _mm256_sub_epi64(_mm256_srli_epi64(_mm256_castpd_si256(exact), 52),
                          _mm256_set1_epi64x(1022));
}

// bit_width() of each lane, for lanes of 1 or more (as unsigned): 32 more
// than that of the high half where it is not 0, else that of the low one.
[[FILTERS_AVX2]] inline __m256i wide_bit_width(__m256i x) {
  __m256i high = _mm256_srli_epi64(x, 32);
  __m256i low = _mm256_and_si256(x, _mm256_set1_epi64x(0xFFFFFFFF));
  __m256i by_high = _mm256_add_epi64(bit_width(high), _mm256_set1_epi64x(32));
  return _mm256_blendv_epi8(by_high, bit_width(low),
                            _mm256_cmpeq_epi64(high, _mm256_setzero_si256()));
}

// Lanes of 0 to 2^52 - 1 as doubles, exactly: 2^52 + y is one, as above.
[[FILTERS_AVX2]] inline __m256d small_to_double(__m256i y) {
  const __m256i two_to_52 = _mm256_set1_epi64x(0x4330000000000000);
  return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(y, two_to_52)),
                       _mm256_castsi256_pd(two_to_52));
}

// The verdicts of settled_by_digits() on four records' lanes: the lanes
// it settles in *settled, those of them "yes" in *yes (all-ones lanes).
// Its wrapping arithmetic as there. clearly_unpaid() is tried only on
// differences below 2^52, whose width bit_width() reads in a few steps
// (at most 52, so its test width < 60 holds); the few above are left to
// the verdicts one by one. Its products are exact where its range tests
// hold, so they are taken by 32-bit multiplies there (and are of no
// account elsewhere):
//  - months <= 2^20, so months 3607 < 2^32 (3607 < 2^12), and rate <=
//    1200 10^6 < 2^32 (decimals at most 6): their product, months rate
//    3607 < 2^51 3607 < 2^63, by two multiplies;
//  - (60 - width) 10^decimals <= 59 10^6 < 2^32 (for a difference of 0,
//    whose width reads -1022, 1082 10^6, still below 2^32; that lane is
//    "yes" whatever the products), and that times 3 10^6 is below 2^52,
//    by two multiplies;
// so both sides are below 2^63, where the signed compare is the
// unsigned one.
[[FILTERS_AVX2]] inline void settle_by_digits(__m256i amount, __m256i payment, __m256i years,
                                              __m256i rate, __m256i decimals, __m256i* settled,
                                              __m256i* yes) {
  static_assert(proof::kMostMonths * proof::kSlopeNumerator < std::uint64_t{1} << 32 &&
                proof::kMostRate * 1000000 < std::uint64_t{1} << 32);
  const __m256i zero = _mm256_setzero_si256();
  __m256i difference = _mm256_sub_epi64(amount, payment);
  __m256i months = _mm256_add_epi64(_mm256_slli_epi64(years, 3), _mm256_slli_epi64(years, 2));
  __m256i width = bit_width(difference);
  // 10^decimals in the low half of each lane (decimals of 0 to 7); the
  // high half is of no account, as only 32-bit multiplies read `scale`.
  const __m256i powers = _mm256_set_epi32(10000000, 1000000, 100000, 10000, 1000, 100, 10, 1);
  __m256i scale = _mm256_permutevar8x32_epi32(powers, decimals);
  const __m256i clear_bits = Lanes4::all(proof::kClearBits);
  // Below 2^52 as unsigned, by a shift and no constant: the lanes of a
  // difference below 1 are "yes" whatever the test says.
  __m256i narrow = _mm256_cmpeq_epi64(_mm256_srli_epi64(difference, 52), zero);
  // Months below 2^20 = kMostMonths as unsigned, again by a shift: a
  // narrower test than months <= kMostMonths, so it settles no lane the
  // wider one did not. The one lane it drops, months of exactly 2^20,
  // which 12 years makes only by wrapping (years above 2^61), is left
  // open, to the slower ways, and answered the same there.
  static_assert(proof::kMostMonths == std::uint64_t{1} << 20);
  __m256i months_in_range = _mm256_cmpeq_epi64(_mm256_srli_epi64(months, 20), zero);
  __m256i in_range = _mm256_and_si256(
      months_in_range,
      _mm256_andnot_si256(
          _mm256_cmpgt_epi64(rate, _mm256_mul_epu32(scale, Lanes4::all(static_cast<std::int64_t>(
                                                               proof::kMostRate)))),
          _mm256_and_si256(_mm256_cmpgt_epi64(Lanes4::all(7), decimals), narrow)));
  __m256i growth = _mm256_mul_epu32(
      _mm256_mul_epu32(months, Lanes4::all(static_cast<std::int64_t>(proof::kSlopeNumerator))),
      rate);
  __m256i room = _mm256_mul_epu32(_mm256_mul_epu32(_mm256_sub_epi64(clear_bits, width), scale),
                                  Lanes4::all(static_cast<std::int64_t>(proof::kSlopeDenominator)));
  *yes = _mm256_cmpgt_epi64(Lanes4::all(1), difference);
  *settled = _mm256_or_si256(*yes, _mm256_and_si256(in_range, _mm256_cmpgt_epi64(room, growth)));
}

// The lanes of a mask as four bits.
[[FILTERS_AVX2]] inline unsigned lane_bits(__m256i m) {
  return static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(m)));
}

// The rate words of four records (starts at `first`, ends at `last`,
// rows of offsets as Lanes4::heads() takes them), in the spellings the
// lanes read, each maybe after a sign ('+' or '-'):
//  - plain, as plain_decimal_word() reads it (digits, at most one '.',
//    one digit at least, up to 8 bytes), maybe with a final 'e' or 'E':
//    "%lf" takes a marker without digits and adds nothing (see
//    fast_double()), so "7.5e" is 7.5; its digits' value and decimals;
//  - 9 to 23 bytes of digits (24 without a sign) with one '.' among the
//    first 7 ("3.6379346888332919543"): a bound, the first 8 bytes'
//    digits D plus 1 at their d decimals. The digits after those add
//    less than 10^-d, so the rate is below (D + 1) 10^-d, and that is at
//    least 10^-6 where d <= 6 (clearly_unpaid() takes no more): as
//    rate_upper_bound() shows, such a bound that proves "no" by
//    clearly_unpaid() proves it for the rate;
//  - a plain mantissa of up to 8 bytes, then 'e' or 'E' and an exponent
//    of a sign or none and 1 to 7 digits, 16 bytes at most in all, where
//    the exponent less the decimals is -7 to 7 (see the end of
//    spelled_rates()): as a plain rate;
//  - "nan" in any case: those lanes in `nan`.
// A minus makes the rate the negative of the number after it ("%lf"
// rounds to nearest, the same both ways): those lanes are in `negative`,
// with the value and decimals of the number. Lanes of any other word are
// set in `other`.
struct Rates {
  __m256i value;     // the digits' value, or the bound's
  __m256i decimals;  // 0 to 7
  __m256i bound;     // the lanes of a bound
  __m256i nan;
  __m256i negative;
  __m256i other;
};

// The digits of a word with at most one point among them, t its `used`
// bytes less '0' at the top of each lane: the digits' values with the
// point closed up (the bytes at and below it moved up one byte) in
// *packed, the decimals (the bytes above it), and in *other the lanes of
// any other word, or of a point alone.
[[FILTERS_AVX2]] inline void close_point(__m256i t, __m256i used, __m256i* packed,
                                         __m256i* decimals, __m256i* other) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi64x(1);
  // 0x01 at the point; the bytes at and below a point at byte k
  // (2^(8k + 8) - 1, all 8 for k = 7).
  __m256i point =
      _mm256_and_si256(_mm256_cmpeq_epi8(t, _mm256_set1_epi8('.' - '0')), _mm256_set1_epi8(1));
  __m256i has_point = Lanes4::nonzero(point);
  __m256i below = _mm256_sub_epi64(_mm256_slli_epi64(point, 8), _mm256_and_si256(has_point, one));
  *packed = _mm256_blendv_epi8(t, _mm256_slli_epi64(t, 8), below);
  // Decimals: 8 less the bytes at and below the point, 0 with none.
  __m256i at_or_below = _mm256_sad_epu8(_mm256_and_si256(below, _mm256_set1_epi8(1)), zero);
  *decimals = _mm256_and_si256(_mm256_sub_epi64(Lanes4::all(8), at_or_below), has_point);
  __m256i two_points = Lanes4::nonzero(_mm256_and_si256(point, _mm256_sub_epi64(point, one)));
  *other = _mm256_or_si256(_mm256_or_si256(*other, two_points),
                           _mm256_and_si256(has_point, _mm256_cmpgt_epi64(Lanes4::all(2), used)));
}

// A written exponent: a word (after its sign) of up to 16 bytes, `head`
// its first 8 and `next` the 8 after, whose first 'e' or 'E' follows 1 to
// 8 bytes of mantissa and comes before the word's last byte. The lanes of
// such words in `lanes`, the mantissa's bytes in `mantissa`, and the
// exponent's value, a sign and 1 to 7 digits, in `power`; `refused`
// holds the lanes whose exponent is of no other form.
struct Exponent {
  __m256i lanes;
  __m256i mantissa;
  __m256i power;
  __m256i refused;
};
[[FILTERS_AVX2]] inline Exponent written_exponent(__m256i head, __m256i next, __m256i size) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low_bytes = Lanes4::all(0x0101010101010101);
  // Setting bit 5 makes 'E' 'e', and no other byte 'e'. The first
  // marker's byte is the lowest 0xFF byte; the bytes below it, all-ones
  // where its lowest bit is taken away, number m (8 where there is none).
  const __m256i lower_case = _mm256_set1_epi8(0x20);
  __m256i marks = _mm256_cmpeq_epi8(_mm256_or_si256(head, lower_case), _mm256_set1_epi8('e'));
  __m256i lowest = _mm256_and_si256(marks, _mm256_sub_epi64(zero, marks));
  __m256i m =
      _mm256_sad_epu8(_mm256_and_si256(_mm256_add_epi64(lowest, Lanes4::all(-1)), low_bytes), zero);
  __m256i at_eight = _mm256_cmpeq_epi64(
      _mm256_and_si256(_mm256_or_si256(next, lower_case), Lanes4::all(0xFF)), Lanes4::all('e'));
  __m256i found = _mm256_or_si256(_mm256_cmpgt_epi64(Lanes4::all(8), m), at_eight);
  // The exponent's bytes from s = m + 1 on, 1 to 8 of them (size - s):
  // the bytes of head and next above byte s (shifts by 64 or more give 0,
  // and at s = 8 the two last terms are both `next`).
  __m256i s = _mm256_add_epi64(m, Lanes4::all(1));
  __m256i bits = _mm256_slli_epi64(s, 3);
  __m256i x = _mm256_or_si256(
      _mm256_or_si256(_mm256_srlv_epi64(head, bits),
                      _mm256_sllv_epi64(next, _mm256_sub_epi64(Lanes4::all(64), bits))),
      _mm256_srlv_epi64(next, _mm256_sub_epi64(bits, Lanes4::all(64))));
  __m256i length = _mm256_sub_epi64(size, s);
  Exponent e{};
  e.lanes = _mm256_and_si256(_mm256_and_si256(found, _mm256_cmpgt_epi64(m, zero)),
                             _mm256_and_si256(_mm256_cmpgt_epi64(length, zero),
                                              _mm256_cmpgt_epi64(Lanes4::all(17), size)));
  e.mantissa = m;
  __m256i lead = _mm256_and_si256(x, Lanes4::all(0xFF));
  __m256i minus = _mm256_cmpeq_epi64(lead, Lanes4::all('-'));
  __m256i sign = _mm256_or_si256(minus, _mm256_cmpeq_epi64(lead, Lanes4::all('+')));
  __m256i digits = Lanes4::less_one(sign, length);
  __m256i y = _mm256_blendv_epi8(x, _mm256_srli_epi64(x, 8), sign);
  __m256i t = to_top<Lanes4>(y, digits);  // 0 for more than 8 digits
  // 1 to 7 digits: digits - 1 below 7, as unsigned.
  __m256i counted = _mm256_cmpgt_epi64(Lanes4::all(7), _mm256_add_epi64(digits, Lanes4::all(-1)));
  __m256i in_form = _mm256_and_si256(_mm256_and_si256(counted, _mm256_cmpgt_epi64(digits, zero)),
                                     _mm256_xor_si256(Lanes4::non_digits(t), Lanes4::all(-1)));
  e.refused = _mm256_andnot_si256(in_form, e.lanes);
  __m256i value = lane_values(t);  // below 10^7
  e.power = _mm256_blendv_epi8(value, _mm256_sub_epi64(zero, value), minus);
  return e;
}

// The rates of the spellings other than plain ones (see read_rates()).
// A word after a sign is read as one without: its 24 bytes from the start
// (b0, b1, b2) moved down one byte, and its size one less (at most 23, as
// longer words are refused, so that every byte of it was loaded).
[[FILTERS_AVX2]] inline Rates spelled_rates(const char* p, const std::uint32_t* rows,
                                            __m256i signed_size, __m256i b0) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i b1 = Lanes4::heads(p + 8, rows, 3);
  __m256i b2 = Lanes4::heads(p + 16, rows, 3);
  __m256i lead = _mm256_and_si256(b0, Lanes4::all(0xFF));
  __m256i minus = _mm256_cmpeq_epi64(lead, Lanes4::all('-'));
  __m256i sign = _mm256_or_si256(minus, _mm256_cmpeq_epi64(lead, Lanes4::all('+')));
  __m256i head = _mm256_blendv_epi8(
      b0, _mm256_or_si256(_mm256_srli_epi64(b0, 8), _mm256_slli_epi64(b1, 56)), sign);
  b1 = _mm256_blendv_epi8(b1, _mm256_or_si256(_mm256_srli_epi64(b1, 8), _mm256_slli_epi64(b2, 56)),
                          sign);
  b2 = _mm256_blendv_epi8(b2, _mm256_srli_epi64(b2, 8), sign);
  __m256i size = Lanes4::less_one(sign, signed_size);  // a sign alone leaves 0: refused below
  // The last byte less '0', at the top of the lane for words of up to 8
  // bytes (0 for longer ones).
  __m256i final = _mm256_srli_epi64(to_top<Lanes4>(head, size), 56);
  __m256i marker = _mm256_or_si256(_mm256_cmpeq_epi64(final, Lanes4::all('e' - '0')),
                                   _mm256_cmpeq_epi64(final, Lanes4::all('E' - '0')));
  // Exponents only where some word of up to 16 bytes has a marker before
  // its last byte (they come in runs): the bytes below size - 1 of head (a
  // shift by 64 less 8 (size - 1), saturating at 0 in the low 16 bits,
  // below kStretch), or byte 8.
  const __m256i lower_case = _mm256_set1_epi8(0x20);
  __m256i marks = _mm256_cmpeq_epi8(_mm256_or_si256(head, lower_case), _mm256_set1_epi8('e'));
  __m256i inside = _mm256_srlv_epi64(
      Lanes4::all(-1),
      _mm256_subs_epu16(Lanes4::all(64),
                        _mm256_slli_epi64(_mm256_add_epi64(size, Lanes4::all(-1)), 3)));
  __m256i eighth = _mm256_and_si256(
      _mm256_cmpgt_epi64(size, Lanes4::all(9)),
      _mm256_cmpeq_epi64(_mm256_and_si256(_mm256_or_si256(b1, lower_case), Lanes4::all(0xFF)),
                         Lanes4::all('e')));
  Exponent exponent{};
  __m256i short_words = _mm256_cmpgt_epi64(Lanes4::all(17), size);
  bool exponents =
      !_mm256_testz_si256(_mm256_or_si256(_mm256_and_si256(marks, inside), eighth), short_words);
  if (exponents)
    exponent = written_exponent(head, b1, size);
  __m256i longer = _mm256_andnot_si256(exponent.lanes, _mm256_cmpgt_epi64(size, Lanes4::all(8)));
  // The bytes of digits and point: the word less its marker (whose lanes
  // are -1), the mantissa before a written exponent, or the first 8 bytes
  // of a longer one.
  __m256i used = _mm256_blendv_epi8(
      _mm256_blendv_epi8(_mm256_add_epi64(size, marker), exponent.mantissa, exponent.lanes),
      Lanes4::all(8), longer);
  // A longer word's bytes 8 to 15 and 16 to 23, up to its end, must be
  // digits: min(size - 8, 8) and min(size - 16, 8) of them, counted in
  // the low 16 bits of the sizes (below kStretch), saturating at 0.
  const __m256i eight = Lanes4::all(8);
  __m256i near = _mm256_and_si256(_mm256_min_epu32(_mm256_subs_epu16(size, eight), eight), longer);
  __m256i far = _mm256_min_epu32(_mm256_subs_epu16(size, Lanes4::all(16)), eight);
  __m256i rest = to_top<Lanes4>(b1, near);
  __m256i rest_far = to_top<Lanes4>(b2, far);
  Rates r{};
  __m256i packed = zero;
  __m256i other = _mm256_or_si256(_mm256_cmpgt_epi64(signed_size, Lanes4::all(24)),
                                  _mm256_cmpeq_epi64(used, zero));
  close_point(to_top<Lanes4>(head, used), used, &packed, &r.decimals, &other);
  other = _mm256_or_si256(other, Lanes4::non_digits(packed, rest, rest_far));
  // A longer word's point among its first 8 bytes.
  other = _mm256_or_si256(other, _mm256_andnot_si256(_mm256_cmpgt_epi64(r.decimals, zero), longer));
  // "nan" of 3 bytes after the sign: setting bit 5 of a byte makes 'N'
  // 'n' and 'A' 'a', and no other byte either of them.
  __m256i nan = _mm256_cmpeq_epi64(
      _mm256_and_si256(_mm256_or_si256(head, Lanes4::all(0x202020)), Lanes4::all(0xFFFFFF)),
      Lanes4::all(0x6E616E));
  r.nan = _mm256_and_si256(nan, _mm256_cmpeq_epi64(size, Lanes4::all(3)));
  r.other = _mm256_andnot_si256(r.nan, other);
  r.negative = _mm256_andnot_si256(_mm256_or_si256(r.nan, r.other), minus);
  r.bound = _mm256_andnot_si256(other, longer);
  r.value = _mm256_add_epi64(lane_values(packed), _mm256_and_si256(r.bound, Lanes4::all(1)));
  // A written exponent e makes the number M 10^(e - d), M the mantissa's
  // digits and d its decimals: as "%lf" reads it, the correctly rounded
  // M / 10^(d - e) for d - e of 0 to 7, one plain rate of d - e decimals;
  // M 10^(e - d) for e - d of 1 to 7, an integer below 10^15 < 2^52, so
  // the double itself, a plain rate of 0 decimals. Other powers are left
  // to the word.
  if (exponents) {
    __m256i power = _mm256_sub_epi64(exponent.power, r.decimals);
    __m256i up = _mm256_cmpgt_epi64(power, zero);
    __m256i in_reach = _mm256_and_si256(_mm256_cmpgt_epi64(Lanes4::all(8), power),
                                        _mm256_cmpgt_epi64(power, Lanes4::all(-8)));
    __m256i scaled = _mm256_andnot_si256(r.other, exponent.lanes);
    __m256i refused = _mm256_and_si256(
        scaled, _mm256_or_si256(exponent.refused, _mm256_xor_si256(in_reach, Lanes4::all(-1))));
    r.other = _mm256_or_si256(r.other, refused);
    r.negative = _mm256_andnot_si256(refused, r.negative);
    scaled = _mm256_andnot_si256(refused, scaled);
    __m256i times = _mm256_mul_epu32(r.value, Lanes4::ten_to(power));  // both below 2^32
    r.value = _mm256_blendv_epi8(r.value, times, _mm256_and_si256(scaled, up));
    r.decimals = _mm256_blendv_epi8(r.decimals,
                                    _mm256_andnot_si256(up, _mm256_sub_epi64(zero, power)), scaled);
  }
  return r;
}

// The rate words of four records, of the sizes `size32` (starts in rows
// of offsets as Lanes4::heads() takes them): plain ones, the usual case,
// as before; where any is not, all four again by spelled_rates().
[[FILTERS_AVX2]] inline Rates read_rates(const char* p, const std::uint32_t* rows, __m128i size32) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i size = _mm256_cvtepu32_epi64(size32);
  __m256i head = Lanes4::heads(p, rows, 3);
  __m256i packed = zero;
  __m256i decimals = zero;
  __m256i other = _mm256_cmpgt_epi64(size, Lanes4::all(8));
  close_point(to_top<Lanes4>(head, size), size, &packed, &decimals, &other);
  other = _mm256_or_si256(other, Lanes4::non_digits(packed));
  if (Lanes4::any(other))
    return spelled_rates(p, rows, size, head);
  return {lane_values(packed), decimals, zero, zero, zero, zero};
}

// The verdicts of the lanes of bounds, negative rates and NaN (see
// read_rates()), given those of settle_by_digits() on their values and
// the rates' lanes.
//  - A bound's lanes: "no" where it proves the record unpaid (see
//    rate_upper_bound()); "yes" where the difference is zero or below
//    and the integers are not all zero, so that the word, one number
//    whole, makes no end record whatever its value (see
//    verdict_by_rate_word()). Else the word tells.
//  - A negative rate's lanes, as a bound's: settle_by_digits() takes
//    rates of 0 and above, so they come settled only where the
//    difference is zero or below.
//  - NaN: never the end record; "yes" where the difference is zero or
//    below, and else over every term but zero months (see
//    settled_by_bounds()). Over zero months the word tells.
// *yes, *by_word and *decided come as for the plain rates and go out for
// all the lanes.
[[FILTERS_AVX2]] inline void settle_bounds_and_nan(const Rates& rates, __m256i years,
                                                   __m256i settled, __m256i integers_zero,
                                                   __m256i* yes, __m256i* by_word,
                                                   __m256i* decided) {
  const __m256i ones = _mm256_set1_epi64x(-1);
  __m256i bound_open = _mm256_and_si256(
      _mm256_or_si256(rates.bound, rates.negative),
      _mm256_or_si256(_mm256_xor_si256(settled, ones), _mm256_and_si256(*yes, integers_zero)));
  __m256i months = _mm256_add_epi64(_mm256_slli_epi64(years, 3), _mm256_slli_epi64(years, 2));
  __m256i nan_yes = _mm256_and_si256(rates.nan, _mm256_or_si256(*yes, Lanes4::nonzero(months)));
  *by_word = _mm256_or_si256(_mm256_or_si256(rates.other, bound_open),
                             _mm256_andnot_si256(nan_yes, rates.nan));
  *decided = _mm256_or_si256(_mm256_andnot_si256(*by_word, settled), nan_yes);
  *yes = _mm256_or_si256(*yes, nan_yes);
}

// The bounds of settled_by_bounds() on the balance's logarithm, at one
// rate in each lane: the same operations on the same doubles, each
// rounded as there, with n the months as a double, `down` the lanes of
// n < 0 and w the difference's bit width as a double. `usable` holds the
// lanes whose factor is above 0 and finite.
struct LogBounds {
  __m256d high, low;
  __m256i usable;
};
[[FILTERS_AVX2]] inline LogBounds log_bounds(__m256d n, __m256i down, __m256d w, __m256d rate) {
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d log2e = _mm256_set1_pd(proof::kLog2E);
  __m256d factor =
      _mm256_add_pd(_mm256_mul_pd(_mm256_div_pd(rate, _mm256_set1_pd(proof::kMonthsPerYear)),
                                  _mm256_set1_pd(proof::kPercent)),
                    one);
  __m256d x = _mm256_sub_pd(factor, one);
  __m256d upper = _mm256_mul_pd(_mm256_mul_pd(n, x), log2e);
  __m256d lower = _mm256_mul_pd(_mm256_mul_pd(n, _mm256_div_pd(x, factor)), log2e);
  __m256d by_n = _mm256_castsi256_pd(down);
  __m256d usable = _mm256_and_pd(_mm256_cmp_pd(factor, _mm256_setzero_pd(), _CMP_GT_OQ),
                                 _mm256_cmp_pd(factor, _mm256_set1_pd(HUGE_VAL), _CMP_LT_OQ));
  return {_mm256_add_pd(_mm256_blendv_pd(upper, lower, by_n), w),
          _mm256_sub_pd(_mm256_add_pd(_mm256_blendv_pd(lower, upper, by_n), w), one),
          _mm256_castpd_si256(usable)};
}

// settled_by_bounds() in the lanes of *open, records of a difference of
// 1 or more whose rate is known to lie between two doubles: those of
// value / 10^decimals (the rates' values, below 2^52, decimals 0 to 7)
// and, in the lanes of `bound`, of (value - 1) / 10^decimals, each the one correctly
// rounded quotient of exact doubles. A plain rate is the first exactly,
// as "%lf" reads it; a bound's rate (see Rates) lies in [(value - 1),
// value) 10^-decimals, so its double, correctly rounded, lies between
// the two quotients, each rounded the same way. In the lanes of
// `negative` the rate lies between the negatives of the two, swapped: a
// minus negates the number after it, and rounding to nearest is the
// same both ways (see Rates). The factor, worked out
// in doubles, does not fall as the rate grows (each rounding keeps
// order), and over n >= 0 months the exact growth f^n does not fall as f
// grows (over n < 0 it does not rise): the logarithm of the exact balance
// lies between its values at the ends. So the high bound at the end
// where the growth is larger (the upper rate for n >= 0, the lower for
// n < 0) is at least it, and the low bound at the other end at most it;
// the margin covers the rule's roundings at any rate (see payoff.h).
// Months of 2^51 or more in size, and factors of 0 and below, are left
// open. Returns the lanes of `open` it settles, and those of them that
// it settles "yes". Apart, so that the usual eight's registers stay as
// they were; the rates' vectors come one by one, as a Rates passed by
// address would keep the usual path's rates in memory (stored there for
// every four records).
struct Settled {
  __m256i lanes;
  __m256i yes;
};
[[FILTERS_AVX2, gnu::noinline]] Settled settle_by_log_bounds(__m256i amount, __m256i payment,
                                                             __m256i years, __m256i value,
                                                             __m256i decimals, __m256i bound,
                                                             __m256i negative_lanes, __m256i open) {
  __m256i difference = _mm256_sub_epi64(amount, payment);
  __m256i months = _mm256_add_epi64(_mm256_slli_epi64(years, 3), _mm256_slli_epi64(years, 2));
  alignas(32) static constexpr double kPowers[8] = {1, 10, 100, 1000, 1e4, 1e5, 1e6, 1e7};
  __m256d ten = _mm256_i64gather_pd(kPowers, _mm256_and_si256(decimals, Lanes4::all(7)), 8);
  __m256d upper_rate = _mm256_div_pd(small_to_double(value), ten);
  __m256d lower_rate = _mm256_div_pd(
      small_to_double(_mm256_sub_epi64(value, _mm256_and_si256(bound, Lanes4::all(1)))), ten);
  // A negative rate lies between the negatives of the two, swapped.
  const __m256d negative = _mm256_castsi256_pd(negative_lanes);
  const __m256d minus = _mm256_and_pd(negative, _mm256_set1_pd(-0.0));
  __m256d magnitude = upper_rate;
  upper_rate = _mm256_xor_pd(_mm256_blendv_pd(upper_rate, lower_rate, negative), minus);
  lower_rate = _mm256_xor_pd(_mm256_blendv_pd(lower_rate, magnitude, negative), minus);
  // |months| < 2^51: 1.5 2^52 + months is a double exactly, its bits those
  // of 1.5 2^52 plus months.
  const __m256i half_range = Lanes4::all(std::int64_t{1} << 51);
  __m256i in_range =
      _mm256_and_si256(_mm256_cmpgt_epi64(half_range, months),
                       _mm256_cmpgt_epi64(months, Lanes4::all(-(std::int64_t{1} << 51))));
  const __m256i magic = Lanes4::all(0x4338000000000000);
  __m256d n = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_add_epi64(months, magic)),
                            _mm256_castsi256_pd(magic));
  __m256i down = _mm256_cmpgt_epi64(_mm256_setzero_si256(), months);
  __m256d w = small_to_double(wide_bit_width(difference));
  LogBounds below = log_bounds(n, down, w, lower_rate);
  LogBounds above = log_bounds(n, down, w, upper_rate);
  __m256d by_n = _mm256_castsi256_pd(down);
  __m256d high = _mm256_blendv_pd(above.high, below.high, by_n);
  __m256d low = _mm256_blendv_pd(below.low, above.low, by_n);
  __m256i usable = _mm256_and_si256(_mm256_and_si256(below.usable, above.usable), in_range);
  const __m256d margin = _mm256_set1_pd(proof::kMargin);
  const __m256d range = _mm256_set1_pd(proof::kRangeBits);
  __m256d yes_here =
      _mm256_or_pd(_mm256_cmp_pd(high, _mm256_sub_pd(_mm256_setzero_pd(), margin), _CMP_LE_OQ),
                   _mm256_cmp_pd(low, _mm256_add_pd(range, margin), _CMP_GE_OQ));
  __m256d no_here = _mm256_and_pd(_mm256_cmp_pd(high, _mm256_sub_pd(range, margin), _CMP_LE_OQ),
                                  _mm256_cmp_pd(low, margin, _CMP_GE_OQ));
  __m256i here = _mm256_and_si256(open, usable);
  __m256i settled_yes = _mm256_and_si256(here, _mm256_castpd_si256(yes_here));
  return {_mm256_or_si256(settled_yes, _mm256_and_si256(here, _mm256_castpd_si256(no_here))),
          settled_yes};
}

}  // namespace

// Four records at a time, read as answer_eight_avx512() reads eight:
//  - an integer of up to 8 digits is loaded from its start, made digit
//    values and moved to the top of its lane; where some integer of the
//    four has more bytes, all four are read again by unsigned_integers()
//    where every one is up to 16 digits, else by signed_integers();
//  - in the rate's lane, the bytes at and below a point move up one byte,
//    closing the gap, and the decimals are the bytes above it (see
//    read_rates() for the spellings read so);
//  - the values come from two multiply-adds of neighbours and a multiply.
// A rate of any other spelling is left to be read from its word.
[[FILTERS_AVX2]] std::size_t answer_eight_avx2(const char* p, const char* end,
                                               const std::uint32_t* starts,
                                               const std::uint32_t* ends, char* to) {
  EightValues v;  // every field is stored below
  v.by_word = 0;
  v.decided = 0;
  v.yes = 0;
  std::int64_t* integers[3] = {v.amount, v.payment, v.years};
  const __m256i zero = _mm256_setzero_si256();
  __m256i refused = zero;
  __m256i ends_run = zero;  // the end record, of a plain rate
  for (std::size_t half = 0; half < 2; ++half) {
    __m256i fields[3];
    __m128i sizes[4];
    field_sizes(starts + 16 * half, ends + 16 * half, sizes);
    // Each integer field: at most 8 digits in every lane, the usual case;
    // else up to 16 digits; else again by the longest way. Unrolled, so
    // that the fields stay in registers.
#pragma GCC unroll 3
    for (int f = 0; f < 3; ++f) {
      const std::uint32_t* rows = starts + 16 * half;
      __m256i size = _mm256_cvtepu32_epi64(sizes[f]);
      __m256i head = Lanes4::heads(p, rows, f);
      __m256i digits = to_top<Lanes4>(head, size);
      __m256i odd = _mm256_or_si256(_mm256_subs_epu8(digits, _mm256_set1_epi8(9)),
                                    _mm256_cmpgt_epi64(size, _mm256_set1_epi64x(8)));
      __m256i value{};
      if (_mm256_testz_si256(odd, odd))
        value = lane_values(digits);
      else if (Lanes4::any(Lanes4::more(size, Lanes4::all(16))) ||
               !unsigned_integers<Lanes4>(p, rows, f, size, head, digits, &value))
        value = signed_integers<Lanes4>(p, rows, f, size, head, &refused);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(integers[f] + 4 * half), value);
      fields[f] = value;
    }
    // The rate: its spelling (see read_rates()), and the verdicts the
    // digits settle, and the end record, of the lanes not left to their
    // words; nothing where all are (rates of other spellings come in runs).
    Rates rates = read_rates(p, starts + 16 * half, sizes[3]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(v.rate + 4 * half), rates.value);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(v.decimals + 4 * half), rates.decimals);
    __m256i by_word = _mm256_or_si256(rates.other, rates.nan);
    if (lane_bits(rates.other) == 0xF) {
      v.by_word |= 0xFU << (4 * half);
      continue;
    }
    __m256i settled = zero;
    __m256i yes = zero;
    settle_by_digits(fields[0], fields[1], fields[2], rates.value, rates.decimals, &settled, &yes);
    settled = _mm256_or_si256(yes, _mm256_andnot_si256(rates.negative, settled));
    __m256i integers_zero =
        _mm256_cmpeq_epi64(_mm256_or_si256(_mm256_or_si256(fields[0], fields[1]), fields[2]), zero);
    __m256i all_zero = _mm256_and_si256(integers_zero, _mm256_cmpeq_epi64(rates.value, zero));
    ends_run = _mm256_or_si256(ends_run, _mm256_andnot_si256(by_word, all_zero));
    __m256i decided = _mm256_andnot_si256(by_word, settled);
    // Bounds, NaN, and plain rates the digits leave open, only where there
    // are any (each comes in runs).
    // (The test: every lane settled or left to its word, and none of a
    // bound or NaN, as one compare with all ones.)
    const __m256i ones = _mm256_set1_epi64x(-1);
    __m256i left = _mm256_or_si256(settled, by_word);
    __m256i apart = _mm256_or_si256(_mm256_or_si256(rates.bound, rates.nan), rates.negative);
    if (!_mm256_testc_si256(_mm256_andnot_si256(apart, left), ones)) {
      __m256i open = _mm256_andnot_si256(left, ones);
      settle_bounds_and_nan(rates, fields[2], settled, integers_zero, &yes, &by_word, &decided);
      if (Lanes4::any(open)) {
        Settled by_logs = settle_by_log_bounds(fields[0], fields[1], fields[2], rates.value,
                                               rates.decimals, rates.bound, rates.negative, open);
        yes = _mm256_or_si256(yes, by_logs.yes);
        decided = _mm256_or_si256(decided, by_logs.lanes);
        by_word = _mm256_andnot_si256(by_logs.lanes, by_word);
      }
    }
    v.by_word |= lane_bits(by_word) << (4 * half);
    v.decided |= lane_bits(decided) << (4 * half);
    v.yes |= lane_bits(yes) << (4 * half);
  }
  if (!_mm256_testz_si256(_mm256_or_si256(refused, ends_run), _mm256_or_si256(refused, ends_run)))
    return 0;
  if (v.decided != 0xFF)
    return answer_values(v, p, end, starts, ends, to);
  return write_eight_lines(v.yes, to);
}

#endif  // defined(__x86_64__)
