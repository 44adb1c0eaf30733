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
    .transpose = transpose_sse2,
    .short_line = short_line_ssse3,
    .short_limit = Paths::kShortLimit,
    .medium = nullptr,
    .window = nullptr,
    .read_key = key_value_ssse3,
    .block_records = block_records_ssse3,
};

#endif  // defined(__x86_64__)
