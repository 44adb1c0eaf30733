#include "common/filter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string echo_numbers(Input& in, Output& out) {
  for (;;) {
    std::int64_t v = 0;
    Scan s = scan_int64(in, &v);
    if (s == Scan::kEnd)
      return "";
    if (s != Scan::kOk)
      return bad_field(in, s, "number", "an integer");
    out.write(std::to_string(v) + "\n");
  }
}

TEST(FilterTest, WritesEveryEarlierAnswerThenOneDiagnostic) {
  std::string data = "1 2\n\n 3 x 4";
  Input in(data);
  std::string out_text;
  std::string err_text;
  Output out(&out_text);
  Output err(&err_text);
  EXPECT_EQ(run_filter("prog", echo_numbers, in, out, err), 1);
  EXPECT_EQ(out_text, "1\n2\n3\n");
  EXPECT_EQ(err_text, "prog: line 3: number is not an integer\n");
}

TEST(FilterTest, CleanEndIsStatusZero) {
  Input in(std::string_view("5\n"));
  std::string out_text;
  std::string err_text;
  Output out(&out_text);
  Output err(&err_text);
  EXPECT_EQ(run_filter("prog", echo_numbers, in, out, err), 0);
  EXPECT_EQ(out_text, "5\n");
  EXPECT_EQ(err_text, "");
}

}  // namespace
