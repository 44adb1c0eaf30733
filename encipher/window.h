// The classing of a 64-byte window of short records from its masks, for
// the window paths of every set.
#ifndef ENCIPHER_WINDOW_H_
#define ENCIPHER_WINDOW_H_

#include <cstdint>

// The records of a 64-byte window from p, classed from its masks of line
// feeds, blanks and zero bytes (bit i for byte i). Lines alternate from
// p, key line and text line, so a byte lies in a text line when the line
// feeds before it are odd in number: the prefix parity of the line feed
// mask. `keep` marks the text bytes other than blanks, and the text
// lines' line feeds: packed, they are every answer, each followed by its
// line feed, untransposed.
struct Window {
  std::uint64_t key_ends;
  std::uint64_t text_ends;  // of the records before any zero byte
  std::uint64_t keep;
  bool one_byte_keys;  // every whole key line one byte long
};

inline Window classed(std::uint64_t feeds, std::uint64_t blanks, std::uint64_t zeros) {
  std::uint64_t odd = feeds;  // bit i: the line feeds up to byte i are odd in number
  odd ^= odd << 1;
  odd ^= odd << 2;
  odd ^= odd << 4;
  odd ^= odd << 8;
  odd ^= odd << 16;
  odd ^= odd << 32;
  std::uint64_t text_ends = feeds & ~odd;
  std::uint64_t keep = (odd & ~feeds & ~blanks) | text_ends;
  std::uint64_t key_ends = feeds & odd;
  std::uint64_t key_starts = 1 | text_ends << 1;
  return {key_ends, text_ends & ((zeros & (0 - zeros)) - 1), keep,
          (key_ends & ~(key_starts << 1)) == 0};
}

#endif  // ENCIPHER_WINDOW_H_
