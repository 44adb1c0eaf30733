// The portable kernels of encipher, compiled and tested on every
// architecture: byte by byte, without a branch on any byte's value.
#include <cstring>
#include <utility>

#include "common/crlf.h"
#include "common/tokens.h"
#include "encipher/block_records.h"
#include "encipher/encipher.h"
#include "encipher/kernels.h"
#include "encipher/key.h"

namespace {

// Columns up to this length are poured by unrolled code.
constexpr std::size_t kShortColumns = 15;

// The first zero byte ends the text: found by memchr, so that the loop
// below has no exit but its count.
std::size_t text_size(std::string_view line) {
  const void* zero = std::memchr(line.data(), 0, line.size());
  return zero == nullptr ? line.size()
                         : static_cast<std::size_t>(static_cast<const char*>(zero) - line.data());
}

// Every byte is written, upper-cased, and the place moves on unless it was
// a blank: the blanks of running text follow no pattern, and a branch on
// them would be guessed wrong.
std::size_t clean(std::string_view line, char* text) {
  std::size_t size = text_size(line);
  const auto* p = reinterpret_cast<const unsigned char*>(line.data());
  std::size_t n = 0;
  for (std::size_t i = 0; i < size; ++i) {
    unsigned char c = p[i];
    text[n] = upper_byte(c);
    n += c != ' ';
  }
  return n;
}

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

// Short columns, as most are, poured whole with a spare row; longer ones
// column by column.
void transpose_columns(const char* text, std::size_t n, std::size_t k, char* out) {
  std::size_t q = n / k;
  std::size_t m = n % k;
  if (q <= kShortColumns) {
    pour_short(q, text, out, k, m, std::make_index_sequence<kShortColumns>());
    return;
  }
  for (std::size_t j = 0; j < k; ++j) {
    char* dst = out + j;
    for (std::size_t r = q + (j < m); r > 0; --r, dst += k)
      *dst = *text++;
  }
}

std::size_t short_line(const char* line, std::size_t size, std::size_t key, char* out) {
  return encipher(kEncipherPortable, std::string_view(line, size), key, out, size);
}

struct Paths {
  static constexpr std::size_t kShortLimit = 0;
  static constexpr bool kMedium = false;
  static constexpr bool kWindow = false;
  static bool read_key(const char* p, std::size_t size, std::size_t* key) {
    return key_value(p, size, key);
  }
  static std::uint64_t line_feeds(const char* p) { return Tokens::line_feed_mask_portable(p); }
  static std::size_t short_line(const char* line, std::size_t size, std::size_t key, char* out) {
    return ::short_line(line, size, key, out);
  }
  static std::size_t medium(const char*, std::size_t, std::size_t, char*, std::size_t*);
  static std::size_t window(const char*, std::size_t*, std::size_t*, char*);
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
    .window = nullptr,
    .read_key = key_value,
    .block_records = block_records_portable,
};
