// The AVX2 reader of eight records: each field of four records in the
// 64-bit lanes of one vector, the verdicts then record by record.
#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

#include "common/cpu.h"
#include "common/digits.h"
#include "payoff/kernels.h"
#include "payoff/lanes_x86.h"
#include "payoff/verdicts.h"

namespace {

// Each lane's first `size` bytes (0 to 8) made digit values and moved to
// the top of the lane, zeros below them; a size of 0, or over 8, leaves
// 0 (a shift by 64 or more clears the lane).
[[FILTERS_AVX2]] inline __m256i to_top(__m256i words, __m128i size) {
  __m256i shift =
      _mm256_sub_epi64(_mm256_set1_epi64x(64), _mm256_slli_epi64(_mm256_cvtepu32_epi64(size), 3));
  return _mm256_sllv_epi64(_mm256_sub_epi8(words, _mm256_set1_epi8('0')), shift);
}

// The first 8 bytes of word f of each of four records, record k's words
// at p + starts[4k] to p + starts[4k + 3]: four 8-byte loads into two
// 16-byte halves (a gather took longer).
[[FILTERS_AVX2]] inline __m256i heads_of(const char* p, const std::uint32_t* starts, int f) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(heads_of_two(p, starts, f, 0)),
                                 heads_of_two(p, starts, f, 2), 1);
}

// Lanes whose bytes are not all digit values (0 to 9).
[[FILTERS_AVX2]] inline __m256i non_digits(__m256i t) {
  return _mm256_subs_epu8(t, _mm256_set1_epi8(9));
}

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

// Unsigned a > b in each 64-bit lane.
[[FILTERS_AVX2]] inline __m256i above(__m256i a, __m256i b) {
  const __m256i top = _mm256_set1_epi64x(INT64_MIN);
  return _mm256_cmpgt_epi64(_mm256_xor_si256(a, top), _mm256_xor_si256(b, top));
}

// The integers of "%lld" that fit in 24 bytes, as the AVX-512 reader's
// signed_integers() reads them (see there), for word f of each record
// (see heads_of()), of `size` bytes, whose first 8 bytes are `head`; the
// lanes of other words are set in *refused.
[[FILTERS_AVX2]] inline __m256i signed_integers(const char* p, const std::uint32_t* starts, int f,
                                                __m128i size32, __m256i head, __m256i* refused) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i digit_zero = _mm256_set1_epi8('0');
  __m256i b0 = _mm256_sub_epi8(head, digit_zero);
  __m256i b1 = _mm256_sub_epi8(heads_of(p + 8, starts, f), digit_zero);
  // The third 8 bytes only where some word is longer than 16 bytes.
  __m256i b2 = zero;
  if (_mm_movemask_epi8(_mm_cmpgt_epi32(size32, _mm_set1_epi32(16))) != 0)
    b2 = _mm256_sub_epi8(heads_of(p + 16, starts, f), digit_zero);
  __m256i size = _mm256_cvtepu32_epi64(size32);
  __m256i lead = _mm256_and_si256(b0, _mm256_set1_epi64x(0xFF));
  __m256i minus = _mm256_cmpeq_epi64(lead, _mm256_set1_epi64x(static_cast<char>('-' - '0') & 0xFF));
  __m256i sign = _mm256_or_si256(
      minus, _mm256_cmpeq_epi64(lead, _mm256_set1_epi64x(static_cast<char>('+' - '0') & 0xFF)));
  b0 = _mm256_andnot_si256(_mm256_and_si256(sign, _mm256_set1_epi64x(0xFF)), b0);
  __m256i digits = _mm256_add_epi64(size, sign);  // sign lanes are -1
  *refused = _mm256_or_si256(*refused,
                             _mm256_or_si256(_mm256_cmpgt_epi64(_mm256_set1_epi64x(1), digits),
                                             _mm256_cmpgt_epi64(digits, _mm256_set1_epi64x(19))));

  // The shift, 8 (24 - size) bits: by whole lanes, then by bits (k).
  __m256i bits = _mm256_slli_epi64(_mm256_sub_epi64(_mm256_set1_epi64x(24), size), 3);
  __m256i k = _mm256_and_si256(bits, _mm256_set1_epi64x(63));
  __m256i back = _mm256_sub_epi64(_mm256_set1_epi64x(64), k);  // 64 shifts out all
  __m256i x0 = _mm256_sllv_epi64(b0, k);
  __m256i x1 = _mm256_or_si256(_mm256_sllv_epi64(b1, k), _mm256_srlv_epi64(b0, back));
  __m256i x2 = _mm256_or_si256(_mm256_sllv_epi64(b2, k), _mm256_srlv_epi64(b1, back));
  __m256i q0 = _mm256_cmpgt_epi64(_mm256_set1_epi64x(64), bits);   // 17 to 24 bytes
  __m256i q1 = _mm256_cmpgt_epi64(_mm256_set1_epi64x(128), bits);  // 9 to 24
  __m256i high = _mm256_and_si256(q0, x0);
  __m256i middle = _mm256_blendv_epi8(_mm256_and_si256(q1, x0), x1, q0);
  __m256i low = _mm256_blendv_epi8(_mm256_blendv_epi8(x0, x1, q1), x2, q0);
  __m256i bad =
      _mm256_or_si256(_mm256_or_si256(non_digits(high), non_digits(middle)), non_digits(low));
  *refused = _mm256_or_si256(
      *refused, _mm256_xor_si256(_mm256_cmpeq_epi64(bad, zero), _mm256_set1_epi64x(-1)));

  // high * 10^16 + middle * 10^8 + low, the products split where a
  // factor would exceed 32 bits; the magnitude is below 10^19 < 2^64.
  const __m256i e8 = _mm256_set1_epi64x(100000000);
  __m256i upper = _mm256_add_epi64(_mm256_mul_epu32(lane_values(high), e8), lane_values(middle));
  __m256i magnitude = _mm256_add_epi64(
      _mm256_add_epi64(_mm256_mul_epu32(upper, e8),
                       _mm256_slli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(upper, 32), e8), 32)),
      lane_values(low));
  // In range: at most 2^63 - 1, or 2^63 with a minus (which is -1 there).
  __m256i limit = _mm256_sub_epi64(_mm256_set1_epi64x(INT64_MAX), minus);
  *refused = _mm256_or_si256(*refused, above(magnitude, limit));
  __m256i negated = _mm256_sub_epi64(zero, magnitude);
  return _mm256_blendv_epi8(magnitude, negated, minus);
}

// The integers of 1 to 16 digits, no sign, as the AVX-512 reader's
// unsigned_integers() reads them (see there), for word f of each record,
// of `size` bytes (1 to 16), whose first 8 bytes are `head` and
// `digits` those made digit values by to_top(); false, having read
// nothing, if any word is of another form.
[[FILTERS_AVX2]] inline bool unsigned_integers(const char* p, const std::uint32_t* starts, int f,
                                               __m128i size, __m256i head, __m256i digits,
                                               __m256i* value) {
  const __m128i eight = _mm_set1_epi32(8);
  __m256i longer = _mm256_cvtepi32_epi64(_mm_cmpgt_epi32(size, eight));
  __m256i high = _mm256_and_si256(longer, _mm256_sub_epi8(head, _mm256_set1_epi8('0')));
  __m256i rest = to_top(heads_of(p + 8, starts, f), _mm_sub_epi32(size, eight));
  __m256i bad =
      _mm256_or_si256(_mm256_or_si256(non_digits(digits), non_digits(high)), non_digits(rest));
  if (!_mm256_testz_si256(bad, bad))
    return false;
  // 10^(size - 8) for 9 to 16 bytes, by the low 3 bits of size - 8, in
  // the low half of each lane; every factor of the product is below 2^32.
  const __m256i powers =
      _mm256_set_epi32(10000000, 1000000, 100000, 10000, 1000, 100, 10, 100000000);
  __m256i scale =
      _mm256_permutevar8x32_epi32(powers, _mm256_cvtepu32_epi64(_mm_sub_epi32(size, eight)));
  __m256i joined = _mm256_add_epi64(_mm256_mul_epu32(lane_values(high), scale), lane_values(rest));
  *value = _mm256_blendv_epi8(lane_values(digits), joined, longer);
  return true;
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
  for (std::size_t half = 0; half < 2; ++half) {
    __m128i first[4];
    __m128i last[4];
    transpose(starts + 16 * half, first);
    transpose(ends + 16 * half, last);
    // Each integer field: at most 8 digits in every lane, the usual case;
    // else again by the longer way.
    for (int f = 0; f < 3; ++f) {
      __m128i size = _mm_sub_epi32(last[f], first[f]);
      __m256i head = heads_of(p, starts + 16 * half, f);
      __m256i digits = to_top(head, size);
      __m256i odd = _mm256_or_si256(
          non_digits(digits), _mm256_cvtepi32_epi64(_mm_cmpgt_epi32(size, _mm_set1_epi32(8))));
      __m256i value{};
      if (_mm256_testz_si256(odd, odd))
        value = lane_values(digits);
      else if (_mm_movemask_epi8(_mm_cmpgt_epi32(size, _mm_set1_epi32(16))) != 0 ||
               !unsigned_integers(p, starts + 16 * half, f, size, head, digits, &value))
        value = signed_integers(p, starts + 16 * half, f, size, head, &refused);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(integers[f] + 4 * half), value);
    }
    // The rate: 0x01 at its point; the bytes at and below a point at
    // byte k (2^(8k + 8) - 1, all 8 for k = 7) moved up one.
    __m128i size = _mm_sub_epi32(last[3], first[3]);
    __m256i t = to_top(heads_of(p, starts + 16 * half, 3), size);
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
    __m256i size64 = _mm256_cvtepu32_epi64(size);
    __m256i other = _mm256_or_si256(
        _mm256_cmpgt_epi64(size64, _mm256_set1_epi64x(8)),
        _mm256_xor_si256(_mm256_cmpeq_epi64(non_digits(packed), zero), _mm256_set1_epi64x(-1)));
    other = _mm256_or_si256(
        other, _mm256_xor_si256(
                   _mm256_cmpeq_epi64(_mm256_and_si256(point, _mm256_sub_epi64(point, one)), zero),
                   _mm256_set1_epi64x(-1)));
    other = _mm256_or_si256(
        other, _mm256_and_si256(has_point, _mm256_cmpgt_epi64(_mm256_set1_epi64x(2), size64)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(v.rate + 4 * half), lane_values(packed));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(v.decimals + 4 * half), decimals);
    v.by_word |= static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(other)))
                 << (4 * half);
  }
  if (!_mm256_testz_si256(refused, refused))
    return 0;
  return answer_values(v, p, end, starts, ends, to);
}

#endif  // defined(__x86_64__)
