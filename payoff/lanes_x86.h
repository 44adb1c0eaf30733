// What the AVX2 and AVX-512 readers of records share: words loaded into
// 64-bit lanes, and the value of a lane of digits. The AVX2 helpers are
// inlined into the AVX-512 code too, whose target includes theirs.
#ifndef PAYOFF_LANES_X86_H_
#define PAYOFF_LANES_X86_H_

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

#include "common/cpu.h"
#include "common/digits.h"

// The first 8 bytes of word f of records k and k + 1, record k's words at
// p + starts[4k] to p + starts[4k + 3], in the two halves.
[[FILTERS_AVX2]] inline __m128i heads_of_two(const char* p, const std::uint32_t* starts, int f,
                                             int k) {
  __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + starts[4 * k + f]));
  return _mm_insert_epi64(low, static_cast<long long>(digits::load8(p + starts[4 * k + 4 + f])), 1);
}

// The value of the digit values in each 64-bit lane, the last digit in
// the top byte: two multiply-adds of neighbours and one multiply.
[[FILTERS_AVX2]] inline __m256i lane_values(__m256i t) {
  __m256i pairs = _mm256_maddubs_epi16(t, _mm256_set1_epi16(0x010A));       // 10a + b
  __m256i quads = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00010064));  // 100a + b
  return _mm256_add_epi64(_mm256_mul_epu32(quads, _mm256_set1_epi64x(10000)),
                          _mm256_srli_epi64(quads, 32));
}

// The same for eight lanes.
[[FILTERS_AVX512]] inline __m512i lane_values(__m512i t) {
  __m512i pairs = _mm512_maddubs_epi16(t, _mm512_set1_epi16(0x010A));       // 10a + b
  __m512i quads = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00010064));  // 100a + b
  return _mm512_add_epi64(_mm512_mul_epu32(quads, _mm512_set1_epi64(10000)),
                          _mm512_srli_epi64(quads, 32));
}

#endif  // defined(__x86_64__)

#endif  // PAYOFF_LANES_X86_H_
