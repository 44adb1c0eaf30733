// Squeezing CR LF eight bytes at a time in a 64-bit word: a word with no
// CR is moved down whole; in one with some, each CR before a LF is
// closed up by a shift and a blend, with no branch on any byte.
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/bytes.h"
#include "common/crlf.h"

namespace {

// Byte i of a word is byte i in memory whatever the machine's byte order
// (load_le64, store_le64), so that a right shift moves bytes to earlier
// places on every machine.
constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHigh = 0x8080808080808080;

void store_le64(char* p, std::uint64_t x) {
  if constexpr (std::endian::native == std::endian::big)
    x = __builtin_bswap64(x);
  std::memcpy(p, &x, 8);
}

// The high bit of each byte of x that equals c (c < 0x80), no other bit.
// With y = x ^ c, (y & 0x7F) + 0x7F is at most 0xFE, so it stays in its
// byte, and has the high bit exactly when the low seven bits of y are not
// all zero; or'ed with y, when y is not zero.
std::uint64_t bytes_equal(std::uint64_t x, unsigned char c) {
  std::uint64_t y = x ^ (kOnes * c);
  return ~(((y & ~kHigh) + ~kHigh) | y) & kHigh;
}

// Whether x may hold a CR: the usual test for a zero byte, on x with the
// CRs made zero. It can mark a byte above a true zero too, but never
// misses one: a word it passes has no CR.
bool may_hold_cr(std::uint64_t x) {
  std::uint64_t y = x ^ (kOnes * '\r');
  return ((y - kOnes) & ~y & kHigh) != 0;
}

}  // namespace

std::size_t squeeze_crlf_portable(char* p, std::size_t n) {
  const char* in = p;
  const char* end = p + n;
  char* out = p;
  // Each step reads the 8 bytes at `in` and the byte after them before it
  // writes 8 bytes at `out`, which is never after `in`: every byte written
  // lies where a byte has already been read.
  while (end - in > 8) {
    std::uint64_t x = load_le64(in);
    if (!may_hold_cr(x)) {
      store_le64(out, x);
      in += 8;
      out += 8;
      continue;
    }
    // Byte i of `drop`: byte i is a CR and byte i + 1 a LF.
    std::uint64_t drop = bytes_equal(x, '\r') & bytes_equal(load_le64(in + 1), '\n');
    std::size_t kept = 8;
    // Each CR to drop, the last first, closed up by moving the bytes above
    // it down one; the bytes below it, the other CRs among them, stay.
    while (drop != 0) {
      std::uint64_t last = std::bit_floor(drop);
      std::uint64_t below = (last >> 7) - 1;
      x = (x & below) | ((x >> 8) & ~below);
      drop ^= last;
      --kept;
    }
    store_le64(out, x);
    in += 8;
    out += kept;
  }
  return static_cast<std::size_t>(squeeze_crlf_bytes(in, end, out) - p);
}
