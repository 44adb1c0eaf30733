// The portable way of indexing words, compiled and tested everywhere.
#include <cstdint>
#include <cstring>

#include "common/bytes.h"
#include "common/input.h"
#include "common/tokens.h"

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101;  // 1 in each byte
constexpr std::uint64_t kHigh = 0x8080808080808080;  // each byte's top bit
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;

// Word-at-a-time byte tests on 8 bytes x, the first byte lowest (as
// load_le64 gives them on any byte order), and low = x & kLow7: each
// answer has the top bit set of the bytes that fail the test, and
// clear of those that pass (the bits below it are of no meaning; the
// passing bytes are marked by their complement, once 64 bytes have been
// gathered, which saves a complement of every word). Every sum below
// stays within a byte's 8 bits from its low 7 (at most 0x7F + 0x7F),
// and no difference borrows, so nothing crosses into the next byte: the
// answers are exact, not the usual "some byte is zero".

// The bytes that are not white space (' ', or '\t' to '\r': 9 to 13). With
// l the low 7 bits of a byte c: 0x88 - l keeps its top bit exactly where
// l <= 8 (and stays above 8, so it borrows nothing); l + 0x72 reaches
// it exactly where l >= 14; (l ^ 0x20) + 0x7F where l != 0x20; and a
// byte with c's own top bit set is no white space.
inline std::uint64_t not_space_bytes(std::uint64_t x, std::uint64_t low) {
  std::uint64_t below_tab = 0x88 * kOnes - low;
  std::uint64_t past_cr = low + 0x72 * kOnes;
  std::uint64_t not_blank = (low ^ (' ' * kOnes)) + kLow7;
  return ((below_tab | past_cr) & not_blank) | x;
}

// The bytes other than '\n', in the same way: (l ^ '\n') + 0x7F keeps its
// top bit exactly where l != '\n'.
inline std::uint64_t not_line_feed_bytes(std::uint64_t x, std::uint64_t low) {
  return ((low ^ ('\n' * kOnes)) + kLow7) | x;
}

// The top bits of the 8 bytes as 8 bits, byte i's as bit i. Byte i's
// bit 8i + 7 times the sum of 2^(7j), j = 0 to 7, lands at 8i + 7 + 7j,
// which is 56 + i for j = 7 - i; the 64 pairs (i, j) land on 64 bits of
// their own (8i + 7j = 8i' + 7j' needs j - j' a multiple of 8), so no
// sum carries. Taken in place, the bits need no shift first.
inline std::uint64_t top_bits(std::uint64_t flags) {
  return ((flags & kHigh) * 0x0002040810204081) >> 56;
}

}  // namespace

int Tokens::masks_portable(const char* p, std::uint64_t* space, std::uint64_t* newline) {
  std::uint64_t s = 0;
  std::uint64_t nl = 0;
  for (unsigned i = 0; i < 64; i += 8) {
    std::uint64_t x = load_le64(p + i);
    std::uint64_t low = x & kLow7;
    s |= top_bits(not_space_bytes(x, low)) << i;
    nl |= top_bits((low ^ ('\n' * kOnes)) + kLow7) << i;
  }
  // A byte whose low 7 bits are those of '\n' but whose top bit is set
  // is no white space: the line feeds are marked on the low bits alone,
  // and kept where the byte is white space.
  *space = ~s;
  *newline = ~nl & ~s;
  return count_bits(*newline);
}

std::uint64_t Tokens::line_feed_mask_portable(const char* p) {
  std::uint64_t nl = 0;
  for (unsigned i = 0; i < 64; i += 8) {
    std::uint64_t x = load_le64(p + i);
    nl |= top_bits(not_line_feed_bytes(x, x & kLow7)) << i;
  }
  return ~nl;
}

namespace {

// The table's entries by halves: the first four of every byte's, then
// the last four, so that a byte's half is found at 8 bytes times the
// byte from where its half begins, with no sum to form its address.
struct PositionHalves {
  std::uint16_t of[2][256][4];
};
constexpr PositionHalves position_halves() {
  PositionHalves t{};
  for (int byte = 0; byte < 256; ++byte) {
    for (int i = 0; i < 8; ++i)
      t.of[i / 4][byte][i % 4] = kBytePositions.of[byte][i];
  }
  return t;
}
inline constexpr PositionHalves kPositionHalves = position_halves();

// The offsets base + i of the bits i set in `bits`, appended at
// out[*count]: each byte's eight entries from the table, four 16-bit
// offsets to a 64-bit word, with base + 8b added to each at once. The
// word holds the entries in memory's order on either byte order, and
// every sum stays below kStretch < 2^16, so no lane carries into the next.
inline void append_by_bytes(std::uint16_t* out, std::size_t* count, std::uint64_t bits,
                            std::uint32_t base) {
  constexpr std::uint64_t kLanes = 0x0001000100010001;
  std::uint16_t* at = out + *count;
  std::uint64_t offset = base * kLanes;
  for (unsigned b = 0; b < 8; ++b) {
    auto byte = static_cast<unsigned>(bits >> (8 * b) & 0xFF);
    for (std::size_t half = 0; half < 2; ++half) {
      std::uint64_t positions = 0;
      std::memcpy(&positions, kPositionHalves.of[half][byte], sizeof positions);
      positions += offset;
      std::memcpy(at + 4 * half, &positions, sizeof positions);
    }
    at += kBytePositions.count[byte];
    offset += 8 * kLanes;
  }
  *count = static_cast<std::size_t>(at - out);
}

inline void split_pairs(const std::uint16_t* edges, std::size_t words, std::uint32_t* starts,
                        std::uint32_t* ends) {
  for (std::size_t i = 0; i < words; ++i) {
    starts[i] = edges[2 * i];
    ends[i] = edges[2 * i + 1];
  }
}

}  // namespace

void Tokens::index_portable(Tokens& tokens, const char* p, std::size_t n) {
  tokens.index_by_edges<masks_portable, append_by_bytes, split_pairs>(p, n);
}
