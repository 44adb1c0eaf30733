// The SSE2 reader of eight records: each field of two records in the
// 64-bit lanes of one vector, the verdicts then record by record.
#if defined(__x86_64__)
#define PAYOFF_LANES_SSE2
#include <emmintrin.h>

#include <cstdint>

#include "payoff/kernels.h"
#include "payoff/lanes_sse2.h"
#include "payoff/lanes_x86.h"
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

// The rate words of two records (rows of offsets as Lanes2::heads()
// takes them) of `size` bytes, as plain_decimal_word() reads them:
// digits with at most one '.', one digit at least, up to 8 bytes. Their
// digits' values in *value, their decimals (0 to 7) in *decimals; returns
// the lanes of any other word, whose *value is of no account. The bytes
// at and below a point move up one byte, closing the gap, and the
// decimals are the bytes above it, as in the AVX2 set's lanes.
inline __m128i plain_rates(const char* p, const std::uint32_t* rows, __m128i size, __m128i* value,
                           __m128i* decimals) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi64x(1);
  __m128i t = to_top<Lanes2>(Lanes2::heads(p, rows, 3), size);  // 0 where over 8 bytes
  // 0x01 at the point; the bytes at and below a point at byte k
  // (2^(8k + 8) - 1, all 8 for k = 7).
  __m128i point = _mm_and_si128(_mm_cmpeq_epi8(t, _mm_set1_epi8('.' - '0')), _mm_set1_epi8(1));
  __m128i has_point = sse2::nonzero(point);
  __m128i below = _mm_sub_epi64(_mm_slli_epi64(point, 8), _mm_and_si128(has_point, one));
  __m128i packed = sse2::blend(below, t, _mm_slli_epi64(t, 8));
  // Decimals: 8 less the bytes at and below the point, 0 with none.
  __m128i at_or_below = _mm_sad_epu8(_mm_and_si128(below, _mm_set1_epi8(1)), zero);
  *decimals = _mm_and_si128(_mm_sub_epi64(_mm_set1_epi64x(8), at_or_below), has_point);
  __m128i two_points = sse2::nonzero(_mm_and_si128(point, _mm_sub_epi64(point, one)));
  __m128i point_alone = _mm_and_si128(has_point, Lanes2::more(Lanes2::all(2), size));
  __m128i other = _mm_or_si128(_mm_or_si128(Lanes2::more(size, Lanes2::all(8)), two_points),
                               _mm_or_si128(point_alone, Lanes2::non_digits(packed)));
  *value = sse2::lane_values(packed);
  return other;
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
// (rows as Lanes2::heads() takes them) of `size` bytes, whose first 8
// bytes are `head`, in *value; false, having decided nothing, if either
// word is of another form. A word of s digits is a 10^max(s - 8, 0) + b:
// a the value of its first min(s, 8) digits, b that of the s - 8 after
// them (none for s <= 8, where the shift of to_top() is 64 or more and
// clears the lane). a and the power are below 2^32, the sum below 10^16.
// One way for every size, where the AVX2 set reads words of up to 8
// digits and longer ones apart and blends them.
inline bool sixteen_digits(const char* p, const std::uint32_t* rows, int f, __m128i size,
                           __m128i head, __m128i* value) {
  const __m128i eight = _mm_set1_epi64x(8);
  // Sizes lie in the low 16 bits of their lanes (below Tokens::kStretch).
  __m128i leading = _mm_sub_epi64(size, _mm_subs_epu16(size, eight));  // min(size, 8)
  __m128i a = to_top<Lanes2>(head, leading);
  __m128i b = to_top<Lanes2>(Lanes2::heads(p + 8, rows, f), _mm_sub_epi64(size, eight));
  const __m128i nine = _mm_set1_epi8(9);
  __m128i odd = _mm_or_si128(_mm_or_si128(_mm_subs_epu8(a, nine), _mm_subs_epu8(b, nine)),
                             _mm_subs_epu16(size, _mm_set1_epi64x(16)));
  if (sse2::any(odd))
    return false;
  *value =
      _mm_add_epi64(_mm_mul_epu32(sse2::lane_values(a), tail_power(size)), sse2::lane_values(b));
  return true;
}

// The lanes of a mask as two bits.
inline unsigned lane_bits(__m128i m) {
  return static_cast<unsigned>(_mm_movemask_pd(_mm_castsi128_pd(m)));
}

}  // namespace

// Two records at a time, read as answer_eight_avx2() reads four:
//  - an integer of up to 8 digits is loaded from its start, made digit
//    values and moved to the top of its lane; where some integer of the
//    two has more bytes, both are read by sixteen_digits() where
//    each is up to 16 digits; else by signed_integers();
//  - a plain rate's point is closed up in its lane (see plain_rates());
//    a rate of any other spelling is left to be read from its word.
// The verdicts the digits settle are then taken record by record, by
// settled_by_digits() itself, as the portable reader takes them.
std::size_t answer_eight_sse2(const char* p, const char* end, const std::uint32_t* starts,
                              const std::uint32_t* ends, char* to) {
  EightValues v;  // every field is stored below
  std::int64_t* integers[3] = {v.amount, v.payment, v.years};
  __m128i refused = _mm_setzero_si128();
  unsigned other = 0;  // rates of other spellings
  for (std::size_t pair = 0; pair < 4; ++pair) {
    const std::uint32_t* rows = starts + 8 * pair;
    __m128i size[4];
    sizes(rows, ends + 8 * pair, size);
    // Each integer field: at most 8 bytes in both lanes, the usual case,
    // read as digits; else up to 16 digits; else again by the longest
    // way. Unrolled, so that the fields stay in registers. A size over 8
    // shows in the low 16 bits of its lane (sizes are below
    // Tokens::kStretch).
#pragma GCC unroll 3
    for (int f = 0; f < 3; ++f) {
      __m128i head = Lanes2::heads(p, rows, f);
      __m128i digits = to_top<Lanes2>(head, size[f]);
      __m128i longer = _mm_subs_epu16(size[f], _mm_set1_epi64x(8));
      __m128i value = _mm_setzero_si128();
      if (!sse2::any(_mm_or_si128(_mm_subs_epu8(digits, _mm_set1_epi8(9)), longer)))
        value = sse2::lane_values(digits);
      else if (!sse2::any(longer) || !sixteen_digits(p, rows, f, size[f], head, &value))
        value = signed_integers<Lanes2>(p, rows, f, size[f], head, &refused);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(integers[f] + 2 * pair), value);
    }
    __m128i rate = _mm_setzero_si128();
    __m128i decimals = _mm_setzero_si128();
    other |= lane_bits(plain_rates(p, rows, size[3], &rate, &decimals)) << (2 * pair);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v.rate + 2 * pair), rate);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v.decimals + 2 * pair), decimals);
  }
  if (sse2::any(refused))
    return 0;
  v.by_word = other;
  v.decided = 0;
  v.yes = 0;
  // Every record's verdict as the portable reader takes it; those of the
  // rates of other spellings are dropped after (their digits and decimals
  // are of no account, but each is some value of 0 to 7 decimals).
  for (unsigned r = 0; r < 8; ++r) {
    bool yes = false;
    bool settled = settled_by_digits(v.amount[r], v.payment[r], v.years[r],
                                     PlainRate{v.rate[r], static_cast<int>(v.decimals[r])}, &yes);
    v.decided |= static_cast<unsigned>(settled & !plain_end_record(v, r)) << r;
    v.yes |= static_cast<unsigned>(yes) << r;
  }
  v.decided &= ~other;
  if (v.decided != 0xFF)
    return answer_values(v, p, end, starts, ends, to);
  return write_eight_lines(v.yes, to);
}

#endif  // defined(__x86_64__)
