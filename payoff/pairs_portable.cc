// The portable pair reader and reader of eight records, compiled and
// tested everywhere: each word by the scanners' own fast paths.
#include <cstring>

#include "common/fast_scan.h"
#include "payoff/pairs.h"
#include "payoff/payoff.h"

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

// Four pairs, then each record's verdict by the integer proofs alone.
std::size_t answer_eight_portable(const char* p, const std::uint32_t* starts,
                                  const std::uint32_t* ends, char* to) {
  PlainPair pairs[4];
  for (unsigned k = 0; k < 4; ++k) {
    read_pair_portable(p, starts + 8 * k, ends + 8 * k, &pairs[k]);
    if (pairs[k].plain != 3)
      return 0;
  }
  std::size_t n = 0;
  for (unsigned r = 0; r < 8; ++r) {
    const std::uint64_t* v = pairs[r / 2].value + 4 * (r % 2);
    bool yes = false;
    if ((v[0] | v[1] | v[2] | v[3]) == 0 ||
        !settled_by_digits(static_cast<std::int64_t>(v[0]), static_cast<std::int64_t>(v[1]),
                           static_cast<std::int64_t>(v[2]),
                           PlainRate{v[3], pairs[r / 2].decimals[r % 2]}, &yes))
      return 0;
    std::memcpy(to + n, yes ? "yes\n" : "no\n", 4);
    n += yes ? 4 : 3;
  }
  return n;
}
