// The portable reader of eight records, compiled and tested everywhere:
// each word by the scanners' own fast paths; and the portable set's own
// record loop, which finds the words as it reads them.
#include <bit>

#include "common/bytes.h"
#include "common/fast_scan.h"
#include "common/input.h"
#include "payoff/kernels.h"
#include "payoff/loop.h"
#include "payoff/payoff.h"

// Each word in turn, and the verdicts the digits settle; then the rest.
std::size_t answer_eight_portable(const char* p, const char* end, const std::uint32_t* starts,
                                  const std::uint32_t* ends, char* to) {
  EightValues v;  // a rate and its decimals are stored only where plain
  // The masks are gathered in locals and stored once: `v` goes to
  // answer_values(), so each bit set in it would be a store that the next
  // record's waits on.
  unsigned by_word = 0;
  unsigned decided = 0;
  unsigned yes_mask = 0;
  // Whether a plain record of four zeros, the end record, is among the
  // eight: answer_values() would refuse the eight for it, as it is never
  // decided here, so the test is made once for all eight.
  bool all_zero = false;
  for (unsigned r = 0; r < 8; ++r) {
    const std::uint32_t* first = starts + std::size_t{4} * r;
    const std::uint32_t* last = ends + std::size_t{4} * r;
    std::int64_t* integers[3] = {&v.amount[r], &v.payment[r], &v.years[r]};
#pragma GCC unroll 3
    for (unsigned f = 0; f < 3; ++f) {
      if (!int64_word(p + first[f], last[f] - first[f], end, integers[f]))
        return 0;
    }
    int decimals = 0;
    if (!plain_decimal_word(p + first[3], last[3] - first[3], &v.rate[r], &decimals)) {
      by_word |= 1U << r;
      continue;
    }
    v.decimals[r] = decimals;
    all_zero |= plain_end_record(v, r);
    bool yes = false;
    bool settled = settled_by_digits(v.amount[r], v.payment[r], v.years[r],
                                     PlainRate{v.rate[r], decimals}, &yes);
    decided |= static_cast<unsigned>(settled) << r;
    yes_mask |= static_cast<unsigned>(yes) << r;
  }
  if (all_zero)
    return 0;
  // The usual eight, every one settled by its digits, need nothing more.
  if (decided == 0xFF)
    return write_eight_lines(yes_mask, to);
  v.by_word = by_word;
  v.decided = decided;
  v.yes = yes_mask;
  return answer_values(v, p, end, starts, ends, to);
}

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101;  // 1 in each byte
constexpr std::uint64_t kHigh = 0x8080808080808080;  // each byte's top bit
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;

// Records answered at most by one call, so that their answers fit a
// modest reserve of the output.
constexpr std::size_t kMostRecords = 512;
// Words of up to 32 bytes are found; with the blanks skipped before a
// record (below 8) and the readers' reach past a word's start (48 bytes),
// a record that starts this far from the end is read within the buffer.
constexpr std::size_t kMostWord = 32;
constexpr std::size_t kReach = 8 + 4 * (kMostWord + 1) + 48;

// The top bit of each byte of x that is zero, exactly: on the low 7 bits
// of a byte, + 0x7F reaches the top bit unless all are clear, with no
// carry into the next byte; a byte with its own top bit set is not zero.
inline std::uint64_t zero_bytes(std::uint64_t x) { return ~(((x & kLow7) + kLow7) | x) & kHigh; }

// The top bits of the bytes of x that are blanks, and line feeds.
inline std::uint64_t blanks(std::uint64_t x) { return zero_bytes(x ^ (' ' * kOnes)); }
inline std::uint64_t line_feeds(std::uint64_t x) { return zero_bytes(x ^ ('\n' * kOnes)); }

// The bytes of the word at p up to the first of the `ends` marks (of
// the 8 bytes at each step), if one comes within `most` 8-byte steps; 0
// if none does.
template <std::uint64_t (*ends)(std::uint64_t)>
inline unsigned word_size(const char* p, unsigned most) {
  for (unsigned step = 0; step < most; ++step) {
    std::uint64_t marks = ends(load_le64(p + std::size_t{8} * step));
    if (marks != 0)
      return 8 * step + static_cast<unsigned>(std::countr_zero(marks)) / 8;
  }
  return 0;
}
inline std::uint64_t separators(std::uint64_t x) { return blanks(x) | line_feeds(x); }

// The integer word at p, ended by a blank, as int64_word() reads it: its
// size, its value in *value; or 0 for any other word. The usual word, of
// 1 to 15 digits, is found and checked by the same marks of non-digits:
// the lowest mark is exact (see non_digits()), so the bytes below it are
// digits, and it must stand on a blank. Below 10^15, the value is in
// range.
[[gnu::always_inline]] inline unsigned integer_word(const char* p, const char* end,
                                                    std::int64_t* value) {
  std::uint64_t x = load_le64(p);
  std::uint64_t marks = digits::non_digits(x);
  if (__builtin_expect(marks != 0, 1)) {
    auto n = static_cast<unsigned>(std::countr_zero(marks)) / 8;
    if (__builtin_expect(n != 0 && (x >> (8 * n) & 0xFF) == ' ', 1)) {
      *value = static_cast<std::int64_t>(digits::digits_value(x, static_cast<int>(n)));
      return n;
    }
  } else {
    // Eight digits, and more in the next 8 bytes.
    std::uint64_t more = load_le64(p + 8);
    std::uint64_t rest = digits::non_digits(more);
    auto n = static_cast<unsigned>(std::countr_zero(rest)) / 8;  // 8 if none
    if (n != 8 && (more >> (8 * n) & 0xFF) == ' ') {
      std::uint64_t low = digits::digits_value(more, static_cast<int>(n + (n == 0)));
      *value = static_cast<std::int64_t>(digits::digits_value(x, 8) * digits::kPowersOfTenInt[n] +
                                         (n == 0 ? 0 : low));
      return 8 + n;
    }
  }
  unsigned n = word_size<blanks>(p, kMostWord / 8);
  return n != 0 && int64_word(p, n, end, value) ? n : 0;
}

// The verdict on a record of the integers given and the rate word [p,
// p + n), as the one-record tier of the index loop reads it (see
// Tiers::one() in loop.cc): false, having decided nothing, where that
// tier would not answer it.
inline bool answer_rate(std::int64_t amount, std::int64_t payment, std::int64_t years,
                        const char* p, unsigned n, const char* end, bool* yes) {
  PlainRate plain{};
  if (plain_decimal_word(p, n, &plain.digits, &plain.decimals)) {
    if ((amount | payment | years | static_cast<std::int64_t>(plain.digits)) == 0)
      return false;  // the end record
    *yes = paid_off(amount, payment, years, plain);
    return true;
  }
  RateWord v = verdict_by_rate_word(amount, payment, years, p, n, end);
  *yes = v == RateWord::kYes;
  return v == RateWord::kYes || v == RateWord::kNo;
}

}  // namespace

// Each word of a record but the last ends at the first blank, and the
// rate at the first blank or line feed: the next word starts right after
// it, and the next record's first word after a run of up to 7 blanks.
// Anything else where a word should start (another kind of white space,
// a longer run) makes a word that no reader takes whole, and the loop
// stops there. So the chain from one record to the next is a load and a
// few operations for each word: the values, the verdict and the answer
// of one record overlap the finding of the next, and the only line feed
// the loop passes, one after a rate, is counted as it is found. Each
// word is taken only where it is all that the full scanner would read
// from its first byte (see int64_word(), plain_decimal_word() and
// verdict_by_rate_word()): the scanners would read the record alike,
// stopping at the byte after its rate, and skip the same white space to
// the next.
RecordsTaken payoff_records_portable(const char* p, const char* end, Output& out) {
  auto avail = static_cast<std::size_t>(end - p);
  if (avail < 128 + kReach)
    return {0, 0};
  const char* last = end - kReach;  // the last byte a record may start at
  char* to = out.reserve(4 * kMostRecords);
  char* at = to;
  // The index loop and the full scanners leave `p` at the white space
  // after a record: it is skipped once here, byte by byte.
  const char* q = p;  // the next record, or the blanks before it
  long long lines = 0;
  while (q < p + kMostWord && is_space(static_cast<unsigned char>(*q)))
    lines += *q++ == '\n';
  for (std::size_t r = 0; r < kMostRecords && q <= last; ++r) {
    const char* word = q + std::countr_zero(~blanks(load_le64(q)) & kHigh) / 8;
    std::int64_t amount = 0;
    std::int64_t payment = 0;
    std::int64_t years = 0;
    unsigned n = integer_word(word, end, &amount);
    if (n == 0)
      break;
    word += n + 1;
    n = integer_word(word, end, &payment);
    if (n == 0)
      break;
    word += n + 1;
    n = integer_word(word, end, &years);
    if (n == 0)
      break;
    word += n + 1;
    std::uint64_t x = load_le64(word);
    std::uint64_t marks = separators(x);
    n = marks != 0 ? static_cast<unsigned>(std::countr_zero(marks)) / 8
                   : word_size<separators>(word, kMostWord / 8);
    bool yes = false;
    // An empty word is a separator where a word should start, or a word
    // too long: no reader is given it, as no white space follows it.
    if (n == 0 || !answer_rate(amount, payment, years, word, n, end, &yes))
      break;
    store_le32(at, answer_line(yes));
    at += 3 + static_cast<unsigned>(yes);
    lines += word[n] == '\n';
    q = word + n + 1;
  }
  out.commit(static_cast<std::size_t>(at - to));
  return {static_cast<std::size_t>(q - p), lines};
}
