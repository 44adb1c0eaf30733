// Bytes in 64-bit words, byte i of memory in bits 8i to 8i + 7 whatever
// the machine's byte order (load_le64 in common/bytes.h, store_le64
// here): the portable set's word-at-a-time code, and the transposition
// of long texts in pieces that every set shares.
#ifndef ENCIPHER_WORDS_H_
#define ENCIPHER_WORDS_H_

#include <bit>
#include <cstdint>
#include <cstring>

#include "common/bytes.h"

// x as 8 bytes at p, its lowest byte first.
inline void store_le64(char* p, std::uint64_t x) {
  if constexpr (std::endian::native == std::endian::big)
    x = __builtin_bswap64(x);
  std::memcpy(p, &x, 8);
}

// One block of eight columns by eight rows, a[i] the eight bytes of
// column i from the block's top row, turned into a[r] the eight columns
// of row r: three rounds of swaps, of bytes, of pairs and of fours, each
// between two words and across the diagonal of each square of 2, 4 and 8
// bytes (byte c of a[i] and byte i of a[c]).
inline void transpose_word_block(std::uint64_t (&a)[8]) {
  constexpr std::uint64_t kLowHalves[3] = {0x00FF00FF00FF00FF, 0x0000FFFF0000FFFF,
                                           0x00000000FFFFFFFF};
  for (unsigned round = 0; round < 3; ++round) {
    unsigned apart = 1U << round;  // words, and bytes within them
    unsigned by = 8U * apart;
    for (unsigned i = 0; i < 8; ++i) {
      if ((i & apart) != 0)
        continue;
      std::uint64_t swap = ((a[i] >> by) ^ a[i + apart]) & kLowHalves[round];
      a[i + apart] ^= swap;
      a[i] ^= swap << by;
    }
  }
}

#endif  // ENCIPHER_WORDS_H_
