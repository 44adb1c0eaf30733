// Squeezing CR LF with SSE2, which every x86-64 has: 16 bytes at a time,
// each CR before a LF closed up by a shift and a blend, so that a line
// end costs a few operations and no branch on each byte. 16 bytes with
// at most one, as lines of text have, take no branch on it either.
#if defined(__x86_64__)
#include <immintrin.h>

#include <array>
#include <cstdint>

#include "common/crlf.h"

namespace {

// Row k has the bytes from place k up set, row 16 none.
constexpr auto kAbove = rows_by_place([](unsigned k, unsigned i) { return i >= k ? 0xFF : 0; });

}  // namespace

std::size_t squeeze_crlf_sse2(char* p, std::size_t n) {
  const char* in = p;
  const char* end = p + n;
  char* out = p;
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i iota = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  // The 16 bytes at `in` and the one after them are read before anything
  // is written at `out`, which is never after `in`.
  while (end - in > 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 1));
    auto drop = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(next, lf))));
    in += 16;
    if ((drop & (drop - 1)) == 0) {
      // At most one CR to drop, as lines of text have: the bytes from it
      // up are taken from the vector shifted down one byte, with no
      // branch on whether there is one.
      __m128i above = _mm_load_si128(reinterpret_cast<const __m128i*>(
          &kAbove[static_cast<unsigned>(__builtin_ctz(drop | 0x10000))]));
      v = _mm_or_si128(_mm_andnot_si128(above, v), _mm_and_si128(above, _mm_srli_si128(v, 1)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
      out += 16 - (drop != 0);
      continue;
    }
    // Each CR to drop, the highest first, is closed up by taking the
    // bytes above it from the vector shifted down one byte; the ones
    // below, still to close, keep their places.
    int kept = 16;
    for (; drop != 0; --kept) {
      int k = 31 - __builtin_clz(drop);
      drop ^= 1U << k;
      __m128i above = _mm_cmpgt_epi8(iota, _mm_set1_epi8(static_cast<char>(k - 1)));
      v = _mm_or_si128(_mm_andnot_si128(above, v), _mm_and_si128(above, _mm_srli_si128(v, 1)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
    out += kept;
  }
  return static_cast<std::size_t>(squeeze_crlf_bytes(in, end, out) - p);
}

#endif  // defined(__x86_64__)
