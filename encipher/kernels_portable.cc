// The portable kernels of encipher, compiled and tested on every
// architecture: eight bytes at a time in a 64-bit word (SWAR), without a
// branch on any byte's value.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "common/bytes.h"
#include "common/crlf.h"
#include "encipher/block_records.h"
#include "encipher/drop_moves.h"
#include "encipher/encipher.h"
#include "encipher/kernels.h"
#include "encipher/key.h"
#include "encipher/window.h"
#include "encipher/words.h"

namespace {

// Columns up to this length are poured by unrolled code.
constexpr std::size_t kShortColumns = 15;
// Texts of this many columns or more, of columns longer than
// kShortColumns, are transposed in blocks of 8 x 8; with fewer, most of
// each block would be empty, and column by column costs less.
constexpr std::size_t kBlock = 4;

// The first zero byte ends the text: found by memchr, so that the loop
// below has no exit but its count.
std::size_t text_size(std::string_view line) {
  const void* zero = std::memchr(line.data(), 0, line.size());
  return zero == nullptr ? line.size()
                         : static_cast<std::size_t>(static_cast<const char*>(zero) - line.data());
}

// Words of eight bytes, byte i of the text in bits 8i to 8i + 7 whatever
// the machine's byte order (load_le64, store_le64), so that "lower" bytes
// and right shifts mean earlier text on every machine. Each operation
// below works on each byte alone: where a sum or difference could carry
// or borrow into the next byte, its proof says why it cannot.
constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHigh = 0x8080808080808080;

// The high bit of each byte of x that equals c (c < 0x80), and no other
// bit. With y = x ^ c, (y & 0x7F) + 0x7F is at most 0xFE, so it stays in
// its byte, and its high bit is set exactly when the low seven bits of y
// are not all zero; or'ed with y, when y is not zero.
std::uint64_t bytes_equal(std::uint64_t x, unsigned char c) {
  std::uint64_t y = x ^ (kOnes * c);
  return ~(((y & ~kHigh) + ~kHigh) | y) & kHigh;
}

// The eight bytes of x with a-z upper-cased and the blanks made zero,
// and the blanks' high bits (bit 8i + 7 for byte i, no other bit set) in
// *blanks. On the low seven bits l of a byte (at most 0x7F), l + 0x1F
// reaches the high bit exactly when l >= 'a', l + 0x05 when l > 'z' (and
// so l >= 'a': their xor marks a-z), and (l ^ 0x20) + 0x7F exactly when l
// is not a blank's; none carries out of the byte (at most 0xFE). A byte
// with its own high bit set is neither letter nor blank (`ascii`).
// Subtracting 0x20 from a byte of 'a' or more, or from a blank, borrows
// nothing.
[[gnu::always_inline]] inline std::uint64_t upper_word(std::uint64_t x, std::uint64_t* blanks) {
  std::uint64_t low = x & ~kHigh;
  std::uint64_t ascii = ~x & kHigh;
  std::uint64_t from_a = low + kOnes * (0x80 - 'a');
  std::uint64_t past_z = low + kOnes * (0x80 - 'z' - 1);
  *blanks = ~((low ^ (kOnes * ' ')) + ~kHigh) & ascii;
  std::uint64_t lower = (from_a ^ past_z) & ascii;
  return x - ((lower | *blanks) >> 2);
}

// The high bits of the bytes of `marks` (bit 8i + 7 for byte i, no other
// bit set) as 8 bits, bit i for byte i. The multiplier is the sum of
// 2^7j for j = 0 to 7: bit 8i + 7 times 2^7j lands on 7(i + j) + i + 7,
// which is 56 + i for j = 7 - i. No two of the 64 terms share a bit
// (8i + 7j = 8i' + 7j' needs j - j' a multiple of 8), so nothing carries;
// and no other term lands in the top byte: 7(i + j) + i between 49 and
// 56 needs i + j = 6 with i = 7 (j = -1), i + j = 8 with i = 0 (j = 8),
// or i + j = 7. Terms past bit 63 fall off the product.
unsigned gather_bits(std::uint64_t marks) {
  return static_cast<unsigned>((marks * 0x0002040810204081) >> 56);
}

// The masks of kDropMoves laid out by step, each array indexed by the
// drop mask alone: a mask is found at 8 times the drop from its array,
// an address the load forms itself, where a WordMoves of 32 bytes takes
// a shift and an add to reach.
struct DropSteps {
  std::uint64_t keep[256];
  std::uint64_t move[3][256];
  std::uint8_t kept[256];
  constexpr DropSteps() : keep(), move(), kept() {
    for (unsigned drop = 0; drop < 256; ++drop) {
      keep[drop] = kDropMoves.of[drop].keep;
      kept[drop] = kDropMoves.kept[drop];
      for (unsigned step = 0; step < 3; ++step)
        move[step][drop] = kDropMoves.of[drop].move[step];
    }
  }
};
constexpr DropSteps kDropSteps;

// close_up() by kDropSteps.
[[gnu::always_inline]] inline std::uint64_t close_up_steps(std::uint64_t x, unsigned drop) {
  for (unsigned step = 0; step < 3; ++step) {
    std::uint64_t moved = x & kDropSteps.move[step][drop];
    x = (x ^ moved) | (moved >> (8U << step));
  }
  return x;
}

// pack_word() by kDropSteps.
[[gnu::always_inline]] inline std::uint64_t pack_steps(std::uint64_t x, unsigned drop) {
  return close_up_steps(x & kDropSteps.keep[drop], drop);
}

// The eight bytes of x cleaned (blanks dropped, a-z upper-cased) and
// stored at `to`, of which 8 bytes are written; returns how many count.
// Inlined into each loop: a call would cost as much as the word's
// cleaning. The blanks are zero once upper_word() has taken 0x20 from
// them, so that only the moves are left to close the word up over them.
[[gnu::always_inline]] inline std::size_t clean_word(std::uint64_t x, char* to) {
  std::uint64_t blanks = 0;
  std::uint64_t up = upper_word(x, &blanks);
  unsigned drop = gather_bits(blanks);
  store_le64(to, close_up_steps(up, drop));
  return kDropSteps.kept[drop];
}

// The same where the bits of `end` mark bytes that are not text, all
// dropped too, and cleared first.
[[gnu::always_inline]] inline std::size_t clean_word(std::uint64_t x, unsigned end, char* to) {
  std::uint64_t blanks = 0;
  std::uint64_t up = upper_word(x, &blanks);
  unsigned drop = gather_bits(blanks) | end;
  store_le64(to, pack_steps(up, drop));
  return kDropSteps.kept[drop];
}

// Lines up to this long are searched for a zero byte as they are
// cleaned, three operations a word (zero_marks()); longer ones by
// memchr first, which then costs less, and whose call and branches
// cost more than the search on a short line.
constexpr std::size_t kSearchedLine = 256;

// The high bit of a byte of x is set in (x - 0x01..01) & ~x when x has a
// zero byte, and in no byte when it has none: without one nothing
// borrows, and a byte whose high bit the subtraction leaves set had it
// set before; with one, the lowest zero byte becomes 0xFF. (A byte above
// it may show falsely: only whether any shows counts.)
std::uint64_t zero_marks(std::uint64_t x) { return (x - kOnes) & ~x; }

// The `size` >= 8 bytes at p cleaned into `text`, eight at a time: each
// word's kept bytes packed and stored whole, the next word's written from
// where they end. The blanks of running text follow no pattern, and a
// branch on them would be guessed wrong. With `search`, the zero marks of
// every word or'ed into *zero.
template <bool search>
[[gnu::always_inline]] inline std::size_t clean_words(const char* p, std::size_t size, char* text,
                                                      std::uint64_t* zero) {
  std::size_t n = 0;
  const char* last = p + size - 8;  // the last word's start (size >= 8)
  const char* at = p;
  for (; at <= last; at += 8) {
    std::uint64_t x = load_le64(at);
    if constexpr (search)
      *zero |= zero_marks(x);
    n += clean_word(x, text + n);
  }
  std::size_t rest = static_cast<std::size_t>(last + 8 - at);
  if (rest == 0)
    return n;
  // The last 8 bytes of the text, loaded again, the first 8 - rest of
  // them, which the word before took, marked to drop: no copy to wait for.
  std::uint64_t x = load_le64(p + size - 8);
  if constexpr (search)
    *zero |= zero_marks(x);
  unsigned taken = (1U << (8 - rest)) - 1;
  return n + clean_word(x, taken, text + n);
}

// A text of `size` bytes, none of them zero, cleaned.
std::size_t clean_text(const char* p, std::size_t size, char* text) {
  if (size >= 8)
    return clean_words<false>(p, size, text, nullptr);
  char tail[8] = {};
  std::memcpy(tail, p, size);
  // The bytes past the text, size to 7, marked to drop.
  unsigned end = 0xFFU << size & 0xFFU;
  return clean_word(load_le64(tail), end, text);
}

// A line of 8 to kSearchedLine bytes is cleaned whole, and cleaned again
// up to its first zero byte if the search found one.
std::size_t clean(std::string_view line, char* text) {
  if (line.size() - 8 <= kSearchedLine - 8) {
    std::uint64_t zero = 0;
    std::size_t n = clean_words<true>(line.data(), line.size(), text, &zero);
    if ((zero & kHigh) == 0)
      return n;
  }
  return clean_text(line.data(), text_size(line), text);
}

// Keys up to this many columns are poured by the loop that takes each
// column's step from a sign; with more, the compiler's split loops, which
// it turns into vector code, and whose two exits cost little over so
// many columns.
constexpr std::size_t kFewColumns = 48;

// Pours the text into k columns of q or q + 1 rows (q + 1 for the first
// m), writing `Rows` = q + 1 cells in every column: a column of q writes
// one cell past the grid's n cells, where nothing is read back. A fixed
// number of rows leaves no loop exit to mispredict in each column. For
// few columns the step to the next column's start, q + 1 while j < m,
// else q, is taken from the top bit of j - m, which wraps, and sets it,
// exactly when j < m (both are below k <= kFewColumns, far below half
// the range of size_t), so that the compiler does not split the loop in
// two at m, each part with an exit guessed wrong.
template <std::size_t Rows>
void pour(const char* src, char* grid, std::size_t k, std::size_t m) {
  if (k <= kFewColumns) {
    constexpr unsigned kSign = std::numeric_limits<std::size_t>::digits - 1;
    for (std::size_t j = 0; j < k; ++j) {
      for (std::size_t r = 0; r < Rows; ++r)
        grid[j + r * k] = src[r];
      src += Rows - 1 + ((j - m) >> kSign);
    }
    return;
  }
  for (std::size_t j = 0; j < k; ++j) {
    for (std::size_t r = 0; r < Rows; ++r)
      grid[j + r * k] = src[r];
    src += Rows - 1 + (j < m);
  }
}

// The even bytes of the 8 in x, in order, in its low 4 bytes: each step
// closes up the kept bytes of every pair of lanes, of bytes and then of
// pairs of bytes, over the dropped ones between them.
std::uint64_t even_bytes(std::uint64_t x) {
  x &= 0x00FF00FF00FF00FF;
  x = (x | x >> 8) & 0x0000FFFF0000FFFF;
  return (x | x >> 16) & 0x00000000FFFFFFFF;
}

// Columns of one byte or two (q = 1: k <= n < 2k), word by word: the
// first m columns hold two bytes each, text bytes 2j and 2j + 1, the rest
// one each, from byte 2m on in order. So the first row is the even bytes
// of the first 2m, then the text from 2m on as it stands, and the second
// row the odd bytes of the first 2m. Every store is of 8 bytes; those
// that run past their stretch are written over by the stretch after, in
// the order made (evens up to 7 bytes past m, the text as it stands up to
// 7 past k, the odds up to 7 past n, within the room of n + k + 8), and
// the loads reach at most 15 bytes past the 2m < n bytes, and 7 past n.
// Over more than kFewColumns, the compiler's vector code for the
// columns' loops goes faster.
template <>
void pour<2>(const char* src, char* grid, std::size_t k, std::size_t m) {
  if (k > kFewColumns) {
    for (std::size_t j = 0; j < k; ++j) {
      grid[j] = src[0];
      grid[j + k] = src[1];
      src += 1 + (j < m);
    }
    return;
  }
  for (std::size_t i = 0; i < m; i += 8)
    store_le64(grid + i, even_bytes(load_le64(src + 2 * i)) | even_bytes(load_le64(src + 2 * i + 8))
                                                                  << 32);
  for (std::size_t i = 0; i < k - m; i += 8)
    store_le64(grid + m + i, load_le64(src + 2 * m + i));
  for (std::size_t i = 0; i < m; i += 8)
    store_le64(grid + k + i, even_bytes(load_le64(src + 2 * i) >> 8) |
                                 even_bytes(load_le64(src + 2 * i + 8) >> 8) << 32);
}

// pour<q + 1> for each q of 1 to kShortColumns, by q - 1: one jump
// through the table, where a chain of tests on q would take a branch for
// each.
using Pour = void (*)(const char* src, char* grid, std::size_t k, std::size_t m);
template <std::size_t... Q>
constexpr std::array<Pour, sizeof...(Q)> pours(std::index_sequence<Q...>) {
  return {pour<Q + 2>...};
}
constexpr std::array<Pour, kShortColumns> kPours = pours(std::make_index_sequence<kShortColumns>());

// Columns in blocks of eight columns by eight rows, the groups of
// columns from the last to the first, as the SSE2 set does: where a group
// reaches past the last column, its rows run into the next row's first
// columns, which the first group, stored last, writes over (with fewer
// than 8 columns, the one group's next row, stored after); rows that
// would start at or past n are stored at n, in the room past the text;
// the text is read up to 8 bytes past its end.
// All eight rows of a block are stored: a loop to the last row would end
// at a branch guessed wrong. Only the last block of a group can hold rows
// that start at or past n: in the blocks before it, whose rows lie below
// top + 8 <= q, each row r starts at r k + first < q k <= n, and its
// store ends by q k + 7 <= n + 7.
void transpose_blocks(const char* text, std::size_t n, std::size_t k, std::size_t q, std::size_t m,
                      char* out) {
  for (std::size_t first = (k - 1) / 8 * 8;; first -= 8) {
    const char* column[8];
    eight_column_starts(text, first, k, q, m, column);
    auto block = [&](std::size_t top, std::uint64_t(&a)[8]) {
      for (std::size_t i = 0; i < 8; ++i)
        a[i] = load_le64(column[i] + top);
      transpose_word_block(a);
      return top * k + first;
    };
    std::size_t top = 0;
    for (; top + 8 <= q; top += 8) {
      std::uint64_t a[8];
      std::size_t at = block(top, a);
      for (std::size_t r = 0; r < 8; ++r, at += k)
        store_le64(out + at, a[r]);
    }
    std::uint64_t a[8];  // the last block, from top <= q < top + 8
    std::size_t at = block(top, a);
    for (std::size_t r = 0; r < 8; ++r, at += k)
      store_le64(out + std::min(at, n), a[r]);
    if (first == 0)
      break;
  }
}

// n / k for k <= n: in 32 bits where n fits, which many processors divide
// several times as fast as 64 bits. (Where size_t has 32 bits, always.)
std::size_t divide(std::size_t n, std::size_t k) {
  if constexpr (sizeof(std::size_t) > sizeof(std::uint32_t)) {
    if (n == static_cast<std::uint32_t>(n))
      return static_cast<std::uint32_t>(n) / static_cast<std::uint32_t>(k);
  }
  return n / k;
}

// Columns longer than kShortColumns over K < kBlock columns (2 or 3),
// row by row: the rows' loop has a count of its own, and each row's K
// bytes come from the K columns' streams; then the last row's m bytes,
// from the columns that hold one more.
template <std::size_t K>
void transpose_rows(const char* text, std::size_t q, std::size_t m, char* out) {
  const char* column[K];
  for (std::size_t j = 0; j < K; ++j)
    column[j] = text + column_start(j, q, m);
  for (std::size_t r = 0; r < q; ++r, out += K)
    for (std::size_t j = 0; j < K; ++j)
      out[j] = column[j][r];
  for (std::size_t j = 0; j < m; ++j)
    out[j] = column[j][q];
}

// Short columns poured whole with a spare row; longer ones in blocks of
// 8 x 8 (kBlock), or row by row over 2 or 3.
void transpose_columns(const char* text, std::size_t n, std::size_t k, char* out) {
  std::size_t q = divide(n, k);
  std::size_t m = n - q * k;
  if (q > kShortColumns && k >= kBlock) {
    transpose_blocks(text, n, k, q, m, out);
  } else if (q <= kShortColumns) {
    kPours[q - 1](text, out, k, m);
  } else if (k == 2) {
    transpose_rows<2>(text, q, m, out);
  } else {
    transpose_rows<3>(text, q, m, out);
  }
}

// Lines up to this long are answered from the window of their line feeds.
constexpr std::size_t kShortLimit = 24;

// The line feeds of the 64 bytes at p, bit i for byte i: the bytes that
// are not line feeds marked as bytes_equal() marks those that are, but
// not complemented, and the 64 bits complemented once at the end.
std::uint64_t line_feeds(const char* p) {
  std::uint64_t others = 0;
  for (std::size_t w = 0; w < 8; ++w) {
    std::uint64_t y = load_le64(p + 8 * w) ^ (kOnes * '\n');
    others |= std::uint64_t{gather_bits((((y & ~kHigh) + ~kHigh) | y) & kHigh)} << (8 * w);
  }
  return ~others;
}

// A short line cleaned as clean() does, read a word at a time straight
// from the line, which can be read 64 bytes on: bytes past its end, and
// from its first zero byte on, are dropped with the blanks, with no call
// to find the zero and no copy of the tail.
std::size_t clean_short(const char* line, std::size_t size, char* text) {
  std::size_t n = 0;
  unsigned dead = 0;  // 0xFF once a zero byte has ended the text
  for (std::size_t i = 0; i < size; i += 8) {
    std::uint64_t x = load_le64(line + i);
    unsigned zeros = gather_bits(bytes_equal(x, 0));
    unsigned from_zero = ~((zeros & (0U - zeros)) - 1U) & 0xFFU;  // 0 without a zero
    unsigned past_end = 0xFFU << std::min<std::size_t>(size - i, 8) & 0xFFU;
    n += clean_word(x, dead | from_zero | past_end, text + n);
    dead |= (0U - static_cast<unsigned>(zeros != 0)) & 0xFFU;
  }
  return n;
}

// key_value() with keys of one digit or two, the commonest, read with no
// branch on which: keys of mixed lengths follow no pattern. The second
// byte can be read (p can be read 16 bytes on); with one digit, `two` is
// zero and clears it, and the first counts once, not ten times. Each
// digit is its byte less '0', which wraps far above 9 for a byte below
// '0'.
std::size_t pair_key(const char* p, std::size_t size, std::size_t* key) {
  if (size - 1 >= 2)
    return key_value(p, size, key);
  std::size_t two = 0 - (size - 1);  // all ones for two digits, else 0
  std::size_t first = static_cast<unsigned char>(p[0]) - std::size_t{'0'};
  std::size_t second = (static_cast<unsigned char>(p[1]) - std::size_t{'0'}) & two;
  *key = first * (1 + (9 & two)) + second;
  return static_cast<std::size_t>(first <= 9) & static_cast<std::size_t>(second <= 9);
}

// The longest text that a window takes, once cleaned (see WindowPath).
constexpr std::size_t kWindowText = 31;

// For texts of n <= kWindowText + 1 bytes: where each output position
// takes its byte from, by the grid rule, over k columns (1 <= k < n); the
// row of k = 0, and every position at or past n, keeps the order. 33 KiB,
// of which a run touches the rows of the lengths and keys it meets.
constexpr std::size_t kOrders = kWindowText + 1;
static_assert(kShortLimit <= kOrders);
struct ShortOrders {
  std::uint8_t source[kOrders + 1][kOrders][kOrders];
  constexpr ShortOrders() : source() {
    for (std::size_t n = 0; n <= kOrders; ++n)
      for (std::size_t k = 0; k < kOrders; ++k)
        for (std::size_t p = 0; p < kOrders; ++p) {
          bool moves = k >= 1 && k < n && p < n;
          source[n][k][p] =
              static_cast<std::uint8_t>(moves ? column_start(p % k, n / k, n % k) + p / k : p);
        }
  }
};
constexpr ShortOrders kShortOrders;

// The row of kShortOrders for a key over a text of n bytes: the key
// itself when it moves the bytes, else 0, which keeps the order. Chosen
// by a mask, not a branch: which it is follows no pattern in a stream of
// records, and the compiler turns the plain choice into a branch.
std::size_t order_row(std::size_t key, std::size_t n) {
  return key & (0 - static_cast<std::size_t>(key < n));
}

// Lines of up to kShortLimit bytes, cleaned on the stack and gathered
// into words of eight answer bytes by the row of kShortOrders, each word
// stored whole: no division, and no loop whose exit depends on the key.
// A text that keeps its order (as many columns as bytes or more) takes
// the row of k = 0. The words stop at the first multiple of 8 at or past
// n, within the 32 bytes of `text`, zeroed so that every byte read is
// set, and the 64 bytes of `out`.
std::size_t short_line(const char* line, std::size_t size, std::size_t key, char* out) {
  char text[kShortLimit + 8] = {};
  std::size_t n = clean_short(line, size, text);
  const std::uint8_t* order = kShortOrders.source[n][order_row(key, n)];
  for (std::size_t w = 0; w < n; w += 8) {
    std::uint64_t word = 0;
    for (std::size_t b = 0; b < 8; ++b)
      word |= std::uint64_t{static_cast<unsigned char>(text[order[w + b]])} << (8 * b);
    store_le64(out + w, word);
  }
  return n;
}

// The 8 bits of `marks` (as bytes_equal() gives them) of each word of
// the window, at the word's place in 64 bits.
template <class Marks>
std::uint64_t window_mask(const std::uint64_t (&x)[8], Marks marks) {
  std::uint64_t mask = 0;
  for (std::size_t w = 0; w < 8; ++w)
    mask |= std::uint64_t{gather_bits(marks(x[w]))} << (8 * w);
  return mask;
}

// The kept bytes of the window, upper-cased and packed in order, and
// what is needed to count them: the kept bytes before each word and the
// bytes each word drops.
struct PackedWindow {
  char bytes[64 + 8 + kOrders];  // read up to kOrders past an answer's start
  std::size_t before[8];
  unsigned drop[8];
  // The kept bytes before byte `at` (< 64) of the window: those of the
  // words before its own, and those of its own below it, counted by the
  // table as the kept bytes of the word with every byte from `at` on
  // dropped too.
  std::size_t kept_before(std::size_t at) const {
    std::size_t w = at / 8;
    return before[w] + kDropSteps.kept[(drop[w] | 0xFFU << (at % 8)) & 0xFFU];
  }
};

// The records of the classed window answered from its packed bytes (see
// window_from()). With `one_byte_keys`, each key is its one byte, as in a
// run of keys of one digit; other keys are read by pair_key(). Which the
// window holds is tested once for all its records.
template <bool one_byte_keys>
std::size_t answer_window(const char* p, Window win, const PackedWindow& packed, std::size_t* read,
                          std::size_t* written, char* out) {
  char answer[64 + 8] = {};
  std::size_t start = 0;  // of the record, from p
  std::size_t at = 0;     // of its answer, in the packed bytes and in answer[]
  std::size_t records = 0;
  for (; win.text_ends != 0; ++records) {
    auto key_end = static_cast<std::size_t>(std::countr_zero(win.key_ends));
    auto text_end = static_cast<std::size_t>(std::countr_zero(win.text_ends));
    std::size_t key = 0;
    if constexpr (one_byte_keys) {
      key = static_cast<unsigned char>(p[start]) - std::size_t{'0'};
      if (key - 1 >= 9)  // not a digit, or 0
        break;
    } else if (pair_key(p + start, key_end - start, &key) == 0 || key == 0) {
      break;
    }
    // The kept bytes before the line feed that ends the text: the texts
    // and line feeds of the records before (`at`), and this text's.
    std::size_t n = packed.kept_before(text_end) - at;
    if (n > kWindowText)
      break;
    // Words that run past the answer write over the next answer's first
    // bytes, which it writes after, or over the room past them.
    const std::uint8_t* order = kShortOrders.source[n][order_row(key, n)];
    for (std::size_t w = 0; w < n; w += 8) {
      std::uint64_t word = 0;
      for (std::size_t b = 0; b < 8; ++b)
        word |= std::uint64_t{static_cast<unsigned char>(packed.bytes[at + order[w + b]])}
                << (8 * b);
      store_le64(answer + at + w, word);
    }
    answer[at + n] = '\n';
    at += n + 1;
    start = text_end + 1;
    win.key_ends &= win.key_ends - 1;
    win.text_ends &= win.text_ends - 1;
  }
  *read = start;
  *written = at;
  std::memcpy(out, answer, 64);
  return records;
}

// All the short records of a 64-byte window answered at once (see
// WindowPath): the window classed from its masks of line feeds, blanks
// and zero bytes, its kept bytes upper-cased and packed word by word as
// clean() packs them, so that each text's cleaned bytes, and its line
// feed, lie where its answer goes; each answer is then gathered from them
// by the row of kShortOrders, a word at a time, as short_line() gathers.
// `feeds` is the window's mask of line feeds, which the record loop has
// found already. Zero bytes are rare: their mask is made only when a word
// has one, which zero_marks() tells.
std::size_t window_from(const char* p, std::uint64_t feeds, std::size_t* read, std::size_t* written,
                        char* out) {
  // Each word upper-cased and its blanks found by the one upper_word(),
  // which leaves the blanks zero: the zero bytes are told from them by
  // the blanks' mask.
  std::uint64_t x[8];
  std::uint64_t blanks = 0;
  std::uint64_t any_zero = 0;
  for (std::size_t w = 0; w < 8; ++w) {
    std::uint64_t v = load_le64(p + 8 * w);
    any_zero |= zero_marks(v);
    std::uint64_t word_blanks = 0;
    x[w] = upper_word(v, &word_blanks);
    blanks |= std::uint64_t{gather_bits(word_blanks)} << (8 * w);
  }
  std::uint64_t zeros = 0;
  if ((any_zero & kHigh) != 0)
    zeros = window_mask(x, [](std::uint64_t v) { return bytes_equal(v, 0); }) & ~blanks;
  Window win = classed(feeds, blanks, zeros);
  if (win.text_ends == 0)
    return 0;
  PackedWindow packed = {};
  std::size_t m = 0;
  for (std::size_t w = 0; w < 8; ++w) {
    unsigned drop = ~static_cast<unsigned>(win.keep >> (8 * w)) & 0xFFU;
    packed.before[w] = m;
    packed.drop[w] = drop;
    store_le64(packed.bytes + m, pack_steps(x[w], drop));
    m += kDropSteps.kept[drop];
  }
  return win.one_byte_keys ? answer_window<true>(p, win, packed, read, written, out)
                           : answer_window<false>(p, win, packed, read, written, out);
}

std::size_t window(const char* p, std::size_t* read, std::size_t* written, char* out) {
  return window_from(p, line_feeds(p), read, written, out);
}

struct Paths {
  static constexpr std::size_t kShortLimit = ::kShortLimit;
  static constexpr bool kMedium = false;
  static constexpr bool kWindow = true;
  static constexpr bool kFeedScan = false;
  static bool read_key(const char* p, std::size_t size, std::size_t* key) {
    return pair_key(p, size, key) != 0;
  }
  static std::uint64_t line_feeds(const char* p) { return ::line_feeds(p); }
  static std::size_t short_line(const char* line, std::size_t size, std::size_t key, char* out) {
    return ::short_line(line, size, key, out);
  }
  static std::size_t medium(const char*, std::size_t, std::size_t, char*, std::size_t*);
  static std::size_t window(const char* p, std::uint64_t feeds, std::size_t* read,
                            std::size_t* written, char* out) {
    return window_from(p, feeds, read, written, out);
  }
};

const char* block_records_portable(const EncipherKernels& kernels, const char* p, const char* end,
                                   Output& out, long long* lines, bool* ended) {
  return block_records<Paths>(kernels, p, end, out, lines, ended);
}

}  // namespace

const EncipherKernels kEncipherPortable = {
    .set = KernelSet::kPortable,
    .crlf = kCrlfPortable,
    .clean = clean,
    .transpose = transpose_columns,
    .short_line = short_line,
    .short_limit = Paths::kShortLimit,
    .medium = nullptr,
    .window = window,
    .read_key = Paths::read_key,
    .block_records = block_records_portable,
};
