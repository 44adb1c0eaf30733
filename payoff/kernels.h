// The kernels of payoff, one table for each instruction set: the reader
// that answers eight records at once straight from the word index, the
// index itself and the CR LF squeeze. Each set's reader lives in a file of
// its own, kernels_SET.cc; kernels.cc holds the tables.
#ifndef PAYOFF_KERNELS_H_
#define PAYOFF_KERNELS_H_

#include <cstddef>
#include <cstdint>

#include "common/cpu.h"
#include "common/crlf.h"
#include "common/output.h"
#include "common/tokens.h"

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
std::size_t answer_eight_sse2(const char* p, const char* end, const std::uint32_t* starts,
                              const std::uint32_t* ends, char* to);
std::size_t answer_eight_ssse3(const char* p, const char* end, const std::uint32_t* starts,
                               const std::uint32_t* ends, char* to);
std::size_t answer_eight_avx2(const char* p, const char* end, const std::uint32_t* starts,
                              const std::uint32_t* ends, char* to);

// What a set's own record loop took: the bytes from where it began to
// the end of the last record it answered, and the line feeds among them.
struct RecordsTaken {
  std::size_t bytes;
  long long line_feeds;
};

// A record loop that finds the words as it reads them: answers the
// records from p on, in a buffer that ends at `end`, to `out`, and stops
// before the first that it leaves to the word index and the full
// scanners (the end record, a word of a rarer form, a record that runs
// too near the end). Takes nothing from fewer than 128 bytes.
using RecordReader = RecordsTaken (*)(const char* p, const char* end, Output& out);
RecordsTaken payoff_records_portable(const char* p, const char* end, Output& out);

// Every kernel payoff calls: the CR LF squeeze, the word index and the
// reader of eight records; and where a set has one, its own record loop,
// tried before the index at each stretch.
struct PayoffKernels {
  KernelSet set;
  const CrlfKernels& crlf;
  const TokenKernels& tokens;
  EightAnswerer answer_eight;
  RecordReader records = nullptr;
};

// The table of `set`, or of the best set below it that has one.
const PayoffKernels& payoff_kernels(KernelSet set);

#endif  // PAYOFF_KERNELS_H_
