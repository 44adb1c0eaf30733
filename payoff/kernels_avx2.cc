// The AVX2 reader of eight records: each field of four records in the
// 64-bit lanes of one vector, the verdicts then record by record.
#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

#include "common/bytes.h"
#include "common/cpu.h"
#include "common/digits.h"
#include "payoff/kernels.h"
#include "payoff/lanes_x86.h"
#include "payoff/loop.h"
#include "payoff/payoff.h"

namespace {

// Rows of four 32-bit offsets (a record's four words) turned into
// columns (a field of four records).
[[FILTERS_AVX2]] inline void transpose(const std::uint32_t* rows, __m128i* columns) {
  auto row = [rows](std::size_t r) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + 4 * r));
  };
  __m128i t0 = _mm_unpacklo_epi32(row(0), row(1));
  __m128i t1 = _mm_unpacklo_epi32(row(2), row(3));
  __m128i t2 = _mm_unpackhi_epi32(row(0), row(1));
  __m128i t3 = _mm_unpackhi_epi32(row(2), row(3));
  columns[0] = _mm_unpacklo_epi64(t0, t1);
  columns[1] = _mm_unpackhi_epi64(t0, t1);
  columns[2] = _mm_unpacklo_epi64(t2, t3);
  columns[3] = _mm_unpackhi_epi64(t2, t3);
}

// The bit width of each lane's value y, for y of 1 to 2^32 - 1: 2^52 + y
// is a double exactly (y has fewer bits than its mantissa), and so is y
// after the subtraction of 2^52, whose exponent field is then 1022 +
// bit_width(y). 0 gives -1022.
[[FILTERS_AVX2]] inline __m256i narrow_bit_width(__m256i y) {
  const __m256i two_to_52 = _mm256_set1_epi64x(0x4330000000000000);
  __m256d exact = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(y, two_to_52)),
                                _mm256_castsi256_pd(two_to_52));
  return _mm256_sub_epi64(_mm256_srli_epi64(_mm256_castpd_si256(exact), 52),
                          _mm256_set1_epi64x(1022));
}

// bit_width() of each lane, for lanes of 1 or more (as unsigned): 32 more
// than that of the high half where it is not 0, else that of the low one.
[[FILTERS_AVX2]] inline __m256i bit_width(__m256i x) {
  __m256i high = _mm256_srli_epi64(x, 32);
  __m256i low = _mm256_and_si256(x, _mm256_set1_epi64x(0xFFFFFFFF));
  __m256i by_high = _mm256_add_epi64(narrow_bit_width(high), _mm256_set1_epi64x(32));
  return _mm256_blendv_epi8(by_high, narrow_bit_width(low),
                            _mm256_cmpeq_epi64(high, _mm256_setzero_si256()));
}

// The verdicts of settled_by_digits() on four records' lanes: the lanes
// it settles in *settled, those of them "yes" in *yes (all-ones lanes).
// Its wrapping arithmetic as there; clearly_unpaid()'s products are
// exact where its range tests hold, so they are taken in 32-bit halves
// there (and are of no account elsewhere):
//  - months <= 2^20 and rate <= 1200 10^6 < 2^32 (decimals at most 6):
//    months rate < 2^51 by one 32-bit multiply, and that times 3607 is
//    below 2^63, taken as Lanes4::times() takes it, modulo 2^64;
//  - (60 - width) 10^decimals <= 59 10^6 < 2^32 (for a difference of 0,
//    whose width reads -1022, 1082 10^6, still below 2^32; that lane is
//    "yes" whatever the products), and that times 3 10^6 is below 2^52,
//    by two 32-bit multiplies;
// so both sides are below 2^63, where the signed compare is the
// unsigned one.
[[FILTERS_AVX2]] inline void settle_by_digits(__m256i amount, __m256i payment, __m256i years,
                                              __m256i rate, __m256i decimals, __m256i* settled,
                                              __m256i* yes) {
  __m256i difference = _mm256_sub_epi64(amount, payment);
  __m256i months = _mm256_add_epi64(_mm256_slli_epi64(years, 3), _mm256_slli_epi64(years, 2));
  __m256i width = bit_width(difference);
  // 10^decimals in the low half of each lane (decimals of 0 to 7).
  const __m256i powers = _mm256_set_epi32(10000000, 1000000, 100000, 10000, 1000, 100, 10, 1);
  __m256i scale =
      _mm256_and_si256(_mm256_permutevar8x32_epi32(powers, decimals), Lanes4::all(0xFFFFFFFF));
  const __m256i clear_bits = Lanes4::all(proof::kClearBits);
  __m256i in_range = _mm256_andnot_si256(
      Lanes4::above(months, Lanes4::all(static_cast<std::int64_t>(proof::kMostMonths))),
      _mm256_andnot_si256(
          _mm256_cmpgt_epi64(rate, _mm256_mul_epu32(scale, Lanes4::all(static_cast<std::int64_t>(
                                                               proof::kMostRate)))),
          _mm256_and_si256(_mm256_cmpgt_epi64(Lanes4::all(7), decimals),
                           _mm256_cmpgt_epi64(clear_bits, width))));
  __m256i growth = Lanes4::times(_mm256_mul_epu32(months, rate),
                                 static_cast<std::int64_t>(proof::kSlopeNumerator));
  __m256i room = _mm256_mul_epu32(_mm256_mul_epu32(_mm256_sub_epi64(clear_bits, width), scale),
                                  Lanes4::all(static_cast<std::int64_t>(proof::kSlopeDenominator)));
  *yes = _mm256_cmpgt_epi64(Lanes4::all(1), difference);
  *settled = _mm256_or_si256(*yes, _mm256_and_si256(in_range, _mm256_cmpgt_epi64(room, growth)));
}

// The lanes of a mask as four bits.
[[FILTERS_AVX2]] inline unsigned lane_bits(__m256i m) {
  return static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(m)));
}

}  // namespace

// Four records at a time, read as answer_eight_avx512() reads eight:
//  - an integer of up to 8 digits is loaded from its start, made digit
//    values and moved to the top of its lane; where some integer of the
//    four has more bytes, all four are read again by unsigned_integers()
//    where every one is up to 16 digits, else by signed_integers();
//  - in the rate's lane, the bytes at and below a point move up one byte,
//    closing the gap, and the decimals are the bytes above it;
//  - the values come from two multiply-adds of neighbours and a multiply.
// A rate with anything else in its lane is left to be read from its word.
[[FILTERS_AVX2]] std::size_t answer_eight_avx2(const char* p, const char* end,
                                               const std::uint32_t* starts,
                                               const std::uint32_t* ends, char* to) {
  EightValues v;  // every field is stored below
  v.by_word = 0;
  v.decided = 0;
  v.yes = 0;
  std::int64_t* integers[3] = {v.amount, v.payment, v.years};
  const __m256i one = _mm256_set1_epi64x(1);
  const __m256i zero = _mm256_setzero_si256();
  __m256i refused = zero;
  __m256i ends_run = zero;  // the end record, of a plain rate
  for (std::size_t half = 0; half < 2; ++half) {
    __m256i fields[3];
    __m128i first[4];
    __m128i last[4];
    transpose(starts + 16 * half, first);
    transpose(ends + 16 * half, last);
    // Each integer field: at most 8 digits in every lane, the usual case;
    // else up to 16 digits; else again by the longest way.
    for (int f = 0; f < 3; ++f) {
      const std::uint32_t* rows = starts + 16 * half;
      __m256i size = _mm256_cvtepu32_epi64(_mm_sub_epi32(last[f], first[f]));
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
    // The rate: 0x01 at its point; the bytes at and below a point at
    // byte k (2^(8k + 8) - 1, all 8 for k = 7) moved up one.
    __m256i size64 = _mm256_cvtepu32_epi64(_mm_sub_epi32(last[3], first[3]));
    __m256i t = to_top<Lanes4>(Lanes4::heads(p, starts + 16 * half, 3), size64);
    __m256i point =
        _mm256_and_si256(_mm256_cmpeq_epi8(t, _mm256_set1_epi8('.' - '0')), _mm256_set1_epi8(1));
    __m256i has_point = _mm256_xor_si256(_mm256_cmpeq_epi64(point, zero), _mm256_set1_epi64x(-1));
    __m256i up = _mm256_slli_epi64(point, 8);
    __m256i below = _mm256_sub_epi64(up, _mm256_and_si256(has_point, one));
    __m256i packed = _mm256_blendv_epi8(t, _mm256_slli_epi64(t, 8), below);
    // Decimals: 8 less the bytes at and below the point, 0 with none.
    __m256i at_or_below = _mm256_sad_epu8(_mm256_and_si256(below, _mm256_set1_epi8(1)), zero);
    __m256i decimals =
        _mm256_and_si256(_mm256_sub_epi64(_mm256_set1_epi64x(8), at_or_below), has_point);
    __m256i other = _mm256_or_si256(_mm256_cmpgt_epi64(size64, _mm256_set1_epi64x(8)),
                                    Lanes4::non_digits(packed));
    other = _mm256_or_si256(
        other, _mm256_xor_si256(
                   _mm256_cmpeq_epi64(_mm256_and_si256(point, _mm256_sub_epi64(point, one)), zero),
                   _mm256_set1_epi64x(-1)));
    other = _mm256_or_si256(
        other, _mm256_and_si256(has_point, _mm256_cmpgt_epi64(_mm256_set1_epi64x(2), size64)));
    __m256i rate = lane_values(packed);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(v.rate + 4 * half), rate);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(v.decimals + 4 * half), decimals);
    // The verdicts the digits settle, and the end record, of plain rates;
    // nothing where there are none (rates of other spellings come in runs).
    unsigned plain = ~lane_bits(other) & 0xFU;
    v.by_word |= lane_bits(other) << (4 * half);
    if (plain == 0)
      continue;
    __m256i settled = zero;
    __m256i yes = zero;
    settle_by_digits(fields[0], fields[1], fields[2], rate, decimals, &settled, &yes);
    __m256i all_zero = _mm256_cmpeq_epi64(
        _mm256_or_si256(_mm256_or_si256(fields[0], fields[1]), _mm256_or_si256(fields[2], rate)),
        zero);
    ends_run = _mm256_or_si256(ends_run, _mm256_andnot_si256(other, all_zero));
    v.decided |= (lane_bits(settled) & plain) << (4 * half);
    v.yes |= (lane_bits(yes) & plain) << (4 * half);
  }
  if (!_mm256_testz_si256(_mm256_or_si256(refused, ends_run), _mm256_or_si256(refused, ends_run)))
    return 0;
  if (v.decided != 0xFF)
    return answer_values(v, p, end, starts, ends, to);
  std::size_t n = 0;
  for (unsigned r = 0; r < 8; ++r) {
    unsigned line = v.yes >> r & 1;
    store_le32(to + n, answer_line(line != 0));
    n += 3 + line;
  }
  return n;
}

#endif  // defined(__x86_64__)
