#include "encipher/encipher.h"

#include <bit>
#include <cstring>
#include <memory>

namespace {

static_assert(std::endian::native == std::endian::little,
              "clean() takes the bytes of a word from its low end");

// a-z to A-Z in each byte of a word, all other bytes unchanged.
std::uint64_t upper8(std::uint64_t x) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHigh = 0x8080808080808080;
  std::uint64_t low7 = x & ~kHigh;
  std::uint64_t from_a = low7 + (0x80 - 'a') * kOnes;     // high bit: >= 'a'
  std::uint64_t past_z = low7 + (0x80 - 'z' - 1) * kOnes;  // high bit: > 'z'
  std::uint64_t lower = from_a & ~past_z & ~x & kHigh;
  return x ^ (lower >> 2);  // 0x20 off
}

// Copies the text of `line` to `text`: up to the first zero byte, without
// blanks, with a-z upper-cased. Returns its length. Eight bytes at a time
// and without branches, since blanks come at no predictable places.
std::size_t clean(std::string_view line, char* text) {
  if (const void* nul = std::memchr(line.data(), '\0', line.size()))
    line = line.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - line.data()));
  const char* p = line.data();
  std::size_t size = line.size();
  std::size_t n = 0;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t x = 0;
    std::memcpy(&x, p + i, 8);
    x = upper8(x);
    for (int b = 0; b < 64; b += 8) {
      auto c = static_cast<char>(x >> b);
      text[n] = c;
      n += c != ' ';
    }
  }
  for (; i < size; ++i) {
    auto c = static_cast<unsigned char>(p[i]);
    text[n] = static_cast<char>(c - (static_cast<unsigned>(c - 'a') < 26U ? 32 : 0));
    n += c != ' ';
  }
  return n;
}

}  // namespace

std::size_t encipher(std::string_view line, std::int32_t key, char* out) {
  // With at least as many columns as characters the grid is a single row
  // and the order stays; the sum of key and length never matters.
  auto k = static_cast<std::size_t>(key < 1 ? 1 : key);
  if (k >= line.size())
    return clean(line, out);

  char small[4096];
  std::unique_ptr<char[]> large;
  char* text = small;
  if (line.size() > sizeof small) {
    large = std::make_unique<char[]>(line.size());
    text = large.get();
  }
  std::size_t n = clean(line, text);
  if (k >= n) {
    std::memcpy(out, text, n);
    return n;
  }

  // The text fills the columns top to bottom, left to right: columns
  // 0..m-1 take q + 1 characters, the rest q. Column j fills the output
  // positions j, j + k, j + 2k, ...
  std::size_t q = n / k;
  std::size_t m = n % k;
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
