#include "payoff/loop.h"

#include <cstdint>

#include "common/filter.h"
#include "common/scan.h"
#include "payoff/payoff.h"

std::string payoff_records(Input& in, Output& out) {
  static constexpr const char* kFields[] = {"amount", "payment", "term"};
  while (!out.failed()) {
    std::int64_t field[3] = {};
    for (int i = 0; i < 3; ++i) {
      Scan s = scan_int64(in, &field[i]);
      if (s == Scan::kEnd && i == 0)
        return "";  // no record where one could begin: as good as 0 0 0 0
      if (s != Scan::kOk)
        return bad_field(in, s, kFields[i], "an integer");
    }
    double rate = 0;
    Scan s = scan_double(in, &rate);
    if (s != Scan::kOk)
      return bad_field(in, s, "rate", "a number");
    if (is_end_record(field[0], field[1], field[2], rate))
      return "";
    out.write(paid_off(field[0], field[1], field[2], rate) ? "yes\n" : "no\n");
  }
  return "";
}
