#include "hailstone/loop.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/digits.h"
#include "common/filter.h"
#include "common/scan.h"
#include "hailstone/decimal.h"
#include "hailstone/hailstone.h"

namespace {

char* put_text(char* to, std::string_view s) {
  std::memcpy(to, s.data(), s.size());
  return to + s.size();
}

// "X needs N steps, Y needs M steps, they meet at V\n"
void report(Output& out, std::int64_t x, std::int64_t y, const Meeting& at) {
  char* start = out.reserve(160);
  // Every number here is positive, or a step count of zero or more.
  char* to = decimal::put_number(start, static_cast<std::uint64_t>(x));
  to = put_text(to, " needs ");
  to = decimal::put_number(to, static_cast<std::uint64_t>(at.first_steps));
  to = put_text(to, " steps, ");
  to = decimal::put_number(to, static_cast<std::uint64_t>(y));
  to = put_text(to, " needs ");
  to = decimal::put_number(to, static_cast<std::uint64_t>(at.second_steps));
  to = put_text(to, " steps, they meet at ");
  to = decimal::put_number(to, static_cast<std::uint64_t>(at.value));
  *to++ = '\n';
  out.commit(static_cast<std::size_t>(to - start));
}

// A run of 1 to 19 digits at p whose value fits in a signed 64-bit
// number, with 24 bytes readable: its value and its end, or null. Runs
// of up to 7 digits, the commonest, from one word: such a run is whole
// when a non-digit follows it within the word.
[[gnu::always_inline]] inline const char* number_at(const char* p, std::int64_t* value) {
  std::uint64_t word = digits::load8(p);
  int count = digits::digit_run(p);
  if (count - 1U < 7U) {
    *value = static_cast<std::int64_t>(digits::digits_value(word, count));
    return p + count;
  }
  std::uint64_t v = 0;
  const char* end = digits::fast_digits19(p, &v, &count);
  if (end == nullptr || count == 0 || v > std::uint64_t{INT64_MAX})
    return nullptr;
  *value = static_cast<std::int64_t>(v);
  return end;
}

// The commonest record, read in the buffer at p (white space skipped):
// a run of digits, one blank, a run of digits, each of at most 19 digits
// and within the signed 64-bit range, with 48 bytes readable. Then
// "%lld%lld" reads just these two runs (the blank is the white space
// before the second, and the second ends where its digits do), and no
// line feed is taken on the way. Returns the end of the second number,
// or null, having read nothing, for any other record.
const char* plain_record(const char* p, const char* end, std::int64_t* x, std::int64_t* y) {
  if (end - p < 48)
    return nullptr;
  const char* q = number_at(p, x);
  if (q == nullptr || *q != ' ')
    return nullptr;
  return number_at(q + 1, y);
}

// A text of whole words of 8 bytes, without its terminating zero, as few
// stores: its blanks past what the answer needs are written over by what
// follows.
template <std::size_t N>
void put_words(char* to, const char (&text)[N]) {
  static_assert((N - 1) % 8 == 0);
  std::memcpy(to, text, N - 1);
}

// The number at p in a plain record: a run of 1 to 19 digits, the first
// not 0, within the signed 64-bit range, that `after` ends, with 24 bytes
// readable. Its digit count and value, or 0 for anything else. Such a run
// is its own decimal form ("%lld" writes no leading zero), so the answer
// line copies it.
[[gnu::always_inline]] inline int plain_number(const char* p, char after, std::uint64_t* value) {
  std::uint64_t word = digits::load8(p);
  std::uint64_t marks = digits::non_digits(word);
  int count = 0;
  if (marks != 0) {
    // The lowest mark is exact: its byte is the first non-digit.
    count = std::countr_zero(marks) / 8;
    if (count == 0 || p[count] != after || p[0] == '0')
      return 0;
    *value = digits::digits_value(word, count);
    return count;
  }
  std::uint64_t v = 0;
  const char* end = digits::fast_digits19(p, &v, &count);
  if (end == nullptr || v > std::uint64_t{INT64_MAX} || *end != after || p[0] == '0')
    return 0;
  *value = v;
  return count;
}

// Answers the records at p that are a line of two plain numbers, "X Y\n",
// and whose paths stay in range, writing into `out`; stops before any
// other record, or where fewer than 48 bytes (the longest such line and
// what its numbers' reading looks at) are left before `end`. Returns
// where it stopped, and in *lines the records answered, each of which
// took one line feed.
//
// "%lld%lld" reads such a line as its two numbers, and the line feed is
// the white space that the next record's first number skips: taking it
// here changes nothing but where the next record starts.
const char* plain_records(const char* p, const char* end, Output& out, long long* lines) {
  // Room for many answer lines at once. One line is at most 19 + 7 + 10 +
  // 8 + 19 + 7 + 10 + 21 + 19 + 1 = 121 bytes, and the last number may
  // write 24 bytes from its start.
  constexpr std::size_t kLine = 160;
  constexpr std::size_t kRoom = 32 * kLine;
  char* start = out.reserve(kRoom);
  char* to = start;
  char* last = start + kRoom - kLine;
  long long records = 0;
  while (end - p >= 48) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    int nx = plain_number(p, ' ', &x);
    if (nx == 0)
      break;
    const char* q = p + nx + 1;
    int ny = plain_number(q, '\n', &y);
    if (ny == 0)
      break;
    std::optional<Meeting> at = meet(static_cast<std::int64_t>(x), static_cast<std::int64_t>(y));
    if (!at)
      break;
    if (to > last) {
      out.commit(static_cast<std::size_t>(to - start));
      start = to = out.reserve(kRoom);
      last = start + kRoom - kLine;
    }
    // Each number's 24 bytes, or a text's 8 or 24, the bytes past its end
    // written over by what follows.
    std::memcpy(to, p, 24);
    to += nx;
    put_words(to, " needs  ");
    to = decimal::put_steps(to + 7, at->first_steps);
    put_words(to, " steps, ");
    std::memcpy(to + 8, q, 24);
    to += 8 + ny;
    put_words(to, " needs  ");
    to = decimal::put_steps(to + 7, at->second_steps);
    put_words(to, " steps, they meet at    ");
    to = decimal::put_value(to + 21, static_cast<std::uint64_t>(at->value));
    *to++ = '\n';
    p = q + ny + 1;
    ++records;
  }
  out.commit(static_cast<std::size_t>(to - start));
  *lines = records;
  return p;
}

}  // namespace

std::string hailstone_records(Input& in, Output& out) {
  while (!out.failed()) {
    std::int64_t x = 0;
    std::int64_t y = 0;
    long long x_line = 0;
    in.skip_space();
    long long lines = 0;
    const char* past = plain_records(in.next(), in.end(), out, &lines);
    if (lines > 0) {
      in.skip_to(past, lines);
      continue;
    }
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
