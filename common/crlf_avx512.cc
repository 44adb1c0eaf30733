// Squeezing CR LF with AVX-512: 64 bytes at a time, the CRs before LFs
// dropped by one byte compress (VBMI2).
#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

#include "common/crlf.h"

[[FILTERS_AVX512]] std::size_t squeeze_crlf_avx512(char* p, std::size_t n) {
  const char* in = p;
  const char* end = p + n;
  char* out = p;
  const __m512i cr = _mm512_set1_epi8('\r');
  const __m512i lf = _mm512_set1_epi8('\n');
  // The 64 bytes at `in` and the one after them are read before 64 bytes
  // are written at `out`, which is never after `in`: the bytes past the
  // kept ones land where input has already been read, and later steps
  // overwrite them.
  while (end - in > 64) {
    __m512i v = _mm512_loadu_si512(in);
    __mmask64 crs = _mm512_cmpeq_epi8_mask(v, cr);
    std::uint64_t lfs =
        _mm512_cmpeq_epi8_mask(v, lf) >> 1 | static_cast<std::uint64_t>(in[64] == '\n') << 63;
    __mmask64 keep = ~(crs & lfs);
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(keep, v));
    in += 64;
    out += _mm_popcnt_u64(keep);
  }
  return static_cast<std::size_t>(squeeze_crlf_bytes(in, end, out) - p);
}

#endif  // defined(__x86_64__)
