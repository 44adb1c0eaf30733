// The AVX2 kernels of encipher: windows of short records packed lane by
// lane, lines of up to 32 bytes in one register, lines of up to 256 bytes
// found and cleaned 32 bytes at a time, texts of up to 128 bytes
// transposed by shuffles from their lanes of 16, and texts of up to 4096
// bytes with their columns' starts computed 16 at a time.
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
[[FILTERS_AVX2, gnu::always_inline]] inline std::size_t short_line_avx2(const char* line,
                                                                        std::size_t size,
                                                                        std::size_t key,
                                                                        char* out) {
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
[[FILTERS_AVX2, gnu::always_inline]] inline std::size_t window_avx2(const char* p,
                                                                    std::size_t* read,
                                                                    std::size_t* written,
                                                                    char* out) {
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

// transpose_blocks() with the columns' starts computed beforehand,
// sixteen at a time: per block of columns, that leaves the loads, the
// interleaving and the stores. Inlined into the AVX2 medium path.
[[FILTERS_AVX2, gnu::always_inline]] inline void transpose_starts_avx2(const char* text,
                                                                       std::size_t n, std::size_t k,
                                                                       char* out) {
  std::size_t q = n / k;
  std::size_t m = n % k;
  // Column j starts at column_start(j, q, m) < n, computed here in
  // lanes; past the last column, the last.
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
  transpose_from_starts(text, start, n, k, out);
}

// The sources of the 16 output positions in p (16-bit lanes) by the grid
// rule, dividing by the key as multiplying by its inverse c = ceil(2^16 /
// k) = (2^16 + e) / k, 0 <= e < k. That is exact for p < 256: with p = r k
// + j, p c / 2^16 = r + (j + p e / 2^16) / k, and j + p e / 2^16 < (k - 1)
// + 1 while p e < 2^16, so its floor is r.
[[FILTERS_AVX2, gnu::always_inline]] inline __m256i sources_avx2(__m256i p, __m256i inverse,
                                                                 __m256i columns, __m256i rows,
                                                                 __m256i longer) {
  __m256i r = _mm256_mulhi_epu16(p, inverse);
  __m256i j = _mm256_sub_epi16(p, _mm256_mullo_epi16(r, columns));
  __m256i s = _mm256_add_epi16(_mm256_mullo_epi16(j, rows), _mm256_min_epu16(j, longer));
  return _mm256_add_epi16(s, r);
}

// The bytes at `index` (each below 16 * count) of a text held in `count`
// lanes of 16 (4 or 8), each broadcast to both halves of a register, as
// from_lanes() takes them from lanes of other lengths: each lane shuffled
// by the index, whose byte below 128 takes the lane's byte at its low
// four bits, then the lanes' results paired by blends on the index's bits
// 4, 5 and 6, shifted to each byte's top bit (a shift of 16-bit words
// moves no bit into a byte's top from the byte below). A tree of blends,
// so that each byte waits for three, not one for each lane.
template <std::size_t count>
[[FILTERS_AVX2, gnu::always_inline]] inline __m256i from_even_lanes(const __m256i* lane,
                                                                    __m256i index) {
  static_assert(count == 4 || count == 8);
  __m256i bytes[count];
  for (std::size_t i = 0; i < count; ++i)
    bytes[i] = _mm256_shuffle_epi8(lane[i], index);
  std::size_t live = count;
  for (int bit = 4; live > 1; ++bit, live /= 2) {
    __m256i choose = _mm256_slli_epi16(index, 7 - bit);
    for (std::size_t i = 0; i < live / 2; ++i)
      bytes[i] = _mm256_blendv_epi8(bytes[2 * i], bytes[2 * i + 1], choose);
  }
  return bytes[0];
}

// A text of at most 16 * lanes bytes (lanes 4 or 8) over 2 <= k < n
// columns, readable that far, into `out` (room for as many bytes): each
// output byte's source computed by the grid rule, and the byte taken from
// the text's lanes of 16 by from_even_lanes(): every source lies below
// n <= 16 * lanes.
template <std::size_t lanes>
[[FILTERS_AVX2, gnu::always_inline]] inline void transpose_lanes(const char* text, std::size_t n,
                                                                 std::size_t k, char* out) {
  static_assert(lanes == 4 || lanes == 8);
  std::size_t inverse_k = kInverses.of[k];
  std::size_t q = (n * inverse_k) >> 16;  // n / k, exactly (see sources_avx2()), with no divide
  const __m256i inverse = _mm256_set1_epi16(static_cast<short>(inverse_k));
  const __m256i columns = _mm256_set1_epi16(static_cast<short>(k));
  const __m256i rows = _mm256_set1_epi16(static_cast<short>(q));
  const __m256i longer = _mm256_set1_epi16(static_cast<short>(n - q * k));
  const __m256i sixteen = _mm256_set1_epi16(16);
  __m256i p = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m256i lane[lanes];
  for (std::size_t i = 0; i < lanes; ++i)
    lane[i] = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * i)));
  // All the lanes' outputs, whatever n: a loop to n would end at a branch
  // guessed wrong.
  for (std::size_t half = 0; half < lanes / 2; ++half) {
    __m256i low = sources_avx2(p, inverse, columns, rows, longer);
    p = _mm256_add_epi16(p, sixteen);
    __m256i high = sources_avx2(p, inverse, columns, rows, longer);
    p = _mm256_add_epi16(p, sixteen);
    __m256i x = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * half),
                        from_even_lanes<lanes>(lane, x));
  }
}

// The 32 bytes of a line from i, of which `avail` can be read: a plain
// load where all can, as nearly always, else a zero-padded copy (all
// zeros from i = avail on).
[[FILTERS_AVX2, gnu::always_inline]] inline __m256i line_chunk_avx2(const char* line, std::size_t i,
                                                                    std::size_t avail) {
  if (i + 32 <= avail) [[likely]]
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + i));
  alignas(32) char tail[32] = {};
  if (i < avail)
    std::memcpy(tail, line + i, avail - i);
  return load32(tail);
}

// The bits of the 32 bytes from i that lie before `limit`.
[[FILTERS_AVX2, gnu::always_inline]] inline unsigned readable_avx2(std::size_t i,
                                                                   std::size_t limit) {
  return i >= limit ? 0
                    : _bzhi_u32(~0U, static_cast<unsigned>(std::min<std::size_t>(32, limit - i)));
}

// The line feeds of v among the bits `readable`.
[[FILTERS_AVX2, gnu::always_inline]] inline unsigned feeds_avx2(__m256i v, unsigned readable) {
  return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')))) &
         readable;
}

// The zero bytes of v.
[[FILTERS_AVX2, gnu::always_inline]] inline unsigned zeros_avx2(__m256i v) {
  return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
}

// The bytes of v marked `valid`, upper-cased, without blanks, appended at
// n to the text and to the answer both, each lane packed by
// pack_lanes_avx2() and stored whole; returns the new n.
[[FILTERS_AVX2, gnu::always_inline]] inline std::size_t append_avx2(__m256i v, unsigned valid,
                                                                    char* text, char* out,
                                                                    std::size_t n) {
  std::uint32_t keep = ~blanks_avx2(v) & valid;
  __m256i packed = pack_lanes_avx2(v, keep);
  __m128i first = _mm256_castsi256_si128(packed);
  __m128i second = _mm256_extracti128_si256(packed, 1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text + n), first);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), first);
  n += static_cast<std::size_t>(_mm_popcnt_u32(keep & 0xFFFF));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text + n), second);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), second);
  return n + static_cast<std::size_t>(_mm_popcnt_u32(keep >> 16));
}

// The same with AVX2, 32 bytes at a time: each lane's non-blanks are
// packed by pack_lanes_avx2() and stored at once to the answer and to the
// text; texts that the key transposes then go through transpose_lanes()
// up to 128 bytes, transpose_starts_avx2() beyond. The first two pieces
// are cleaned whatever the line's length, the second with no byte valid
// when the line ends in the first (appending nothing, its stores past
// the text): a branch on which it is would be guessed wrong for lines of
// mixed lengths.
[[FILTERS_AVX2, gnu::always_inline]] inline std::size_t medium_avx2(const char* line,
                                                                    std::size_t avail,
                                                                    std::size_t key, char* out,
                                                                    std::size_t* written) {
  alignas(32) char text[kMediumLine + 64];
  std::size_t limit = std::min(avail, kMediumLine + 1);
  __m256i v0 = line_chunk_avx2(line, 0, avail);
  __m256i v1 = line_chunk_avx2(line, 32, avail);
  unsigned readable0 = readable_avx2(0, limit);
  unsigned readable1 = readable_avx2(32, limit);
  unsigned feeds0 = feeds_avx2(v0, readable0);
  unsigned feeds1 = feeds_avx2(v1, readable1);
  unsigned valid0 = feeds0 != 0 ? _blsmsk_u32(feeds0) >> 1 : readable0;
  unsigned valid1 = feeds0 != 0 ? 0 : feeds1 != 0 ? _blsmsk_u32(feeds1) >> 1 : readable1;
  if (((zeros_avx2(v0) & valid0) | (zeros_avx2(v1) & valid1)) != 0)
    return 0;  // a zero byte ends the text before the line
  std::size_t n = append_avx2(v0, valid0, text, out, 0);
  n = append_avx2(v1, valid1, text, out, n);
  std::size_t taken = 0;
  if (feeds0 != 0) {
    taken = _tzcnt_u32(feeds0) + 1;
  } else if (feeds1 != 0) {
    taken = 32 + _tzcnt_u32(feeds1) + 1;
  } else {
    for (std::size_t i = 64; i < limit && taken == 0; i += 32) {
      __m256i v = line_chunk_avx2(line, i, avail);
      unsigned readable = readable_avx2(i, limit);
      unsigned feeds = feeds_avx2(v, readable);
      unsigned valid = feeds != 0 ? _blsmsk_u32(feeds) >> 1 : readable;
      if ((zeros_avx2(v) & valid) != 0)
        return 0;
      n = append_avx2(v, valid, text, out, n);
      if (feeds != 0)
        taken = i + _tzcnt_u32(feeds) + 1;
    }
    if (taken == 0)
      return 0;  // no line feed within reach
  }
  if (key > 1 && key < n) {
    if (n <= 64)
      transpose_lanes<4>(text, n, key, out);
    else if (n <= 128)
      transpose_lanes<8>(text, n, key, out);
    else
      transpose_starts_avx2(text, n, key, out);
  }
  out[n] = '\n';
  *written = n + 1;
  return taken;
}

// Thirty-two bytes of a line cleaned to text + n, as clean_block_ssse3()
// does sixteen: the bytes from the first zero byte on are dropped with
// the blanks and those marked in `skip`, and *stop says whether there was
// one. Each lane is packed by pack_lanes_avx2() and stored whole, the
// second from where the first's kept bytes end. Returns the new n.
[[FILTERS_AVX2, gnu::always_inline]] inline std::size_t clean_block_avx2(__m256i v,
                                                                         std::uint32_t skip,
                                                                         char* text, std::size_t n,
                                                                         bool* stop) {
  auto zeros = static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
  *stop = zeros != 0;
  // The bits below the first zero byte; all 32 without one, from the bit
  // 32 that stands for the byte past the block.
  auto before_zero = static_cast<std::uint32_t>(_blsmsk_u64(zeros | std::uint64_t{1} << 32) >> 1);
  std::uint32_t keep = ~blanks_avx2(v) & ~skip & before_zero;
  __m256i packed = pack_lanes_avx2(v, keep);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text + n), _mm256_castsi256_si128(packed));
  n += static_cast<std::size_t>(_mm_popcnt_u32(keep & 0xFFFF));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text + n), _mm256_extracti128_si256(packed, 1));
  return n + static_cast<std::size_t>(_mm_popcnt_u32(keep >> 16));
}

// Thirty-two bytes at a time, for the lines longer than the medium path
// takes. The last few bytes are taken as clean_blocks() takes them: as
// the last 32 bytes of the line, the first of them skipped, which the
// block before took and which hold no zero byte, or that block would have
// ended the text; a line shorter than 32 bytes through a zero-padded
// copy, whose zeros end the text where the line ends.
[[FILTERS_AVX2]] std::size_t clean_avx2(std::string_view line, char* text) {
  const char* p = line.data();
  std::size_t size = line.size();
  std::size_t n = 0;
  std::size_t i = 0;
  bool stop = false;
  for (; i + 32 <= size; i += 32) {
    n = clean_block_avx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)), 0, text, n,
                         &stop);
    if (stop)
      return n;
  }
  if (i == size)
    return n;
  if (size >= 32) {
    auto skip = static_cast<std::uint32_t>((std::uint64_t{1} << (32 - (size - i))) - 1);
    return clean_block_avx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + size - 32)),
                            skip, text, n, &stop);
  }
  alignas(32) char tail[32] = {};
  std::memcpy(tail, p, size);
  return clean_block_avx2(load32(tail), 0, text, n, &stop);
}

}  // namespace

// Texts of up to kStartsText bytes with their columns' starts computed
// beforehand; longer ones, whose starts would not fit the stack, by the
// SSE2 blocks.
[[FILTERS_AVX2]] void transpose_avx2(const char* text, std::size_t n, std::size_t k, char* out) {
  if (n <= kStartsText)
    transpose_starts_avx2(text, n, k, out);
  else
    transpose_blocks(text, n, k, out);
}

namespace {

struct Paths {
  static constexpr std::size_t kShortLimit = 32;
  static constexpr bool kMedium = true;
  static constexpr bool kWindow = true;
  static constexpr bool kFeedScan = false;
  [[FILTERS_AVX2]] static bool read_key(const char* p, std::size_t size, std::size_t* key) {
    return key_value_ssse3(p, size, key);
  }
  [[FILTERS_AVX2]] static std::uint64_t line_feeds(const char* p) {
    return Tokens::line_feed_mask_sse2(p);
  }
  [[FILTERS_AVX2]] static std::size_t short_line(const char* line, std::size_t size,
                                                 std::size_t key, char* out) {
    return short_line_avx2(line, size, key, out);
  }
  [[FILTERS_AVX2]] static std::size_t medium(const char* line, std::size_t avail, std::size_t key,
                                             char* out, std::size_t* written) {
    return medium_avx2(line, avail, key, out, written);
  }
  [[FILTERS_AVX2]] static std::size_t window(const char* p, std::uint64_t /*feeds*/,
                                             std::size_t* read, std::size_t* written, char* out) {
    return window_avx2(p, read, written, out);
  }
};

[[FILTERS_AVX2]] const char* block_records_avx2(const EncipherKernels& kernels, const char* p,
                                                const char* end, Output& out, long long* lines,
                                                bool* ended) {
  return block_records<Paths>(kernels, p, end, out, lines, ended);
}

}  // namespace

const EncipherKernels kEncipherAvx2 = {
    .set = KernelSet::kAvx2,
    .crlf = kCrlfAvx2,
    .clean = clean_avx2,
    .transpose = transpose_avx2,
    .short_line = short_line_avx2,
    .short_limit = Paths::kShortLimit,
    .medium = medium_avx2,
    .window = window_avx2,
    .read_key = key_value_ssse3,
    .block_records = block_records_avx2,
};

#endif  // defined(__x86_64__)
