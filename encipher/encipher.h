// The column transposition of one text line.
#ifndef ENCIPHER_ENCIPHER_H_
#define ENCIPHER_ENCIPHER_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "encipher/kernels.h"

// The grid rule: a text of n bytes poured into k columns fills them top
// to bottom, left to right, columns 0..m-1 taking q + 1 bytes and the
// rest q (q = n / k, m = n % k), so that column j starts at text byte
// column_start(j, q, m); read back row by row, output position r k + j
// holds text byte column_start(j, q, m) + r.
constexpr std::size_t column_start(std::size_t j, std::size_t q, std::size_t m) {
  return j * q + std::min(j, m);
}

// The starts in `text` of the 8 columns first..first + 7 of k, for the
// transpositions in 8 x 8 blocks; a column past the last gets the last's
// start, with no branch on which. Inlined, so that it takes its caller's
// encoding.
[[gnu::always_inline]] inline void eight_column_starts(const char* text, std::size_t first,
                                                       std::size_t k, std::size_t q, std::size_t m,
                                                       const char* column[8]) {
  column[0] = text + column_start(first, q, m);
  for (std::size_t i = 1; i < 8; ++i) {
    std::size_t j = first + i;
    std::size_t step = q + static_cast<std::size_t>(j - 1 < m);
    column[i] = column[i - 1] + (step & (0 - static_cast<std::size_t>(j < k)));
  }
}

// Output positions [from, to) of the transposition of the n-byte text
// over k columns (1 <= k < n), by the grid rule, into `out`, which has
// room for to - from bytes; for texts too long for one piece of output.
// The text can be read kCleanSlack bytes past its end.
void transpose(const char* text, std::size_t n, std::size_t k, std::size_t from, std::size_t to,
               char* out);
// The output bytes that one call of transpose() should cover over k
// columns, for a text transposed in bands. Up to 1024 columns, a band
// small enough to stay in cache; with more, as many whole rows as fit
// 8 MiB, so that the bytes taken from each column's cache lines are taken
// together; with rows longer than that, part of a row.
std::size_t transpose_band(std::size_t k);

// Enciphers `line` (a text line without its line feed) over `key` columns
// (key >= 1) with the kernels given into `out`, which has room for `room`
// >= line.size() bytes, and returns the number of bytes written. With room
// for 2 * line.size() + 8 bytes, the columns are transposed straight into
// `out`, past the text's end; with room for line.size() + kCleanSlack, a
// line of at most `key` bytes is cleaned straight into it.
std::size_t encipher(const EncipherKernels& kernels, std::string_view line, std::size_t key,
                     char* out, std::size_t room);

// The same by the portable kernels, as a string.
std::string encipher(std::string_view line, std::int32_t key);

#endif  // ENCIPHER_ENCIPHER_H_
