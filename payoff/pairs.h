// Two records of the common form read at once from the word index: each
// of the three integers 1 to 8 digits, the rate a plain decimal of at most
// 8 bytes ("7.25", "7", ".5", "5."). Records of any other form are left to
// the full scanners.
#ifndef PAYOFF_PAIRS_H_
#define PAYOFF_PAIRS_H_

#include <cstddef>
#include <cstdint>

#include "common/cpu.h"
#include "common/crlf.h"
#include "common/tokens.h"

struct PlainPair {
  // Amount, payment and term, then the rate's digits; for two records.
  std::uint64_t value[8];
  int decimals[2];  // of each rate
  unsigned plain;   // bit r set when record r is of the common form
};

// Reads the eight words at p + starts[i] .. p + ends[i]; each word may be
// read 8 bytes from its start. One way for each instruction set that has
// one, each in a file of its own.
using PairReader = void (*)(const char* p, const std::uint32_t* starts, const std::uint32_t* ends,
                            PlainPair* pair);
void read_pair_portable(const char* p, const std::uint32_t* starts, const std::uint32_t* ends,
                        PlainPair* pair);
void read_pair_avx512(const char* p, const std::uint32_t* starts, const std::uint32_t* ends,
                      PlainPair* pair);

// The verdict on a record whose integers have been read, from its rate
// written in another spelling than the plain one (more digits, an
// exponent, hexadecimal, "inf", "nan"): the whole word [p, p + n) of a
// buffer that ends at `end`, white space after it and 8 bytes readable
// past it. kUnread, having decided nothing, if the word is not one number
// whole (the stream scanner must then read it); kEnd for the end record.
enum class RateWord { kNo, kYes, kEnd, kUnread };
RateWord verdict_by_rate_word(std::int64_t amount, std::int64_t payment, std::int64_t years,
                              const char* p, std::size_t n, const char* end);

// Answers eight records at once, from the 32 words at p + starts[i] ..
// p + ends[i] of a buffer that ends at `end` (each may be read 24 bytes
// from its start, as every word of the index may): writes their answer
// lines to `to`, which has room for 32 bytes, and returns how many bytes
// they take. Returns 0, having decided nothing, when any of the eight
// has an integer that is not a sign and up to 19 digits in range, or a
// rate that is not one number whole, or is the end record.
using EightAnswerer = std::size_t (*)(const char* p, const char* end, const std::uint32_t* starts,
                                      const std::uint32_t* ends, char* to);
std::size_t answer_eight_portable(const char* p, const char* end, const std::uint32_t* starts,
                                  const std::uint32_t* ends, char* to);
std::size_t answer_eight_avx512(const char* p, const char* end, const std::uint32_t* starts,
                                const std::uint32_t* ends, char* to);

std::size_t answer_eight_avx2(const char* p, const char* end, const std::uint32_t* starts,
                              const std::uint32_t* ends, char* to);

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

// The answer lines of eight records from their values, as answer_eight
// gives them (0 for the end record, or a rate word not read whole); those
// of `decided` as given.
std::size_t answer_values(const EightValues& values, const char* p, const char* end,
                          const std::uint32_t* starts, const std::uint32_t* ends, char* to);

// Every kernel payoff calls: the CR LF squeeze, the word index, the pair
// reader and the reader of eight records.
struct PayoffKernels {
  KernelSet set;
  const CrlfKernels& crlf;
  const TokenKernels& tokens;
  PairReader read_pair;
  EightAnswerer answer_eight;
};

// The table of `set`, or of the best set below it that has one.
const PayoffKernels& payoff_kernels(KernelSet set);

#endif  // PAYOFF_PAIRS_H_
