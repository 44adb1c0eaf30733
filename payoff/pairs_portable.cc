// The portable pair reader, compiled and tested everywhere: each word by
// the scanners' own fast paths.
#include "common/fast_scan.h"
#include "payoff/pairs.h"

void read_pair_portable(const char* p, const std::uint32_t* starts, const std::uint32_t* ends,
                        PlainPair* pair) {
  pair->plain = 0;
  for (unsigned r = 0; r < 2; ++r) {
    bool plain = true;
    for (unsigned i = 4 * r; i < 4 * r + 3 && plain; ++i)
      plain = short_integer_word(p + starts[i], ends[i] - starts[i], &pair->value[i]);
    plain = plain && plain_decimal_word(p + starts[4 * r + 3], ends[4 * r + 3] - starts[4 * r + 3],
                                        &pair->value[4 * r + 3], &pair->decimals[r]);
    pair->plain |= static_cast<unsigned>(plain) << r;
  }
}
