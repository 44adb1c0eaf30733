// Where the words (runs of bytes other than white space) of a stretch of
// buffered input lie, found 64 bytes at a time. A record loop that knows
// where every field starts and ends can read its fields independently of
// one another, instead of finding each field's start only once the field
// before it has been read.
#ifndef COMMON_TOKENS_H_
#define COMMON_TOKENS_H_

#include <cstddef>
#include <cstdint>

class Tokens {
 public:
  static constexpr std::size_t kStretch = 4096;  // bytes indexed at most

  // Indexes the words that lie wholly within [p, p + n), n a multiple of
  // 64 and at most kStretch, taking p as the start of a word if it is not
  // white space. A word that runs up to p + n may go on beyond it and is
  // left out.
  void index(const char* p, std::size_t n);
  // The ways of indexing, kept callable for the tests: index() takes the
  // AVX-512 one where the CPU has it.
  void index_portable(const char* p, std::size_t n);
  void index_avx512(const char* p, std::size_t n);

  std::size_t count() const { return count_; }
  // The offsets, from p, of the first byte of word i and of the byte after it.
  std::uint32_t start(std::size_t i) const { return start_[i]; }
  std::uint32_t end(std::size_t i) const { return end_[i]; }
  // The same offsets as arrays; read at most 8 entries past count().
  const std::uint32_t* starts() const { return start_; }
  const std::uint32_t* ends() const { return end_; }
  // The line feeds in [p, p + offset).
  long long line_feeds(std::uint32_t offset) const;

  // The masks of one 64-byte block (bit i for byte i): white space, and
  // line feeds; by SSE2 on x86-64. Both ways are kept callable for the
  // tests.
  static void masks(const char* p, std::uint64_t* space, std::uint64_t* newline);
  // The line feeds alone, for readers of lines.
  static std::uint64_t line_feed_mask(const char* p);
  static void masks_portable(const char* p, std::uint64_t* space, std::uint64_t* newline);
  static void masks_sse2(const char* p, std::uint64_t* space, std::uint64_t* newline);

 private:
  // A block of 64 bytes holds at most 32 starts and 32 ends; the AVX-512
  // way writes 32 entries for every block, whatever it found.
  std::uint32_t start_[kStretch / 2 + 32];
  std::uint32_t end_[kStretch / 2 + 32];
  std::uint64_t newline_[kStretch / 64 + 1];
  long long lines_before_[kStretch / 64 + 1];  // line feeds before each block
  std::size_t count_ = 0;
};

#endif  // COMMON_TOKENS_H_
