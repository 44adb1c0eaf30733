#include "hailstone/loop.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/digits.h"
#include "common/filter.h"
#include "common/scan.h"
#include "hailstone/hailstone.h"

namespace {

// "00" to "99": two digits of an answer at a time.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The decimal digits of v: floor(log10 v) is within one of
// bit_width(v) * log10(2) (1233 / 4096 is just above it, and the error
// stays below one for 64 bits); a comparison with the power settles it.
int digit_count(std::uint64_t v) {
  static constexpr std::uint64_t kPowers[] = {1,
                                              10,
                                              100,
                                              1000,
                                              10000,
                                              100000,
                                              1000000,
                                              10000000,
                                              100000000,
                                              1000000000,
                                              10000000000,
                                              100000000000,
                                              1000000000000,
                                              10000000000000,
                                              100000000000000,
                                              1000000000000000,
                                              10000000000000000,
                                              100000000000000000,
                                              1000000000000000000,
                                              10000000000000000000U};
  // (0 counts as 1: v | 1 reaches a power of ten, which is even, just
  // when v does.)
  int guess = (std::bit_width(v | 1) * 1233) >> 12;
  return guess + static_cast<int>((v | 1) >= kPowers[guess]);
}

// 0 to 999 in decimal, each in 4 bytes: three digits, with leading zeros,
// then the count of digits without them. (4 more bytes at the end, so
// that 4 bytes can be read from any digit.)
constexpr auto kThousand = [] {
  std::array<char, 4004> numbers{};
  for (std::size_t v = 0; v < 1000; ++v) {
    char* at = &numbers[4 * v];
    at[0] = static_cast<char>('0' + v / 100);
    at[1] = static_cast<char>('0' + v / 10 % 10);
    at[2] = static_cast<char>('0' + v % 10);
    at[3] = static_cast<char>(v < 10 ? 1 : v < 100 ? 2 : 3);
  }
  return numbers;
}();

// v < 1000 in decimal, by one copy of 4 bytes from its digits without
// leading zeros on: the byte after the digits is written over by what
// follows, within the room reserved for the line.
char* put_below_thousand(char* to, std::uint64_t v) {
  int count = static_cast<unsigned char>(kThousand[4 * v + 3]);
  std::memcpy(to, &kThousand[4 * v + 3 - count], 4);
  return to + count;
}

// v in decimal. Below 10^6 (every number of the commonest records) as
// two numbers below 1000, the second with its leading zeros, with no
// branch on the length; above, from the last two digits back, a pair at
// a time.
[[gnu::always_inline]] inline char* put_number(char* to, std::uint64_t v) {
  if (v < 1000)
    return put_below_thousand(to, v);
  if (v < 1000000) {
    to = put_below_thousand(to, v / 1000);
    std::memcpy(to, &kThousand[4 * (v % 1000)], 4);
    return to + 3;
  }
  char* end = to + digit_count(v);
  char* p = end;
  for (; v >= 100; v /= 100) {
    p -= 2;
    std::memcpy(p, &kDigitPairs[2 * (v % 100)], 2);
  }
  if (v >= 10)
    std::memcpy(p - 2, &kDigitPairs[2 * v], 2);
  else
    p[-1] = static_cast<char>('0' + v);
  return end;
}

char* put_text(char* to, std::string_view s) {
  std::memcpy(to, s.data(), s.size());
  return to + s.size();
}

// "X needs N steps, Y needs M steps, they meet at V\n"
void report(Output& out, std::int64_t x, std::int64_t y, const Meeting& at) {
  char* start = out.reserve(128);
  // Every number here is positive, or a step count of zero or more.
  char* to = put_number(start, static_cast<std::uint64_t>(x));
  to = put_text(to, " needs ");
  to = put_number(to, static_cast<std::uint64_t>(at.first_steps));
  to = put_text(to, " steps, ");
  to = put_number(to, static_cast<std::uint64_t>(y));
  to = put_text(to, " needs ");
  to = put_number(to, static_cast<std::uint64_t>(at.second_steps));
  to = put_text(to, " steps, they meet at ");
  to = put_number(to, static_cast<std::uint64_t>(at.value));
  *to++ = '\n';
  out.commit(static_cast<std::size_t>(to - start));
}

// The commonest record, read in the buffer at p (white space skipped):
// 1 to 8 digits, one blank, 1 to 7 digits, with 32 bytes readable. Then
// "%lld%lld" reads just these two runs of digits (the blank is the white
// space before the second, and the second ends where its digits do), and
// no line feed is taken on the way. A run found in one word of 8 bytes is
// whole if a non-digit follows it within the word, or, for the first, if
// the blank does. Returns the end of the second number, or null, having
// read nothing, for any other record.
const char* plain_record(const char* p, const char* end, std::int64_t* x, std::int64_t* y) {
  if (end - p < 32)
    return nullptr;
  std::uint64_t first = digits::load8(p);
  int n = digits::digit_run(p);
  if (n == 0 || p[n] != ' ')
    return nullptr;
  const char* q = p + n + 1;
  std::uint64_t second = digits::load8(q);
  int m = digits::digit_run(q);
  if (m == 0 || m == 8)
    return nullptr;
  *x = static_cast<std::int64_t>(digits::digits_value(first, n));
  *y = static_cast<std::int64_t>(digits::digits_value(second, m));
  return q + m;
}

}  // namespace

std::string hailstone_records(Input& in, Output& out) {
  while (!out.failed()) {
    std::int64_t x = 0;
    std::int64_t y = 0;
    long long x_line = 0;
    in.skip_space();
    if (const char* p = plain_record(in.next(), in.end(), &x, &y)) {
      in.skip_to(p);
      x_line = in.line();
    } else {
      Scan s = scan_int64(in, &x);
      if (s == Scan::kEnd)
        return "";  // no record where one could begin: as good as 0 0
      if (s != Scan::kOk)
        return bad_field(in, s, "first number", "an integer");
      x_line = in.line();
      s = scan_int64(in, &y);
      if (s != Scan::kOk)
        return bad_field(in, s, "second number", "an integer");
    }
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
