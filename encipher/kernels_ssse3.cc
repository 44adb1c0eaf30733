// The SSSE3 kernels of encipher: cleaning 16 bytes at a time with one byte
// shuffle a half, lines of up to 16 bytes in one register, and keys of 2
// to 10 digits valued in one.
#if defined(__x86_64__)
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/cpu.h"
#include "common/crlf.h"
#include "common/tokens.h"
#include "encipher/block_records.h"
#include "encipher/kernels.h"
#include "encipher/kernels_x86.h"
#include "encipher/key.h"

namespace {

// Sixteen bytes of the line, of which the first `size` count and those
// marked in `skip` do not: upper-cased and packed without blanks to
// text + n; returns the new n, or sets *stop when a zero byte ended the
// text here.
[[FILTERS_SSSE3]] inline std::size_t clean_block_ssse3(__m128i v, unsigned size, unsigned skip,
                                                       char* text, std::size_t n, bool* stop) {
  unsigned first_zero = first_zero_sse2(v, size);
  *stop = first_zero < 16;
  unsigned keep = ~blanks_sse2(v) & ~skip & ((1U << first_zero) - 1);
  __m128i packed = pack_halves_ssse3(upper_sse2(v), keep);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(text + n), packed);
  n += static_cast<std::size_t>(_mm_popcnt_u32(keep & 0xFF));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(text + n), _mm_srli_si128(packed, 8));
  return n + static_cast<std::size_t>(_mm_popcnt_u32(keep >> 8));
}

}  // namespace

// Sixteen bytes at a time, without a branch on where the blanks fall:
// upper-case all, then pack each half's non-blanks with one shuffle; the
// last few bytes as clean_blocks() takes them.
[[FILTERS_SSSE3]] std::size_t clean_ssse3(std::string_view line, char* text) {
  return clean_blocks<clean_block_ssse3>(line, text);
}

namespace {

// The sources of the 8 output positions in p (16-bit lanes) by the grid
// rule, dividing by the key as multiplying by its inverse, exact for p <
// 256 (see sources_avx2()). Each product and sum is below 2^15, for the
// signed minimum of SSE2.
[[FILTERS_SSSE3, gnu::always_inline]] inline __m128i sources_sse2(__m128i p, __m128i inverse,
                                                                  __m128i columns, __m128i rows,
                                                                  __m128i longer) {
  __m128i r = _mm_mulhi_epu16(p, inverse);
  __m128i j = _mm_sub_epi16(p, _mm_mullo_epi16(r, columns));
  __m128i s = _mm_add_epi16(_mm_mullo_epi16(j, rows), _mm_min_epi16(j, longer));
  return _mm_add_epi16(s, r);
}

// A text of 16 to 64 bytes over 2 <= k < n columns: each output byte's
// source computed by the grid rule, 16 at a time, and taken from the
// text's four lanes of 16 by one shuffle a lane. For lane i, the source
// less 16 i is 0 to 15 where the lane holds it, 16 to 47 past it, and
// wraps to 192 or more before it; the unsigned saturating add of 0x70
// keeps the low four bits of the first and sets the top bit of the
// others, which the shuffle turns into zeros, so that the lanes' bytes
// are ORed. Pieces of 16 outputs start at 0, 16, 32 and 48, or at n - 16
// where that is less, so that every store lies within the n positions;
// all four are made whatever n, whose pieces would end a loop at a branch
// guessed wrong. Shorter than the 8 x 8 blocks for texts of a few dozen
// bytes, whose columns are too short to fill eight rows.
[[FILTERS_SSSE3]] void transpose_lanes_ssse3(const char* text, std::size_t n, std::size_t k,
                                             char* out) {
  std::size_t inverse_k = kInverses.of[k];
  std::size_t q = (n * inverse_k) >> 16;  // n / k, exactly (see sources_sse2())
  const __m128i inverse = _mm_set1_epi16(static_cast<short>(inverse_k));
  const __m128i columns = _mm_set1_epi16(static_cast<short>(k));
  const __m128i rows = _mm_set1_epi16(static_cast<short>(q));
  const __m128i longer = _mm_set1_epi16(static_cast<short>(n - q * k));
  const __m128i steer = _mm_set1_epi8(0x70);
  __m128i lane[4];
  for (std::size_t i = 0; i < 4; ++i)
    lane[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * i));
  for (std::size_t base = 0; base < 64; base += 16) {
    std::size_t at = std::min(base, n - 16);
    __m128i p = _mm_add_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7),
                              _mm_set1_epi16(static_cast<short>(at)));
    __m128i index = _mm_packus_epi16(
        sources_sse2(p, inverse, columns, rows, longer),
        sources_sse2(_mm_add_epi16(p, _mm_set1_epi16(8)), inverse, columns, rows, longer));
    __m128i bytes = _mm_shuffle_epi8(lane[0], _mm_adds_epu8(index, steer));
    for (std::size_t i = 1; i < 4; ++i) {
      __m128i place = _mm_sub_epi8(index, _mm_set1_epi8(static_cast<char>(16 * i)));
      bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(lane[i], _mm_adds_epu8(place, steer)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), bytes);
  }
}

// Texts of 16 to 64 bytes by shuffles; others as SSE2 does.
[[FILTERS_SSSE3]] void transpose_ssse3(const char* text, std::size_t n, std::size_t k, char* out) {
  if (n - 16 <= 64 - 16)
    transpose_lanes_ssse3(text, n, k, out);
  else
    transpose_sse2(text, n, k, out);
}

[[FILTERS_SSSE3, gnu::always_inline]] inline std::size_t short_line_ssse3(const char* line,
                                                                          std::size_t size,
                                                                          std::size_t key,
                                                                          char* out) {
  return short_ssse3(line, size, key, out);
}

struct Paths {
  static constexpr std::size_t kShortLimit = 16;
  static constexpr bool kMedium = false;
  static constexpr bool kWindow = false;
  static constexpr bool kFeedScan = true;
  [[FILTERS_SSSE3]] static bool read_key(const char* p, std::size_t size, std::size_t* key) {
    return key_value_ssse3(p, size, key);
  }
  [[FILTERS_SSSE3]] static std::uint64_t line_feeds(const char* p) {
    return Tokens::line_feed_mask_sse2(p);
  }
  [[FILTERS_SSSE3]] static std::size_t short_line(const char* line, std::size_t size,
                                                  std::size_t key, char* out) {
    return short_line_ssse3(line, size, key, out);
  }
};

[[FILTERS_SSSE3]] const char* block_records_ssse3(const EncipherKernels& kernels, const char* p,
                                                  const char* end, Output& out, long long* lines,
                                                  bool* ended) {
  return block_records<Paths>(kernels, p, end, out, lines, ended);
}

}  // namespace

const EncipherKernels kEncipherSsse3 = {
    .set = KernelSet::kSsse3,
    .crlf = kCrlfSse2,
    .clean = clean_ssse3,
    .transpose = transpose_ssse3,
    .short_line = short_line_ssse3,
    .short_limit = Paths::kShortLimit,
    .medium = nullptr,
    .window = nullptr,
    .read_key = key_value_ssse3,
    .block_records = block_records_ssse3,
};

#endif  // defined(__x86_64__)
