#include "common/input.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Everything the input hands out, byte by byte; with `peek_first`, each
// byte looked at before it is taken, as the scanners do. A CR whose fate
// is not yet known peeks as '\r' and may then be taken as an LF.
std::string drain(std::string_view data, std::size_t block, bool peek_first = false) {
  Input in(data, block);
  std::string got;
  for (;;) {
    int seen = peek_first ? in.peek() : 0;
    int c = in.get();
    if (c == Input::kEnd)
      break;
    if (peek_first && seen != c && !(seen == '\r' && c == '\n'))
      ADD_FAILURE() << "peeked " << seen << ", got " << c;
    got.push_back(static_cast<char>(c));
  }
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
      for (bool peek_first : {false, true})
        EXPECT_EQ(drain(c.in, block, peek_first), c.want) << "block " << block;
}

TEST(InputTest, CountsLinesAndSkipsSpace) {
  Input in(" \t\n\v\f\r\n  x\ny", 3);
  EXPECT_EQ(in.line(), 1);
  in.skip_space();
  EXPECT_EQ(in.peek(), 'x');
  EXPECT_EQ(in.line(), 3);
  EXPECT_EQ(in.get(), 'x');
  EXPECT_EQ(in.get(), '\n');
  EXPECT_EQ(in.line(), 4);
  EXPECT_EQ(in.get(), 'y');
  EXPECT_EQ(in.get(), Input::kEnd);
  EXPECT_FALSE(in.failed());
}

// Once the input has ended, the line of its last byte; a final line feed
// ends its line and starts none.
TEST(InputTest, EndLineIsTheLineOfTheLastByte) {
  struct Case {
    const char* text;
    long long line;
  } cases[] = {{"", 1},       {"a", 1},     {"\n", 1},    {"a\nb", 2},
               {"a\nb\n", 2}, {"a\r\n", 1}, {"a\n\n", 2}, {"a\r", 1}};
  for (const Case& c : cases)
    for (std::size_t block = 1; block <= 4; ++block) {
      Input in(c.text, block);
      while (in.get() != Input::kEnd) {
      }
      EXPECT_EQ(in.end_line(), c.line) << '"' << c.text << "\" block " << block;
    }
}

}  // namespace
