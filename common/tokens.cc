#include "common/tokens.h"

#include <bit>

#include "common/input.h"

#if defined(__x86_64__)
#include <emmintrin.h>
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

long long Tokens::line_feeds(std::uint32_t offset) const {
  std::uint32_t block = offset / 64;
  std::uint64_t below = (std::uint64_t{1} << (offset % 64)) - 1;
  return lines_before_[block] + bits(newline_[block] & below);
}
