#include "payoff/loop.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>

#include "common/bytes.h"
#include "common/fast_scan.h"
#include "common/filter.h"
#include "common/scan.h"
#include "common/tokens.h"
#include "payoff/kernels.h"
#include "payoff/payoff.h"

namespace {

struct Record {
  std::int64_t amount;
  std::int64_t payment;
  std::int64_t years;
  double rate;
};

// The words of a record: its first word and the buffer they lie in.
struct Words {
  const char* p;
  const char* end;
  const Tokens& tokens;
  std::size_t first;

  const char* word(std::size_t i) const { return p + tokens.start(first + i); }
  std::size_t size(std::size_t i) const {
    return static_cast<std::size_t>(tokens.end(first + i) - tokens.start(first + i));
  }
  // The three integers, if each word is one integer of the common form
  // (see int64_word); false, having decided nothing, for any other.
  bool integers(Record* r) const {
    return int64_word(word(0), size(0), end, &r->amount) &&
           int64_word(word(1), size(1), end, &r->payment) &&
           int64_word(word(2), size(2), end, &r->years);
  }
};

// The rate by the full scanner: true when it was read; else false, with
// why not in *why.
bool read_rate(Input& in, Record* r, std::string* why) {
  Scan s = scan_double(in, &r->rate);
  if (s != Scan::kOk) {
    *why = bad_field(in, s, "rate", "a number");
    return false;
  }
  return true;
}

// A record by the full scanners: true when it was read; else false, with
// why not in *why (empty for a clean end of the input).
bool read_record(Input& in, Record* r, std::string* why) {
  static constexpr const char* kFields[] = {"amount", "payment", "term"};
  std::int64_t* fields[] = {&r->amount, &r->payment, &r->years};
  for (int i = 0; i < 3; ++i) {
    Scan s = scan_int64(in, fields[i]);
    if (s == Scan::kEnd && i == 0)
      return false;  // no record where one could begin: as good as 0 0 0 0
    if (s != Scan::kOk) {
      *why = bad_field(in, s, kFields[i], "an integer");
      return false;
    }
  }
  return read_rate(in, r, why);
}

// "yes\n" or "no\n" (see answer_line()).
void answer(Output& out, bool yes) {
  store_le32(out.reserve(4), answer_line(yes));
  out.commit(3 + static_cast<std::size_t>(yes));
}

// Reads one record by the full scanners and answers it. False when the
// run ends there: *why says why, or is empty for a clean end.
bool answer_record(Input& in, Output& out, std::string* why) {
  Record r{};
  if (!read_record(in, &r, why) || is_end_record(r.amount, r.payment, r.years, r.rate))
    return false;
  answer(out, paid_off(r.amount, r.payment, r.years, r.rate));
  return true;
}

// The same for a record whose integers are in `r`, the rate read by the
// full scanner from where `in` stands.
bool answer_rate(Input& in, Output& out, Record r, std::string* why) {
  if (!read_rate(in, &r, why) || is_end_record(r.amount, r.payment, r.years, r.rate))
    return false;
  answer(out, paid_off(r.amount, r.payment, r.years, r.rate));
  return true;
}

// What a tier did with the records from a given word on: how many it
// answered, and whether the end record came right after them.
struct Taken {
  std::size_t records;
  bool ended;
};

// The tiers that answer records straight from a stretch's word index,
// from the word `first` on (a record's first word, with four words of
// the index from there): eight at once, else one from its words. Each
// says how many records it took; where none did, the full scanners read
// the record.
class Tiers {
 public:
  explicit Tiers(const PayoffKernels& kernels) : kernels_(kernels) {}

  // A new stretch of `words` from p, in a buffer that ends at `end`.
  void start(const char* p, const char* end, const Tokens& words) {
    p_ = p;
    end_ = end;
    words_ = &words;
    eight_from_ = 0;
  }

  // Whether the records from `first` on are better left to the next
  // stretch, when one follows: eight would be tried there but do not fit
  // here, and would be answered one by one.
  bool holds_back(std::size_t first) const {
    return first > 0 && first >= eight_from_ && first + 32 > words_->count();
  }

  // Where eight could not be answered together, the next try waits twice
  // as long as the last did (up to 128 records), so that input where few
  // can be pays for few tries.
  Taken take(std::size_t first, Output& out) {
    if (first >= eight_from_ && first + 32 <= words_->count()) {
      if (eight(first, out))
        return {8, false};
      eight_from_ = first + eight_wait_;
      eight_wait_ = std::min<std::size_t>(2 * eight_wait_, 512);
    }
    return one(first, out);
  }

 private:
  bool eight(std::size_t first, Output& out) {
    std::size_t n = kernels_.answer_eight(p_, end_, words_->starts() + first,
                                          words_->ends() + first, out.reserve(32));
    if (n == 0)
      return false;
    out.commit(n);
    eight_wait_ = 32;
    return true;
  }

  // The verdict from the integers and the rate's digits where they are of
  // the common form, else from its rate of any other spelling that is one
  // whole word.
  Taken one(std::size_t first, Output& out) {
    Words w{p_, end_, *words_, first};
    Record r{};
    PlainRate plain{};
    bool yes = false;
    if (!w.integers(&r))
      return {0, false};
    if (plain_decimal_word(w.word(3), w.size(3), &plain.digits, &plain.decimals)) {
      r.rate = plain.digits == 0 ? 0.0 : 1.0;  // all the end test needs
      yes = paid_off(r.amount, r.payment, r.years, plain);
    } else {
      RateWord v = verdict_by_rate_word(r.amount, r.payment, r.years, w.word(3), w.size(3), end_);
      if (v == RateWord::kUnread)
        return {0, false};
      r.rate = v == RateWord::kEnd ? 0.0 : 1.0;  // all the end test needs
      yes = v == RateWord::kYes;
    }
    if (is_end_record(r.amount, r.payment, r.years, r.rate))
      return {0, true};
    answer(out, yes);
    return {1, false};
  }

  const PayoffKernels& kernels_;
  const char* p_ = nullptr;
  const char* end_ = nullptr;
  const Tokens* words_ = nullptr;
  std::size_t eight_from_ = 0;   // the first word where eight are tried again
  std::size_t eight_wait_ = 32;  // words to pass after eight that failed
};

// The stretch indexed where a set's own record loop took nothing: a few
// records, before that loop is tried again.
constexpr std::size_t kLeftStretch = 512;

}  // namespace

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
      if (plain_end_record(v, r))
        return 0;
      paid = paid_off(v.amount[r], v.payment[r], v.years[r],
                      PlainRate{v.rate[r], static_cast<int>(v.decimals[r])});
    }
    yes |= static_cast<unsigned>(paid) << r;
  }
  return write_eight_lines(yes, to);
}

std::string payoff_records(Input& in, Output& out, const PayoffKernels& kernels) {
  // Records in the buffer are read many at a time: the words of a stretch
  // are found first, then the tiers read records from their words. A
  // record that no tier takes is read by the full scanners from its first
  // word; if it turns out to have been four words after all, the next
  // record goes on from the index.
  //
  // A set with a record loop of its own reads records with it first; the
  // index takes over where that loop takes nothing, for a short stretch,
  // since that loop leaves only rare records alone, and twice as long each
  // time it takes nothing again, for input where it can take few.
  std::unique_ptr<Tokens> words;
  Tiers tiers(kernels);
  std::size_t left = kLeftStretch;  // grows while the set's loop takes nothing
  while (!out.failed()) {
    const char* p = in.next();
    auto avail = static_cast<std::size_t>(in.end() - p);
    std::size_t most = Tokens::kStretch;
    if (kernels.records != nullptr && avail >= 128) {
      RecordsTaken taken = kernels.records(p, in.end(), out);
      if (taken.bytes > 0) {
        in.skip_to(p + taken.bytes, taken.line_feeds);
        left = kLeftStretch;
        continue;
      }
      most = left;
      left = std::min(2 * left, Tokens::kStretch);
    }
    if (avail >= 128) {
      if (!words)
        words = std::make_unique<Tokens>();
      std::size_t stretch = std::min(most, (avail - 64) & ~std::size_t{63});
      kernels.tokens.index(*words, p, stretch);
      tiers.start(p, in.end(), *words);
      // Whether input past the stretch waits in the buffer: the last few
      // records of the stretch then go to the next one.
      bool more = stretch < avail - 64;
      std::uint32_t at = 0;    // where `in` stands, from p
      std::uint32_t done = 0;  // where the records read so far end
      auto move = [&](std::uint32_t to) {
        in.skip_to(p + to, words->line_feeds(to) - words->line_feeds(at));
        at = to;
      };
      for (std::size_t i = 0; i + 4 <= words->count();) {
        if (more && tiers.holds_back(i))
          break;
        Taken taken = tiers.take(i, out);
        i += 4 * taken.records;
        if (taken.ended) {
          move(words->end(i + 3));
          return "";
        }
        if (taken.records > 0) {
          done = words->end(i - 1);
          continue;
        }
        // Integers that the one-record tier read from their words are kept:
        // int64_word() takes a word only where it is all that "%lld" reads
        // from its first byte, so the scanners would read those three words
        // alike and stop at the white space after the third, where the
        // rate's scan skips to the same byte as from the rate word's start.
        Record r{};
        bool integers = Words{p, in.end(), *words, i}.integers(&r);
        move(words->start(integers ? i + 3 : i));
        std::uint64_t blocks = in.blocks();
        std::string why;
        if (!(integers ? answer_rate(in, out, r, &why) : answer_record(in, out, &why)))
          return why;
        if (in.blocks() != blocks || in.next() != p + words->end(i + 3)) {
          done = 0;  // not four words: index again from where it ended
          break;
        }
        i += 4;
        done = at = words->end(i - 1);
      }
      if (done > at)
        move(done);
      if (in.next() != p)
        continue;
    }
    std::string why;
    if (!answer_record(in, out, &why))
      return why;
  }
  return "";
}
