// Indexing words with SSSE3 (and POPCNT, which every CPU of the set has):
// white space found by one byte shuffle for 16 bytes, where SSE2 takes an
// add and two compares, and the line feeds counted by
// one instruction; the offsets appended and split by the SSE2 way's
// helpers (common/tokens_sse2.h).
#if defined(__x86_64__)
#include <immintrin.h>

#include <bit>
#include <cstdint>

#include "common/cpu.h"
#include "common/tokens.h"
#include "common/tokens_sse2.h"

// White space is the bytes \t to \r and ' ': each is the one byte below
// 0x80 of its low 4 bits that the table holds at their place (0x80,
// which no byte below 0x80 equals, elsewhere), and a shuffle gives
// bytes of 0x80 and above 0, which none of them equals.
[[FILTERS_SSSE3]] int Tokens::masks_ssse3(const char* p, std::uint64_t* space,
                                          std::uint64_t* newline) {
  const __m128i white_by_low_bits = _mm_setr_epi8(' ', -128, -128, -128, -128, -128, -128, -128,
                                                  -128, '\t', '\n', '\v', '\f', '\r', -128, -128);
  const __m128i lf = _mm_set1_epi8('\n');
  std::uint64_t s = 0;
  std::uint64_t nl = 0;
  for (unsigned i = 0; i < 64; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i white = _mm_cmpeq_epi8(_mm_shuffle_epi8(white_by_low_bits, v), v);
    s |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(white))) << i;
    __m128i is_lf = _mm_cmpeq_epi8(v, lf);
    nl |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(is_lf))) << i;
  }
  *space = s;
  *newline = nl;
  return std::popcount(nl);
}

[[FILTERS_SSSE3]] void Tokens::index_ssse3(Tokens& tokens, const char* p, std::size_t n) {
  using tokens_sse2::append_by_bytes;
  using tokens_sse2::split_by_halves;
  tokens.index_by_edges<masks_ssse3, append_by_bytes, split_by_halves>(p, n);
}
#endif  // defined(__x86_64__)
