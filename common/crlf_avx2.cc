// Squeezing CR LF with AVX2: 32 bytes at a time, in two 16-byte halves.
// A half with at most one CR before a LF, which is how lines of text
// come, is closed up over it by one byte shuffle looked up by its place;
// a rarer half with more is closed up 8 bytes at a time, each by a
// shuffle looked up by the 8 bits of what it drops. No byte takes a
// branch of its own.
#if defined(__x86_64__)
#include <immintrin.h>

#include <array>
#include <bit>
#include <cstdint>

#include "common/crlf.h"

namespace {

// Entry m lists, in order, the places of the bytes of an 8-byte group
// that bit m does not drop, then fills with the last place (what it
// leaves there is written over by the next group).
using PackOrders = std::array<std::uint64_t, 256>;

constexpr PackOrders pack_orders() {
  PackOrders orders{};
  for (unsigned m = 0; m < 256; ++m) {
    std::uint64_t order = 0;
    unsigned j = 0;
    for (unsigned i = 0; i < 8; ++i) {
      if ((m >> i & 1) == 0)
        order |= std::uint64_t{i} << (8 * j++);
    }
    for (; j < 8; ++j)
      order |= std::uint64_t{7} << (8 * j);
    orders[m] = order;
  }
  return orders;
}

constexpr PackOrders kPackOrders = pack_orders();

// Row k is the order of a 16-byte half that drops its byte k and keeps
// the rest; row 16 keeps all sixteen.
constexpr auto kSkipOrders =
    rows_by_place([](unsigned k, unsigned i) { return i < k || i == 15 ? i : i + 1; });

// The 32 bytes of v, closed up over the bytes `drop` marks, written from
// `out`; returns the new end. Each store reaches at most 16 bytes past
// where its bytes start, so no further than out + 32.
[[FILTERS_AVX2]] char* pack_by_groups(__m256i v, std::uint32_t drop, char* out) {
  // The shuffle works within each 16-byte half: the orders of the upper
  // group of each half point 8 bytes higher.
  const __m256i upper = _mm256_setr_epi64x(0, 0x0808080808080808, 0, 0x0808080808080808);
  __m256i order = _mm256_setr_epi64x(static_cast<long long>(kPackOrders[drop & 0xFF]),
                                     static_cast<long long>(kPackOrders[drop >> 8 & 0xFF]),
                                     static_cast<long long>(kPackOrders[drop >> 16 & 0xFF]),
                                     static_cast<long long>(kPackOrders[drop >> 24]));
  __m256i packed = _mm256_shuffle_epi8(v, _mm256_add_epi8(order, upper));
  __m128i low = _mm256_castsi256_si128(packed);
  __m128i high = _mm256_extracti128_si256(packed, 1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
  out += 8 - std::popcount(drop & 0xFF);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpackhi_epi64(low, low));
  out += 8 - std::popcount(drop >> 8 & 0xFF);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), high);
  out += 8 - std::popcount(drop >> 16 & 0xFF);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpackhi_epi64(high, high));
  return out + 8 - std::popcount(drop >> 24);
}

}  // namespace

[[FILTERS_AVX2]] std::size_t squeeze_crlf_avx2(char* p, std::size_t n) {
  const char* in = p;
  const char* end = p + n;
  char* out = p;
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  // The 32 bytes at `in` and the one after them are read before anything
  // is written at `out`, which is never after `in`; no store reaches past
  // out + 32.
  while (end - in > 32) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 1));
    auto drop = static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_and_si256(_mm256_cmpeq_epi8(v, cr), _mm256_cmpeq_epi8(next, lf))));
    in += 32;
    std::uint32_t low = drop & 0xFFFF;
    std::uint32_t high = drop >> 16;
    if (((low & (low - 1)) | (high & (high - 1))) != 0) {
      out = pack_by_groups(v, drop, out);
      continue;
    }
    // Each half drops at most one byte: the first drop's place, or 16.
    unsigned k0 = std::countr_zero(low | 0x10000);
    unsigned k1 = std::countr_zero(high | 0x10000);
    __m256i order = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(&kSkipOrders[k1]),
                                        reinterpret_cast<const __m128i*>(&kSkipOrders[k0]));
    __m256i packed = _mm256_shuffle_epi8(v, order);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
    out += 16 - (low != 0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_extracti128_si256(packed, 1));
    out += 16 - (high != 0);
  }
  return static_cast<std::size_t>(squeeze_crlf_bytes(in, end, out) - p);
}

#endif  // defined(__x86_64__)
