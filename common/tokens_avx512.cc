// Indexing words with AVX-512 (VBMI2): the offsets of a block's word
// starts and ends compressed out of a vector of all 64.
#if defined(__x86_64__)
#include <immintrin.h>

#include "common/cpu.h"
#include "common/tokens.h"

FILTERS_AVX512_FILE_BEGIN

namespace {

// The first 32 byte offsets of `compressed`, plus `base`, as 32-bit offsets.
[[FILTERS_AVX512]] inline void store_offsets(std::uint32_t* to, __m512i compressed, __m512i base) {
  __m512i low = _mm512_cvtepu8_epi32(_mm512_castsi512_si128(compressed));
  __m512i high = _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(compressed, 1));
  _mm512_storeu_si512(to, _mm512_add_epi32(low, base));
  _mm512_storeu_si512(to + 16, _mm512_add_epi32(high, base));
}

}  // namespace

// No loop over the words: the offsets of a block's starts and ends are
// compressed out of a vector of all 64 offsets, and 32 of them stored
// whatever the count. A loop would leave the last word of every block to
// a mispredicted branch.
[[FILTERS_AVX512]] void Tokens::index_avx512(Tokens& tokens, const char* p, std::size_t n) {
  const __m512i offsets = _mm512_set_epi8(
      63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41,
      40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18,
      17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  std::size_t starts_count = 0;
  std::size_t ends = 0;
  tokens.lines_before_[0] = 0;
  tokens.newline_[n / 64] = 0;
  std::uint64_t before = 1;
  for (std::size_t block = 0; block < n / 64; ++block) {
    __m512i v = _mm512_loadu_si512(p + 64 * block);
    // \t to \r: v - '\t' at most 4, unsigned.
    std::uint64_t space =
        _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8('\t')), _mm512_set1_epi8(4)) |
        _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(' '));
    std::uint64_t newline = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\n'));
    tokens.newline_[block] = newline;
    tokens.lines_before_[block + 1] = tokens.lines_before_[block] + _mm_popcnt_u64(newline);
    std::uint64_t prior = space << 1 | before;
    std::uint64_t starts = ~space & prior;
    std::uint64_t stops = space & ~prior;
    before = space >> 63;
    __m512i base = _mm512_set1_epi32(static_cast<int>(64 * block));
    store_offsets(tokens.start_ + starts_count, _mm512_maskz_compress_epi8(starts, offsets), base);
    store_offsets(tokens.end_ + ends, _mm512_maskz_compress_epi8(stops, offsets), base);
    starts_count += static_cast<std::size_t>(_mm_popcnt_u64(starts));
    ends += static_cast<std::size_t>(_mm_popcnt_u64(stops));
  }
  tokens.count_ = ends;
}
FILTERS_AVX512_FILE_END

#endif  // defined(__x86_64__)
