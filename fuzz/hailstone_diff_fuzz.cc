// hailstone against its stdio transcription, on pairs made from the
// fuzzer's bytes: positive numbers whose paths stay in range, the first
// with at most 999 steps; in a quarter of them one number is taken from
// the other's path.
#include <cstdint>
#include <utility>

#include "bench/baseline.h"
#include "fuzz/fuzz.h"
#include "hailstone/hailstone.h"
#include "hailstone/loop.h"

namespace {

std::int64_t positive(Bytes& bytes) {
  int bits = 1 + bytes.byte() % 62;
  auto v = static_cast<std::int64_t>(bytes.u64() >> (64 - bits));
  return v < 1 ? 1 : v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  std::string input;
  while (!bytes.empty()) {
    std::int64_t x = positive(bytes);
    std::int64_t y = positive(bytes);
    std::uint8_t kind = bytes.byte();
    if ((kind & 3) == 0 && path_length(x) >= 0) {
      // y from x's path: a value some steps on, doubled a few times, so
      // that the paths meet at a start, at a value one reaches by halving,
      // or just after the starts.
      y = x;
      for (int k = bytes.byte(); k > 0 && y != 1; --k)
        y = y % 2 != 0 ? 3 * y + 1 : y / 2;
      for (int d = kind >> 4; d > 0 && y <= (INT64_MAX >> 2); --d)
        y *= 2;
      if ((kind & 4) != 0)
        std::swap(x, y);
    }
    std::int32_t steps = path_length(x);
    if (steps < 0 || steps > 999 || path_length(y) < 0)
      continue;
    input += std::to_string(x) + (bytes.byte() & 1 ? "\n" : " ") + std::to_string(y) + "\n";
  }
  input += "0 0\n";
  check_same("hailstone", baseline_hailstone, input);
  return 0;
}
