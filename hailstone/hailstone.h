// Where the 3n+1 paths of two numbers meet.
#ifndef HAILSTONE_HAILSTONE_H_
#define HAILSTONE_HAILSTONE_H_

#include <cstdint>
#include <optional>

// The steps from v (v >= 1) down to 1: an odd value u becomes 3u + 1, an
// even one u / 2. Returns -1 if some odd value on the way is so large that
// 3u + 1 would exceed 2^63 - 1.
std::int32_t path_length(std::int64_t v);

struct Meeting {
  std::int32_t first_steps;   // steps of the first number to the meeting value
  std::int32_t second_steps;  // steps of the second number to it
  std::int64_t value;         // the first value of the second number's path
                              // that lies on the first number's path
  bool operator==(const Meeting&) const = default;
};

// The meeting of the paths of x and y (both >= 1), or nothing if either
// path leaves the signed 64-bit range.
std::optional<Meeting> meet(std::int64_t x, std::int64_t y);

#endif  // HAILSTONE_HAILSTONE_H_
