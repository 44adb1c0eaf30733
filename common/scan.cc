/*
 * Reads the integers of "%lld" and "%d" from an Input. White space is skipped, a fast path over
 * the buffered bytes is tried, and otherwise sign and digits are taken byte by byte through peek()
 * and advance(); int32 reuses the int64 scan and then checks its range.
 */
#include "common/scan.h"

#include <limits>

#include "common/digits.h"
#include "common/fast_scan.h"

namespace {

using namespace digits;
using namespace fast_scan;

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
  // Once over, digits are still taken, so the whole number is consumed as scanf would.
  bool over = false;
  do {
    in.advance();
    auto d = static_cast<std::uint64_t>(c - '0');
    // m * 10 + d fits exactly when m <= (kMax - d) / 10: m = 1844674407370955161 takes d = 5
    // (giving kMax) but not d = 6.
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
  return to_int64(negative, m, value) ? Scan::kOk : Scan::kRange;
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
