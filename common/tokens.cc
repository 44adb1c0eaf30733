#include "common/tokens.h"

#include <bit>

#include "common/cpu.h"
#include "common/input.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

void Tokens::masks(const char* p, std::uint64_t* space, std::uint64_t* newline) {
  masks_sse2(p, space, newline);  // the portable way where there is no SSE2
}

std::uint64_t Tokens::line_feed_mask(const char* p) {
#if defined(__x86_64__)
  const __m128i lf = _mm_set1_epi8('\n');
  std::uint64_t mask = 0;
  for (unsigned i = 0; i < 64; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
    mask |= static_cast<std::uint64_t>(hits) << i;
  }
  return mask;
#else
  std::uint64_t space = 0;
  std::uint64_t newline = 0;
  masks_portable(p, &space, &newline);
  return newline;
#endif
}

void Tokens::masks_portable(const char* p, std::uint64_t* space, std::uint64_t* newline) {
  std::uint64_t s = 0;
  std::uint64_t nl = 0;
  for (unsigned i = 0; i < 64; ++i) {
    auto c = static_cast<unsigned char>(p[i]);
    s |= static_cast<std::uint64_t>(is_space(c)) << i;
    nl |= static_cast<std::uint64_t>(c == '\n') << i;
  }
  *space = s;
  *newline = nl;
}

#if defined(__x86_64__)
// SSE2 is part of x86-64: no check needed.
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
#else
void Tokens::masks_sse2(const char* p, std::uint64_t* space, std::uint64_t* newline) {
  masks_portable(p, space, newline);
}
#endif

namespace {

// std::popcount compiles to a library call on x86-64 without POPCNT.
int bits(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555;
  x = (x & 0x3333333333333333) + ((x >> 2) & 0x3333333333333333);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<int>((x * 0x0101010101010101) >> 56);
}

}  // namespace

void Tokens::index(const char* p, std::size_t n) {
#if defined(__x86_64__)
  static const bool avx512 = cpu_has_avx512_vbmi2();
  if (avx512) {
    index_avx512(p, n);
    return;
  }
#endif
  index_portable(p, n);
}

void Tokens::index_portable(const char* p, std::size_t n) {
  count_ = 0;
  lines_before_[0] = 0;
  newline_[n / 64] = 0;  // for line_feeds(n)
  std::size_t ends = 0;
  std::uint64_t before = 1;  // was the byte before this block white space?
  for (std::size_t block = 0; block < n / 64; ++block) {
    std::uint64_t space = 0;
    masks(p + 64 * block, &space, &newline_[block]);
    lines_before_[block + 1] = lines_before_[block] + bits(newline_[block]);
    // A word starts at a byte that is not white space after one that is,
    // and ends at white space after a byte that is not.
    std::uint64_t prior = space << 1 | before;
    std::uint64_t starts = ~space & prior;
    std::uint64_t stops = space & ~prior;
    before = space >> 63;
    auto base = static_cast<std::uint32_t>(64 * block);
    for (; starts != 0; starts &= starts - 1)
      start_[count_++] = base + static_cast<std::uint32_t>(std::countr_zero(starts));
    for (; stops != 0; stops &= stops - 1)
      end_[ends++] = base + static_cast<std::uint32_t>(std::countr_zero(stops));
  }
  count_ = ends;  // a last word without its end may go on
}

#if defined(__x86_64__)
namespace {

// The first 32 byte offsets of `compressed`, plus `base`, as 32-bit offsets.
[[FILTERS_AVX512]] inline void store_offsets(std::uint32_t* to, __m512i compressed, __m512i base) {
  __m512i low = _mm512_cvtepu8_epi32(_mm512_castsi512_si128(compressed));
  __m512i high = _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(compressed, 1));
  _mm512_storeu_si512(to, _mm512_add_epi32(low, base));
  _mm512_storeu_si512(to + 16, _mm512_add_epi32(high, base));
}

}  // namespace

// The same, with no loop over the words: the offsets of a block's starts
// and ends are compressed out of a vector of all 64 offsets, and 32 of
// them stored whatever the count. A loop would leave the last word of
// every block to a mispredicted branch.
[[FILTERS_AVX512]] void Tokens::index_avx512(const char* p, std::size_t n) {
  const __m512i offsets = _mm512_set_epi8(
      63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41,
      40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18,
      17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  std::size_t starts_count = 0;
  std::size_t ends = 0;
  lines_before_[0] = 0;
  newline_[n / 64] = 0;
  std::uint64_t before = 1;
  for (std::size_t block = 0; block < n / 64; ++block) {
    __m512i v = _mm512_loadu_si512(p + 64 * block);
    // \t to \r: v - '\t' at most 4, unsigned.
    std::uint64_t space =
        _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8('\t')), _mm512_set1_epi8(4)) |
        _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(' '));
    std::uint64_t newline = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\n'));
    newline_[block] = newline;
    lines_before_[block + 1] = lines_before_[block] + _mm_popcnt_u64(newline);
    std::uint64_t prior = space << 1 | before;
    std::uint64_t starts = ~space & prior;
    std::uint64_t stops = space & ~prior;
    before = space >> 63;
    __m512i base = _mm512_set1_epi32(static_cast<int>(64 * block));
    store_offsets(start_ + starts_count, _mm512_maskz_compress_epi8(starts, offsets), base);
    store_offsets(end_ + ends, _mm512_maskz_compress_epi8(stops, offsets), base);
    starts_count += static_cast<std::size_t>(_mm_popcnt_u64(starts));
    ends += static_cast<std::size_t>(_mm_popcnt_u64(stops));
  }
  count_ = ends;
}
#else
void Tokens::index_avx512(const char* p, std::size_t n) { index_portable(p, n); }
#endif

long long Tokens::line_feeds(std::uint32_t offset) const {
  std::uint32_t block = offset / 64;
  std::uint64_t below = (std::uint64_t{1} << (offset % 64)) - 1;
  return lines_before_[block] + bits(newline_[block] & below);
}
