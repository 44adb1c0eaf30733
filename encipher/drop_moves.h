// The moves that drop some bytes of an 8-byte word and close the rest up
// over them, in order, by three masked shifts: the portable cleaning's
// packing, and the SSE2 set's in each half of a vector.
#ifndef ENCIPHER_DROP_MOVES_H_
#define ENCIPHER_DROP_MOVES_H_

#include <cstdint>

// How to drop the bytes of a word marked in the 8 bits of `drop` (bit i:
// byte i), moving the rest down over them in order, zeros above them:
// clear the dropped bytes (`keep`), then move the bytes marked in
// move[s] (0xFF each) down by 2^s bytes, for s = 0, 1, 2; `kept` counts
// the bytes kept.
//
// Each kept byte moves down by d, the dropped bytes below it (at most 7):
// by 1 if d has bit 0, by 2 if bit 1, by 4 if bit 2, the steps taken in
// that order. No two kept bytes ever meet: after the steps of the bits
// below 2^t, bytes i < j stand at i - (d_i mod 2^t) and j - (d_j mod
// 2^t); but 0 <= d_j - d_i <= j - i - 1 (byte i is kept, so at most the
// j - i - 1 bytes between them are dropped), and (d_j mod 2^t) - (d_i mod
// 2^t) <= d_j - d_i < j - i, as floor(d / 2^t) does not fall from i to j.
// So each step's moved bytes land on zeros, and an or joins them.
struct WordMoves {
  std::uint64_t keep = 0;
  std::uint64_t move[3] = {};
};
struct DropMoves {
  WordMoves of[256];
  std::uint8_t kept[256];
  constexpr DropMoves() : of(), kept() {
    for (unsigned drop = 0; drop < 256; ++drop) {
      unsigned at[8] = {};  // where each kept byte stands
      unsigned d[8] = {};   // how far it has still to move
      unsigned below = 0;   // the bytes dropped so far
      for (unsigned i = 0; i < 8; ++i) {
        at[i] = i;
        d[i] = below;
        if ((drop >> i) & 1)
          ++below;
        else
          of[drop].keep |= std::uint64_t{0xFF} << (8 * i);
      }
      kept[drop] = static_cast<std::uint8_t>(8 - below);
      for (unsigned step = 0; step < 3; ++step)
        for (unsigned i = 0; i < 8; ++i)
          if (((drop >> i) & 1) == 0 && ((d[i] >> step) & 1) != 0) {
            of[drop].move[step] |= std::uint64_t{0xFF} << (8 * at[i]);
            at[i] -= 1U << step;
          }
    }
  }
};
inline constexpr DropMoves kDropMoves;

// The bytes of x not marked in the 8 bits of `drop`, packed down, where
// the marked bytes are zero already: the moves alone.
inline std::uint64_t close_up(std::uint64_t x, unsigned drop) {
  const WordMoves& pack = kDropMoves.of[drop];
  for (unsigned step = 0; step < 3; ++step) {
    // The moved bytes cleared, then set where they land, on zeros.
    std::uint64_t moved = x & pack.move[step];
    x = (x ^ moved) | (moved >> (8U << step));
  }
  return x;
}

// The bytes of x not marked in the 8 bits of `drop`, packed down.
inline std::uint64_t pack_word(std::uint64_t x, unsigned drop) {
  return close_up(x & kDropMoves.of[drop].keep, drop);
}

#endif  // ENCIPHER_DROP_MOVES_H_
