// Squeezing CR LF eight bytes at a time in a 64-bit word: a word with no
// CR is moved down whole, the rest byte by byte.
#include <cstdint>
#include <cstring>

#include "common/crlf.h"

namespace {

// Whether any byte of x is a CR: the usual test for a zero byte, on x
// with the CRs made zero.
bool has_cr(std::uint64_t x) {
  std::uint64_t y = x ^ 0x0D0D0D0D0D0D0D0D;
  return ((y - 0x0101010101010101) & ~y & 0x8080808080808080) != 0;
}

}  // namespace

std::size_t squeeze_crlf_portable(char* p, std::size_t n) {
  const char* in = p;
  const char* end = p + n;
  char* out = p;
  // Each step reads the 8 bytes at `in` and the byte after them before it
  // writes at `out`, which is never after `in`: every byte written lies
  // where a byte has already been read.
  while (end - in > 8) {
    std::uint64_t x = 0;
    std::memcpy(&x, in, 8);
    if (!has_cr(x)) {
      std::memmove(out, in, 8);
      in += 8;
      out += 8;
      continue;
    }
    for (const char* stop = in + 8; in != stop; ++in) {
      *out = *in;
      out += !(*in == '\r' && in[1] == '\n');
    }
  }
  return static_cast<std::size_t>(squeeze_crlf_bytes(in, end, out) - p);
}
