/*
 * Tests run_filter through run_in_memory with a loop that echoes integers: every answer before a
 * bad field is written, then one diagnostic with status 1, while a clean end gives status 0 and no
 * diagnostic.
 */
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
  std::string out_text;
  std::string err_text;
  EXPECT_EQ(run_in_memory("prog", echo_numbers, "1 2\n\n 3 x 4", 2, &out_text, &err_text), 1);
  EXPECT_EQ(out_text, "1\n2\n3\n");
  EXPECT_EQ(err_text, "prog: line 3: number is not an integer\n");
}

TEST(FilterTest, CleanEndIsStatusZero) {
  std::string out_text;
  std::string err_text;
  EXPECT_EQ(run_in_memory("prog", echo_numbers, "5\n", 4096, &out_text, &err_text), 0);
  EXPECT_EQ(out_text, "5\n");
  EXPECT_EQ(err_text, "");
}

}  // namespace
