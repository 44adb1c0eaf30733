// Number scanners that read exactly what the C formatted-input conversions
// "%d", "%lld" and "%lf" read: white space first, then the longest run of
// characters that fits the number's syntax. The byte after the number is
// left unread, as scanf leaves it. One exception: glibc reads "0x." (a
// point and no hexadecimal digit) as 0; scan_double refuses it as C's own
// rule does, since it is a prefix of a number but no number itself.
#ifndef COMMON_SCAN_H_
#define COMMON_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <limits>

#include "common/digits.h"
#include "common/fast_scan.h"
#include "common/input.h"

enum class Scan {
  kOk,
  kEnd,    // the input ended before the field began
  kBad,    // the field does not start with a number of its kind
  kRange,  // an integer outside the target type
};

Scan scan_double(Input& in, double* value);  // "%lf"

// The integer scanners, inline: short, and each program's fallback for
// whatever its fast paths leave.
namespace scan_detail {

// Optional sign and decimal digits: the magnitude, saturated at 2^64 - 1.
inline Scan scan_magnitude(Input& in, bool* negative, std::uint64_t* magnitude) {
  in.skip_space();
  if (const char* p = fast_scan::fast_magnitude(in.next(), in.end(), negative, magnitude)) {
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
  if (!digits::is_digit(c))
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
  } while (digits::is_digit(c));
  *magnitude = over ? kMax : m;
  return Scan::kOk;
}

}  // namespace scan_detail

// "%lld"
inline Scan scan_int64(Input& in, std::int64_t* value) {
  bool negative = false;
  std::uint64_t m = 0;
  Scan s = scan_detail::scan_magnitude(in, &negative, &m);
  if (s != Scan::kOk)
    return s;
  return fast_scan::to_int64(negative, m, value) ? Scan::kOk : Scan::kRange;
}

// "%d"
inline Scan scan_int32(Input& in, std::int32_t* value) {
  std::int64_t v = 0;
  Scan s = scan_int64(in, &v);
  if (s != Scan::kOk)
    return s;
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return Scan::kRange;
  *value = static_cast<std::int32_t>(v);
  return Scan::kOk;
}

// A word that scan_double reads whole, before it is valued: the value is
// only worked out when asked for, so that a reader that turns out not to
// need it pays for the syntax alone. The pass that reads the syntax also
// gathers the leading digits, so that valuing the common forms takes no
// second pass over the text.
struct DoubleWord {
  enum Kind { kDecimal, kHex, kInfinity, kNaN };
  Kind kind;
  bool negative;
  const char* first;  // the digits, point and exponent to value (decimal
  const char* last;   // and hex: no sign, no "0x", no marker without digits)
  // Decimal: mantissa 10^exponent, the mantissa made of the first 19
  // significant digits; hex: mantissa 2^exponent, of the first 16. The
  // exponent is the written one saturated far outside any double's range,
  // plus the shift of the point. `more` when digits beyond those are not
  // all zeros: the value is then above mantissa 10^exponent (2^exponent)
  // and below (mantissa + 1) times that.
  std::uint64_t mantissa;
  std::int64_t exponent;
  bool more;
  // The value from the gathered digits alone (the sign applied), or false
  // where they leave it open (rare: the text is then read again).
  bool quick_value(double* v) const;
  double value() const;
};

// scan_double on a whole word [p, p + n) in a buffer, followed by white
// space and with 8 bytes readable from its end: true, with what it read,
// if the number is the whole word; false, having decided nothing, for
// every other word (no number, or a number and more after it), which the
// stream scanner must then read.
bool parse_double_word(const char* p, std::size_t n, DoubleWord* word);
// The same answer, for a reader that needs the syntax alone.
bool is_double_word(const char* p, std::size_t n);
inline bool scan_double_word(const char* p, std::size_t n, double* value) {
  DoubleWord word{};
  if (!parse_double_word(p, n, &word))
    return false;
  *value = word.value();
  return true;
}

// Correctly rounded value of a decimal ("12.5e-3") or, with `hex`, a
// hexadecimal ("1.8p3", no 0x) number: the digits that scan_double has
// taken, without sign.
double to_double(const char* first, const char* last, bool hex);

// w 10^exponent correctly rounded (to nearest, ties to even), for w >= 1
// and any exponent; false, having decided nothing, in the rare cases
// where the leading 128 bits of the power of ten leave the rounding open:
// values within 2^-125 of their size of halfway between two doubles
// (ties among them).
bool decimal_value(std::uint64_t w, std::int64_t exponent, double* value);

#endif  // COMMON_SCAN_H_
