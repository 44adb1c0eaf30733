// Indexing words with AVX2: the masks of 32 bytes at a time, and the
// offsets of each byte of a mask from a table.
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

// The positions of the bits set in each byte value, lowest first.
struct BytePositions {
  std::uint8_t of[256][8];
};
constexpr BytePositions byte_positions() {
  BytePositions t{};
  for (int byte = 0; byte < 256; ++byte) {
    int n = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if ((byte >> bit & 1) != 0)
        t.of[byte][n++] = static_cast<std::uint8_t>(bit);
    }
  }
  return t;
}
constexpr BytePositions kBytePositions = byte_positions();

// The offsets base + i of the bits i set in `bits`, appended at
// out[*count]: each byte's positions from a table, eight entries stored
// for each of the eight bytes whatever they hold (the arrays have room
// past their ends). No branch and no chain through the bits: a loop that
// clears the lowest bit at a time waits on the one before, and GCC
// leaves such a loop by a branch once the bits run out, which is guessed
// wrong for nearly every block.
[[FILTERS_AVX2]] inline void append_by_bytes(std::uint32_t* out, std::size_t* count,
                                             std::uint64_t bits, std::uint32_t base) {
  std::uint32_t* at = out + *count;
  __m256i offset = _mm256_set1_epi32(static_cast<int>(base));
  for (int b = 0; b < 8; ++b) {
    auto byte = static_cast<unsigned>(bits >> (8 * b) & 0xFF);
    __m256i positions = _mm256_cvtepu8_epi32(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kBytePositions.of[byte])));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_add_epi32(positions, offset));
    at += std::popcount(byte);
    offset = _mm256_add_epi32(offset, _mm256_set1_epi32(8));
  }
  *count = static_cast<std::size_t>(at - out);
}

}  // namespace

[[FILTERS_AVX2]] void Tokens::index_avx2(Tokens& tokens, const char* p, std::size_t n) {
  tokens.index_by_masks<masks_avx2, append_by_bytes>(p, n);
}
#endif  // defined(__x86_64__)
