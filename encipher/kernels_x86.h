// What the x86 kernel sets of encipher share: byte constants and pack
// tables, the 8 x 8 block transposition, the tables of short grids, the
// in-register short path of SSSE3 (which AVX2 inlines too), and the
// classing of a window of short records (AVX2 and AVX-512). Each function
// carries the target of the least set that uses it, and is inlined into
// the kernels of that set and the ones above it.
#ifndef ENCIPHER_KERNELS_X86_H_
#define ENCIPHER_KERNELS_X86_H_

#if defined(__x86_64__)
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/cpu.h"
#include "encipher/encipher.h"
#include "encipher/key.h"
#include "encipher/window.h"

// For each set of bytes to keep out of eight (bit t: keep byte t), the
// byte shuffle that packs them to the front; 0x80 clears a byte. `high`
// is the same for the high half of 16 bytes, its indices counting from 8
// (a cleared byte, 0x88, stays cleared), read as it is into the register.
struct PackTable {
  std::uint64_t control[256];
  std::uint64_t high[256];
  constexpr PackTable() : control(), high() {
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
      high[keep] = c + 0x0808080808080808;
    }
  }
};
inline constexpr PackTable kPack;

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
inline constexpr ByteConstants kBytes;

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
  __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kPack.control[keep & 0xFF]));
  return _mm_castps_si128(_mm_loadh_pi(
      _mm_castsi128_ps(low), reinterpret_cast<const __m64*>(&kPack.high[(keep >> 8) & 0xFF])));
}

// The bytes of `up` marked in `keep` packed to the front of each half: the
// first popcount(keep & 0xFF) bytes at 0, the rest at 8.
[[FILTERS_SSSE3, gnu::always_inline]] inline __m128i pack_halves_ssse3(__m128i up, unsigned keep) {
  return _mm_shuffle_epi8(up, halves_control(keep));
}

// One block of eight columns by eight rows: the eight bytes at each of
// `cells`, the columns' words from the block's top row, turned into eight
// rows by three rounds of interleaving, each row stored whole at `at`,
// at + k, ... from out; rows that would start at or past n are stored at
// n, in the room past the text. All eight rows are stored: a loop to the
// last row would end at a branch guessed wrong. With `clamp` false the
// caller knows that every row starts before n: the block lies wholly
// above the last row q (its top + 8 <= q), and row r < q starts at
// r k + first <= (q - 1) k + k - 1 < q k <= n.
template <bool clamp = true>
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
  // Two rows a register, each stored from its half, in order: with fewer
  // than 8 columns a row's store runs into the next row, stored after.
  const __m128i pairs[4] = {_mm_unpacklo_epi32(b0, b2), _mm_unpackhi_epi32(b0, b2),
                            _mm_unpacklo_epi32(b1, b3), _mm_unpackhi_epi32(b1, b3)};
  for (const __m128i& pair : pairs) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (clamp ? std::min(at, n) : at)), pair);
    _mm_storeh_pi(reinterpret_cast<__m64*>(out + (clamp ? std::min(at + k, n) : at + k)),
                  _mm_castsi128_ps(pair));
    at += 2 * k;
  }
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
    const char* column[8];
    eight_column_starts(text, first, k, q, m, column);
    std::size_t top = 0;
    for (; top + 8 <= q; top += 8) {
      const char* cells[8];
      for (std::size_t i = 0; i < 8; ++i)
        cells[i] = column[i] + top;
      transpose_block<false>(cells, top * k + first, k, n, out);
    }
    const char* cells[8];  // the last block, which may reach past row q
    for (std::size_t i = 0; i < 8; ++i)
      cells[i] = column[i] + top;
    transpose_block(cells, top * k + first, k, n, out);
    if (first == 0)
      break;
  }
}

// The longest text whose columns' starts the transpositions compute
// beforehand, into a table of 16-bit starts on the stack.
constexpr std::size_t kStartsText = 4096;

// The first rows of a text over k = 2 to 4 columns starting at start[],
// 16 rows at a time while they end at or before n: the 16 bytes of each
// column from the top row interleaved, by bytes and for 3 or 4 columns
// then by pairs, are those rows, stored as they lie. (An 8 x 8 block
// would store eight rows for two to four columns.) Every position p =
// r k + j < n of those rows has r < q, or r = q and j < m, so its byte is
// row r of column j; and as top + 16 <= n / k, so <= q, each column's 16
// bytes lie within it or the next. Returns how many rows, a multiple of
// 16; none for other keys.
[[gnu::always_inline]] inline std::size_t interleaved_rows(const char* text,
                                                           const std::uint16_t* start,
                                                           std::size_t n, std::size_t k,
                                                           char* out) {
  auto load = [&](std::size_t column, std::size_t top) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + start[column] + top));
  };
  auto store = [&](std::size_t at, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), v);
  };
  std::size_t top = 0;
  if (k == 2) {
    for (; 2 * (top + 16) <= n; top += 16) {
      __m128i c0 = load(0, top);
      __m128i c1 = load(1, top);
      store(2 * top, _mm_unpacklo_epi8(c0, c1));
      store(2 * top + 16, _mm_unpackhi_epi8(c0, c1));
    }
  } else if (k == 3) {
    // As four columns, the third twice, into rows of four bytes, each
    // stored whole in order: its fourth byte, past the row, is the next
    // row's first, stored after; the last row's, at 3 (top + 16) <= n, is
    // past the rows, in the room past the text or stored over by the
    // rows after.
    for (; 3 * (top + 16) <= n; top += 16) {
      __m128i c0 = load(0, top);
      __m128i c1 = load(1, top);
      __m128i c2 = load(2, top);
      __m128i a0 = _mm_unpacklo_epi8(c0, c1);
      __m128i a1 = _mm_unpackhi_epi8(c0, c1);
      __m128i b0 = _mm_unpacklo_epi8(c2, c2);
      __m128i b1 = _mm_unpackhi_epi8(c2, c2);
      const __m128i fours[4] = {_mm_unpacklo_epi16(a0, b0), _mm_unpackhi_epi16(a0, b0),
                                _mm_unpacklo_epi16(a1, b1), _mm_unpackhi_epi16(a1, b1)};
      char* row = out + 3 * top;
      for (__m128i x : fours) {
        for (int i = 0; i < 4; ++i, row += 3) {
          _mm_storeu_si32(row, x);
          x = _mm_srli_si128(x, 4);
        }
      }
    }
  } else if (k == 4) {
    for (; 4 * (top + 16) <= n; top += 16) {
      __m128i c0 = load(0, top);
      __m128i c1 = load(1, top);
      __m128i c2 = load(2, top);
      __m128i c3 = load(3, top);
      __m128i a0 = _mm_unpacklo_epi8(c0, c1);  // rows 0-7 of columns 0 and 1
      __m128i a1 = _mm_unpackhi_epi8(c0, c1);  // rows 8-15
      __m128i b0 = _mm_unpacklo_epi8(c2, c3);
      __m128i b1 = _mm_unpackhi_epi8(c2, c3);
      store(4 * top, _mm_unpacklo_epi16(a0, b0));
      store(4 * top + 16, _mm_unpackhi_epi16(a0, b0));
      store(4 * top + 32, _mm_unpacklo_epi16(a1, b1));
      store(4 * top + 48, _mm_unpackhi_epi16(a1, b1));
    }
  }
  return top;
}

// A text whose columns hold at most four bytes (q = n / k <= 3) over k >=
// 16 columns starting at start[] (the table padded to a whole group of
// 16), 16 columns at a time, the last group first: the four bytes from
// each column's top, interleaved by bytes, pairs, quads and halves, are
// rows 0 to 3 of the group, each stored whole at r k + first, or at n
// where that is at or past n. (An 8 x 8 block would load and store eight
// rows for four.) A row of the group is row r of columns first to first +
// 15, whose bytes lie within their columns for r < q and, for r = q, for
// the columns below m, which are those whose positions are below n;
// every other byte lands at or past n, or, for the last group, in the
// next row's first columns, which the first group, stored last, writes
// over. The stores reach at most n + 16 <= n + k + 8, the loads 3 bytes
// past the last column's start.
[[gnu::always_inline]] inline void transpose_short_columns(const char* text,
                                                           const std::uint16_t* start,
                                                           std::size_t n, std::size_t k,
                                                           char* out) {
  for (std::size_t first = (k - 1) / 16 * 16;; first -= 16) {
    __m128i c[16];
    for (std::size_t i = 0; i < 16; ++i)
      c[i] = _mm_loadu_si32(text + start[first + i]);
    __m128i a[8];
    for (std::size_t i = 0; i < 8; ++i)
      a[i] = _mm_unpacklo_epi8(c[2 * i], c[2 * i + 1]);
    __m128i b[4];  // rows 0-3 of four columns, four bytes a row
    for (std::size_t i = 0; i < 4; ++i)
      b[i] = _mm_unpacklo_epi16(a[2 * i], a[2 * i + 1]);
    __m128i low01 = _mm_unpacklo_epi32(b[0], b[1]);  // rows 0-1 of columns 0-7
    __m128i low23 = _mm_unpackhi_epi32(b[0], b[1]);
    __m128i high01 = _mm_unpacklo_epi32(b[2], b[3]);  // rows 0-1 of columns 8-15
    __m128i high23 = _mm_unpackhi_epi32(b[2], b[3]);
    const __m128i rows[4] = {_mm_unpacklo_epi64(low01, high01), _mm_unpackhi_epi64(low01, high01),
                             _mm_unpacklo_epi64(low23, high23), _mm_unpackhi_epi64(low23, high23)};
    for (std::size_t r = 0; r < 4; ++r)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + std::min(r * k + first, n)), rows[r]);
    if (first == 0)
      break;
  }
}

// The blocks of transpose_blocks(), from the columns' starts in start[]
// (column j at start[j], the table padded to a whole group of 16),
// after the rows that interleaved_rows() takes with 2 to 4 columns (one
// group of columns, whose blocks then start at that row, a multiple of 8).
[[gnu::always_inline]] inline void transpose_from_starts(const char* text,
                                                         const std::uint16_t* start, std::size_t n,
                                                         std::size_t k, char* out) {
  std::size_t q = n / k;
  if (q <= 3 && k >= 16) {
    transpose_short_columns(text, start, n, k, out);
    return;
  }
  std::size_t done = interleaved_rows(text, start, n, k, out);
  for (std::size_t first = (k - 1) / 8 * 8;; first -= 8) {
    const std::uint16_t* column = start + first;
    std::size_t top = done;
    for (; top + 8 <= q; top += 8) {
      const char* cells[8];
      for (std::size_t i = 0; i < 8; ++i)
        cells[i] = text + top + column[i];
      transpose_block<false>(cells, top * k + first, k, n, out);
    }
    if (top <= q) {  // the last block, which may reach past row q
      const char* cells[8];
      for (std::size_t i = 0; i < 8; ++i)
        cells[i] = text + top + column[i];
      transpose_block(cells, top * k + first, k, n, out);
    }
    if (first == 0)
      break;
  }
}

// transpose_blocks() with the columns' starts computed beforehand, eight
// at a time in 16-bit lanes: per block of columns, that leaves the loads,
// the interleaving and the stores. Column j starts at column_start(j, q,
// m) <= n <= kStartsText, and every product and sum on the way is at most
// that, below 2^15, so the signed 16-bit minimum and product of SSE2 give
// it exactly; past the last column, the last's start.
[[gnu::always_inline]] inline void transpose_starts_sse2(const char* text, std::size_t n,
                                                         std::size_t k, char* out) {
  std::size_t q = n / k;
  std::size_t m = n % k;
  alignas(16) std::uint16_t start[kStartsText + 16];
  const __m128i lanes = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  const __m128i last = _mm_set1_epi16(static_cast<short>(k - 1));
  const __m128i rows = _mm_set1_epi16(static_cast<short>(q));
  const __m128i longer = _mm_set1_epi16(static_cast<short>(m));
  for (std::size_t j = 0; j < (k + 15) / 16 * 16; j += 8) {
    __m128i column =
        _mm_min_epi16(_mm_add_epi16(lanes, _mm_set1_epi16(static_cast<short>(j))), last);
    _mm_store_si128(reinterpret_cast<__m128i*>(start + j),
                    _mm_add_epi16(_mm_mullo_epi16(column, rows), _mm_min_epi16(column, longer)));
  }
  transpose_from_starts(text, start, n, k, out);
}

// ceil(2^16 / k) for 2 <= k < 256, the multiplier that divides by k.
struct Inverses {
  std::uint16_t of[256];
  constexpr Inverses() : of() {
    for (unsigned k = 2; k < 256; ++k)
      of[k] = static_cast<std::uint16_t>((65536 + k - 1) / k);
  }
};
inline constexpr Inverses kInverses;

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
              static_cast<std::uint8_t>(p < n ? column_start(j, n / k, n % k) + p / k : p);
        }
  }
};
inline constexpr ShortGrids kShortGrids;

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
inline constexpr Bridges kBridges;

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

// The records of the window gone through one by one for their keys and
// lengths, each laying the shuffle of its answer from the table, shifted
// to where the answer starts in the packed bytes, into `index` (room for
// 96 bytes). Returns how many records, as a window path (WindowPath).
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

// Sixteen bytes of a line, of which the first `size` count, cleaned to
// text + n, but for the bytes marked in the 16 bits of `skip`, which an
// earlier block took; returns the new n, or sets *stop when a zero byte
// ended the text there.
using CleanBlock = std::size_t (*)(__m128i v, unsigned size, unsigned skip, char* text,
                                   std::size_t n, bool* stop);

// A line cleaned block by block. The last few bytes of a line of 16 or
// more are taken as the last 16 bytes of the line, loaded again, the
// first of them, which the block before took, skipped: none of them is a
// zero byte, or that block would have ended the text. A shorter line goes
// through a zero-padded copy.
template <CleanBlock block>
[[gnu::always_inline]] inline std::size_t clean_blocks(std::string_view line, char* text) {
  const char* p = line.data();
  std::size_t size = line.size();
  std::size_t n = 0;
  std::size_t i = 0;
  bool stop = false;
  for (; i + 16 <= size; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    n = block(v, 16, 0, text, n, &stop);
    if (stop)
      return n;
  }
  if (i == size)
    return n;
  if (size >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + size - 16));
    unsigned skip = (1U << (16 - (size - i))) - 1;
    return block(v, 16, skip, text, n, &stop);
  }
  alignas(16) char tail[16] = {};
  std::memcpy(tail, p, size);
  __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
  return block(v, static_cast<unsigned>(size), 0, text, n, &stop);
}

// Kernels that the sets above their own take as they are.
std::size_t clean_ssse3(std::string_view line, char* text);
void transpose_sse2(const char* text, std::size_t n, std::size_t k, char* out);
void transpose_avx2(const char* text, std::size_t n, std::size_t k, char* out);

#endif  // defined(__x86_64__)
#endif  // ENCIPHER_KERNELS_X86_H_
