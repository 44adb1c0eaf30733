#include "hailstone/loop.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "common/filter.h"
#include "common/scan.h"
#include "hailstone/hailstone.h"

namespace {

template <typename T>
char* put_number(char* to, T v) {
  return std::to_chars(to, to + 20, v).ptr;
}

char* put_text(char* to, std::string_view s) {
  std::memcpy(to, s.data(), s.size());
  return to + s.size();
}

// "X needs N steps, Y needs M steps, they meet at V\n"
void report(Output& out, std::int64_t x, std::int64_t y, const Meeting& at) {
  char* start = out.reserve(128);
  char* to = put_number(start, x);
  to = put_text(to, " needs ");
  to = put_number(to, at.first_steps);
  to = put_text(to, " steps, ");
  to = put_number(to, y);
  to = put_text(to, " needs ");
  to = put_number(to, at.second_steps);
  to = put_text(to, " steps, they meet at ");
  to = put_number(to, at.value);
  *to++ = '\n';
  out.commit(static_cast<std::size_t>(to - start));
}

}  // namespace

std::string hailstone_records(Input& in, Output& out) {
  while (!out.failed()) {
    std::int64_t x = 0;
    std::int64_t y = 0;
    Scan s = scan_int64(in, &x);
    if (s == Scan::kEnd)
      return "";  // no record where one could begin: as good as 0 0
    if (s != Scan::kOk)
      return bad_field(in, s, "first number", "an integer");
    long long x_line = in.line();
    s = scan_int64(in, &y);
    if (s != Scan::kOk)
      return bad_field(in, s, "second number", "an integer");
    if (x == 0 && y == 0)
      return "";
    if (x <= 0)
      return bad_record(x_line, "first number is not positive");
    if (y <= 0)
      return bad_record(in.line(), "second number is not positive");
    std::optional<Meeting> at = meet(x, y);
    if (!at) {
      if (path_length(x) < 0)
        return bad_record(x_line, "the path of the first number leaves the 64-bit range");
      return bad_record(in.line(), "the path of the second number leaves the 64-bit range");
    }
    report(out, x, y, *at);
  }
  return "";
}
