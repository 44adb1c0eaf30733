#include "encipher/encipher.h"

#include <bit>
#include <cstring>
#include <memory>
#include <utility>

#include "common/cpu.h"

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

namespace {

// clean() may write this far past the end of the text.
constexpr std::size_t kSlack = 16;

// Columns up to this length are poured by unrolled code.
constexpr std::size_t kShortColumns = 15;

char upper(unsigned char c) {
  return static_cast<char>(static_cast<unsigned>(c - 'a') < 26U ? c - 32 : c);
}

// Copies the text of `line` to `text` (which has kSlack bytes to spare):
// up to the first zero byte, without blanks, with a-z upper-cased.
// Returns its length. `from` bytes have been done already, giving `n`.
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

// Sixteen bytes at a time, without a branch on where the blanks fall:
// upper-case all, then pack each half's non-blanks with one shuffle.
[[gnu::target("ssse3,popcnt")]] std::size_t clean_ssse3(std::string_view line, char* text) {
  const char* p = line.data();
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i zero = _mm_setzero_si128();
  const __m128i shift = _mm_set1_epi8(static_cast<char>(128 - 'a'));
  const __m128i past_z = _mm_set1_epi8(static_cast<char>(-128 + 26));
  const __m128i case_bit = _mm_set1_epi8(0x20);
  std::size_t n = 0;
  std::size_t i = 0;
  for (; i + 16 <= line.size(); i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)) != 0)
      break;  // the text ends in this block
    // a-z become the 26 smallest signed bytes once shifted.
    __m128i lower = _mm_cmplt_epi8(_mm_add_epi8(v, shift), past_z);
    __m128i up = _mm_sub_epi8(v, _mm_and_si128(lower, case_bit));
    auto keep = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank)));
    unsigned low = keep & 0xFF;
    unsigned high = (keep >> 8) & 0xFF;
    // The high half's indices count from 8; cleared bytes stay cleared.
    std::uint64_t high_control = kPack.control[high] + 0x0808080808080808;
    __m128i control = _mm_set_epi64x(static_cast<long long>(high_control),
                                     static_cast<long long>(kPack.control[low]));
    __m128i packed = _mm_shuffle_epi8(up, control);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(text + n), packed);
    n += static_cast<std::size_t>(std::popcount(low));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(text + n), _mm_srli_si128(packed, 8));
    n += static_cast<std::size_t>(std::popcount(high));
  }
  return clean_rest(line, text, i, n);
}

bool has_ssse3() {
  static const bool yes = cpu_has_ssse3();
  return yes;
}
#endif

std::size_t clean(std::string_view line, char* text) {
#if defined(__x86_64__)
  if (has_ssse3())
    return clean_ssse3(line, text);
#endif
  return clean_rest(line, text, 0, 0);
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

}  // namespace

std::size_t encipher(std::string_view line, std::int32_t key, char* out) {
  // The text, then room for a grid of up to twice its size.
  std::size_t room = 3 * line.size() + 2 * kSlack;
  char small[3 * 4096];
  std::unique_ptr<char[]> large;
  char* text = small;
  if (room > sizeof small) {
    large = std::make_unique<char[]>(room);
    text = large.get();
  }
  std::size_t n = clean(line, text);

  // With at least as many columns as characters the grid is a single row
  // and the order stays; the sum of key and length never matters.
  auto k = static_cast<std::size_t>(key < 1 ? 1 : key);
  if (k >= n) {
    std::memcpy(out, text, n);
    return n;
  }

  // The text fills the columns top to bottom, left to right: columns
  // 0..m-1 take q + 1 characters, the rest q. Column j fills the output
  // positions j, j + k, j + 2k, ...
  std::size_t q = n / k;
  std::size_t m = n % k;
  if (q <= kShortColumns) {
    // Short columns, as most are: poured whole into a grid with room for
    // a spare row, then copied out.
    char* grid = text + n + kSlack;
    pour_short(q, text, grid, k, m, std::make_index_sequence<kShortColumns>());
    std::memcpy(out, grid, n);
    return n;
  }
  const char* src = text;
  for (std::size_t j = 0; j < k; ++j) {
    char* dst = out + j;
    for (std::size_t r = q + (j < m); r > 0; --r, dst += k)
      *dst = *src++;
  }
  return n;
}

std::string encipher(std::string_view line, std::int32_t key) {
  std::string out(line.size(), '\0');
  out.resize(encipher(line, key, out.data()));
  return out;
}
