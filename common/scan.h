// Number scanners that read exactly what the C formatted-input conversions
// "%d", "%lld" and "%lf" read: white space first, then the longest run of
// characters that fits the number's syntax. The byte after the number is
// left unread, as scanf leaves it. One exception: glibc reads "0x." (a
// point and no hexadecimal digit) as 0; scan_double refuses it as C's own
// rule does, since it is a prefix of a number but no number itself.
#ifndef COMMON_SCAN_H_
#define COMMON_SCAN_H_

#include <cstdint>

#include "common/input.h"

enum class Scan {
  kOk,
  kEnd,    // the input ended before the field began
  kBad,    // the field does not start with a number of its kind
  kRange,  // an integer outside the target type
};

Scan scan_int32(Input& in, std::int32_t* value);  // "%d"
Scan scan_int64(Input& in, std::int64_t* value);  // "%lld"
Scan scan_double(Input& in, double* value);       // "%lf"

// Correctly rounded value of a decimal ("12.5e-3") or, with `hex`, a
// hexadecimal ("1.8p3", no 0x) number: the digits that scan_double has
// taken, without sign.
double to_double(const char* first, const char* last, bool hex);

#endif  // COMMON_SCAN_H_
