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
extern const TokenKernels kTokensSsse3;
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
  static void index_ssse3(Tokens& tokens, const char* p, std::size_t n);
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
  // line feeds; returns the number of line feeds, which each set counts
  // in its own way.
  static int masks_portable(const char* p, std::uint64_t* space, std::uint64_t* newline);
  static int masks_sse2(const char* p, std::uint64_t* space, std::uint64_t* newline);
  static int masks_ssse3(const char* p, std::uint64_t* space, std::uint64_t* newline);
  static int masks_avx2(const char* p, std::uint64_t* space, std::uint64_t* newline);
  // The line feeds alone, for readers of lines.
  static std::uint64_t line_feed_mask_portable(const char* p);
  static std::uint64_t line_feed_mask_sse2(const char* p);

  // The ways of appending the offsets of a block's edges (see
  // index_by_edges()) and of splitting them into starts and ends.
  using EdgeAppender = void (*)(std::uint16_t* out, std::size_t* count, std::uint64_t bits,
                                std::uint32_t base);
  using EdgeSplitter = void (*)(const std::uint16_t* edges, std::size_t words,
                                std::uint32_t* starts, std::uint32_t* ends);

 private:
  // The index of n bytes from p, from the masks of each block of 64.
  template <int (*masks)(const char*, std::uint64_t*, std::uint64_t*), EdgeAppender append,
            EdgeSplitter split>
  void index_by_edges(const char* p, std::size_t n);

  // A block of 64 bytes holds at most 32 starts and 32 ends; the AVX-512
  // way writes 32 entries for every block, whatever it found, and the
  // splitters up to 7 past the last word.
  std::uint32_t start_[kStretch / 2 + 32];
  std::uint32_t end_[kStretch / 2 + 32];
  // The edges of the words, offsets below kStretch; the appenders write
  // 8 entries for each byte of a mask, whatever it holds, and the
  // splitters read up to 14 past the last pair.
  std::uint16_t edges_[kStretch + 32];
  std::uint64_t newline_[kStretch / 64 + 1];
  long long lines_before_[kStretch / 64 + 1];  // line feeds before each block
  std::size_t count_ = 0;
};

// The positions of the bits set in each byte value, lowest first, and
// how many there are: an appender copies a byte's eight entries whatever
// it holds, and moves on by its count, without a branch on the bits. A
// loop that clears the lowest bit at a time waits on the one before, and
// leaves by a branch once the bits run out, guessed wrong for nearly
// every block. The positions come as 16-bit entries and as bytes, for
// sets that widen bytes as they load them.
struct BytePositions {
  std::uint8_t bytes[256][8];
  std::uint16_t of[256][8];
  std::uint8_t count[256];
};
constexpr BytePositions byte_positions() {
  BytePositions t{};
  for (int byte = 0; byte < 256; ++byte) {
    int n = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if ((byte >> bit & 1) != 0) {
        t.bytes[byte][n] = static_cast<std::uint8_t>(bit);
        t.of[byte][n++] = static_cast<std::uint16_t>(bit);
      }
    }
    t.count[byte] = static_cast<std::uint8_t>(n);
  }
  return t;
}
inline constexpr BytePositions kBytePositions = byte_positions();

// Inlined into each set's index, so that it is compiled for that set.
// The edges of the words, the bytes where white space gives way to a
// word or a word to white space, alternate from the first byte on (the
// index takes the byte before p as white space): a start, then its end.
// One mask of both halves the appends of one for each; the starts and
// ends are split apart at the end, from pairs of edges.
template <int (*masks)(const char*, std::uint64_t*, std::uint64_t*), Tokens::EdgeAppender append,
          Tokens::EdgeSplitter split>
[[gnu::always_inline]] inline void Tokens::index_by_edges(const char* p, std::size_t n) {
  lines_before_[0] = 0;
  newline_[n / 64] = 0;  // for line_feeds(n)
  std::size_t edges = 0;
  std::uint64_t before = 1;  // was the byte before this block white space?
  for (std::size_t block = 0; block < n / 64; ++block) {
    std::uint64_t space = 0;
    int feeds = masks(p + 64 * block, &space, &newline_[block]);
    lines_before_[block + 1] = lines_before_[block] + feeds;
    std::uint64_t prior = space << 1 | before;
    before = space >> 63;
    append(edges_, &edges, space ^ prior, static_cast<std::uint32_t>(64 * block));
  }
  count_ = edges / 2;  // a last word without its end may go on
  split(edges_, count_, start_, end_);
}

#endif  // COMMON_TOKENS_H_
