// Where the words (runs of bytes other than white space) of a stretch of
// buffered input lie, found 64 bytes at a time. A record loop that knows
// where every field starts and ends can read its fields independently of
// one another, instead of finding each field's start only once the field
// before it has been read.
#ifndef COMMON_TOKENS_H_
#define COMMON_TOKENS_H_

#include <bit>
#include <cstddef>
#include <cstdint>

#include "common/cpu.h"

// The bits set in x. std::popcount compiles to a library call on x86-64
// without POPCNT.
inline int count_bits(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555;
  x = (x & 0x3333333333333333) + ((x >> 2) & 0x3333333333333333);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<int>((x * 0x0101010101010101) >> 56);
}

class Tokens;

// The ways of indexing a stretch, one table for each instruction set that
// has one (see Tokens::index()).
struct TokenKernels {
  KernelSet set;
  void (*index)(Tokens& tokens, const char* p, std::size_t n);
};

// The tables, each payoff's bundle holding one of them.
extern const TokenKernels kTokensPortable;
#if defined(__x86_64__)
extern const TokenKernels kTokensSse2;
extern const TokenKernels kTokensAvx2;
extern const TokenKernels kTokensAvx512;
#endif

// The table of `set`, or of the best set below it that has one.
const TokenKernels& token_kernels(KernelSet set);

class Tokens {
 public:
  static constexpr std::size_t kStretch = 4096;  // bytes indexed at most

  // The ways of indexing, each in a file of its own; tokens.cc lists them.
  // Each indexes the words that lie wholly within [p, p + n), n a multiple
  // of 64 and at most kStretch, taking p as the start of a word if it is
  // not white space. A word that runs up to p + n may go on beyond it and
  // is left out.
  static void index_portable(Tokens& tokens, const char* p, std::size_t n);
  static void index_sse2(Tokens& tokens, const char* p, std::size_t n);
  static void index_avx2(Tokens& tokens, const char* p, std::size_t n);
  static void index_avx512(Tokens& tokens, const char* p, std::size_t n);

  std::size_t count() const { return count_; }
  // The offsets, from p, of the first byte of word i and of the byte after it.
  std::uint32_t start(std::size_t i) const { return start_[i]; }
  std::uint32_t end(std::size_t i) const { return end_[i]; }
  // The same offsets as arrays; read at most 8 entries past count().
  const std::uint32_t* starts() const { return start_; }
  const std::uint32_t* ends() const { return end_; }
  // The line feeds in [p, p + offset).
  long long line_feeds(std::uint32_t offset) const {
    std::uint32_t block = offset / 64;
    std::uint64_t below = (std::uint64_t{1} << (offset % 64)) - 1;
    return lines_before_[block] + count_bits(newline_[block] & below);
  }

  // The masks of one 64-byte block (bit i for byte i): white space, and
  // line feeds.
  static void masks_portable(const char* p, std::uint64_t* space, std::uint64_t* newline);
  static void masks_sse2(const char* p, std::uint64_t* space, std::uint64_t* newline);
  static void masks_avx2(const char* p, std::uint64_t* space, std::uint64_t* newline);
  // The line feeds alone, for readers of lines.
  static std::uint64_t line_feed_mask_portable(const char* p);
  static std::uint64_t line_feed_mask_sse2(const char* p);

 private:
  // The index of n bytes from p, from the masks of each block of 64.
  template <void (*masks)(const char*, std::uint64_t*, std::uint64_t*),
            void (*append)(std::uint32_t*, std::size_t*, std::uint64_t, std::uint32_t)>
  void index_by_masks(const char* p, std::size_t n);

  // A block of 64 bytes holds at most 32 starts and 32 ends; the AVX-512
  // way writes 32 entries for every block, whatever it found, the AVX2
  // way up to 8 past the last it found.
  std::uint32_t start_[kStretch / 2 + 32];
  std::uint32_t end_[kStretch / 2 + 32];
  std::uint64_t newline_[kStretch / 64 + 1];
  long long lines_before_[kStretch / 64 + 1];  // line feeds before each block
  std::size_t count_ = 0;
};

// The offsets base + i of the bits i set in `bits`, appended at out[*count]:
// one by one where counting bits is slow (no POPCNT).
[[gnu::always_inline]] inline void append_each(std::uint32_t* out, std::size_t* count,
                                               std::uint64_t bits, std::uint32_t base) {
  for (; bits != 0; bits &= bits - 1)
    out[(*count)++] = base + static_cast<std::uint32_t>(std::countr_zero(bits));
}

// Inlined into each set's index, so that it is compiled for that set.
template <void (*masks)(const char*, std::uint64_t*, std::uint64_t*),
          void (*append)(std::uint32_t*, std::size_t*, std::uint64_t, std::uint32_t)>
[[gnu::always_inline]] inline void Tokens::index_by_masks(const char* p, std::size_t n) {
  count_ = 0;
  lines_before_[0] = 0;
  newline_[n / 64] = 0;  // for line_feeds(n)
  std::size_t ends = 0;
  std::uint64_t before = 1;  // was the byte before this block white space?
  for (std::size_t block = 0; block < n / 64; ++block) {
    std::uint64_t space = 0;
    masks(p + 64 * block, &space, &newline_[block]);
    lines_before_[block + 1] = lines_before_[block] + count_bits(newline_[block]);
    // A word starts at a byte that is not white space after one that is,
    // and ends at white space after a byte that is not.
    std::uint64_t prior = space << 1 | before;
    std::uint64_t starts = ~space & prior;
    std::uint64_t stops = space & ~prior;
    before = space >> 63;
    auto base = static_cast<std::uint32_t>(64 * block);
    append(start_, &count_, starts, base);
    append(end_, &ends, stops, base);
  }
  count_ = ends;  // a last word without its end may go on
}

#endif  // COMMON_TOKENS_H_
