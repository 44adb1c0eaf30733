// "%lf": kept apart from the integer scanners so that programs without
// a double do not link the floating-point conversions.
#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "common/digits.h"
#include "common/fast_scan.h"
#include "common/powers_of_five.h"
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

// Whether the bytes at p (8 of them readable) spell `word`, lower-case
// letters, in any case, as take_word() would take them all: a byte b with
// b | 0x20 equal to a lower-case letter is that letter or its capital and
// nothing else, since they differ in that bit alone. The bytes are
// compared at once, in the order that load8() gives them on any byte
// order.
template <std::size_t N>
bool spells(const char* p, const char (&word)[N]) {
  static_assert(N >= 2 && N <= 9);
  std::uint64_t letters = 0;
  for (std::size_t i = N - 1; i-- > 0;)
    letters = letters << 8 | static_cast<unsigned char>(word[i]);
  std::uint64_t mask = N == 9 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * (N - 1))) - 1;
  return ((digits::load8(p) | 0x2020202020202020) & mask) == letters;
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

// The leading digits of a word as they are read, for DoubleWord.
struct Digits {
  std::uint64_t mantissa = 0;
  int significant = 0;       // digits in the mantissa, from the first not 0
  std::int64_t dropped = 0;  // digits after those
  bool more = false;         // some of them not 0
};

// Takes the run of digits at p (eight at a time; hex digits with `hex`):
// returns its end and adds its length to `count`. With `gather`, also
// into d, up to 19 significant decimal or 16 hex digits (so that the
// mantissa stays below 2^64), leading zeros left out. The run needs no
// bound: the word it lies in is followed by white space, which is no
// digit of either kind, so each run stops at the word's end at the
// latest, and the 8 bytes read from any byte up to that end are readable.
template <bool hex, bool gather>
[[gnu::always_inline]] inline const char* take_digits(const char* p, Digits& d, int& count) {
  constexpr int kLimit = hex ? 16 : 19;
  if (!gather) {
    for (int run = 8; run == 8; p += run, count += run)
      run = hex ? hex_digit_run(p) : digit_run(p);
    return p;
  }
  if (d.significant == 0 && *p == '0') {
    const char* zeros = p;
    while (*p == '0')
      ++p;
    count += static_cast<int>(p - zeros);
  }
  for (int run = 8; run == 8; p += run, count += run) {
    run = hex ? hex_digit_run(p) : digit_run(p);
    if (run == 0)
      break;
    std::uint64_t x = load8(p);
    if (__builtin_expect(d.significant + run <= kLimit, 1)) {
      d.mantissa = (hex ? d.mantissa << (4 * run)
                        : d.mantissa * kPowersOfTenInt[static_cast<std::size_t>(run)]) +
                   (hex ? hex_digits_value(x, run) : digits_value(x, run));
      d.significant += run;
      continue;
    }
    int taken = kLimit - d.significant;
    if (taken > 0) {
      d.mantissa = (hex ? d.mantissa << (4 * taken)
                        : d.mantissa * kPowersOfTenInt[static_cast<std::size_t>(taken)]) +
                   (hex ? hex_digits_value(x, taken) : digits_value(x, taken));
      d.significant = kLimit;
    }
    // Digits past the mantissa: only whether any is not 0 counts. The
    // bytes [taken, run) as digit values (both kinds map '0' to 0).
    std::uint64_t values = (x & 0x0F0F0F0F0F0F0F0F) | ((x >> 6) & 0x0101010101010101);
    std::uint64_t mask = (run == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * run)) - 1) &
                         ~((std::uint64_t{1} << (8 * taken)) - 1);
    d.more |= (values & mask) != 0;
    d.dropped += run - taken;
  }
  return p;
}

// The digits and the point of a decimal whose mantissa ends or has its
// point within its first 8 bytes, read from one load of them: the end of
// the mantissa, with its digits (`digits`, of which `fraction` after the
// point) gathered as take_digits() gathers them; null, having changed
// nothing, for any other and for one with a leading zero (its zeros are
// not significant) or no digit before its point. The point at byte a is taken
// out by moving the bytes after it down by one: the first 7 bytes are
// then the digits of both sides in their order, and the byte moved in at
// the top is 0, no digit, so that the run of digits found there is at
// most 7 long. Its lowest mark is exact (see non_digits()): where the run
// is shorter, the byte after it is the mantissa's end; where it is 7,
// the fraction may go on past the 8 bytes, and take_digits() reads on.
// With the first digit not 0, every digit is significant, and 7 of them
// stay far below the 19 of a mantissa, so none is dropped here.
[[gnu::always_inline]] inline const char* short_mantissa(const char* p, Digits& d, int& digits,
                                                         int& fraction) {
  std::uint64_t x = load8(p);
  int a = std::countr_zero(non_digits(x)) / 8;  // the first byte not a digit, or 8
  if (a == 8 || (a > 0 && *p == '0'))
    return nullptr;
  if (p[a] != '.') {
    if (a > 0) {
      d.mantissa = digits_value(x, a);
      d.significant = a;
    }
    digits = a;
    return p + a;
  }
  if (a == 0 || a == 7)
    return nullptr;
  std::uint64_t below = (std::uint64_t{1} << (8 * a)) - 1;
  std::uint64_t y = (x & below) | ((x >> 8) & ~below);
  int run = std::countr_zero(non_digits(y)) / 8;  // a to 7
  d.mantissa = digits_value(y, run);              // run >= a >= 1
  d.significant = run;
  digits = run;
  fraction = run - a;
  if (run < 7)
    return p + run + 1;
  int more = 0;
  p = take_digits<false, true>(p + 8, d, more);
  digits += more;
  fraction += more;
  return p;
}

// The number after its sign (and "0x" with `hex`) to the end of the word.
// Every byte class it goes on with (digits, the point, the exponent's
// marker and sign) excludes the white space after the word, so no step
// passes its end: the word is one number when the steps end there.
template <bool hex, bool gather>
[[gnu::always_inline]] inline bool parse_number(const char* p, const char* end, DoubleWord* word) {
  // Each digit dropped past the mantissa raises the exponent by one
  // place; each digit after the point lowers it by one.
  Digits d;
  int digits = 0;
  int fraction = 0;
  // Reading the syntax alone, the runs cost less than the moves.
  const char* q = hex || !gather ? nullptr : short_mantissa(p, d, digits, fraction);
  if (q != nullptr) {
    p = q;
  } else {
    p = take_digits<hex, gather>(p, d, digits);
    if (*p == '.') {
      p = take_digits<hex, gather>(p + 1, d, fraction);
      digits += fraction;
    }
  }
  std::int64_t shift = d.dropped - fraction;
  int c = static_cast<unsigned char>(*p);
  if (digits == 0)
    return false;
  word->last = p;
  std::int64_t written = 0;
  if (lower(c) == (hex ? 'p' : 'e')) {
    c = static_cast<unsigned char>(*++p);
    bool down = c == '-';
    if (c == '+' || c == '-')
      c = static_cast<unsigned char>(*++p);
    const char* marker = p;
    for (; is_digit(c); c = static_cast<unsigned char>(*p)) {
      // Saturated far beyond any word's length, so that the sum with the
      // shift keeps the side of the range it lies on.
      written = std::min<std::int64_t>(written * 10 + (c - '0'), std::int64_t{1} << 50);
      ++p;
    }
    if (p != marker)
      word->last = p;  // a marker without digits adds nothing
    written = down ? -written : written;
  }
  word->kind = hex ? DoubleWord::kHex : DoubleWord::kDecimal;
  word->mantissa = d.mantissa;
  word->exponent = written + (hex ? 4 * shift : shift);
  word->more = d.more;
  return p == end;
}

// The same steps as scan_double, on the word's bytes. The characters that
// scan_double collects for to_double (the digits, the point and the
// exponent, without the sign, the "0x" and a marker without digits) lie
// together in the word, so they are handed to to_double where they are.
// With `gather`, the leading digits and the exponent are gathered on the
// way for DoubleWord::quick_value().
template <bool gather>
[[gnu::always_inline]] inline bool parse_word(const char* p, std::size_t n, DoubleWord* word) {
  // As in parse_number(), the white space after the word stops each step
  // there at the latest: it is no sign, letter, digit or point.
  const char* end = p + n;
  int c = static_cast<unsigned char>(*p);
  word->negative = c == '-';
  if (c == '-' || c == '+')
    c = static_cast<unsigned char>(*++p);
  if (lower(c) == 'i') {
    if (!spells(p, "inf"))
      return false;
    p += 3;
    if (lower(static_cast<unsigned char>(*p)) == 'i') {
      if (!spells(p, "inity"))
        return false;
      p += 5;
    }
    word->kind = DoubleWord::kInfinity;
    return p == end;
  }
  if (lower(c) == 'n') {
    word->kind = DoubleWord::kNaN;
    return spells(p, "nan") && p + 3 == end;
  }
  if (c == '0' && lower(static_cast<unsigned char>(p[1])) == 'x') {
    word->first = p + 2;
    return parse_number<true, gather>(p + 2, end, word);
  }
  word->first = p;
  return parse_number<false, gather>(p, end, word);
}

}  // namespace

bool parse_double_word(const char* p, std::size_t n, DoubleWord* word) {
  return parse_word<true>(p, n, word);
}

bool is_double_word(const char* p, std::size_t n) {
  DoubleWord word{};
  return parse_word<false>(p, n, &word);
}

namespace {

// The 128-bit product of two 64-bit numbers.
struct Wide {
  std::uint64_t hi;
  std::uint64_t lo;
};
Wide multiply(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ typedef unsigned __int128 U128;
  U128 p = static_cast<U128>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
  // Four products of 32-bit halves; the middle sum stays below 3 2^32.
  std::uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32, b0 = b & 0xFFFFFFFF, b1 = b >> 32;
  std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0;
  std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
  return {a1 * b1 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), middle << 32 | (p00 & 0xFFFFFFFF)};
#endif
}

// mantissa 2^exponent for a mantissa of at most 16 hexadecimal digits
// (below 2^64), where the result is normal: double(mantissa) is the
// mantissa correctly rounded (to nearest, ties to even), and scaling it
// by a power of two, here by adding to its exponent field, is exact, so
// the result is the correctly rounded value that strtod gives. False
// where the result would not be normal.
bool hex_value(std::uint64_t mantissa, std::int64_t exponent, double* value) {
  if (mantissa == 0) {
    *value = 0;
    return true;
  }
  std::int64_t top = std::bit_width(mantissa) + exponent;
  if (top < -1020 || top > 1023)
    return false;
  // The field of double(mantissa) is bit_width - 1 + 1023, or one more
  // where it rounds up; with the exponent added it stays in [2, 2046].
  auto bits = std::bit_cast<std::uint64_t>(static_cast<double>(mantissa));
  *value = std::bit_cast<double>(bits + (static_cast<std::uint64_t>(exponent) << 52));
  return true;
}

}  // namespace

// The value, correctly rounded, of w 10^q (w >= 1):
//  - w <= 2^53 and |q| <= 22: w and 10^|q| are exact doubles, and one
//    correctly rounded product or quotient is the result (Clinger);
//  - q outside the table: 0 or infinity (see powers_of_five.h);
//  - else (the method of Eisel and Lemire): with u = countl_zero(w),
//    W = w 2^u in [2^63, 2^64) and 5^q = T' 2^(t - 127), T' in
//    [T, T + 1) where T = hi 2^64 + lo is the table's entry, the value
//    is W T' 2^e0 with e0 = q + t - 127 - u. The product P = W T is
//    worked out whole (192 bits, in [2^190, 2^192)), and W T' lies in
//    [P, P + W), within 2^64 of it; for 0 <= q <= 55, T' = T and P is
//    exact.
//    The double's last bit falls at bit L of P: top - 52 for a normal
//    result (top = 190 or 191, P's highest bit), or the bit worth
//    2^-1074 for a subnormal one. L >= 138, so the half unit 2^(L - 1)
//    lies above the 64 bits that the error can reach. With R = P mod
//    2^L and R' = floor(R / 2^64), W T' mod 2^L (past a carry into bit
//    L, which the rounding up below accounts for) lies in
//    [R' 2^64, (R' + 2) 2^64): it is below half a unit when R' <= H' - 2
//    and above it when R' >= H' + 1, H' = 2^(L - 65). Only R' = H' - 1
//    and R' = H' leave it open (about one value in 2^73): those return
//    false. A carry out of the top bits makes the mantissa 2^53 (or
//    2^52 for a subnormal): the next binade, which the encoding below
//    gives.
bool decimal_value(std::uint64_t w, std::int64_t exponent, double* value) {
  if (w <= std::uint64_t{1} << 53 && exponent >= -22 && exponent <= 22) {
    auto m = static_cast<double>(w);
    *value = exponent < 0 ? m / kPowersOfTen[-exponent] : m * kPowersOfTen[exponent];
    return true;
  }
  if (exponent < powers_of_five::kMin || exponent > powers_of_five::kMax) {
    *value = exponent < 0 ? 0.0 : std::numeric_limits<double>::infinity();
    return true;
  }
  auto q = static_cast<int>(exponent);
  const powers_of_five::Power& t = powers_of_five::power(q);
  int u = std::countl_zero(w);
  Wide high = multiply(w << u, t.hi);
  Wide low = multiply(w << u, t.lo);
  std::uint64_t lo = low.lo;
  std::uint64_t mid = high.lo + low.hi;
  std::uint64_t hi = high.hi + static_cast<std::uint64_t>(mid < low.hi);
  int top = 190 + static_cast<int>(hi >> 63);
  int e0 = q + t.exponent - 127 - u;
  int binary = top + e0;  // the value lies in [2^binary, 2^(binary + 1)]
  if (binary > 1023) {
    *value = std::numeric_limits<double>::infinity();
    return true;
  }
  bool normal = binary >= -1022;
  int last = normal ? top - 52 : -1074 - e0;
  if (last > 192) {  // below 2^(last - 1 + e0) <= 2^-1075: rounds to 0
    *value = 0;
    return true;
  }
  int s = last - 128;  // 10 to 64: the last bit and the half unit lie in hi
  std::uint64_t m = s == 64 ? 0 : hi >> s;
  std::uint64_t rest = s == 64 ? hi : hi & ((std::uint64_t{1} << s) - 1);
  std::uint64_t half = std::uint64_t{1} << (s - 1);
  bool up = false;
  if (q >= 0 && q <= powers_of_five::kExactMax) {
    up = rest > half || (rest == half && ((mid | lo) != 0 || (m & 1) != 0));
  } else {
    if ((rest == half && mid == 0) || (rest == half - 1 && mid == ~std::uint64_t{0}))
      return false;
    up = rest >= half;
  }
  m += static_cast<std::uint64_t>(up);
  std::uint64_t bits = m;  // a subnormal (2^52: the least normal)
  if (normal) {
    if (m == std::uint64_t{1} << 53) {
      m >>= 1;
      ++binary;
    }
    if (binary > 1023) {
      *value = std::numeric_limits<double>::infinity();
      return true;
    }
    bits = static_cast<std::uint64_t>(binary + 1023) << 52 | (m & ((std::uint64_t{1} << 52) - 1));
  }
  *value = std::bit_cast<double>(bits);
  return true;
}

// A decimal whose digits went on past the mantissa w lies strictly
// between w 10^q and (w + 1) 10^q: where both round to the same double,
// so does it (rounding keeps order).
bool DoubleWord::quick_value(double* v) const {
  double magnitude = 0;
  switch (kind) {
    case kInfinity:
      magnitude = std::numeric_limits<double>::infinity();
      break;
    case kNaN:
      magnitude = std::numeric_limits<double>::quiet_NaN();
      break;
    case kDecimal:
      if (mantissa != 0) {
        double above = 0;
        if (!decimal_value(mantissa, exponent, &magnitude) ||
            (more && !(decimal_value(mantissa + 1, exponent, &above) && above == magnitude)))
          return false;
      }
      break;
    case kHex:
      if (more || !hex_value(mantissa, exponent, &magnitude))
        return false;
      break;
  }
  *v = negative ? -magnitude : magnitude;
  return true;
}

namespace {

// What the gathered digits leave open goes to strtod: the rare decimals
// too near halfway between two doubles, and hexadecimal values that are
// not normal or have more than 16 significant digits. The program never
// changes its locale, so strtod reads the "C" syntax.
double strtod_value(const char* first, const char* last, bool hex) {
  std::string text = hex ? "0x" : "";
  text.append(first, last);
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace

double DoubleWord::value() const {
  double v = 0;
  if (quick_value(&v))
    return v;
  v = strtod_value(first, last, kind == kHex);
  return negative ? -v : v;
}

// The characters scan_double collects have the syntax of a word's number
// after its sign and "0x": read as one, the same way. The word reader
// reads up to 8 bytes past a number's end, so it reads a copy with room
// after it; numbers longer than any that people write go to strtod.
double to_double(const char* first, const char* last, bool hex) {
  char copy[96];
  auto n = static_cast<std::size_t>(last - first);
  if (n <= sizeof copy - 8) {
    std::memcpy(copy, first, n);
    std::memset(copy + n, ' ', 8);
    DoubleWord word{};
    word.kind = hex ? DoubleWord::kHex : DoubleWord::kDecimal;
    bool read = hex ? parse_number<true, true>(copy, copy + n, &word)
                    : parse_number<false, true>(copy, copy + n, &word);
    double v = 0;
    if (read && word.quick_value(&v))
      return v;
  }
  return strtod_value(first, last, hex);
}
