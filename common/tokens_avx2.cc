// Indexing words with AVX2: the masks of 32 bytes at a time.
#if defined(__x86_64__)
#include <immintrin.h>

#include "common/cpu.h"
#include "common/tokens.h"

[[FILTERS_AVX2]] void Tokens::masks_avx2(const char* p, std::uint64_t* space,
                                         std::uint64_t* newline) {
  std::uint64_t s = 0;
  std::uint64_t nl = 0;
  for (unsigned i = 0; i < 64; i += 32) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    // \t to \r: v - '\t' at most 4, unsigned.
    __m256i shifted = _mm256_sub_epi8(v, _mm256_set1_epi8('\t'));
    __m256i control = _mm256_cmpeq_epi8(_mm256_min_epu8(shifted, _mm256_set1_epi8(4)), shifted);
    __m256i white = _mm256_or_si256(control, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(' ')));
    s |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(white))) << i;
    __m256i lf = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'));
    nl |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(lf))) << i;
  }
  *space = s;
  *newline = nl;
}

[[FILTERS_AVX2]] void Tokens::index_avx2(Tokens& tokens, const char* p, std::size_t n) {
  tokens.index_by_masks<masks_avx2, append_sixteen>(p, n);
}
#endif  // defined(__x86_64__)
