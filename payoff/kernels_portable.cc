// The portable reader of eight records, compiled and tested everywhere:
// each word by the scanners' own fast paths.
#include "common/fast_scan.h"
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
