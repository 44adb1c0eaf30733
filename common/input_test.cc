#include "common/input.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Everything the input hands out, byte by byte.
std::string drain(std::string_view data, std::size_t block) {
  Input in(data, block);
  std::string got;
  for (int c = in.get(); c != Input::kEnd; c = in.get())
    got.push_back(static_cast<char>(c));
  return got;
}

TEST(InputTest, DropsOnlyTheCarriageReturnBeforeALineFeed) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\rb\r", "a\rb\r"},  // lone CRs are ordinary bytes
      {"\r\r\n", "\r\n"},    // only the last CR of a run goes
      {"\r", "\r"},          // a CR at the very end stays
      {"x\r\r\r\n\r", "x\r\r\n\r"},
      {"", ""},
  };
  // Every block size, so that each CR falls on a block boundary somewhere.
  for (const Case& c : cases)
    for (std::size_t block = 1; block <= c.in.size() + 1; ++block)
      EXPECT_EQ(drain(c.in, block), c.want) << "block " << block;
}

TEST(InputTest, CountsLinesAndSkipsSpace) {
  Input in(" \t\n\v\f\r\n  x\ny", 3);
  EXPECT_EQ(in.line(), 1);
  in.skip_space();
  EXPECT_EQ(in.peek(), 'x');
  EXPECT_EQ(in.line(), 3);
  std::string spill;
  std::string_view line;
  EXPECT_TRUE(in.take_line(&line, &spill));
  EXPECT_EQ(line, "x");
  EXPECT_EQ(in.line(), 4);
  EXPECT_FALSE(in.take_line(&line, &spill));  // the end, without a line feed
  EXPECT_EQ(line, "y");
  EXPECT_EQ(in.peek(), Input::kEnd);
  EXPECT_FALSE(in.failed());
}

TEST(InputTest, TakesLinesLongerThanABlock) {
  std::string long_line(1000, 'z');
  std::string text = "ab\r\n" + long_line + "\r\n\n";
  for (std::size_t block : {1, 7, 64, 4096}) {
    Input in(text, block);
    std::string spill;
    std::string_view line;
    ASSERT_TRUE(in.take_line(&line, &spill));
    EXPECT_EQ(line, "ab");
    ASSERT_TRUE(in.take_line(&line, &spill));
    EXPECT_EQ(line, long_line);
    ASSERT_TRUE(in.take_line(&line, &spill));
    EXPECT_EQ(line, "");
    EXPECT_EQ(in.line(), 4);
  }
}

}  // namespace
