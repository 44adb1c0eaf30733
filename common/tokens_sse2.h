// The SSE2 ways of appending a word index's edges and of splitting them
// into starts and ends (see Tokens::index_by_edges()), shared by the
// x86 sets that index 16 bytes at a time (SSE2 and SSSE3): SSE2 is in
// every x86-64, so they inline into either.
#ifndef COMMON_TOKENS_SSE2_H_
#define COMMON_TOKENS_SSE2_H_

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/tokens.h"

namespace tokens_sse2 {

// The offsets base + i of the bits i set in `bits`, appended at
// out[*count]: eight entries stored for each byte of the mask.
inline void append_by_bytes(std::uint16_t* out, std::size_t* count, std::uint64_t bits,
                            std::uint32_t base) {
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
inline void split_by_halves(const std::uint16_t* edges, std::size_t words, std::uint32_t* starts,
                            std::uint32_t* ends) {
  const __m128i low = _mm_set1_epi32(0xFFFF);
  for (std::size_t i = 0; i < words; i += 4) {
    __m128i pairs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(edges + 2 * i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(starts + i), _mm_and_si128(pairs, low));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ends + i), _mm_srli_epi32(pairs, 16));
  }
}

}  // namespace tokens_sse2

#endif  // defined(__x86_64__)
#endif  // COMMON_TOKENS_SSE2_H_
