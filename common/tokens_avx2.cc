// Indexing words with AVX2: the masks of 32 bytes at a time, the
// offsets of each byte of a mask from a table, and the starts and ends
// split apart eight at a time.
#if defined(__x86_64__)
#include <immintrin.h>

#include <bit>
#include <cstdint>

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

namespace {

// The offsets base + i of the bits i set in `bits`, appended at
// out[*count]: eight entries stored for each byte of the mask.
[[FILTERS_AVX2]] inline void append_by_bytes(std::uint16_t* out, std::size_t* count,
                                             std::uint64_t bits, std::uint32_t base) {
  std::uint16_t* at = out + *count;
  __m128i offset = _mm_set1_epi16(static_cast<short>(base));
  for (int b = 0; b < 8; ++b) {
    auto byte = static_cast<unsigned>(bits >> (8 * b) & 0xFF);
    __m128i positions = _mm_cvtepu8_epi16(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kBytePositions.bytes[byte])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_add_epi16(positions, offset));
    at += std::popcount(byte);
    offset = _mm_add_epi16(offset, _mm_set1_epi16(8));
  }
  *count = static_cast<std::size_t>(at - out);
}

// Eight pairs of edges at a time: on x86 a pair read as one 32-bit
// value holds the start in its low half and the end in its high one.
[[FILTERS_AVX2]] inline void split_by_halves(const std::uint16_t* edges, std::size_t words,
                                             std::uint32_t* starts, std::uint32_t* ends) {
  const __m256i low = _mm256_set1_epi32(0xFFFF);
  for (std::size_t i = 0; i < words; i += 8) {
    __m256i pairs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(edges + 2 * i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(starts + i), _mm256_and_si256(pairs, low));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(ends + i), _mm256_srli_epi32(pairs, 16));
  }
}

}  // namespace

[[FILTERS_AVX2]] void Tokens::index_avx2(Tokens& tokens, const char* p, std::size_t n) {
  tokens.index_by_edges<masks_avx2, append_by_bytes, split_by_halves>(p, n);
}
#endif  // defined(__x86_64__)
