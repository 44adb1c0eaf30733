// What the SSE2 reader of records works with: two records' fields in the
// 64-bit lanes of an SSE2 vector, which every x86-64 has, and what SSE2
// lacks (shifts by each lane's own count, 64-bit compares, blends, the
// byte multiply-add) made of what it has. A set of lanes (a mask) is a
// vector of all-ones and all-zeros lanes.
#ifndef PAYOFF_LANES_SSE2_H_
#define PAYOFF_LANES_SSE2_H_

#if defined(__x86_64__)
#include <emmintrin.h>

#include <cstdint>

namespace sse2 {

inline __m128i all(std::int64_t x) { return _mm_set1_epi64x(x); }

// The first 8 bytes of word f of two records, record k's words at
// p + starts[4k] to p + starts[4k + 3].
inline __m128i heads(const char* p, const std::uint32_t* starts, int f) {
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + starts[f])),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + starts[4 + f])));
}

// Each lane shifted up by its own count: the whole vector by each lane's
// count in turn (a count of 64 or more, as an unsigned 64-bit value,
// clears it, as the AVX2 shifts do), each lane taken from its own.
inline __m128i up(__m128i a, __m128i bits) {
  __m128i by_low = _mm_sll_epi64(a, bits);
  __m128i by_high = _mm_sll_epi64(a, _mm_unpackhi_epi64(bits, bits));
  return _mm_castpd_si128(_mm_move_sd(_mm_castsi128_pd(by_high), _mm_castsi128_pd(by_low)));
}

// Each lane's first `size` bytes (0 to 8) made digit values and moved to
// the top of the lane, zeros below them; a size of 0, or over 8, leaves
// 0, as to_top() of the AVX2 set does.
inline __m128i to_top(__m128i words, __m128i size) {
  return up(_mm_sub_epi8(words, _mm_set1_epi8('0')),
            _mm_sub_epi64(all(64), _mm_slli_epi64(size, 3)));
}

// Each 64-bit lane's top bit copied to all of its bits.
inline __m128i spread_sign(__m128i x) {
  return _mm_shuffle_epi32(_mm_srai_epi32(x, 31), _MM_SHUFFLE(3, 3, 1, 1));
}

// A mask of 32-bit halves, each lane's low half copied to its high one.
inline __m128i widen_low(__m128i m) { return _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 2, 0, 0)); }

// a > b for lanes of -2^31 to 2^31 - 1 (sizes, counts of bytes): by
// their low halves.
inline __m128i more(__m128i a, __m128i b) { return widen_low(_mm_cmpgt_epi32(a, b)); }

// The lanes where a equals b: both 32-bit halves equal.
inline __m128i equal(__m128i a, __m128i b) {
  __m128i halves = _mm_cmpeq_epi32(a, b);
  return _mm_and_si128(halves, _mm_shuffle_epi32(halves, _MM_SHUFFLE(2, 3, 0, 1)));
}

inline __m128i nonzero(__m128i x) {
  return _mm_xor_si128(equal(x, _mm_setzero_si128()), _mm_set1_epi32(-1));
}

// Whether any bit of x is set.
inline bool any(__m128i x) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_setzero_si128())) != 0xFFFF;
}

// b where the bits of m are set, a elsewhere.
inline __m128i blend(__m128i m, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(m, b), _mm_andnot_si128(m, a));
}

// The value of the digit values in each 64-bit lane, the last digit in
// the top byte, as lane_values() of the AVX2 set takes it: the pairs
// 10a + b (a in the low byte of each 16 bits, b at most 9 wherever the
// value is used, so no sum leaves its 16 bits), then 100a + b of pairs
// by one multiply-add, then 10^4 a + b of those.
inline __m128i lane_values(__m128i t) {
  __m128i pairs =
      _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(t, _mm_set1_epi16(0xFF)), _mm_set1_epi16(10)),
                    _mm_srli_epi16(t, 8));
  __m128i quads = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
  return _mm_add_epi64(_mm_mul_epu32(quads, all(10000)), _mm_srli_epi64(quads, 32));
}

}  // namespace sse2

#endif  // defined(__x86_64__)

#endif  // PAYOFF_LANES_SSE2_H_
