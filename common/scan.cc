#include "common/scan.h"

#include <limits>

#include "common/digits.h"

namespace {

using namespace digits;

// The common case, done in the buffer: a sign and at most 15 digits (no
// overflow possible), followed by a byte that ends the number. Returns
// null for anything else, having taken nothing.
const char* fast_magnitude(const char* p, const char* end, bool* negative,
                           std::uint64_t* magnitude) {
  if (end - p < 24)
    return nullptr;
  *negative = *p == '-';
  if (*p == '-' || *p == '+')
    ++p;
  int count = 0;
  p = fast_digits(p, magnitude, &count);
  return count > 0 ? p : nullptr;
}

// Optional sign and decimal digits: the magnitude, saturated at 2^64 - 1.
Scan scan_magnitude(Input& in, bool* negative, std::uint64_t* magnitude) {
  in.skip_space();
  if (const char* p = fast_magnitude(in.next(), in.end(), negative, magnitude)) {
    in.skip_to(p);
    return Scan::kOk;
  }
  int c = in.peek();
  if (c == Input::kEnd)
    return Scan::kEnd;
  *negative = c == '-';
  if (c == '-' || c == '+') {
    in.advance();
    c = in.peek();
  }
  if (!is_digit(c))
    return Scan::kBad;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t m = 0;
  bool over = false;
  do {
    in.advance();
    auto d = static_cast<std::uint64_t>(c - '0');
    if (m > (kMax - d) / 10)
      over = true;
    else
      m = m * 10 + d;
    c = in.peek();
  } while (is_digit(c));
  *magnitude = over ? kMax : m;
  return Scan::kOk;
}

}  // namespace

Scan scan_int64(Input& in, std::int64_t* value) {
  bool negative = false;
  std::uint64_t m = 0;
  Scan s = scan_magnitude(in, &negative, &m);
  if (s != Scan::kOk)
    return s;
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
  if (m > kLimit - (negative ? 0 : 1))
    return Scan::kRange;
  // Two's complement negation in unsigned arithmetic; the conversion back
  // is exact for every value in range, 2^63 included when negative.
  *value = static_cast<std::int64_t>(negative ? ~m + 1 : m);
  return Scan::kOk;
}

Scan scan_int32(Input& in, std::int32_t* value) {
  std::int64_t v = 0;
  Scan s = scan_int64(in, &v);
  if (s != Scan::kOk)
    return s;
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return Scan::kRange;
  *value = static_cast<std::int32_t>(v);
  return Scan::kOk;
}
