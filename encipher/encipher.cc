#include "encipher/encipher.h"

#include <cstring>
#include <memory>

#include "encipher/words.h"

std::size_t transpose_band(std::size_t k) {
  constexpr std::size_t kFewColumns = 1024;
  constexpr std::size_t kBand = std::size_t{128} * 1024;
  constexpr std::size_t kWideBand = std::size_t{8} << 20;
  return k <= kFewColumns || k > kWideBand ? kBand : kWideBand / k * k;
}

namespace {

// Where columns first to end - 1 start, into starts[].
void column_starts(std::size_t first, std::size_t end, std::size_t q, std::size_t m,
                   std::size_t* starts) {
  for (std::size_t c = first; c < end; ++c)
    starts[c - first] = column_start(c, q, m);
}

// Rows r to r + rows - 1 (rows a multiple of 8) of a text over k <= 32
// columns that start at starts[], all of whose columns reach past those
// rows, into `out`, where row r starts; the text is read up to 8 bytes
// past its end. Eight rows of eight columns at a time, as a block of
// words (transpose_word_block), the groups of columns from the last to
// the first: where the last group reaches past the last column, its rows
// run into the next row's first columns (at most 7 of them), which the
// first group, stored last, writes over, or with fewer than 8 columns the
// next row's store, made after; the last row's run, up to 7 bytes past
// the rows, is left for the caller to write over.
void whole_rows(const char* text, std::size_t k, const std::size_t* starts, std::size_t r,
                std::size_t rows, char* out) {
  for (std::size_t first = (k - 1) / 8 * 8;; first -= 8) {
    const char* column[8];
    for (std::size_t i = 0; i < 8; ++i)
      column[i] = text + starts[std::min(first + i, k - 1)] + r;
    for (std::size_t top = 0; top < rows; top += 8) {
      std::uint64_t a[8];
      for (std::size_t i = 0; i < 8; ++i)
        a[i] = load_le64(column[i] + top);
      transpose_word_block(a);
      char* at = out + top * k + first;
      for (std::size_t row = 0; row < 8; ++row, at += k)
        store_le64(at, a[row]);
    }
    if (first == 0)
      break;
  }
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
    const char* src = text + column_start(j, q, m) + r;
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
    std::size_t p = from;
    auto bytes_to = [&](std::size_t end) {
      while (p < end) {
        std::size_t row_end = std::min(end, p + (k - j));
        const char* row = text + r;
        for (; p < row_end; ++p, ++j)
          *out++ = row[starts[j]];
        if (j == k) {
          ++r;
          j = 0;
        }
      }
    };
    bytes_to(j == 0 ? from : std::min(to, from + (k - j)));  // a row begun before
    // Whole rows eight at a time, their stores (up to 7 bytes past the
    // rows) kept short of `to`; the bytes past them are written after.
    if (j == 0 && to - p >= 8) {
      std::size_t rows = (to - p - 8) / k / 8 * 8;
      whole_rows(text, k, starts, r, rows, out);
      out += rows * k;
      p += rows * k;
      r += rows;
    }
    bytes_to(to);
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

std::size_t encipher(const EncipherKernels& kernels, std::string_view line, std::size_t key,
                     char* out, std::size_t room) {
  // A text is never longer than its line, so with at least as many
  // columns as the line has bytes (or one column) the order stays
  // whatever the text: cleaned straight into `out`, with no copy.
  if ((key >= line.size() || key <= 1) && room >= line.size() + kCleanSlack)
    return kernels.clean(line, out);
  // The text, then room for a grid of up to twice its size.
  std::size_t scratch = 3 * line.size() + 2 * kCleanSlack;
  char small[3 * 4096];
  std::unique_ptr<char[]> large;
  char* text = small;
  if (scratch > sizeof small) {
    large = std::make_unique<char[]>(scratch);
    text = large.get();
  }
  std::size_t n = kernels.clean(line, text);

  // With at least as many columns as characters the grid is a single row
  // and the order stays; the sum of key and length never matters.
  if (key >= n || key <= 1) {
    std::memcpy(out, text, n);
    return n;
  }
  // Straight into `out` if it has room for the transposition's overrun,
  // else into scratch and copied out.
  char* grid = room >= n + key + 8 ? out : text + n + kCleanSlack;
  kernels.transpose(text, n, key, grid);
  if (grid != out)
    std::memcpy(out, grid, n);
  return n;
}

std::string encipher(std::string_view line, std::int32_t key) {
  std::string out(line.size(), '\0');
  out.resize(encipher(kEncipherPortable, line, static_cast<std::size_t>(key < 1 ? 1 : key),
                      out.data(), out.size()));
  return out;
}

namespace {

const EncipherKernels* const kBestFirst[] = {
#if defined(__x86_64__)
    &kEncipherAvx512,   &kEncipherAvx2, &kEncipherSsse3, &kEncipherSse2,
#endif
    &kEncipherPortable,
};

}  // namespace

const EncipherKernels& encipher_kernels(KernelSet set) { return kernels_for(set, kBestFirst); }
