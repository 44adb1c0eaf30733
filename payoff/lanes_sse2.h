// The operations of the integer readers of lanes_x86.h on two records'
// 64-bit lanes in an SSE2 vector, which every x86-64 has: what SSE2
// lacks (shifts by each lane's own count, 64-bit compares, blends, the
// byte multiply-add) made of what it has. The including file defines
// PAYOFF_LANES_SSE2 before lanes_x86.h, so that the readers are compiled
// for SSE2 alone.
#ifndef PAYOFF_LANES_SSE2_H_
#define PAYOFF_LANES_SSE2_H_

#if defined(__x86_64__)
#include <emmintrin.h>

#include <cstdint>

#include "common/digits.h"

namespace sse2 {

// Each 64-bit lane's top bit copied to all of its bits.
inline __m128i spread_sign(__m128i x) {
  return _mm_shuffle_epi32(_mm_srai_epi32(x, 31), _MM_SHUFFLE(3, 3, 1, 1));
}

// A mask of 32-bit halves, each lane's low half copied to its high one.
inline __m128i widen_low(__m128i m) { return _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 2, 0, 0)); }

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
  return _mm_add_epi64(_mm_mul_epu32(quads, _mm_set1_epi64x(10000)), _mm_srli_epi64(quads, 32));
}

}  // namespace sse2

// The operations of the integer readers (see Lanes4 in lanes_x86.h) on
// two records' lanes: a set of lanes (Mask) is a vector of all-ones and
// all-zeros lanes.
struct Lanes2 {
  using V = __m128i;
  using Mask = __m128i;

  // The first 8 bytes of word f of two records, record k's words at
  // p + starts[4k] to p + starts[4k + 3].
  static V heads(const char* p, const std::uint32_t* starts, int f) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + starts[f])),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + starts[4 + f])));
  }
  static V all(std::int64_t x) { return _mm_set1_epi64x(x); }
  static V sub_bytes(V a, char c) { return _mm_sub_epi8(a, _mm_set1_epi8(c)); }
  static V add(V a, V b) { return _mm_add_epi64(a, b); }
  static V sub(V a, V b) { return _mm_sub_epi64(a, b); }
  static V both(V a, V b) { return _mm_and_si128(a, b); }
  static V either(V a, V b) { return _mm_or_si128(a, b); }
  // Each lane shifted by its own count: the whole vector by each lane's
  // count in turn (a count of 64 or more, as an unsigned 64-bit value,
  // clears it, as the AVX2 shifts do), each lane taken from its own.
  static V up(V a, V bits) {
    __m128i by_low = _mm_sll_epi64(a, bits);
    __m128i by_high = _mm_sll_epi64(a, _mm_unpackhi_epi64(bits, bits));
    return _mm_castpd_si128(_mm_move_sd(_mm_castsi128_pd(by_high), _mm_castsi128_pd(by_low)));
  }
  static V down(V a, V bits) {
    __m128i by_low = _mm_srl_epi64(a, bits);
    __m128i by_high = _mm_srl_epi64(a, _mm_unpackhi_epi64(bits, bits));
    return _mm_castpd_si128(_mm_move_sd(_mm_castsi128_pd(by_high), _mm_castsi128_pd(by_low)));
  }
  template <int kBits>
  static V up(V a) {
    return _mm_slli_epi64(a, kBits);
  }
  template <int kBits>
  static V down(V a) {
    return _mm_srli_epi64(a, kBits);
  }
  // The low 32 bits of a times those of b.
  static V mul32(V a, V b) { return _mm_mul_epu32(a, b); }
  // a c modulo 2^64, for c below 2^32.
  static V times(V a, std::int64_t c) {
    V k = _mm_set1_epi64x(c);
    return _mm_add_epi64(_mm_mul_epu32(a, k),
                         _mm_slli_epi64(_mm_mul_epu32(_mm_srli_epi64(a, 32), k), 32));
  }
  // 10^(k mod 8) for k mod 8 in 1 to 7, 10^8 for 0, in the low half of
  // each lane: SSE2 has no permute by lane, so each lane's from a table.
  static V ten_to(V k) {
    static constexpr std::int32_t kPowers[8] = {100000000, 10,     100,     1000,
                                                10000,     100000, 1000000, 10000000};
    auto low = static_cast<unsigned>(_mm_cvtsi128_si32(k)) & 7;
    auto high = static_cast<unsigned>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(k, k))) & 7;
    return _mm_unpacklo_epi64(_mm_cvtsi32_si128(kPowers[low]), _mm_cvtsi32_si128(kPowers[high]));
  }
  static V values(V t) { return sse2::lane_values(t); }

  static bool any(Mask m) { return _mm_movemask_epi8(m) != 0; }
  static Mask equal(V a, V b) { return sse2::equal(a, b); }
  // Unsigned a > b: the borrow out of b - a, the top bit of
  // (~b & a) | (~(b ^ a) & (b - a)).
  static Mask above(V a, V b) {
    __m128i difference = _mm_sub_epi64(b, a);
    return sse2::spread_sign(
        _mm_or_si128(_mm_andnot_si128(b, a), _mm_andnot_si128(_mm_xor_si128(b, a), difference)));
  }
  // a > b for lanes of -2^31 to 2^31 - 1, as the readers compare (sizes
  // and counts of bytes, below 2^16 in magnitude): by their low halves.
  static Mask more(V a, V b) { return sse2::widen_low(_mm_cmpgt_epi32(a, b)); }
  static Mask nonzero(V x) { return sse2::nonzero(x); }
  // The lanes whose bytes are not all digit values (0 to 9), in t or in
  // any of t, u and v.
  static Mask non_digits(V t) { return nonzero(_mm_subs_epu8(t, _mm_set1_epi8(9))); }
  static Mask non_digits(V t, V u, V v) { return nonzero(bytes_over_nine(t, u, v)); }
  static bool any_non_digits(V t, V u, V v) { return sse2::any(bytes_over_nine(t, u, v)); }
  static V bytes_over_nine(V t, V u, V v) {
    const __m128i nine = _mm_set1_epi8(9);
    return _mm_or_si128(_mm_or_si128(_mm_subs_epu8(t, nine), _mm_subs_epu8(u, nine)),
                        _mm_subs_epu8(v, nine));
  }
  // a less 1, and a with the bits of b cleared, in the lanes of m.
  static V less_one(Mask m, V a) { return _mm_add_epi64(a, m); }
  static V clear(Mask m, V a, V b) { return _mm_andnot_si128(_mm_and_si128(m, b), a); }
  // b in the lanes of m, a in the others; a or 0.
  static V blend(Mask m, V a, V b) { return sse2::blend(m, a, b); }
  static V where(Mask m, V a) { return _mm_and_si128(m, a); }
};

#endif  // defined(__x86_64__)

#endif  // PAYOFF_LANES_SSE2_H_
