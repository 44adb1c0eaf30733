#include "hailstone/hailstone.h"

#include <limits>

// Why the answer is found without searching a stored path:
//
// The meeting value is the first value y_m of y's path that also lies on
// x's path, say as x_k. A path is fixed by its start, so once two paths
// share a value they share every later one; and a path to 1 repeats no
// value, so each value has one distance to 1. Hence y_m = x_k implies
// len(x) - k = len(y) - m: the two stand at the same distance from 1.
//
// So advance the number with the longer path until both are equally far
// from 1, then step both together until they are equal. The first equal
// pair is (x_k, y_m): an earlier one would be a value of y's path before
// y_m lying on x's path, which contradicts the choice of m; and the walk
// cannot start past it, since m = k + len(y) - len(x) is at least the
// number of steps that y advanced alone. When the paths only share 1,
// that is where they meet, with the full step counts.
//
// This reports exactly what a scan of the stored path reports, with
// len(x) + len(y) steps of work instead of len(x) * len(y) comparisons,
// and without storing any path.

namespace {

constexpr std::int64_t kMaxOdd = (std::numeric_limits<std::int64_t>::max() - 1) / 3;

// Path lengths of every start below kCached, built once: 1 MiB.
constexpr std::int64_t kCached = std::int64_t{1} << 19;

// One step of a value known to be positive and in range, without a
// branch: odd and even values come in no predictable order.
std::uint64_t fast_step(std::uint64_t v) {
  std::uint64_t odd = 0 - (v & 1);
  return ((3 * v + 1) & odd) | ((v >> 1) & ~odd);
}

const std::uint16_t* cached_lengths() {
  static std::uint16_t table[kCached];
  static const bool built = [] {
    // An even start takes one step to its half. An odd one walks until it
    // drops below itself, where the rest of its length is known. No path
    // from below 2^19 comes near overflow.
    for (std::uint64_t v = 2; v < kCached; ++v) {
      if (v % 2 == 0) {
        table[v] = static_cast<std::uint16_t>(table[v / 2] + 1);
        continue;
      }
      std::uint64_t w = v;
      int steps = 0;
      for (; w >= v; ++steps)
        w = fast_step(w);
      table[v] = static_cast<std::uint16_t>(steps + table[w]);
    }
    return true;
  }();
  (void)built;
  return table;
}

}  // namespace

std::int32_t path_length(std::int64_t v) {
  std::int32_t steps = 0;
  for (; v >= kCached; ++steps) {
    if ((v & 1) != 0) {
      if (v > kMaxOdd)
        return -1;
      v = 3 * v + 1;
    } else {
      v /= 2;
    }
  }
  return steps + cached_lengths()[v];
}

std::optional<Meeting> meet(std::int64_t x, std::int64_t y) {
  std::int32_t x_len = path_length(x);
  std::int32_t y_len = path_length(y);
  if (x_len < 0 || y_len < 0)
    return std::nullopt;
  // Both paths are now known to stay in range.
  auto u = static_cast<std::uint64_t>(x);
  auto v = static_cast<std::uint64_t>(y);
  Meeting at{0, 0, 0};
  for (; x_len - at.first_steps > y_len; ++at.first_steps)
    u = fast_step(u);
  for (; y_len - at.second_steps > x_len - at.first_steps; ++at.second_steps)
    v = fast_step(v);
  for (; u != v; ++at.first_steps, ++at.second_steps) {
    u = fast_step(u);
    v = fast_step(v);
  }
  at.value = static_cast<std::int64_t>(u);
  return at;
}
