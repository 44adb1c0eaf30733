#include "encipher/encipher.h"

#include <algorithm>
#include <cstring>

namespace {

char upper(unsigned char c) {
  return static_cast<char>(static_cast<unsigned>(c - 'a') < 26U ? c - 32 : c);
}

}  // namespace

std::size_t encipher(std::string_view line, std::int32_t key, char* out) {
  // The text ends at the first zero byte.
  if (const void* nul = std::memchr(line.data(), '\0', line.size()))
    line = line.substr(0, static_cast<std::size_t>(
                              static_cast<const char*>(nul) - line.data()));
  std::size_t n =
      line.size() - static_cast<std::size_t>(std::count(line.begin(), line.end(), ' '));

  // A grid with at least as many columns as characters is one row: the
  // order stays. Clamping the key also keeps every position sum far from
  // wrapping, whatever the key.
  std::size_t k = std::clamp<std::size_t>(key < 1 ? 1 : static_cast<std::size_t>(key), 1, n + 1);

  // Column by column: each takes characters until its next position would
  // fall past the end of the text; then the next column begins.
  std::size_t pos = 0;
  std::size_t next = 1;
  for (char ch : line) {
    auto c = static_cast<unsigned char>(ch);
    if (c == ' ')
      continue;
    if (pos >= n)
      pos = next++;
    out[pos] = upper(c);
    pos += k;
  }
  return n;
}

std::string encipher(std::string_view line, std::int32_t key) {
  std::string out(line.size(), '\0');
  out.resize(encipher(line, key, out.data()));
  return out;
}
