// The SSE2 kernels of encipher, which every x86-64 has: cleaning 16 bytes
// at a time (two words of 8 packed by masked shifts), and the transposition in 8 x 8 blocks.
#if defined(__x86_64__)
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/crlf.h"
#include "common/tokens.h"
#include "encipher/block_records.h"
#include "encipher/drop_moves.h"
#include "encipher/kernels.h"
#include "encipher/kernels_x86.h"
#include "encipher/key.h"

namespace {

// The moves of two words' halves of a vector, the low half's first.
inline __m128i both(std::uint64_t low, std::uint64_t high) {
  return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

// The bytes of x not marked in the 16 bits of `drop` packed to the front
// of each half of 8 by the moves of kDropMoves (a shift of a 64-bit lane
// moves bytes as the portable word's shift does: the machine is
// little-endian), where the marked bytes are zero already.
inline __m128i close_halves_sse2(__m128i x, unsigned drop) {
  const WordMoves& low = kDropMoves.of[drop & 0xFF];
  const WordMoves& high = kDropMoves.of[drop >> 8];
  __m128i move = both(low.move[0], high.move[0]);
  __m128i moved = _mm_and_si128(x, move);
  x = _mm_or_si128(_mm_xor_si128(x, moved), _mm_srli_epi64(moved, 8));
  move = both(low.move[1], high.move[1]);
  moved = _mm_and_si128(x, move);
  x = _mm_or_si128(_mm_xor_si128(x, moved), _mm_srli_epi64(moved, 16));
  move = both(low.move[2], high.move[2]);
  moved = _mm_and_si128(x, move);
  return _mm_or_si128(_mm_xor_si128(x, moved), _mm_srli_epi64(moved, 32));
}

// The bytes of x marked in `drop` cleared.
inline __m128i clear_dropped_sse2(__m128i x, unsigned drop) {
  return _mm_and_si128(x, both(kDropMoves.of[drop & 0xFF].keep, kDropMoves.of[drop >> 8].keep));
}

// The bytes of `up` not marked in the 16 bits of `drop` packed to the
// front of each half of 8, zeros above them.
inline __m128i pack_halves_sse2(__m128i up, unsigned drop) {
  return close_halves_sse2(clear_dropped_sse2(up, drop), drop);
}

// Sixteen bytes of the line, of which the first `size` count and those
// marked in `skip` do not: upper-cased in the register, the blanks
// dropped from each half, and the halves stored one after the other from
// text + n. No branch on where the blanks fall. Returns the new n, or
// sets *stop when a zero byte ended the text here. The upper-casing
// takes 0x20 from the blanks too, which leaves them zero for the moves;
// only a block that drops other bytes (a zero byte's, past `size`, or
// in `skip`: the last block of a line, or one in a line's run with a
// zero byte) clears them by the mask of bytes to keep.
inline std::size_t clean_block_sse2(__m128i v, unsigned size, unsigned skip, char* text,
                                    std::size_t n, bool* stop) {
  const ByteConstants& c = byte_constants();
  __m128i blank = _mm_cmpeq_epi8(v, load16(c.blank));
  __m128i lower = _mm_cmplt_epi8(_mm_add_epi8(v, load16(c.shift)), load16(c.lower_end));
  __m128i x = _mm_sub_epi8(v, _mm_and_si128(_mm_or_si128(lower, blank), load16(c.case_bit)));
  auto drop = static_cast<unsigned>(_mm_movemask_epi8(blank));
  auto ends = (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))) |
               1U << size) &
              0xFFFF;
  *stop = false;
  if ((ends | skip) != 0) {
    auto first_zero = static_cast<unsigned>(std::countr_zero(ends | 1U << 16));
    *stop = first_zero < 16;
    drop = (drop | skip | ~((1U << first_zero) - 1)) & 0xFFFF;
    x = clear_dropped_sse2(x, drop);
  }
  x = close_halves_sse2(x, drop);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(text + n), x);
  n += kDropMoves.kept[drop & 0xFF];
  _mm_storel_epi64(reinterpret_cast<__m128i*>(text + n), _mm_unpackhi_epi64(x, x));
  return n + kDropMoves.kept[drop >> 8];
}

// Lines of up to 16 bytes: cleaned in one register as clean_block_sse2()
// does, and transposed byte by byte by the row of the short grids, the
// first 8 bytes whatever the length, the next 8 for a text longer than 8:
// a loop to the length would end at a branch guessed wrong. Bytes past
// the text are zeros; the rows keep them past the answer.
std::size_t short_line(const char* line, std::size_t size, std::size_t key, char* out) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line));
  unsigned drop = (blanks_sse2(v) | ~((1U << first_zero_sse2(v, size)) - 1)) & 0xFFFF;
  __m128i x = pack_halves_sse2(upper_sse2(v), drop);
  alignas(16) char text[24] = {};
  _mm_storel_epi64(reinterpret_cast<__m128i*>(text), x);
  std::size_t low = kDropMoves.kept[drop & 0xFF];
  _mm_storel_epi64(reinterpret_cast<__m128i*>(text + low), _mm_unpackhi_epi64(x, x));
  std::size_t n = low + kDropMoves.kept[drop >> 8];
  const std::uint8_t* order = kShortGrids.source[n][grid_row(key, n)];
  for (unsigned p = 0; p < 8; ++p)
    out[p] = text[order[p] & 15];
  if (n > 8) {
    for (unsigned p = 8; p < 16; ++p)
      out[p] = text[order[p] & 15];
  }
  return n;
}

struct Paths {
  static constexpr std::size_t kShortLimit = 16;
  static constexpr bool kMedium = false;
  static constexpr bool kWindow = false;
  static constexpr bool kFeedScan = true;
  static bool read_key(const char* p, std::size_t size, std::size_t* key) {
    return key_value(p, size, key);
  }
  static std::uint64_t line_feeds(const char* p) { return Tokens::line_feed_mask_sse2(p); }
  static std::size_t short_line(const char* line, std::size_t size, std::size_t key, char* out) {
    return ::short_line(line, size, key, out);
  }
};

const char* block_records_sse2(const EncipherKernels& kernels, const char* p, const char* end,
                               Output& out, long long* lines, bool* ended) {
  return block_records<Paths>(kernels, p, end, out, lines, ended);
}

std::size_t clean_sse2(std::string_view line, char* text) {
  return clean_blocks<clean_block_sse2>(line, text);
}

}  // namespace

// Texts of up to kStartsText bytes with their columns' starts computed
// beforehand; longer ones, whose starts would not fit the stack, with
// each block's starts computed in turn.
void transpose_sse2(const char* text, std::size_t n, std::size_t k, char* out) {
  if (n <= kStartsText)
    transpose_starts_sse2(text, n, k, out);
  else
    transpose_blocks(text, n, k, out);
}

const EncipherKernels kEncipherSse2 = {
    .set = KernelSet::kSse2,
    .crlf = kCrlfSse2,
    .clean = clean_sse2,
    .transpose = transpose_sse2,
    .short_line = short_line,
    .short_limit = Paths::kShortLimit,
    .medium = nullptr,
    .window = nullptr,
    .read_key = key_value,
    .block_records = block_records_sse2,
};

#endif  // defined(__x86_64__)
