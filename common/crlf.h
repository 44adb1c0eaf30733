// Line ends of the CR LF form made plain LF, in place, as input blocks
// arrive: one way for each instruction set that has one, as the word
// index has (see tokens.h).
#ifndef COMMON_CRLF_H_
#define COMMON_CRLF_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/cpu.h"

// Removes from [p, p + n) each CR that a LF directly follows there, moving
// the bytes after it down; returns how many bytes are left. Other CRs,
// one at p[n - 1] among them, stay.
using CrlfSqueezer = std::size_t (*)(char* p, std::size_t n);

// The same a byte at a time, for [in, end) written from `out` (at or
// before `in`): the tail that each set leaves; returns the new end.
inline char* squeeze_crlf_bytes(const char* in, const char* end, char* out) {
  for (; in != end; ++in) {
    *out = *in;
    out += !(*in == '\r' && in + 1 != end && in[1] == '\n');
  }
  return out;
}
// Tables of the vector squeezes, looked up by the place k of the one CR
// to drop in 16 bytes (16: none): row k's byte i is byte(k, i).
struct alignas(16) PlaceRow {
  std::array<std::uint8_t, 16> at;
};
template <typename Byte>
constexpr std::array<PlaceRow, 17> rows_by_place(Byte byte) {
  std::array<PlaceRow, 17> rows{};
  for (unsigned k = 0; k <= 16; ++k) {
    for (unsigned i = 0; i < 16; ++i)
      rows[k].at[i] = static_cast<std::uint8_t>(byte(k, i));
  }
  return rows;
}

std::size_t squeeze_crlf_portable(char* p, std::size_t n);
std::size_t squeeze_crlf_sse2(char* p, std::size_t n);
std::size_t squeeze_crlf_avx2(char* p, std::size_t n);
std::size_t squeeze_crlf_avx512(char* p, std::size_t n);

struct CrlfKernels {
  KernelSet set;
  CrlfSqueezer squeeze;
};

// The tables, each program's bundle holding one of them.
extern const CrlfKernels kCrlfPortable;
#if defined(__x86_64__)
extern const CrlfKernels kCrlfSse2;
extern const CrlfKernels kCrlfAvx2;
extern const CrlfKernels kCrlfAvx512;
#endif

// The table of `set`, or of the best set below it that has one.
const CrlfKernels& crlf_kernels(KernelSet set);

#endif  // COMMON_CRLF_H_
