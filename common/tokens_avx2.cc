// Indexing words with AVX2: the masks of 32 bytes at a time, the
// offsets of each byte of a mask from a table, and the starts and ends
// split apart eight at a time.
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
[[FILTERS_AVX2]] int Tokens::masks_avx2(const char* p, std::uint64_t* space,
                                        std::uint64_t* newline) {
  const __m256i white_by_low_bits =
      _mm256_setr_epi8(' ', -128, -128, -128, -128, -128, -128, -128, -128, '\t', '\n', '\v', '\f',
                       '\r', -128, -128, ' ', -128, -128, -128, -128, -128, -128, -128, -128, '\t',
                       '\n', '\v', '\f', '\r', -128, -128);
  std::uint64_t s = 0;
  std::uint64_t nl = 0;
  for (unsigned i = 0; i < 64; i += 32) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    __m256i white = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(white_by_low_bits, v), v);
    s |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(white))) << i;
    __m256i lf = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'));
    nl |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(lf))) << i;
  }
  *space = s;
  *newline = nl;
  return count_bits(nl);
}

namespace {

// The positions of the bits of two bytes of a mask (see append_by_bytes()),
// side by side, each moved on by its byte's place.
[[FILTERS_AVX2]] inline __m128i positions_of_two(unsigned low, unsigned high, __m128i place) {
  const auto* table = kBytePositions.bytes;
  __m128i both = _mm_castps_si128(
      _mm_loadh_pi(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(table[low]))),
                   reinterpret_cast<const __m64*>(table[high])));
  return _mm_add_epi8(both, place);
}

// Those positions widened, `offset` added, stored at *at as eight entries
// each, the second byte's after the first's.
[[FILTERS_AVX2]] inline void store_two(std::uint16_t** at, __m128i positions, __m256i offset,
                                       unsigned low, unsigned high) {
  __m256i entries = _mm256_add_epi16(_mm256_cvtepu8_epi16(positions), offset);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(*at), _mm256_castsi256_si128(entries));
  *at += kBytePositions.count[low];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(*at), _mm256_extracti128_si256(entries, 1));
  *at += kBytePositions.count[high];
}

// The offsets base + i of the bits i set in `bits`, appended at
// out[*count]: two bytes of the mask at a time, their positions from the
// table side by side, each byte's place (8 b, below 64) added to them as
// bytes, then widened together, the base added, and stored. The bytes
// are taken from each 32-bit half, so that each is one byte move of a
// register or two.
[[FILTERS_AVX2]] inline void append_by_bytes(std::uint16_t* out, std::size_t* count,
                                             std::uint64_t bits, std::uint32_t base) {
  std::uint16_t* at = out + *count;
  const __m256i offset = _mm256_set1_epi16(static_cast<short>(base));
#pragma GCC unroll 2
  for (int h = 0; h < 2; ++h) {
    auto half = static_cast<std::uint32_t>(bits >> (32 * h));
    unsigned b0 = half & 0xFF;
    unsigned b1 = half >> 8 & 0xFF;
    unsigned b2 = half >> 16 & 0xFF;
    unsigned b3 = half >> 24;
    const std::int64_t first = 0x2020202020202020 * h;  // byte 32 h in every byte
    __m128i p01 = positions_of_two(b0, b1, _mm_set_epi64x(first + 0x0808080808080808, first));
    __m128i p23 = positions_of_two(
        b2, b3, _mm_set_epi64x(first + 0x1818181818181818, first + 0x1010101010101010));
    store_two(&at, p01, offset, b0, b1);
    store_two(&at, p23, offset, b2, b3);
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
