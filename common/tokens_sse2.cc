// Indexing words with SSE2, which every x86-64 has: the masks of 16 bytes
// at a time, the offsets of each byte of a mask from a table, and the
// line feeds counted in the vectors.
#if defined(__x86_64__)
#include <immintrin.h>

#include "common/tokens.h"
#include "common/tokens_sse2.h"

// The line feeds are counted as they are found: each 16 bytes' compare
// subtracts its -1 bytes from a byte count (at most 4 a byte), summed by
// one sum of absolute differences, in place of a count of the mask's
// bits, which SSE2 has no instruction for.
int Tokens::masks_sse2(const char* p, std::uint64_t* space, std::uint64_t* newline) {
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i lf = _mm_set1_epi8('\n');
  // \t to \r (9 to 13) are the bytes that v + (0x80 - 9), wrapping,
  // takes to 0x80 to 0x84, read as signed the five least bytes, -128 to
  // -124: below -123 by one signed compare.
  const __m128i to_least = _mm_set1_epi8(static_cast<char>(0x80 - '\t'));
  const __m128i above_least = _mm_set1_epi8(-128 + ('\r' - '\t') + 1);
  std::uint64_t s = 0;
  std::uint64_t nl = 0;
  __m128i feeds = _mm_setzero_si128();
  for (unsigned i = 0; i < 64; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i control = _mm_cmpgt_epi8(above_least, _mm_add_epi8(v, to_least));
    __m128i white = _mm_or_si128(control, _mm_cmpeq_epi8(v, blank));
    s |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(white))) << i;
    __m128i is_lf = _mm_cmpeq_epi8(v, lf);
    feeds = _mm_sub_epi8(feeds, is_lf);
    nl |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(is_lf))) << i;
  }
  *space = s;
  *newline = nl;
  __m128i sums = _mm_sad_epu8(feeds, _mm_setzero_si128());
  return _mm_cvtsi128_si32(_mm_add_epi32(sums, _mm_unpackhi_epi64(sums, sums)));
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
  using tokens_sse2::append_by_bytes;
  using tokens_sse2::split_by_halves;
  tokens.index_by_edges<masks_sse2, append_by_bytes, split_by_halves>(p, n);
}
#endif  // defined(__x86_64__)
