// "%lf": kept apart from the integer scanners so that programs without
// a double do not link the floating-point conversions.
#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "common/digits.h"
#include "common/fast_scan.h"
#include "common/scan.h"

// The scanners' fast paths and payoff's arithmetic need every double
// operation rounded to double on its own (FLT_EVAL_METHOD 0, or 1 where
// only float is widened). x87 arithmetic keeps 80 bits between operations
// (2) and rounds twice: some rates would read one unit in the last place
// off and some verdicts would change. 32-bit x86 builds use SSE2 instead
// (-msse2 -mfpmath=sse, set by the build); no build gives other answers.
static_assert(FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1,
              "double arithmetic wider than double: on 32-bit x86, build with "
              "-msse2 -mfpmath=sse");

namespace {

using namespace digits;
using namespace fast_scan;

// The characters of a number as they are read: on the stack, unless the
// number is longer than any that people write.
class NumberText {
 public:
  void push_back(char c) {
    if (size_ < sizeof small_)
      small_[size_] = c;
    else
      spill(c);
    ++size_;
  }
  std::size_t size() const { return size_; }
  void resize(std::size_t n) {
    size_ = n;
    if (!long_.empty())
      long_.resize(n);
  }
  const char* data() const { return long_.empty() ? small_ : long_.data(); }

 private:
  void spill(char c) {
    if (long_.empty())
      long_.assign(small_, size_);
    long_.push_back(c);
  }

  char small_[64];
  std::size_t size_ = 0;
  std::string long_;
};

// Takes the letters of `word` (lower case) in any case. scanf gives up at
// the first letter that differs, and so does this.
bool take_word(Input& in, const char* word) {
  for (; *word != '\0'; ++word) {
    if (lower(in.peek()) != *word)
      return false;
    in.advance();
  }
  return true;
}

// The same on bytes [*p, end): takes the letters of `word` and moves *p
// past them, or fails at the first that differs.
bool take_word(const char** p, const char* end, const char* word) {
  for (; *word != '\0'; ++word, ++*p) {
    if (*p == end || lower(static_cast<unsigned char>(**p)) != *word)
      return false;
  }
  return true;
}

}  // namespace

// The syntax is glibc's: "inf", "infinity" and "nan" in any case (no
// "nan(...)"), hexadecimal after "0x", and an exponent marker that is
// taken, with its sign, even when no digit follows ("1e+" reads as 1).
Scan scan_double(Input& in, double* value) {
  in.skip_space();
  if (const char* p = fast_double(in.next(), in.end(), value)) {
    in.skip_to(p);
    return Scan::kOk;
  }
  int c = in.peek();
  if (c == Input::kEnd)
    return Scan::kEnd;
  bool negative = c == '-';
  if (c == '-' || c == '+') {
    in.advance();
    c = in.peek();
  }
  double v = 0;
  if (lower(c) == 'i') {
    if (!take_word(in, "inf"))
      return Scan::kBad;
    if (lower(in.peek()) == 'i' && !take_word(in, "inity"))
      return Scan::kBad;
    v = std::numeric_limits<double>::infinity();
  } else if (lower(c) == 'n') {
    if (!take_word(in, "nan"))
      return Scan::kBad;
    v = std::numeric_limits<double>::quiet_NaN();
  } else {
    NumberText text;  // digits, point and exponent, without "0x"
    bool hex = false;
    int digits = 0;
    if (c == '0') {
      in.advance();
      c = in.peek();
      if (lower(c) == 'x') {
        hex = true;
        in.advance();
        c = in.peek();
      } else {
        text.push_back('0');
        digits = 1;
      }
    }
    auto is_mantissa_digit = [hex](int d) { return hex ? is_hex_digit(d) : is_digit(d); };
    for (; is_mantissa_digit(c); c = in.peek(), ++digits) {
      text.push_back(static_cast<char>(c));
      in.advance();
    }
    if (c == '.') {
      text.push_back('.');
      in.advance();
      for (c = in.peek(); is_mantissa_digit(c); c = in.peek(), ++digits) {
        text.push_back(static_cast<char>(c));
        in.advance();
      }
    }
    if (digits == 0)
      return Scan::kBad;
    if (lower(c) == (hex ? 'p' : 'e')) {
      std::size_t mantissa = text.size();
      text.push_back(hex ? 'p' : 'e');
      in.advance();
      c = in.peek();
      if (c == '+' || c == '-') {
        text.push_back(static_cast<char>(c));
        in.advance();
        c = in.peek();
      }
      std::size_t marker = text.size();
      for (; is_digit(c); c = in.peek()) {
        text.push_back(static_cast<char>(c));
        in.advance();
      }
      if (text.size() == marker)
        text.resize(mantissa);  // a marker without digits adds nothing
    }
    v = to_double(text.data(), text.data() + text.size(), hex);
  }
  *value = negative ? -v : v;
  return Scan::kOk;
}

namespace {

// The hexadecimal number [first, last) (digits, point, exponent, no "0x")
// when its value is exact to find: at most 16 significant digits, so that
// the mantissa m is a 64-bit integer, and a result 2^e m in the normal
// range. double(m) is then m correctly rounded (to nearest, ties to
// even), and scaling it by 2^e is exact, so the result is the correctly
// rounded value that strtod gives. False for any other.
bool exact_hex(const char* first, const char* last, double* value) {
  const char* p = first;
  std::uint64_t m = 0;
  int significant = 0;
  long exponent = 0;
  bool point = false;
  for (; p != last && *p != 'p' && *p != 'P'; ++p) {
    if (*p == '.') {
      point = true;
      continue;
    }
    int c = lower(static_cast<unsigned char>(*p));
    unsigned digit =
        is_digit(c) ? static_cast<unsigned>(c - '0') : static_cast<unsigned>(c - 'a' + 10);
    if (m == 0 && digit == 0) {
      exponent -= point ? 4 : 0;  // a leading zero
      continue;
    }
    if (++significant > 16)
      return false;
    m = m << 4 | digit;
    exponent -= point ? 4 : 0;
  }
  if (p != last) {
    ++p;
    bool down = p != last && *p == '-';
    if (p != last && (*p == '-' || *p == '+'))
      ++p;
    long written = 0;
    for (; p != last; ++p) {
      written = written * 10 + (*p - '0');
      if (written > 100000)
        return false;
    }
    exponent += down ? -written : written;
  }
  if (m == 0) {
    *value = 0;
    return true;
  }
  // The result lies in [2^(top - 1), 2^top], top = bit_width(m) + exponent.
  long top = std::bit_width(m) + exponent;
  if (top < -1020 || top > 1023)
    return false;
  *value = std::ldexp(static_cast<double>(m), static_cast<int>(exponent));
  return true;
}

}  // namespace

double to_double(const char* first, const char* last, bool hex) {
  double v = 0;
  if (hex ? exact_hex(first, last, &v) : [&] {
        auto [end, ec] = std::from_chars(first, last, v);
        return ec == std::errc() && end == last;
      }())
    return v;
  // What is left goes to strtod: decimals that overflow or underflow,
  // which leave from_chars without a value (strtod gives the rounded one:
  // infinity, zero or a subnormal), and the hexadecimal numbers that
  // exact_hex() declines. (GCC 12's from_chars rounds some hexadecimal
  // subnormals wrongly: 0x3.AFECd6D902af3p-1024 comes out one unit too
  // high.) The program never changes its locale, so strtod reads the "C"
  // syntax.
  std::string text = hex ? "0x" : "";
  text.append(first, last);
  return std::strtod(text.c_str(), nullptr);
}

// The same steps as scan_double, on the word's bytes. The characters that
// scan_double collects for to_double (the digits, the point and the
// exponent, without the sign, the "0x" and a marker without digits) lie
// together in the word, so they are handed to to_double where they are.
bool parse_double_word(const char* p, std::size_t n, DoubleWord* word) {
  const char* end = p + n;
  auto peek = [&p, end] { return p != end ? static_cast<unsigned char>(*p) : -1; };
  int c = peek();
  word->negative = c == '-';
  if (c == '-' || c == '+') {
    ++p;
    c = peek();
  }
  if (lower(c) == 'i') {
    if (!take_word(&p, end, "inf"))
      return false;
    if (lower(peek()) == 'i' && !take_word(&p, end, "inity"))
      return false;
    word->kind = DoubleWord::kInfinity;
    return p == end;
  }
  if (lower(c) == 'n') {
    word->kind = DoubleWord::kNaN;
    return take_word(&p, end, "nan") && p == end;
  }
  const char* first = p;
  bool hex = false;
  int digits = 0;
  if (c == '0') {
    ++p;
    c = peek();
    if (lower(c) == 'x') {
      hex = true;
      first = ++p;
      c = peek();
    } else {
      digits = 1;
    }
  }
  // Digits are taken eight at a time (the run stops at the white space
  // after the word at the latest).
  auto take_digits = [&p, end, hex, &digits] {
    for (int run = 8; run == 8; p += run, digits += run)
      run = std::min(hex ? hex_digit_run(p) : digit_run(p), static_cast<int>(end - p));
  };
  take_digits();
  c = peek();
  if (c == '.') {
    ++p;
    take_digits();
    c = peek();
  }
  if (digits == 0)
    return false;
  const char* last = p;
  if (lower(c) == (hex ? 'p' : 'e')) {
    c = (++p, peek());
    if (c == '+' || c == '-')
      c = (++p, peek());
    const char* marker = p;
    for (; is_digit(c); c = peek())
      ++p;
    if (p != marker)
      last = p;  // a marker without digits adds nothing
  }
  word->kind = hex ? DoubleWord::kHex : DoubleWord::kDecimal;
  word->first = first;
  word->last = last;
  return p == end;
}

double DoubleWord::value() const {
  double v = 0;
  switch (kind) {
    case kInfinity:
      v = std::numeric_limits<double>::infinity();
      break;
    case kNaN:
      v = std::numeric_limits<double>::quiet_NaN();
      break;
    case kDecimal:
    case kHex:
      v = to_double(first, last, kind == kHex);
      break;
  }
  return negative ? -v : v;
}
