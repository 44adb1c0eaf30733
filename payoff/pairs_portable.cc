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

namespace {

// A word of 1 to 16 decimal digits, read as the vector readers read it:
// its last 8 digits (or all, if fewer) and the head before them.
bool integer_word(const char* p, std::uint32_t n, std::uint64_t* value) {
  std::uint32_t head = n > 8 ? n - 8 : 0;
  std::uint64_t first = 0;
  if (n > 16 || !short_integer_word(p + head, n - head, value) ||
      (head != 0 && !short_integer_word(p, head, &first)))
    return false;
  *value += first * 100000000;
  return true;
}

}  // namespace

// Each record in turn.
std::size_t answer_eight_portable(const char* p, const char* end, const std::uint32_t* starts,
                                  const std::uint32_t* ends, char* to) {
  std::size_t n = 0;
  for (unsigned r = 0; r < 32; r += 4) {
    std::uint64_t v[4];
    for (unsigned f = 0; f < 3; ++f) {
      if (!integer_word(p + starts[r + f], ends[r + f] - starts[r + f], &v[f]))
        return 0;
    }
    auto amount = static_cast<std::int64_t>(v[0]);
    auto payment = static_cast<std::int64_t>(v[1]);
    auto years = static_cast<std::int64_t>(v[2]);
    const char* rate = p + starts[r + 3];
    std::size_t size = ends[r + 3] - starts[r + 3];
    int decimals = 0;
    bool yes = false;
    if (plain_decimal_word(rate, size, &v[3], &decimals)) {
      if ((v[0] | v[1] | v[2] | v[3]) == 0)
        return 0;
      yes = paid_off(amount, payment, years, PlainRate{v[3], decimals});
    } else {
      RateWord verdict = verdict_by_rate_word(amount, payment, years, rate, size, end);
      if (verdict == RateWord::kUnread || verdict == RateWord::kEnd)
        return 0;
      yes = verdict == RateWord::kYes;
    }
    // "no\n" is stored with a fourth byte that the next line overwrites.
    std::memcpy(to + n, yes ? "yes\n" : "no\n", 4);
    n += yes ? 4 : 3;
  }
  return n;
}
