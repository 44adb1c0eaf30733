// Two records of the common form read at once from the word index: each
// of the three integers 1 to 8 digits, the rate a plain decimal of at most
// 8 bytes ("7.25", "7", ".5", "5."). Records of any other form are left to
// the full scanners.
#ifndef PAYOFF_PAIRS_H_
#define PAYOFF_PAIRS_H_

#include <cstdint>

struct PlainPair {
  // Amount, payment and term, then the rate's digits; for two records.
  std::uint64_t value[8];
  int decimals[2];  // of each rate
  unsigned plain;   // bit r set when record r is of the common form
};

// Reads the eight words at p + starts[i] .. p + ends[i]; each word may be
// read 8 bytes from its start. read_pair() takes the fastest path the CPU
// has; the paths are callable, for the tests.
void read_pair(const char* p, const std::uint32_t* starts, const std::uint32_t* ends,
               PlainPair* pair);
void read_pair_portable(const char* p, const std::uint32_t* starts, const std::uint32_t* ends,
                        PlainPair* pair);
void read_pair_avx512(const char* p, const std::uint32_t* starts, const std::uint32_t* ends,
                      PlainPair* pair);

#endif  // PAYOFF_PAIRS_H_
