// The SSSE3 reader of eight records (see payoff/reader_sse2.h): a word's
// digits placed in their lane by one byte shuffle, and their value taken
// by multiply-adds of bytes, where SSE2 takes two shifts and a blend, and
// a multiply, a shift and an add.
#if defined(__x86_64__)
#include <tmmintrin.h>

#include <cstdint>

// Every header but the reader's comes first, so that their inline
// functions keep the common target (see payoff/reader_sse2.h).
#include "common/cpu.h"
#include "common/fast_scan.h"
#include "payoff/kernels.h"
#include "payoff/lanes_sse2.h"
#include "payoff/loop.h"
#include "payoff/payoff.h"

// The reader, compiled for SSSE3. clang takes no "GCC target" pragma: it
// attaches the same target to every function of the region instead.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("ssse3,popcnt")
#endif

#include "payoff/reader_sse2.h"

namespace {

struct Ssse3 {
  // Each lane's first s bytes made digit values and moved to the top of
  // the lane, zeros below them, for s of -15 to 8 in the lane's low byte
  // (s of 0 and below leave 0, as sse2::to_top() does); the bytes of
  // other sizes are of no account (the reader refuses those lanes by their
  // sizes). Byte j of the lane takes the word's byte j - (8 - s): the
  // shuffle's index j + s - 8, in the high lane 8 more, is below 0 for the
  // bytes before the word's first, and a shuffle reads an index with its
  // top bit set as 0.
  static __m128i to_top(__m128i words, __m128i size) {
    const __m128i spread = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, 8);
    const __m128i less_eight =
        _mm_setr_epi8(-8, -7, -6, -5, -4, -3, -2, -1, -8, -7, -6, -5, -4, -3, -2, -1);
    const __m128i high_lane = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, 8);
    __m128i index = _mm_add_epi8(_mm_shuffle_epi8(size, spread), less_eight);
    return _mm_shuffle_epi8(_mm_sub_epi8(words, _mm_set1_epi8('0')),
                            _mm_or_si128(index, high_lane));
  }

  // The value of the digit values in each lane, as lane_values() of the
  // AVX2 set takes it: 10a + b of neighbouring bytes, 100a + b of those,
  // then 10^4 a + b.
  static __m128i values(__m128i t) {
    __m128i pairs = _mm_maddubs_epi16(t, _mm_set1_epi16(0x010A));
    __m128i quads = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
    return _mm_add_epi64(_mm_mul_epu32(quads, _mm_set1_epi64x(10000)), _mm_srli_epi64(quads, 32));
  }
};

}  // namespace

std::size_t answer_eight_ssse3(const char* p, const char* end, const std::uint32_t* starts,
                               const std::uint32_t* ends, char* to) {
  return answer_eight_lanes<Ssse3>(p, end, starts, ends, to);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif  // defined(__x86_64__)
