// The AVX-512 pair reader: each record's four words in the lanes of one
// vector.
#if defined(__x86_64__)
#include <immintrin.h>

#include "common/cpu.h"
#include "common/digits.h"
#include "payoff/pairs.h"

namespace {

// One record's four words, a word to each 64-bit lane of a 256-bit vector
// (two records in one 512-bit vector ran the records of other forms 12%
// slower, as if the 512-bit multiplies had lowered the clock).
[[FILTERS_AVX512]] unsigned read_one_avx512(const char* p, const std::uint32_t* starts,
                                            const std::uint32_t* ends, std::uint64_t* value,
                                            int* decimals) {
  constexpr std::uint32_t kRateBytes = 0xFF000000;  // lane 3
  __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(starts));
  __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ends));
  __m256i size = _mm256_cvtepu32_epi64(_mm_sub_epi32(last, first));
  __m256i words = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_insert_epi64(
          _mm_loadu_si64(p + starts[0]), static_cast<long long>(digits::load8(p + starts[1])), 1)),
      _mm_insert_epi64(_mm_loadu_si64(p + starts[2]),
                       static_cast<long long>(digits::load8(p + starts[3])), 1),
      1);
  __m256i shift = _mm256_sub_epi64(_mm256_set1_epi64x(64), _mm256_slli_epi64(size, 3));
  __m256i t = _mm256_sllv_epi64(_mm256_sub_epi8(words, _mm256_set1_epi8('0')), shift);

  std::uint32_t points = _mm256_cmpeq_epi8_mask(t, _mm256_set1_epi8('.' - '0'));
  // The bytes at and below each point, spread down its lane.
  __m256i below = _mm256_movm_epi8(points & kRateBytes);
  below = _mm256_or_si256(below, _mm256_srli_epi64(below, 8));
  below = _mm256_or_si256(below, _mm256_srli_epi64(below, 16));
  below = _mm256_or_si256(below, _mm256_srli_epi64(below, 32));
  __m256i packed = _mm256_mask_mov_epi8(t, _mm256_movepi8_mask(below), _mm256_slli_epi64(t, 8));

  std::uint32_t bad = _mm256_cmpgt_epu8_mask(packed, _mm256_set1_epi8(9)) | (points & ~kRateBytes);
  __m256i pairs = _mm256_maddubs_epi16(packed, _mm256_set1_epi16(0x010A));  // 10a + b
  __m256i quads = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00010064));  // 100a + b
  __m256i values = _mm256_add_epi64(_mm256_mul_epu32(quads, _mm256_set1_epi64x(10000)),
                                    _mm256_srli_epi64(quads, 32));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(value), values);

  std::uint32_t rate_points = points >> 24;
  bool plain = bad == 0 && _mm256_cmpgt_epu64_mask(size, _mm256_set1_epi64x(8)) == 0 &&
               (rate_points & (rate_points - 1)) == 0 &&
               (rate_points == 0 || ends[3] - starts[3] >= 2);
  *decimals = rate_points == 0 ? 0 : 7 - static_cast<int>(_tzcnt_u32(rate_points));
  return static_cast<unsigned>(plain);
}

}  // namespace

// Each word in a 64-bit lane, in four steps:
//  - each word is loaded from its start, made digit values (byte - '0')
//    and moved to the top of its lane, so that its last digit is the
//    lane's top byte and zeros lead it (a word of more than 8 bytes is
//    shifted out whole, and refused by its length);
//  - in the rate's lane, the bytes below a point move up one byte over
//    it, closing the gap;
//  - a record is plain if every byte is then a digit value (0 to 9), it
//    had at most one point, in the rate only, and a point is not the word;
//  - the lanes' values come from two multiply-adds of neighbours and one
//    multiply, as digits::digits_value() does in a register.
[[FILTERS_AVX512]] void read_pair_avx512(const char* p, const std::uint32_t* starts,
                                         const std::uint32_t* ends, PlainPair* pair) {
  unsigned plain = read_one_avx512(p, starts, ends, pair->value, &pair->decimals[0]);
  plain |= read_one_avx512(p, starts + 4, ends + 4, pair->value + 4, &pair->decimals[1]) << 1;
  pair->plain = plain;
}

#endif  // defined(__x86_64__)
