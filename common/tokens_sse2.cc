// Indexing words with SSE2, which every x86-64 has: the masks of 16 bytes
// at a time.
#if defined(__x86_64__)
#include <immintrin.h>

#include "common/tokens.h"

void Tokens::masks_sse2(const char* p, std::uint64_t* space, std::uint64_t* newline) {
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i four = _mm_set1_epi8(4);
  std::uint64_t s = 0;
  std::uint64_t nl = 0;
  for (unsigned i = 0; i < 64; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // \t to \r: v - '\t' at most 4, unsigned.
    __m128i shifted = _mm_sub_epi8(v, tab);
    __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(shifted, four), shifted);
    __m128i white = _mm_or_si128(control, _mm_cmpeq_epi8(v, blank));
    s |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(white))) << i;
    nl |=
        static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf))))
        << i;
  }
  *space = s;
  *newline = nl;
}

std::uint64_t Tokens::line_feed_mask_sse2(const char* p) {
  const __m128i lf = _mm_set1_epi8('\n');
  std::uint64_t mask = 0;
  for (unsigned i = 0; i < 64; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
    mask |= static_cast<std::uint64_t>(hits) << i;
  }
  return mask;
}

void Tokens::index_sse2(Tokens& tokens, const char* p, std::size_t n) {
  tokens.index_by_masks<masks_sse2, append_each>(p, n);
}
#endif  // defined(__x86_64__)
