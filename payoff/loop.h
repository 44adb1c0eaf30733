// The record loop of payoff (amount, payment, term and rate; four zeros
// end the run), and the verdicts one record at a time from the words the
// index found, on which the loop and every set's reader of eight fall back.
#ifndef PAYOFF_LOOP_H_
#define PAYOFF_LOOP_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/input.h"
#include "common/output.h"
#include "payoff/kernels.h"

// With the kernels of the program's bundle.
std::string payoff_records(Input& in, Output& out, const PayoffKernels& kernels);

// The verdict on a record whose integers have been read, from its rate
// written in another spelling than the plain one (more digits, an
// exponent, hexadecimal, "inf", "nan"): the whole word [p, p + n) of a
// buffer that ends at `end`, white space after it and 8 bytes readable
// past it. kUnread, having decided nothing, if the word is not one number
// whole (the stream scanner must then read it); kEnd for the end record.
enum class RateWord { kNo, kYes, kEnd, kUnread };
RateWord verdict_by_rate_word(std::int64_t amount, std::int64_t payment, std::int64_t years,
                              const char* p, std::size_t n, const char* end);

// An answer line as a word, first byte lowest: "yes\n", or "no\n" and a
// zero byte that the next line overwrites; chosen without a branch, since
// the verdicts of a stream of loans follow no pattern a predictor could
// learn. 3 + yes bytes of it count.
constexpr std::uint32_t kYesLine = 'y' | 'e' << 8 | 's' << 16 | '\n' << 24;
constexpr std::uint32_t kNoLine = 'n' | 'o' << 8 | '\n' << 16;
inline std::uint32_t answer_line(bool yes) {
  std::uint32_t mask = 0U - static_cast<std::uint32_t>(yes);
  return (kYesLine & mask) | (kNoLine & ~mask);
}

// The answer lines of eight records, "yes\n" for record r where bit r of
// an 8-bit mask is set, else "no\n", one after the other from a table
// of all 256 (8 KiB): one copy in place of eight stores, each waiting
// on the length of the lines before it.
struct EightLines {
  char text[256][32];
  std::uint8_t size[256];
};
constexpr EightLines eight_lines() {
  EightLines t{};
  for (unsigned yes = 0; yes < 256; ++yes) {
    unsigned n = 0;
    for (unsigned r = 0; r < 8; ++r) {
      for (const char* c = (yes >> r & 1) != 0 ? "yes\n" : "no\n"; *c != 0; ++c)
        t.text[yes][n++] = *c;
    }
    t.size[yes] = static_cast<std::uint8_t>(n);
  }
  return t;
}
inline constexpr EightLines kEightLines = eight_lines();

// Writes the lines of the mask `yes` (below 256) to `to`, which has room
// for 32 bytes, and returns how many bytes they take.
inline std::size_t write_eight_lines(unsigned yes, char* to) {
  std::memcpy(to, kEightLines.text[yes], 32);
  return kEightLines.size[yes];
}

// Eight records as a reader of eight found them: the integers, and each
// plain rate's digits and decimals; the records whose bits are set in
// `by_word` have rates of other spellings, read from their words.
struct EightValues {
  std::int64_t amount[8];
  std::int64_t payment[8];
  std::int64_t years[8];
  std::uint64_t rate[8];
  std::int64_t decimals[8];
  unsigned by_word;
  unsigned decided;  // records already answered, "yes" where set in `yes`
  unsigned yes;
};

// Whether record r of `v`, of a plain rate, is the end record: every
// field 0.
inline bool plain_end_record(const EightValues& v, unsigned r) {
  return (v.amount[r] | v.payment[r] | v.years[r] | static_cast<std::int64_t>(v.rate[r])) == 0;
}

// The answer lines of eight records from their values, as answer_eight
// gives them (0 for the end record, or a rate word not read whole); those
// of `decided` as given.
std::size_t answer_values(const EightValues& values, const char* p, const char* end,
                          const std::uint32_t* starts, const std::uint32_t* ends, char* to);

#endif  // PAYOFF_LOOP_H_
