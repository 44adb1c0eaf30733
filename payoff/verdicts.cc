#include "payoff/verdicts.h"

#include <bit>

#include "common/bytes.h"
#include "common/fast_scan.h"
#include "common/scan.h"
#include "payoff/payoff.h"

// Where the difference is zero or below and the integers are not all zero
// (so that no rate makes the end record), the verdict is "yes" by the
// integers alone (see paid_off()): only the word's syntax is read. Else
// one pass reads the syntax and gathers the leading digits: a decimal
// rate's upper bound (see rate_upper_bound()) may prove the record
// unpaid, and a record proved unpaid has a positive difference, so it is
// no end record either. Else the value comes from the gathered digits,
// and only where they leave it open (rare) from the text once more.
RateWord verdict_by_rate_word(std::int64_t amount, std::int64_t payment, std::int64_t years,
                              const char* p, std::size_t n, const char* /*end*/) {
  std::uint64_t difference =
      static_cast<std::uint64_t>(amount) - static_cast<std::uint64_t>(payment);
  if (static_cast<std::int64_t>(difference) <= 0 && (amount | payment | years) != 0)
    return is_double_word(p, n) ? RateWord::kYes : RateWord::kUnread;
  DoubleWord word{};
  if (!parse_double_word(p, n, &word))
    return RateWord::kUnread;
  PlainRate bound{};
  if (word.kind == DoubleWord::kDecimal && !word.negative &&
      rate_upper_bound(word.mantissa, word.exponent, word.more, &bound) &&
      unpaid_below(amount, payment, years, bound))
    return RateWord::kNo;
  double rate = word.value();
  if (is_end_record(amount, payment, years, rate))
    return RateWord::kEnd;
  return paid_off(amount, payment, years, rate) ? RateWord::kYes : RateWord::kNo;
}

// Only the records not yet decided are visited: which those are follows
// no pattern, and a branch on it for each of the eight would be guessed
// wrong often.
std::size_t answer_values(const EightValues& v, const char* p, const char* end,
                          const std::uint32_t* starts, const std::uint32_t* ends, char* to) {
  unsigned yes = v.yes & v.decided;
  for (unsigned open = ~v.decided & 0xFFU; open != 0; open &= open - 1) {
    auto r = static_cast<unsigned>(std::countr_zero(open));
    bool paid = false;
    if ((v.by_word >> r & 1) != 0) {
      std::uint32_t first = starts[4 * r + 3];
      RateWord verdict = verdict_by_rate_word(v.amount[r], v.payment[r], v.years[r], p + first,
                                              ends[4 * r + 3] - first, end);
      if (verdict == RateWord::kUnread || verdict == RateWord::kEnd)
        return 0;
      paid = verdict == RateWord::kYes;
    } else {
      if ((v.amount[r] | v.payment[r] | v.years[r] | static_cast<std::int64_t>(v.rate[r])) == 0)
        return 0;
      paid = paid_off(v.amount[r], v.payment[r], v.years[r],
                      PlainRate{v.rate[r], static_cast<int>(v.decimals[r])});
    }
    yes |= static_cast<unsigned>(paid) << r;
  }
  std::size_t n = 0;
  for (unsigned r = 0; r < 8; ++r) {
    unsigned line = yes >> r & 1;
    store_le32(to + n, answer_line(line != 0));
    n += 3 + line;
  }
  return n;
}
