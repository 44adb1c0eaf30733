// The kernels of payoff, one table for each instruction set: the readers
// that answer records straight from the word index (eight at once, or
// two of the common form), the index itself and the CR LF squeeze. Each
// set's readers live in a file of their own, kernels_SET.cc; kernels.cc
// holds the tables.
#ifndef PAYOFF_KERNELS_H_
#define PAYOFF_KERNELS_H_

#include <cstddef>
#include <cstdint>

#include "common/cpu.h"
#include "common/crlf.h"
#include "common/tokens.h"

// Two records of the common form read at once from the word index: each
// of the three integers 1 to 8 digits, the rate a plain decimal of at most
// 8 bytes ("7.25", "7", ".5", "5."). Records of any other form are left to
// the other readers.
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

#endif  // PAYOFF_KERNELS_H_
