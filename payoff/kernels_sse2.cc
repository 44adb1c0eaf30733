// The SSE2 reader of eight records (see payoff/reader_sse2.h), with
// SSE2's own ways of placing digits and taking their value.
#if defined(__x86_64__)
#include <emmintrin.h>

#include <cstdint>

#include "payoff/kernels.h"
#include "payoff/lanes_sse2.h"
#include "payoff/reader_sse2.h"

namespace {

struct Sse2 {
  static __m128i to_top(__m128i words, __m128i size) { return sse2::to_top(words, size); }
  static __m128i values(__m128i t) { return sse2::lane_values(t); }
};

}  // namespace

std::size_t answer_eight_sse2(const char* p, const char* end, const std::uint32_t* starts,
                              const std::uint32_t* ends, char* to) {
  return answer_eight_lanes<Sse2>(p, end, starts, ends, to);
}

#endif  // defined(__x86_64__)
