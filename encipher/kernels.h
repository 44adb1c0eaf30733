// The kernels of encipher, one table for each instruction set: the ways
// of cleaning and transposing a text, the paths that take short and
// medium lines and windows of short records in registers, and the record
// loop compiled with them inlined, and the CR LF squeeze of the same set:
// every kernel encipher calls. Each set's kernels live in a file of their
// own, kernels_SET.cc, with its table.
#ifndef ENCIPHER_KERNELS_H_
#define ENCIPHER_KERNELS_H_

#include <cstddef>
#include <string_view>

#include "common/cpu.h"
#include "common/crlf.h"

class Output;

// Bytes that cleaning may write past the text, and that a text to
// transpose can be read past its end.
constexpr std::size_t kCleanSlack = 64;
// The longest line that a short path takes, in a buffer that can be read
// 64 bytes on, into `out` with room for 64 bytes.
constexpr std::size_t kShortLine = 64;
// The longest line that a medium path takes, into `out` with room for
// kMediumLine + 129 bytes.
constexpr std::size_t kMediumLine = 256;

// The text of a line: up to its first zero byte, every blank dropped, a-z
// upper-cased; no other byte changes. Written to `text`, which has room
// for line.size() + kCleanSlack bytes; returns its length.
using CleanKernel = std::size_t (*)(std::string_view line, char* text);
// All n positions of a text over 2 <= k < n columns, by the grid rule
// (position r k + j holds text byte column_start(j, n / k, n % k) + r),
// into `out`, which has room for n + k + 8 bytes. The text can be read up
// to 256 bytes from its start and kCleanSlack bytes past its end.
using TransposeKernel = void (*)(const char* text, std::size_t n, std::size_t k, char* out);
// The answer to a line of `size` <= short_limit bytes over `key` >= 1
// columns, without its line feed; returns its length. See kShortLine.
using ShortPath = std::size_t (*)(const char* line, std::size_t size, std::size_t key, char* out);
// The text line at `line`, of which `avail` bytes can be read, answered
// with its line feed into `out` if its line feed comes within kMediumLine
// + 1 bytes and no zero byte before it. Returns the bytes the line and
// its line feed took, and *written those written; 0 for any other line.
using MediumPath = std::size_t (*)(const char* line, std::size_t avail, std::size_t key, char* out,
                                   std::size_t* written);
// The records (a key line, then a text line) that lie whole in the 64
// bytes at p, answered together into `out` (room for 64 bytes), each
// answer followed by its line feed: as many as come before the first
// whose key line is not 1 to 10 digits of a key from 1 to 2^31 - 1, or
// whose text holds a zero byte or is more than 31 bytes once cleaned.
// Returns how many; *read is the bytes they took, *written the bytes
// written. p can be read 80 bytes on.
using WindowPath = std::size_t (*)(const char* p, std::size_t* read, std::size_t* written,
                                   char* out);
// The value of a key line of `size` bytes at p, if it is 1 to 10 digits
// of a value below 2^31; p can be read 16 bytes on.
using KeyReader = bool (*)(const char* p, std::size_t size, std::size_t* key);

// c upper-cased if it is a-z, by arithmetic: the letters and other bytes
// of running text follow no pattern, and a branch would be guessed wrong.
inline char upper_byte(unsigned char c) {
  return static_cast<char>(c - (static_cast<unsigned>(static_cast<unsigned>(c - 'a') < 26U) << 5));
}

struct EncipherKernels;
// The records of the commonest shape, read straight from the input block
// [p, end): a key line of up to 10 digits and a text line that ends in
// the block. Returns where the first record of another shape starts,
// having answered all before it and counted their lines in *lines;
// *ended when the key 0 came.
using BlockRecords = const char* (*)(const EncipherKernels& kernels, const char* p, const char* end,
                                     Output& out, long long* lines, bool* ended);

struct EncipherKernels {
  KernelSet set;
  const CrlfKernels& crlf;
  CleanKernel clean;
  TransposeKernel transpose;
  ShortPath short_line;
  std::size_t short_limit;  // the longest line short_line takes
  MediumPath medium;        // null where the set has none
  WindowPath window;        // null where the set has none
  KeyReader read_key;
  BlockRecords block_records;
};

// The table of `set`, or of the best set below it that encipher has
// kernels for.
const EncipherKernels& encipher_kernels(KernelSet set);

// The tables, each defined in its set's file.
extern const EncipherKernels kEncipherPortable;
#if defined(__x86_64__)
extern const EncipherKernels kEncipherSse2;
extern const EncipherKernels kEncipherSsse3;
extern const EncipherKernels kEncipherAvx2;
extern const EncipherKernels kEncipherAvx512;
#endif

#endif  // ENCIPHER_KERNELS_H_
