#include "encipher/encipher.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <utility>

#include "common/cpu.h"
#include "encipher/key.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Columns up to this length are poured by unrolled code (where there is
// no SSE2).
[[maybe_unused]] constexpr std::size_t kShortColumns = 15;

char upper(unsigned char c) {
  return static_cast<char>(static_cast<unsigned>(c - 'a') < 26U ? c - 32 : c);
}

// clean_portable() from byte `from` of the line on, `n` bytes of text
// having been written.
std::size_t clean_rest(std::string_view line, char* text, std::size_t from, std::size_t n) {
  for (std::size_t i = from; i < line.size(); ++i) {
    auto c = static_cast<unsigned char>(line[i]);
    if (c == 0)
      break;
    text[n] = upper(c);
    n += c != ' ';
  }
  return n;
}

#if defined(__x86_64__)
// For each set of bytes to keep out of eight (bit t: keep byte t), the
// byte shuffle that packs them to the front; 0x80 clears a byte.
struct PackTable {
  std::uint64_t control[256];
  constexpr PackTable() : control() {
    for (unsigned keep = 0; keep < 256; ++keep) {
      std::uint64_t c = 0x8080808080808080;
      int out = 0;
      for (int b = 0; b < 8; ++b) {
        if (((keep >> b) & 1) == 0)
          continue;
        int at = 8 * out++;
        c = (c & ~(std::uint64_t{0xFF} << at)) | (static_cast<std::uint64_t>(b) << at);
      }
      control[keep] = c;
    }
  }
};
constexpr PackTable kPack;

// The byte constants of the vector code, each repeated over 32 bytes and
// read from memory, where the load folds into the instruction that uses
// it. Left to itself the compiler builds them from immediates, three
// instructions each, again in each pass of a loop short of registers;
// the pointer is hidden from it so that it cannot.
struct alignas(32) ByteConstants {
  char blank[32];
  char shift[32];      // added, turns a-z into the 26 smallest signed bytes
  char lower_end[32];  // the first signed byte above those
  char case_bit[32];
  constexpr ByteConstants() : blank(), shift(), lower_end(), case_bit() {
    for (std::size_t i = 0; i < 32; ++i) {
      blank[i] = ' ';
      shift[i] = static_cast<char>(128 - 'a');
      lower_end[i] = static_cast<char>(-128 + 26);
      case_bit[i] = 0x20;
    }
  }
};
constexpr ByteConstants kBytes;

[[gnu::always_inline]] inline const ByteConstants& byte_constants() {
  const ByteConstants* c = &kBytes;
  asm("" : "+r"(c));
  return *c;
}

[[gnu::always_inline]] inline __m128i load16(const char* p) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}

[[FILTERS_AVX2, gnu::always_inline]] inline __m256i load32(const char* p) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
}

// Where the first zero byte of the 16 in v lies, taking byte `size` (at
// most 16) as one: the end of the bytes that count.
[[gnu::always_inline]] inline unsigned first_zero_sse2(__m128i v, std::size_t size) {
  auto zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
  return static_cast<unsigned>(std::countr_zero(zeros | 1U << size));
}

// v with a-z upper-cased: shifted, a-z become the 26 smallest signed bytes.
[[gnu::always_inline]] inline __m128i upper_sse2(__m128i v) {
  const ByteConstants& c = byte_constants();
  __m128i lower = _mm_cmplt_epi8(_mm_add_epi8(v, load16(c.shift)), load16(c.lower_end));
  return _mm_sub_epi8(v, _mm_and_si128(lower, load16(c.case_bit)));
}

// The blanks of the 16 bytes in v, a bit a byte.
[[gnu::always_inline]] inline unsigned blanks_sse2(__m128i v) {
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(v, load16(byte_constants().blank))));
}

// The shuffle that packs the bytes marked in the low 16 bits of `keep` to
// the front of each half of 8.
[[gnu::always_inline]] inline __m128i halves_control(unsigned keep) {
  // The high half's indices count from 8; cleared bytes stay cleared.
  std::uint64_t high = kPack.control[(keep >> 8) & 0xFF] + 0x0808080808080808;
  return _mm_set_epi64x(static_cast<long long>(high),
                        static_cast<long long>(kPack.control[keep & 0xFF]));
}

// The bytes of `up` marked in `keep` packed to the front of each half: the
// first popcount(keep & 0xFF) bytes at 0, the rest at 8.
[[FILTERS_SSSE3, gnu::always_inline]] inline __m128i pack_halves_ssse3(__m128i up, unsigned keep) {
  return _mm_shuffle_epi8(up, halves_control(keep));
}

// The same three for 32 bytes.
[[FILTERS_AVX2, gnu::always_inline]] inline __m256i upper_avx2(__m256i v) {
  const ByteConstants& c = byte_constants();
  __m256i lower = _mm256_cmpgt_epi8(load32(c.lower_end), _mm256_add_epi8(v, load32(c.shift)));
  return _mm256_sub_epi8(v, _mm256_and_si256(lower, load32(c.case_bit)));
}

[[FILTERS_AVX2, gnu::always_inline]] inline std::uint32_t blanks_avx2(__m256i v) {
  return static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, load32(byte_constants().blank))));
}

// The same for each quarter of 8 of 32 bytes.
[[FILTERS_AVX2, gnu::always_inline]] inline __m256i pack_quarters_avx2(std::uint32_t keep) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(halves_control(keep & 0xFFFF)),
                                 halves_control(keep >> 16), 1);
}

// Sixteen bytes of the line, of which the first `size` count: upper-cased
// and packed without blanks to text + n; returns the new n, or sets
// *stop when a zero byte ended the text here.
[[FILTERS_SSSE3]] inline std::size_t clean_block_ssse3(__m128i v, unsigned size, char* text,
                                                       std::size_t n, bool* stop) {
  unsigned first_zero = first_zero_sse2(v, size);
  *stop = first_zero < 16;
  unsigned keep = ~blanks_sse2(v) & ((1U << first_zero) - 1);
  __m128i packed = pack_halves_ssse3(upper_sse2(v), keep);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(text + n), packed);
  n += static_cast<std::size_t>(_mm_popcnt_u32(keep & 0xFF));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(text + n), _mm_srli_si128(packed, 8));
  return n + static_cast<std::size_t>(_mm_popcnt_u32(keep >> 8));
}
#endif

}  // namespace

std::size_t clean_portable(std::string_view line, char* text) {
  return clean_rest(line, text, 0, 0);
}

#if defined(__x86_64__)
bool have_ssse3() {
  static const bool yes = cpu_has_ssse3();
  return yes;
}

bool have_avx2() {
  static const bool yes = cpu_has_avx2();
  return yes;
}

bool have_avx512() {
  static const bool yes = cpu_has_avx512_vbmi2();
  return yes;
}

// Sixteen bytes at a time, without a branch on where the blanks fall:
// upper-case all, then pack each half's non-blanks with one shuffle. The
// last few bytes go through a zero-padded copy, as one more block.
[[FILTERS_SSSE3]] std::size_t clean_ssse3(std::string_view line, char* text) {
  const char* p = line.data();
  std::size_t n = 0;
  std::size_t i = 0;
  bool stop = false;
  for (; i + 16 <= line.size(); i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    n = clean_block_ssse3(v, 16, text, n, &stop);
    if (stop)
      return n;
  }
  if (i < line.size()) {
    alignas(16) char tail[16] = {};
    std::memcpy(tail, p + i, line.size() - i);
    __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
    n = clean_block_ssse3(v, static_cast<unsigned>(line.size() - i), text, n, &stop);
  }
  return n;
}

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

}  // namespace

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

std::size_t clean(std::string_view line, char* text) {
  if (have_avx512())
    return clean_avx512(line, text);
  if (have_ssse3())
    return clean_ssse3(line, text);
  return clean_portable(line, text);
}
#else
bool have_ssse3() { return false; }
bool have_avx2() { return false; }
bool have_avx512() { return false; }
std::size_t clean_ssse3(std::string_view line, char* text) { return clean_portable(line, text); }
std::size_t clean_avx512(std::string_view line, char* text) { return clean_portable(line, text); }
std::size_t clean(std::string_view line, char* text) { return clean_portable(line, text); }
#endif

std::size_t transpose_band(std::size_t k) {
  constexpr std::size_t kFewColumns = 1024;
  constexpr std::size_t kBand = std::size_t{128} * 1024;
  constexpr std::size_t kWideBand = std::size_t{8} << 20;
  return k <= kFewColumns || k > kWideBand ? kBand : kWideBand / k * k;
}

namespace {

// Where columns first to end - 1 start, j q + min(j, m), into starts[].
void column_starts(std::size_t first, std::size_t end, std::size_t q, std::size_t m,
                   std::size_t* starts) {
  for (std::size_t c = first; c < end; ++c)
    starts[c - first] = c * q + std::min(c, m);
}

}  // namespace

void transpose(const char* text, std::size_t n, std::size_t k, std::size_t from, std::size_t to,
               char* out) {
  std::size_t q = n / k;
  std::size_t m = n % k;
  std::size_t r = from / k;
  std::size_t j = from % k;
  if (to - from < k) {
    // Less than a row: column after column, q (+ 1 while the columns are
    // long) further on each time.
    const char* src = text + j * q + std::min(j, m) + r;
    for (std::size_t p = from; p < to; ++p) {
      *out++ = *src;
      src += q + (j < m);
      if (++j == k) {
        j = 0;
        src = text + ++r;
      }
    }
    return;
  }
  constexpr std::size_t kBlock = 32;
  if (k <= kBlock) {
    // Row by row, each byte from its column's start plus the row: no
    // branch but the row's end, and the k column streams stay in cache.
    std::size_t starts[kBlock];
    column_starts(0, k, q, m, starts);
    for (std::size_t p = from; p < to; ++r, j = 0) {
      std::size_t row_end = std::min(to, p + (k - j));
      const char* row = text + r;
      for (; p < row_end; ++p, ++j)
        *out++ = row[starts[j]];
    }
    return;
  }
  // Along a row the columns lie q bytes apart, pages apart in a long text,
  // where each byte would cost a cache line and a page walk. So the range
  // is gone through in blocks of columns, each block row by row: the lines
  // and pages of its columns serve the next row again.
  std::size_t last_row = (to - 1) / k;
  for (std::size_t first = 0; first < k; first += kBlock) {
    std::size_t end = std::min(k, first + kBlock);
    std::size_t starts[kBlock];
    column_starts(first, end, q, m, starts);
    for (std::size_t row = r; row <= last_row; ++row) {
      std::size_t at = row * k + first;  // where the block's row goes
      if (at >= to)
        break;
      std::size_t c_end = std::min(to, at + (end - first)) - at;
      const char* cells = text + row;
      for (std::size_t c = from > at ? from - at : 0; c < c_end; ++c)
        out[at + c - from] = cells[starts[c]];
    }
  }
}

void transpose_short_portable(const char* text, std::size_t n, std::size_t k, char* out) {
  std::size_t q = n / k;
  std::size_t m = n % k;
  for (std::size_t j = 0; j < k; ++j) {
    char* dst = out + j;
    for (std::size_t r = q + (j < m); r > 0; --r, dst += k)
      *dst = *text++;
  }
}

#if defined(__x86_64__)
// One block of eight columns by eight rows: the eight bytes at each of
// `cells`, the columns' words from the block's top row, turned into eight
// rows by three rounds of interleaving, each row stored whole at `at`,
// at + k, ... from out; rows that would start at or past n are stored at
// n, in the room past the text. All eight rows are stored: a loop to the
// last row would end at a branch guessed wrong.
[[gnu::always_inline]] inline void transpose_block(const char* const* cells, std::size_t at,
                                                   std::size_t k, std::size_t n, char* out) {
  __m128i c[8];
  for (std::size_t i = 0; i < 8; ++i)
    c[i] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cells[i]));
  __m128i a0 = _mm_unpacklo_epi8(c[0], c[1]);
  __m128i a1 = _mm_unpacklo_epi8(c[2], c[3]);
  __m128i a2 = _mm_unpacklo_epi8(c[4], c[5]);
  __m128i a3 = _mm_unpacklo_epi8(c[6], c[7]);
  __m128i b0 = _mm_unpacklo_epi16(a0, a1);  // rows 0-3 of columns 0-3
  __m128i b1 = _mm_unpackhi_epi16(a0, a1);  // rows 4-7
  __m128i b2 = _mm_unpacklo_epi16(a2, a3);  // rows 0-3 of columns 4-7
  __m128i b3 = _mm_unpackhi_epi16(a2, a3);
  alignas(16) char rows[64];
  _mm_store_si128(reinterpret_cast<__m128i*>(rows), _mm_unpacklo_epi32(b0, b2));
  _mm_store_si128(reinterpret_cast<__m128i*>(rows + 16), _mm_unpackhi_epi32(b0, b2));
  _mm_store_si128(reinterpret_cast<__m128i*>(rows + 32), _mm_unpacklo_epi32(b1, b3));
  _mm_store_si128(reinterpret_cast<__m128i*>(rows + 48), _mm_unpackhi_epi32(b1, b3));
  for (std::size_t r = 0; r < 8; ++r, at += k)
    std::memcpy(out + std::min(at, n), rows + 8 * r, 8);
}

// Blocks of eight columns by eight rows (transpose_block()), the groups
// of columns from the last to the first. Where a group reaches past the
// last column, its rows run into the next row's first columns, which the
// first group, stored last, writes over. SSE2 is part of x86-64.
//
// Inlined into the callers, so that it takes their encoding: legacy SSE
// instructions run after 256-bit ones would pay for the upper halves.
[[gnu::always_inline]] inline void transpose_blocks(const char* text, std::size_t n, std::size_t k,
                                                    char* out) {
  std::size_t q = n / k;
  std::size_t m = n % k;
  for (std::size_t first = (k - 1) / 8 * 8;; first -= 8) {
    // Column j starts at j q + min(j, m); past the last column, the last.
    const char* column[8];
    column[0] = text + first * q + std::min(first, m);
    for (std::size_t i = 1; i < 8; ++i) {
      std::size_t j = first + i;
      std::size_t step = q + static_cast<std::size_t>(j - 1 < m);
      column[i] = column[i - 1] + (step & (0 - static_cast<std::size_t>(j < k)));
    }
    for (std::size_t top = 0; top <= q; top += 8) {
      const char* cells[8];
      for (std::size_t i = 0; i < 8; ++i)
        cells[i] = column[i] + top;
      transpose_block(cells, top * k + first, k, n, out);
    }
    if (first == 0)
      break;
  }
}

void transpose_sse2(const char* text, std::size_t n, std::size_t k, char* out) {
  transpose_blocks(text, n, k, out);
}

namespace {

// ceil(2^16 / k) for 2 <= k < 256, the multiplier that divides by k.
struct Inverses {
  std::uint16_t of[256];
  constexpr Inverses() : of() {
    for (unsigned k = 2; k < 256; ++k)
      of[k] = static_cast<std::uint16_t>((65536 + k - 1) / k);
  }
};
constexpr Inverses kInverses;

// The source indices of output positions p (16-bit lanes), as bytes.
[[FILTERS_AVX512, gnu::always_inline]] inline __m256i source_indices(__m512i p, __m512i inverse,
                                                                     __m512i columns, __m512i rows,
                                                                     __m512i longer) {
  __m512i r = _mm512_mulhi_epu16(p, inverse);
  __m512i j = _mm512_sub_epi16(p, _mm512_mullo_epi16(r, columns));
  __m512i s = _mm512_add_epi16(_mm512_mullo_epi16(j, rows), _mm512_min_epu16(j, longer));
  return _mm512_cvtepi16_epi8(_mm512_add_epi16(s, r));
}

}  // namespace

// Up to 256 bytes, 64 output bytes at a time: each output byte's source
// index, j q + min(j, m) + r for p = r k + j, is computed in 16-bit lanes
// (r = p / k by one multiply: p * ceil(2^16 / k) >> 16 is exact for
// p, k < 256, as its error stays below p / 2^16 < 1 / 256 < 1 / k), and
// the bytes are fetched from the text, held in four registers, by two
// two-register permutes and a blend on the index's top bit.
[[FILTERS_AVX512]] void transpose_short_avx512(const char* text, std::size_t n, std::size_t k,
                                               char* out) {
  auto q = static_cast<short>(n / k);
  auto m = static_cast<short>(n % k);
  __m512i t0 = _mm512_loadu_si512(text);
  __m512i t1 = _mm512_loadu_si512(text + 64);
  __m512i t2 = _mm512_loadu_si512(text + 128);
  __m512i t3 = _mm512_loadu_si512(text + 192);
  const __m512i inverse = _mm512_set1_epi16(static_cast<short>(kInverses.of[k]));
  const __m512i columns = _mm512_set1_epi16(static_cast<short>(k));
  const __m512i rows = _mm512_set1_epi16(q);
  const __m512i longer = _mm512_set1_epi16(m);
  const __m512i lanes = _mm512_set_epi16(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17,
                                         16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const __m512i half = _mm512_set1_epi16(32);
  for (std::size_t base = 0; base < n; base += 64) {
    __m512i p = _mm512_add_epi16(lanes, _mm512_set1_epi16(static_cast<short>(base)));
    __m256i first = source_indices(p, inverse, columns, rows, longer);
    __m256i second = source_indices(_mm512_add_epi16(p, half), inverse, columns, rows, longer);
    __m512i index = _mm512_inserti64x4(_mm512_castsi256_si512(first), second, 1);
    __m512i low = _mm512_permutex2var_epi8(t0, index, t1);
    __m512i high = _mm512_permutex2var_epi8(t2, index, t3);
    __m512i bytes = _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high);
    std::size_t size = std::min<std::size_t>(64, n - base);
    _mm512_mask_storeu_epi8(out + base, _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(size)),
                            bytes);
  }
}

namespace {

// For texts of n <= 32 bytes over k columns (1 <= k < n): the byte
// shuffle that transposes them, by the grid rule; 34 KiB, of which a run
// touches the rows of the lengths and keys it meets.
struct ShortGrids {
  std::uint8_t source[33][32][32];
  constexpr ShortGrids() : source() {
    // k = 0 stands for the keys of n or more, which keep the order.
    for (std::size_t n = 0; n <= 32; ++n)
      for (std::size_t p = 0; p < 32; ++p)
        source[n][0][p] = static_cast<std::uint8_t>(p);
    // Past the text, every row keeps the order, so that the byte after
    // the text (its line feed) stays where it is.
    for (std::size_t n = 2; n <= 32; ++n)
      for (std::size_t k = 1; k < n; ++k)
        for (std::size_t p = 0; p < 32; ++p) {
          std::size_t j = p % k;
          source[n][k][p] =
              static_cast<std::uint8_t>(p < n ? j * (n / k) + std::min(j, n % k) + p / k : p);
        }
  }
};
constexpr ShortGrids kShortGrids;

// The key of the table row for a text of n bytes: the key itself when it
// transposes, else `same`, the row that keeps the order. Chosen without a
// branch: which it is follows no pattern in a stream of records.
inline std::size_t grid_key(std::size_t key, std::size_t n, std::size_t same) {
  std::size_t transposes = 0 - static_cast<std::size_t>((key > 1) & (key < n));
  return (key & transposes) | (same & ~transposes);
}

// The row of kShortGrids for a text of n bytes, chosen without a branch
// as grid_key() is; the row of the key 1 keeps the order by itself.
inline std::size_t grid_row(std::size_t key, std::size_t n) { return key < n ? key : 0; }

// For a text packed as two halves, the first c bytes at 0 and the rest
// at 8: where text byte t (t < 16) lies, t + (t >= c ? 8 - c : 0), for
// c = 0 to 8. As a shuffle, a row joins the halves.
struct Bridges {
  std::uint8_t at[9][16];
  constexpr Bridges() : at() {
    for (std::size_t c = 0; c <= 8; ++c)
      for (std::size_t t = 0; t < 16; ++t)
        at[c][t] = static_cast<std::uint8_t>(t < c ? t : t + 8 - c);
  }
};
constexpr Bridges kBridges;

// Cleaned as clean_block_ssse3() does, but the two packed halves stay in
// the register, and the shuffle of the table row goes through the bridge
// over the gap between them: storing the halves and loading them back as
// one would wait for the stores. Inlined into the SSSE3 and AVX2 paths,
// each compiled for its own instructions.
[[FILTERS_SSSE3, gnu::always_inline]] inline std::size_t short_ssse3(const char* line,
                                                                     std::size_t size,
                                                                     std::size_t key, char* out) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line));
  unsigned keep = ~blanks_sse2(v) & ((1U << first_zero_sse2(v, size)) - 1);
  __m128i packed = pack_halves_ssse3(upper_sse2(v), keep);
  auto in_low = static_cast<std::size_t>(_mm_popcnt_u32(keep & 0xFF));
  std::size_t n = in_low + static_cast<std::size_t>(_mm_popcnt_u32(keep >> 8));
  // Always shuffled, by the identity when the order stays: whether it
  // stays follows no pattern, and a branch on it would be guessed wrong.
  std::size_t k = grid_row(key, n);
  __m128i order = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kShortGrids.source[n][k]));
  __m128i bridge = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kBridges.at[in_low]));
  order = _mm_shuffle_epi8(bridge, order);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(packed, order));
  return n;
}

}  // namespace

[[FILTERS_SSSE3]] std::size_t encipher_short_ssse3(const char* line, std::size_t size,
                                                   std::size_t key, char* out) {
  return short_ssse3(line, size, key, out);
}

// The bytes of v marked in `keep`, upper-cased and packed to the front of
// each lane: each quarter's packed by one shuffle from the table and
// joined to the other quarter of its lane by a row of the bridges.
[[FILTERS_AVX2, gnu::always_inline]] inline __m256i pack_lanes_avx2(__m256i v, std::uint32_t keep) {
  __m256i join = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(
          reinterpret_cast<const __m128i*>(kBridges.at[_mm_popcnt_u32(keep & 0xFF)]))),
      _mm_loadu_si128(
          reinterpret_cast<const __m128i*>(kBridges.at[_mm_popcnt_u32((keep >> 16) & 0xFF)])),
      1);
  return _mm256_shuffle_epi8(upper_avx2(v), _mm256_shuffle_epi8(pack_quarters_avx2(keep), join));
}

// The bytes at `index` of a text held in `count` lanes, each broadcast to
// both halves of a register, lane i holding the bytes from starts[i - 1]
// on (lane 0 from 0): AVX2 shuffles do not cross lanes, so each index
// byte is looked up in every lane and kept from the last that it reaches.
// Index bytes of 128 or more give nothing that counts.
template <std::size_t count>
[[FILTERS_AVX2, gnu::always_inline]] inline __m256i from_lanes(const __m256i* lane,
                                                               const std::size_t* starts,
                                                               __m256i index) {
  __m256i bytes = _mm256_shuffle_epi8(lane[0], index);
  for (std::size_t i = 1; i < count; ++i) {
    // Negative where the byte lies before lane i.
    __m256i place = _mm256_sub_epi8(index, _mm256_set1_epi8(static_cast<char>(starts[i - 1])));
    bytes = _mm256_blendv_epi8(_mm256_shuffle_epi8(lane[i], place), bytes, place);
  }
  return bytes;
}

// Lines of up to 16 bytes as the SSSE3 path takes them, which is
// shorter. Longer ones, up to 32 bytes: each quarter's non-blanks packed
// to its front and joined to the other quarter of its lane by one shuffle
// from the tables, so that lane 0 holds the first `low` text bytes and
// lane 1 the rest. The table row's shuffle is taken from both lanes and
// each byte chosen from the one that holds it: AVX2 shuffles do not
// cross lanes.
[[FILTERS_AVX2]] std::size_t encipher_short_avx2(const char* line, std::size_t size,
                                                 std::size_t key, char* out) {
  if (size <= 16) [[likely]]
    return short_ssse3(line, size, key, out);
  __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line));
  auto zeros = static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
  std::uint64_t ends = zeros | std::uint64_t{1} << size;  // size <= 32
  auto keep = static_cast<std::uint32_t>(
      _bzhi_u64(~blanks_avx2(v), static_cast<unsigned>(_tzcnt_u64(ends))));
  __m256i text = pack_lanes_avx2(v, keep);
  auto low = static_cast<std::size_t>(_mm_popcnt_u32(keep & 0xFFFF));
  std::size_t n = low + static_cast<std::size_t>(_mm_popcnt_u32(keep >> 16));
  std::size_t k = grid_row(key, n);
  __m256i order = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kShortGrids.source[n][k]));
  const __m256i lane[2] = {_mm256_permute4x64_epi64(text, 0x44),
                           _mm256_permute4x64_epi64(text, 0xEE)};
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), from_lanes<2>(lane, &low, order));
  return n;
}

[[FILTERS_AVX512]] std::size_t encipher_short_avx512(const char* line, std::size_t size,
                                                     std::size_t key, char* out) {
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
  const __m512i lanes = _mm512_set_epi16(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17,
                                         16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  std::size_t inverse_k = kInverses.of[k];
  std::size_t q = (n * inverse_k) >> 16;  // n / k, exactly (see source_indices)
  const __m512i inverse = _mm512_set1_epi16(static_cast<short>(inverse_k));
  const __m512i columns = _mm512_set1_epi16(static_cast<short>(k));
  const __m512i rows = _mm512_set1_epi16(static_cast<short>(q));
  const __m512i longer = _mm512_set1_epi16(static_cast<short>(n - q * k));
  __m256i first = source_indices(lanes, inverse, columns, rows, longer);
  __m256i second = source_indices(_mm512_add_epi16(lanes, _mm512_set1_epi16(32)), inverse, columns,
                                  rows, longer);
  __m512i index = _mm512_inserti64x4(_mm512_castsi256_si512(first), second, 1);
  _mm512_storeu_si512(out, _mm512_permutexvar_epi8(index, text));
  return n;
}

// The records of a 64-byte window from p, classed from its masks of line
// feeds, blanks and zero bytes. Lines alternate from p, key line and text
// line, so a byte lies in a text line when the line feeds before it are
// odd in number: the prefix parity of the line feed mask. `keep` marks
// the text bytes other than blanks, and the text lines' line feeds:
// packed, they are every answer, each followed by its line feed,
// untransposed.
struct Window {
  std::uint64_t key_ends;
  std::uint64_t text_ends;  // of the records before any zero byte
  std::uint64_t keep;
  bool one_byte_keys;  // every whole key line one byte long
};

inline Window classed(std::uint64_t feeds, std::uint64_t blanks, std::uint64_t zeros) {
  std::uint64_t odd = feeds;  // bit i: the line feeds up to byte i are odd in number
  odd ^= odd << 1;
  odd ^= odd << 2;
  odd ^= odd << 4;
  odd ^= odd << 8;
  odd ^= odd << 16;
  odd ^= odd << 32;
  std::uint64_t text_ends = feeds & ~odd;
  std::uint64_t keep = (odd & ~feeds & ~blanks) | text_ends;
  std::uint64_t key_ends = feeds & odd;
  std::uint64_t key_starts = 1 | text_ends << 1;
  return {key_ends, text_ends & ((zeros & (0 - zeros)) - 1), keep,
          (key_ends & ~(key_starts << 1)) == 0};
}

// The records of the window gone through one by one for their keys and
// lengths, each laying the shuffle of its answer from the table, shifted
// to where the answer starts in the packed bytes, into `index` (room for
// 96 bytes). Returns how many records, as encipher_window_avx512().
// With `one_byte_keys`, each key is its one byte, as in a run of keys of
// one digit; the reader of longer keys is slower, and a branch between
// the two would be guessed wrong where the lengths mix.
template <bool one_byte_keys>
[[FILTERS_AVX2, gnu::always_inline]] inline std::size_t walk_window(const char* p, Window w,
                                                                    std::uint8_t* index,
                                                                    std::size_t* read,
                                                                    std::size_t* written) {
  std::size_t start = 0;  // of the record, from p
  std::size_t at = 0;     // of its answer
  std::size_t records = 0;
  for (; w.text_ends != 0; ++records) {
    auto key_end = static_cast<std::size_t>(_tzcnt_u64(w.key_ends));
    auto text_end = static_cast<std::size_t>(_tzcnt_u64(w.text_ends));
    std::size_t key = 0;
    if (one_byte_keys) {
      key = static_cast<unsigned char>(p[start]) - std::size_t{'0'};
      if (key - 1 > 8)  // also the key 0
        break;
    } else if (!key_value_ssse3(p + start, key_end - start, &key) || key == 0) {
      break;
    }
    auto n = static_cast<std::size_t>(
        _mm_popcnt_u64(_bzhi_u64(w.keep, static_cast<unsigned>(text_end)) >> (key_end + 1)));
    if (n > 31)
      break;
    std::size_t k = grid_row(key, n);
    __m256i order = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kShortGrids.source[n][k]));
    order = _mm256_add_epi8(order, _mm256_set1_epi8(static_cast<char>(at)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(index + at), order);
    at += n + 1;
    start = text_end + 1;
    w.key_ends = _blsr_u64(w.key_ends);
    w.text_ends = _blsr_u64(w.text_ends);
  }
  *read = start;
  *written = at;
  return records;
}

[[FILTERS_AVX2, gnu::always_inline]] inline std::size_t window_index(const char* p, Window w,
                                                                     std::uint8_t* index,
                                                                     std::size_t* read,
                                                                     std::size_t* written) {
  return w.one_byte_keys ? walk_window<true>(p, w, index, read, written)
                         : walk_window<false>(p, w, index, read, written);
}

// Every byte of the window is classed at once, the kept bytes compressed
// out of the upper-cased window, and one permute by the records' index
// transposes them all.
[[FILTERS_AVX512]] std::size_t encipher_window_avx512(const char* p, std::size_t* read,
                                                      std::size_t* written, char* out) {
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

// The 64 bits of the bytes equal to c in the two halves of a window.
[[FILTERS_AVX2, gnu::always_inline]] inline std::uint64_t equal_mask_avx2(__m256i v0, __m256i v1,
                                                                          __m256i c) {
  auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v0, c)));
  auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v1, c)));
  return low | std::uint64_t{high} << 32;
}

// The same with AVX2. The kept bytes are packed lane by lane, so that
// the answers lie in four pieces, one a lane; each byte of the index is
// turned into its lane and its place there, and taken from that lane.
[[FILTERS_AVX2]] std::size_t encipher_window_avx2(const char* p, std::size_t* read,
                                                  std::size_t* written, char* out) {
  __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  Window w = classed(equal_mask_avx2(v0, v1, _mm256_set1_epi8('\n')),
                     equal_mask_avx2(v0, v1, load32(byte_constants().blank)),
                     equal_mask_avx2(v0, v1, _mm256_setzero_si256()));
  alignas(32) std::uint8_t index[64 + 32];
  std::size_t records = window_index(p, w, index, read, written);
  if (records == 0)
    return 0;
  __m256i packed0 = pack_lanes_avx2(v0, static_cast<std::uint32_t>(w.keep));
  __m256i packed1 = pack_lanes_avx2(v1, static_cast<std::uint32_t>(w.keep >> 32));
  const __m256i lane[4] = {
      _mm256_permute4x64_epi64(packed0, 0x44), _mm256_permute4x64_epi64(packed0, 0xEE),
      _mm256_permute4x64_epi64(packed1, 0x44), _mm256_permute4x64_epi64(packed1, 0xEE)};
  // Lane i holds the packed bytes from starts[i - 1] on.
  std::size_t starts[3];
  starts[0] = static_cast<std::size_t>(_mm_popcnt_u64(w.keep & 0xFFFF));
  starts[1] = starts[0] + static_cast<std::size_t>(_mm_popcnt_u64((w.keep >> 16) & 0xFFFF));
  starts[2] = starts[1] + static_cast<std::size_t>(_mm_popcnt_u64((w.keep >> 32) & 0xFFFF));
  for (std::size_t half = 0; half < 2; ++half) {
    __m256i at = _mm256_load_si256(reinterpret_cast<const __m256i*>(index + 32 * half));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * half),
                        from_lanes<4>(lane, starts, at));
  }
  return records;
}

// The bytes of `v` marked `valid` cleaned and appended at n, to the text
// and to the answer both: the answer when the order stays, and the text
// to transpose from otherwise. Returns the new n, or kNoText if a zero
// byte ends the text before the line.
constexpr std::size_t kNoText = ~std::size_t{0};
[[FILTERS_AVX512, gnu::always_inline]] inline std::size_t clean_piece_avx512(__m512i v,
                                                                             std::uint64_t valid,
                                                                             char* text, char* out,
                                                                             std::size_t n) {
  if (_mm512_mask_cmpeq_epi8_mask(valid, v, _mm512_setzero_si512()) != 0 || n == kNoText)
    return kNoText;
  std::size_t count = 0;
  __m512i cleaned = cleaned_avx512(v, valid, &count);
  _mm512_storeu_si512(text + n, cleaned);
  _mm512_storeu_si512(out + n, cleaned);
  return n + count;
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
[[FILTERS_AVX512]] std::size_t encipher_medium_avx512(const char* line, std::size_t avail,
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
  std::size_t n = clean_piece_avx512(v0, valid0, text, out, 0);
  n = clean_piece_avx512(v1, valid1, text, out, n);
  std::size_t taken = 0;
  if (n == kNoText)
    return 0;
  if (feeds0 != 0) {
    taken = _tzcnt_u64(feeds0) + 1;
  } else if (feeds1 != 0) {
    taken = 64 + _tzcnt_u64(feeds1) + 1;
  } else {
    for (std::size_t i = 128; i < limit && taken == 0; i += 64) {
      __mmask64 can = readable_piece(i, limit);
      __m512i v = _mm512_maskz_loadu_epi8(can, line + i);
      std::uint64_t feeds = _mm512_mask_cmpeq_epi8_mask(can, v, _mm512_set1_epi8('\n'));
      n = clean_piece_avx512(v, feeds != 0 ? _blsmsk_u64(feeds) >> 1 : can, text, out, n);
      if (n == kNoText)
        return 0;
      if (feeds != 0)
        taken = i + _tzcnt_u64(feeds) + 1;
    }
    if (taken == 0)
      return 0;  // no line feed within reach
  }
  if (key > 1 && key < n)
    transpose_short_avx512(text, n, key, out);
  out[n] = '\n';
  *written = n + 1;
  return taken;
}

// transpose_blocks() with the columns' starts computed beforehand,
// sixteen at a time: per block of columns, that leaves the loads, the
// interleaving and the stores. Inlined into the AVX2 medium path.
[[FILTERS_AVX2, gnu::always_inline]] inline void transpose_starts_avx2(const char* text,
                                                                       std::size_t n, std::size_t k,
                                                                       char* out) {
  std::size_t q = n / k;
  std::size_t m = n % k;
  // Column j starts at j q + min(j, m) < n; past the last column, the
  // last.
  alignas(32) std::uint16_t start[kStartsText + 16];
  const __m256i lanes = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m256i last = _mm256_set1_epi16(static_cast<short>(k - 1));
  const __m256i rows = _mm256_set1_epi16(static_cast<short>(q));
  const __m256i longer = _mm256_set1_epi16(static_cast<short>(m));
  for (std::size_t j = 0; j < k; j += 16) {
    __m256i column =
        _mm256_min_epu16(_mm256_add_epi16(lanes, _mm256_set1_epi16(static_cast<short>(j))), last);
    _mm256_store_si256(
        reinterpret_cast<__m256i*>(start + j),
        _mm256_add_epi16(_mm256_mullo_epi16(column, rows), _mm256_min_epu16(column, longer)));
  }
  for (std::size_t first = (k - 1) / 8 * 8;; first -= 8) {
    const std::uint16_t* column = start + first;
    for (std::size_t top = 0; top <= q; top += 8) {
      const char* cells[8];
      for (std::size_t i = 0; i < 8; ++i)
        cells[i] = text + top + column[i];
      transpose_block(cells, top * k + first, k, n, out);
    }
    if (first == 0)
      break;
  }
}

// The sources of the 16 output positions in p (16-bit lanes) by the grid
// rule, dividing by the key as multiplying by its inverse.
[[FILTERS_AVX2, gnu::always_inline]] inline __m256i sources_avx2(__m256i p, __m256i inverse,
                                                                 __m256i columns, __m256i rows,
                                                                 __m256i longer) {
  __m256i r = _mm256_mulhi_epu16(p, inverse);
  __m256i j = _mm256_sub_epi16(p, _mm256_mullo_epi16(r, columns));
  __m256i s = _mm256_add_epi16(_mm256_mullo_epi16(j, rows), _mm256_min_epu16(j, longer));
  return _mm256_add_epi16(s, r);
}

// A text of at most 64 bytes over 2 <= k < n columns, readable 64 bytes
// on, into `out` (room for 64 bytes): each output byte's source computed
// by the grid rule, and the byte taken from the text's four lanes by
// from_lanes().
[[FILTERS_AVX2, gnu::always_inline]] inline void transpose_lanes(const char* text, std::size_t n,
                                                                 std::size_t k, char* out) {
  std::size_t q = n / k;
  const __m256i inverse = _mm256_set1_epi16(static_cast<short>(kInverses.of[k]));
  const __m256i columns = _mm256_set1_epi16(static_cast<short>(k));
  const __m256i rows = _mm256_set1_epi16(static_cast<short>(q));
  const __m256i longer = _mm256_set1_epi16(static_cast<short>(n - q * k));
  const __m256i sixteen = _mm256_set1_epi16(16);
  static constexpr std::size_t kLaneStarts[3] = {16, 32, 48};
  __m256i p = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m256i t0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
  __m256i t1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + 32));
  const __m256i lane[4] = {_mm256_permute4x64_epi64(t0, 0x44), _mm256_permute4x64_epi64(t0, 0xEE),
                           _mm256_permute4x64_epi64(t1, 0x44), _mm256_permute4x64_epi64(t1, 0xEE)};
  for (std::size_t half = 0; half < 2; ++half) {
    __m256i low = sources_avx2(p, inverse, columns, rows, longer);
    p = _mm256_add_epi16(p, sixteen);
    __m256i high = sources_avx2(p, inverse, columns, rows, longer);
    p = _mm256_add_epi16(p, sixteen);
    __m256i x = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * half),
                        from_lanes<4>(lane, kLaneStarts, x));
  }
}

// The same with AVX2, 32 bytes at a time: each lane's non-blanks are
// packed by pack_lanes_avx2() and stored at once to the answer and to the
// text; texts that the key transposes then go through transpose_lanes()
// up to 64 bytes, transpose_starts_avx2() beyond.
[[FILTERS_AVX2]] std::size_t encipher_medium_avx2(const char* line, std::size_t avail,
                                                  std::size_t key, char* out,
                                                  std::size_t* written) {
  alignas(32) char text[kMediumLine + 64];
  std::size_t n = 0;
  std::size_t limit = std::min(avail, kMediumLine + 1);
  for (std::size_t i = 0; i < limit; i += 32) {
    __m256i v;
    if (i + 32 <= avail) {
      v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + i));
    } else {
      alignas(32) char tail[32] = {};
      std::memcpy(tail, line + i, avail - i);
      v = _mm256_load_si256(reinterpret_cast<const __m256i*>(tail));
    }
    unsigned readable = _bzhi_u32(~0U, static_cast<unsigned>(std::min<std::size_t>(32, limit - i)));
    auto feeds =
        static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')))) &
        readable;
    unsigned valid = feeds != 0 ? _blsmsk_u32(feeds) >> 1 : readable;
    auto zeros =
        static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
    if ((zeros & valid) != 0)
      return 0;  // a zero byte ends the text before the line
    std::uint32_t keep = ~blanks_avx2(v) & valid;
    __m256i packed = pack_lanes_avx2(v, keep);
    __m128i first = _mm256_castsi256_si128(packed);
    __m128i second = _mm256_extracti128_si256(packed, 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(text + n), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), first);
    n += static_cast<std::size_t>(_mm_popcnt_u32(keep & 0xFFFF));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(text + n), second);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), second);
    n += static_cast<std::size_t>(_mm_popcnt_u32(keep >> 16));
    if (feeds != 0) {
      if (key > 1 && key < n) {
        if (n <= 64)
          transpose_lanes(text, n, key, out);
        else
          transpose_starts_avx2(text, n, key, out);
      }
      out[n] = '\n';
      *written = n + 1;
      return i + static_cast<std::size_t>(_tzcnt_u32(feeds)) + 1;
    }
  }
  return 0;
}

[[FILTERS_AVX2]] void transpose_lanes_avx2(const char* text, std::size_t n, std::size_t k,
                                           char* out) {
  transpose_lanes(text, n, k, out);
}

[[FILTERS_AVX2]] void transpose_avx2(const char* text, std::size_t n, std::size_t k, char* out) {
  transpose_starts_avx2(text, n, k, out);
}

std::size_t short_line_limit() {
  static const std::size_t limit = have_avx512() ? 64 : have_avx2() ? 32 : have_ssse3() ? 16 : 0;
  return limit;
}

#else
void transpose_sse2(const char* text, std::size_t n, std::size_t k, char* out) {
  transpose_short_portable(text, n, k, out);
}
void transpose_short_avx512(const char* text, std::size_t n, std::size_t k, char* out) {
  transpose_short_portable(text, n, k, out);
}
void transpose_avx2(const char* text, std::size_t n, std::size_t k, char* out) {
  transpose_short_portable(text, n, k, out);
}
void transpose_lanes_avx2(const char* text, std::size_t n, std::size_t k, char* out) {
  transpose_short_portable(text, n, k, out);
}
std::size_t short_line_limit() { return 0; }
std::size_t encipher_short_ssse3(const char* line, std::size_t size, std::size_t key, char* out) {
  return encipher_short_portable(line, size, key, out);
}
std::size_t encipher_short_avx2(const char* line, std::size_t size, std::size_t key, char* out) {
  return encipher_short_portable(line, size, key, out);
}
std::size_t encipher_short_avx512(const char* line, std::size_t size, std::size_t key, char* out) {
  return encipher_short_portable(line, size, key, out);
}
std::size_t encipher_medium_avx512(const char*, std::size_t, std::size_t, char*, std::size_t*) {
  return 0;
}
std::size_t encipher_medium_avx2(const char*, std::size_t, std::size_t, char*, std::size_t*) {
  return 0;
}
std::size_t encipher_window_avx512(const char*, std::size_t* read, std::size_t* written, char*) {
  *read = 0;
  *written = 0;
  return 0;
}
std::size_t encipher_window_avx2(const char*, std::size_t* read, std::size_t* written, char*) {
  *read = 0;
  *written = 0;
  return 0;
}
#endif

std::size_t encipher_short_portable(const char* line, std::size_t size, std::size_t key,
                                    char* out) {
  return encipher(std::string_view(line, size), static_cast<std::int32_t>(key), out);
}

namespace {

// Pours the text into k columns of q or q + 1 rows (q + 1 for the first
// m), writing `Rows` = q + 1 cells in every column: a column of q writes
// one cell past the grid's n cells, where nothing is read back. A fixed
// number of rows leaves no loop exit to mispredict in each column.
template <std::size_t Rows>
void pour(const char* src, char* grid, std::size_t k, std::size_t m) {
  for (std::size_t j = 0; j < k; ++j) {
    for (std::size_t r = 0; r < Rows; ++r)
      grid[j + r * k] = src[r];
    src += Rows - 1 + (j < m);
  }
}

template <std::size_t... Q>
void pour_short(std::size_t q, const char* src, char* grid, std::size_t k, std::size_t m,
                std::index_sequence<Q...>) {
  ((q == Q + 1 ? pour<Q + 2>(src, grid, k, m) : void()), ...);
}

}  // namespace

std::size_t encipher(std::string_view line, std::int32_t key, char* out, std::size_t room) {
  // The text, then room for a grid of up to twice its size.
  std::size_t scratch = 3 * line.size() + 2 * kCleanSlack;
  char small[3 * 4096];
  std::unique_ptr<char[]> large;
  char* text = small;
  if (scratch > sizeof small) {
    large = std::make_unique<char[]>(scratch);
    text = large.get();
  }
  std::size_t n = clean(line, text);

  // With at least as many columns as characters the grid is a single row
  // and the order stays; the sum of key and length never matters.
  auto k = static_cast<std::size_t>(key < 1 ? 1 : key);
  if (k >= n || k == 1) {
    std::memcpy(out, text, n);
    return n;
  }
  if (n <= kShortText && have_avx512()) {
    transpose_short_avx512(text, n, k, out);
    return n;
  }

#if defined(__x86_64__)
  // Straight into `out` if it has room for the rows' overrun, else into
  // scratch and copied out.
  char* grid = room >= n + 8 ? out : text + n + kCleanSlack;
  if (n <= kStartsText && have_avx2())
    transpose_avx2(text, n, k, grid);
  else
    transpose_sse2(text, n, k, grid);
  if (grid != out)
    std::memcpy(out, grid, n);
  return n;
#else
  // The text fills the columns top to bottom, left to right: columns
  // 0..m-1 take q + 1 characters, the rest q. Column j fills the output
  // positions j, j + k, j + 2k, ...
  std::size_t q = n / k;
  std::size_t m = n % k;
  if (q <= kShortColumns) {
    // Short columns, as most are: poured whole into a grid with room for
    // a spare row; straight into `out` if it has that room, else into
    // scratch and copied out.
    if (room >= n + k) {
      pour_short(q, text, out, k, m, std::make_index_sequence<kShortColumns>());
      return n;
    }
    char* grid = text + n + kCleanSlack;
    pour_short(q, text, grid, k, m, std::make_index_sequence<kShortColumns>());
    std::memcpy(out, grid, n);
    return n;
  }
  transpose_short_portable(text, n, k, out);
  return n;
#endif
}

std::size_t encipher(std::string_view line, std::int32_t key, char* out) {
  return encipher(line, key, out, line.size());
}

std::string encipher(std::string_view line, std::int32_t key) {
  std::string out(line.size(), '\0');
  out.resize(encipher(line, key, out.data()));
  return out;
}
