// The AVX2 reader of eight records: each field of four records in the
// 64-bit lanes of one vector, the verdicts then record by record.
#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

#include "common/cpu.h"
#include "common/digits.h"
#include "payoff/kernels.h"
#include "payoff/lanes_x86.h"
#include "payoff/loop.h"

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
