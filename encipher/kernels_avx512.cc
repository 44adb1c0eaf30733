// The AVX-512 (VBMI2) kernels of encipher: all short records of a 64-byte
// window at once (one compress, one permute), lines of up to 256 bytes
// found, cleaned and transposed in registers, and longer ones cleaned by
// byte compresses.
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

FILTERS_AVX512_FILE_BEGIN

namespace {

// v with a-z upper-cased.
[[FILTERS_AVX512, gnu::always_inline]] inline __m512i upper_avx512(__m512i v) {
  __mmask64 lower =
      _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8('a')), _mm512_set1_epi8(25));
  return _mm512_mask_sub_epi8(v, lower, v, _mm512_set1_epi8(0x20));
}

// The bytes of v marked `valid`, upper-cased and without blanks, packed
// to the front by one compress; *count is how many.
[[FILTERS_AVX512, gnu::always_inline]] inline __m512i cleaned_avx512(__m512i v, std::uint64_t valid,
                                                                     std::size_t* count) {
  __mmask64 keep = _mm512_mask_cmpneq_epi8_mask(valid, v, _mm512_set1_epi8(' '));
  *count = static_cast<std::size_t>(_mm_popcnt_u64(keep));
  return _mm512_maskz_compress_epi8(keep, upper_avx512(v));
}

// Sixty-four bytes at a time: masked loads need no tail copy, and VBMI2
// packs the kept bytes with one compress.
[[FILTERS_AVX512]] std::size_t clean_avx512(std::string_view line, char* text) {
  const char* p = line.data();
  std::size_t n = 0;
  for (std::size_t i = 0; i < line.size(); i += 64) {
    std::size_t size = std::min<std::size_t>(64, line.size() - i);
    __mmask64 valid = _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(size));
    __m512i v = _mm512_maskz_loadu_epi8(valid, p + i);
    std::uint64_t zeros = _mm512_mask_cmpeq_epi8_mask(valid, v, _mm512_setzero_si512());
    if (zeros != 0)
      valid = _blsmsk_u64(zeros) >> 1;  // the bytes before the first zero
    std::size_t count = 0;
    _mm512_storeu_si512(text + n, cleaned_avx512(v, valid, &count));
    n += count;
    if (zeros != 0)
      break;
  }
  return n;
}

// The source indices of output positions p (16-bit lanes), as bytes.
[[FILTERS_AVX512, gnu::always_inline]] inline __m256i source_indices(__m512i p, __m512i inverse,
                                                                     __m512i columns, __m512i rows,
                                                                     __m512i longer) {
  __m512i r = _mm512_mulhi_epu16(p, inverse);
  __m512i j = _mm512_sub_epi16(p, _mm512_mullo_epi16(r, columns));
  __m512i s = _mm512_add_epi16(_mm512_mullo_epi16(j, rows), _mm512_min_epu16(j, longer));
  return _mm512_cvtepi16_epi8(_mm512_add_epi16(s, r));
}

// The source indices of output positions base to base + 63, as bytes.
[[FILTERS_AVX512, gnu::always_inline]] inline __m512i source_indices_64(
    std::size_t base, __m512i inverse, __m512i columns, __m512i rows, __m512i longer) {
  const __m512i lanes = _mm512_set_epi16(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17,
                                         16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  __m512i p = _mm512_add_epi16(lanes, _mm512_set1_epi16(static_cast<short>(base)));
  __m256i low = source_indices(p, inverse, columns, rows, longer);
  __m256i high =
      source_indices(_mm512_add_epi16(p, _mm512_set1_epi16(32)), inverse, columns, rows, longer);
  return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
}

// Up to 256 bytes, 64 output bytes at a time: each output byte's source
// index, j q + min(j, m) + r for p = r k + j, is computed in 16-bit lanes
// (r = p / k by one multiply: p * ceil(2^16 / k) >> 16 is exact for
// p, k < 256, as its error stays below p / 2^16 < 1 / 256 < 1 / k), and
// the bytes are fetched from the text, held in four registers, by two
// two-register permutes and a blend on the index's top bit.
[[FILTERS_AVX512]] void transpose_short_avx512(const char* text, std::size_t n, std::size_t k,
                                               char* out) {
  // n / k and n % k with no divide. With c = ceil(2^16 / k) = (2^16 + e) / k,
  // e < k < 256, n c / 2^16 = n / k + n e / (2^16 k), whose excess stays
  // below 1 / k for n <= 256, as n e <= 256 * 254 < 2^16: its floor is n / k.
  std::size_t whole = (n * kInverses.of[k]) >> 16;
  auto q = static_cast<short>(whole);
  auto m = static_cast<short>(n - whole * k);
  __m512i t0 = _mm512_loadu_si512(text);
  __m512i t1 = _mm512_loadu_si512(text + 64);
  __m512i t2 = _mm512_loadu_si512(text + 128);
  __m512i t3 = _mm512_loadu_si512(text + 192);
  const __m512i inverse = _mm512_set1_epi16(static_cast<short>(kInverses.of[k]));
  const __m512i columns = _mm512_set1_epi16(static_cast<short>(k));
  const __m512i rows = _mm512_set1_epi16(q);
  const __m512i longer = _mm512_set1_epi16(m);
  for (std::size_t base = 0; base < n; base += 64) {
    __m512i index = source_indices_64(base, inverse, columns, rows, longer);
    __m512i low = _mm512_permutex2var_epi8(t0, index, t1);
    __m512i high = _mm512_permutex2var_epi8(t2, index, t3);
    __m512i bytes = _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high);
    std::size_t size = std::min<std::size_t>(64, n - base);
    _mm512_mask_storeu_epi8(out + base, _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(size)),
                            bytes);
  }
}

[[FILTERS_AVX512, gnu::always_inline]] inline std::size_t short_line_avx512(const char* line,
                                                                            std::size_t size,
                                                                            std::size_t key,
                                                                            char* out) {
  __mmask64 valid = _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(size));
  __m512i v = _mm512_maskz_loadu_epi8(valid, line);
  std::uint64_t zeros = _mm512_mask_cmpeq_epi8_mask(valid, v, _mm512_setzero_si512());
  if (zeros != 0)
    valid = _blsmsk_u64(zeros) >> 1;  // the bytes before the first zero
  std::size_t n = 0;
  __m512i text = cleaned_avx512(v, valid, &n);
  if (n <= 32) {
    // The shuffle from the table: shorter to wait for than computing it.
    std::size_t k = grid_row(key, n);
    __m256i order = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kShortGrids.source[n][k]));
    __m256i bytes = _mm256_permutexvar_epi8(order, _mm512_castsi512_si256(text));
    // Whole stores: `out` has room for 64 bytes, and a masked store costs
    // more than writing bytes that the next answer overwrites.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes);
    return n;
  }
  // Always permuted, the order kept by 64 columns (one row: q = 0, m = n,
  // each byte its own source) when the key keeps it: whether it does
  // follows no pattern, and a branch on it would be guessed wrong.
  std::size_t k = grid_key(key, n, 64);
  std::size_t inverse_k = kInverses.of[k];
  std::size_t q = (n * inverse_k) >> 16;  // n / k, exactly (see source_indices)
  const __m512i inverse = _mm512_set1_epi16(static_cast<short>(inverse_k));
  const __m512i columns = _mm512_set1_epi16(static_cast<short>(k));
  const __m512i rows = _mm512_set1_epi16(static_cast<short>(q));
  const __m512i longer = _mm512_set1_epi16(static_cast<short>(n - q * k));
  __m512i index = source_indices_64(0, inverse, columns, rows, longer);
  _mm512_storeu_si512(out, _mm512_permutexvar_epi8(index, text));
  return n;
}

// Every byte of the window is classed at once, the kept bytes compressed
// out of the upper-cased window, and one permute by the records' index
// transposes them all.
[[FILTERS_AVX512, gnu::always_inline]] inline std::size_t window_avx512(const char* p,
                                                                        std::size_t* read,
                                                                        std::size_t* written,
                                                                        char* out) {
  __m512i v = _mm512_loadu_si512(p);
  Window w =
      classed(_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\n')),
              _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(' ')), _mm512_testn_epi8_mask(v, v));
  __m512i answers = _mm512_maskz_compress_epi8(w.keep, upper_avx512(v));
  alignas(64) std::uint8_t index[64 + 32];
  std::size_t records = window_index(p, w, index, read, written);
  if (records > 0)
    _mm512_storeu_si512(out, _mm512_permutexvar_epi8(_mm512_load_si512(index), answers));
  return records;
}

// The bytes of `v` marked `valid` cleaned and appended at n, to the text
// and to the answer both: the answer when the order stays, and the text
// to transpose from otherwise. Returns the new n, or kNoText if a zero
// byte ends the text before the line.
constexpr std::size_t kNoText = ~std::size_t{0};
// The cleaned bytes are left in *cleaned too.
[[FILTERS_AVX512, gnu::always_inline]] inline std::size_t clean_piece_avx512(
    __m512i v, std::uint64_t valid, char* text, char* out, std::size_t n, __m512i* cleaned) {
  if (_mm512_mask_cmpeq_epi8_mask(valid, v, _mm512_setzero_si512()) != 0 || n == kNoText)
    return kNoText;
  std::size_t count = 0;
  *cleaned = cleaned_avx512(v, valid, &count);
  _mm512_storeu_si512(text + n, *cleaned);
  _mm512_storeu_si512(out + n, *cleaned);
  return n + count;
}

// A text of n < 128 bytes, the first `first` of them packed in c0 and the
// rest in c1, transposed over k columns (1 < k < n) as
// transpose_short_avx512() does, but from the two registers: text bytes
// stored as two overlapping pieces and loaded back at once would wait for
// both stores to reach the cache, as a load fed by two stores cannot take
// its bytes from them. Text byte s lies at s in c0 when s < first, else at
// 64 + s - first in c1: one two-register permute by the index so moved.
// Whole stores: `out` has room for 128 bytes, and the bytes past the
// answer are overwritten by its line feed or left uncommitted.
[[FILTERS_AVX512, gnu::always_inline]] inline void transpose_pair_avx512(__m512i c0,
                                                                         std::size_t first,
                                                                         __m512i c1, std::size_t n,
                                                                         std::size_t k, char* out) {
  std::size_t whole = (n * kInverses.of[k]) >> 16;  // n / k, exactly (see source_indices)
  const __m512i inverse = _mm512_set1_epi16(static_cast<short>(kInverses.of[k]));
  const __m512i columns = _mm512_set1_epi16(static_cast<short>(k));
  const __m512i rows = _mm512_set1_epi16(static_cast<short>(whole));
  const __m512i longer = _mm512_set1_epi16(static_cast<short>(n - whole * k));
  const __m512i split = _mm512_set1_epi8(static_cast<char>(first));
  const __m512i gap = _mm512_set1_epi8(static_cast<char>(64 - first));
  for (std::size_t base = 0; base < n; base += 64) {
    __m512i index = source_indices_64(base, inverse, columns, rows, longer);
    index = _mm512_mask_add_epi8(index, _mm512_cmpge_epu8_mask(index, split), index, gap);
    _mm512_storeu_si512(out + base, _mm512_permutex2var_epi8(c0, index, c1));
  }
}

// The bytes of the 64 at i that lie before `limit`.
[[FILTERS_AVX512, gnu::always_inline]] inline __mmask64 readable_piece(std::size_t i,
                                                                       std::size_t limit) {
  return i >= limit ? 0
                    : _bzhi_u64(~std::uint64_t{0},
                                static_cast<unsigned>(std::min<std::size_t>(64, limit - i)));
}

// The line is found and cleaned 64 bytes at a time, its text then
// transposed by transpose_short_avx512() unless the key keeps the order.
[[FILTERS_AVX512, gnu::always_inline]] inline std::size_t medium_avx512(const char* line,
                                                                        std::size_t avail,
                                                                        std::size_t key, char* out,
                                                                        std::size_t* written) {
  alignas(64) char text[kMediumLine + 64];
  std::size_t limit = std::min(avail, kMediumLine + 1);
  // The first two pieces are cleaned whatever the line's length, the
  // second with no byte valid when the line ends in the first: a branch
  // on which it is would be guessed wrong for lines of mixed lengths.
  __mmask64 readable0 = readable_piece(0, limit);
  __mmask64 readable1 = readable_piece(64, limit);
  // Plain loads where the bytes can be read, as nearly always: a masked
  // load waits for its mask.
  __m512i v0 = avail >= 64 ? _mm512_loadu_si512(line) : _mm512_maskz_loadu_epi8(readable0, line);
  __m512i v1 =
      avail >= 128 ? _mm512_loadu_si512(line + 64) : _mm512_maskz_loadu_epi8(readable1, line + 64);
  std::uint64_t feeds0 = _mm512_mask_cmpeq_epi8_mask(readable0, v0, _mm512_set1_epi8('\n'));
  std::uint64_t feeds1 = _mm512_mask_cmpeq_epi8_mask(readable1, v1, _mm512_set1_epi8('\n'));
  std::uint64_t valid0 = feeds0 != 0 ? _blsmsk_u64(feeds0) >> 1 : readable0;
  std::uint64_t valid1 = feeds0 != 0 ? 0 : feeds1 != 0 ? _blsmsk_u64(feeds1) >> 1 : readable1;
  __m512i c0 = _mm512_setzero_si512();
  __m512i c1 = _mm512_setzero_si512();
  std::size_t first = clean_piece_avx512(v0, valid0, text, out, 0, &c0);
  std::size_t n = clean_piece_avx512(v1, valid1, text, out, first, &c1);
  if (n == kNoText)
    return 0;
  std::size_t taken = 0;
  if (feeds0 != 0 || feeds1 != 0) {
    // The line feed within the first 128 bytes: n < 128.
    taken = feeds0 != 0 ? _tzcnt_u64(feeds0) + 1 : 64 + _tzcnt_u64(feeds1) + 1;
    if (key > 1 && key < n)
      transpose_pair_avx512(c0, first, c1, n, key, out);
    out[n] = '\n';
    *written = n + 1;
    return taken;
  }
  for (std::size_t i = 128; i < limit && taken == 0; i += 64) {
    __mmask64 can = readable_piece(i, limit);
    __m512i v = _mm512_maskz_loadu_epi8(can, line + i);
    std::uint64_t feeds = _mm512_mask_cmpeq_epi8_mask(can, v, _mm512_set1_epi8('\n'));
    __m512i cleaned;
    n = clean_piece_avx512(v, feeds != 0 ? _blsmsk_u64(feeds) >> 1 : can, text, out, n, &cleaned);
    if (n == kNoText)
      return 0;
    if (feeds != 0)
      taken = i + _tzcnt_u64(feeds) + 1;
  }
  if (taken == 0)
    return 0;  // no line feed within reach
  if (key > 1 && key < n)
    transpose_short_avx512(text, n, key, out);
  out[n] = '\n';
  *written = n + 1;
  return taken;
}
}  // namespace

// Texts of up to kMediumLine bytes by permutes; longer ones as AVX2 does.
[[FILTERS_AVX512]] void transpose_avx512(const char* text, std::size_t n, std::size_t k,
                                         char* out) {
  if (n <= kMediumLine)
    transpose_short_avx512(text, n, k, out);
  else
    transpose_avx2(text, n, k, out);
}

namespace {

struct Paths {
  static constexpr std::size_t kShortLimit = 64;
  static constexpr bool kMedium = true;
  static constexpr bool kWindow = true;
  static constexpr bool kFeedScan = false;
  [[FILTERS_AVX512]] static bool read_key(const char* p, std::size_t size, std::size_t* key) {
    return key_value_ssse3(p, size, key);
  }
  [[FILTERS_AVX512]] static std::uint64_t line_feeds(const char* p) {
    return Tokens::line_feed_mask_sse2(p);
  }
  [[FILTERS_AVX512]] static std::size_t short_line(const char* line, std::size_t size,
                                                   std::size_t key, char* out) {
    return short_line_avx512(line, size, key, out);
  }
  [[FILTERS_AVX512]] static std::size_t medium(const char* line, std::size_t avail, std::size_t key,
                                               char* out, std::size_t* written) {
    return medium_avx512(line, avail, key, out, written);
  }
  [[FILTERS_AVX512]] static std::size_t window(const char* p, std::uint64_t /*feeds*/,
                                               std::size_t* read, std::size_t* written, char* out) {
    return window_avx512(p, read, written, out);
  }
};

[[FILTERS_AVX512]] const char* block_records_avx512(const EncipherKernels& kernels, const char* p,
                                                    const char* end, Output& out, long long* lines,
                                                    bool* ended) {
  return block_records<Paths>(kernels, p, end, out, lines, ended);
}

}  // namespace

const EncipherKernels kEncipherAvx512 = {
    .set = KernelSet::kAvx512,
    .crlf = kCrlfAvx512,
    .clean = clean_avx512,
    .transpose = transpose_avx512,
    .short_line = short_line_avx512,
    .short_limit = Paths::kShortLimit,
    .medium = medium_avx512,
    .window = window_avx512,
    .read_key = key_value_ssse3,
    .block_records = block_records_avx512,
};

FILTERS_AVX512_FILE_END

#endif  // defined(__x86_64__)
