// Indexing words with SSSE3 (and POPCNT, which every CPU of the set has):
// white space found by one byte shuffle for 16 bytes, where SSE2 takes a
// subtract, a minimum and two compares, and the line feeds counted by
// one instruction; the offsets appended and split as the SSE2 way does.
#if defined(__x86_64__)
#include <immintrin.h>

#include <bit>
#include <cstdint>

#include "common/cpu.h"
#include "common/tokens.h"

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

namespace {

// The offsets base + i of the bits i set in `bits`, appended at
// out[*count]: eight entries stored for each byte of the mask.
[[FILTERS_SSSE3]] inline void append_by_bytes(std::uint16_t* out, std::size_t* count,
                                              std::uint64_t bits, std::uint32_t base) {
  std::uint16_t* at = out + *count;
  __m128i offset = _mm_set1_epi16(static_cast<short>(base));
  for (int b = 0; b < 8; ++b) {
    auto byte = static_cast<unsigned>(bits >> (8 * b) & 0xFF);
    __m128i positions = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kBytePositions.of[byte]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_add_epi16(positions, offset));
    at += kBytePositions.count[byte];
    offset = _mm_add_epi16(offset, _mm_set1_epi16(8));
  }
  *count = static_cast<std::size_t>(at - out);
}

// Four pairs of edges at a time: on x86 a pair read as one 32-bit value
// holds the start in its low half and the end in its high one.
[[FILTERS_SSSE3]] inline void split_by_halves(const std::uint16_t* edges, std::size_t words,
                                              std::uint32_t* starts, std::uint32_t* ends) {
  const __m128i low = _mm_set1_epi32(0xFFFF);
  for (std::size_t i = 0; i < words; i += 4) {
    __m128i pairs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(edges + 2 * i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(starts + i), _mm_and_si128(pairs, low));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ends + i), _mm_srli_epi32(pairs, 16));
  }
}

}  // namespace

[[FILTERS_SSSE3]] void Tokens::index_ssse3(Tokens& tokens, const char* p, std::size_t n) {
  tokens.index_by_edges<masks_ssse3, append_by_bytes, split_by_halves>(p, n);
}
#endif  // defined(__x86_64__)
