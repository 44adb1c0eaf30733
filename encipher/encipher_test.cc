#include "encipher/encipher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

using namespace std::string_literals;

TEST(EncipherTest, Examples) {
  struct Case {
    std::int32_t key;
    std::string line, want;
  } cases[] = {
      {3, "hello world", "HOREWLLODL"},
      {4, "Attack at dawn!", "ACTWTKDNTAA!A"},
      {4, "abcdefghij", "ADGIBEHJCF"},  // columns of 3, 3, 2, 2
      {3, "ABCDEFG", "ADFBEGC"},
      {2, "abcdef", "ADBECF"},
      {7, "attack at dawn", "ATCADWNTAKTA"},
      {5, "abc", "ABC"},  // key above the length: order unchanged
      {3, "abc", "ABC"},  // key equal to the length
      {1, "a b c", "ABC"},
      {3, "", ""},
      {3, "    ", ""},
      {3, "ab\0cd"s, "AB"},  // a zero byte ends the text
      {2, "\0abc"s, ""},
      {2, "a\tb\rc\x80\xff{z`",
       "A\x80\t\xff"
       "B{\rZC`"},                                // only a-z change
      {2147483647, "hello world", "HELLOWORLD"},  // key + length > 2^31 - 1
  };
  for (const Case& c : cases)
    EXPECT_EQ(encipher(c.line, c.key), c.want) << c.key << " " << c.line;
}

TEST(EncipherTest, UpperCasesExactlyAToZ) {
  for (int c = 1; c < 256; ++c) {
    if (c == ' ')
      continue;
    char want = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : static_cast<char>(c);
    // Long enough for the word-at-a-time path, in every byte position.
    std::string line(17, static_cast<char>(c));
    EXPECT_EQ(encipher(line, 1), std::string(17, want)) << c;
  }
}

// The grid rule: output position r * k + j holds text character
// j * q + min(j, m) + r, where q and m are the length div and mod k.
TEST(EncipherTest, FollowsTheGridRuleForAllShapes) {
  std::mt19937 rng(7);
  for (int n = 0; n <= 60; ++n) {
    std::string text(n, ' ');
    for (char& c : text)
      c = static_cast<char>('A' + rng() % 26);
    for (std::int32_t k = 1; k <= n + 2; ++k) {
      std::string got = encipher(text, k);
      ASSERT_EQ(got.size(), text.size());
      auto kk = static_cast<std::size_t>(std::min(k, std::max(n, 1)));
      std::size_t q = text.size() / kk;
      std::size_t m = text.size() % kk;
      for (std::size_t p = 0; p < got.size(); ++p) {
        std::size_t r = p / kk;
        std::size_t j = p % kk;
        ASSERT_EQ(got[p], text[j * q + std::min(j, m) + r]) << n << " " << k << " " << p;
      }
    }
  }
}

TEST(EncipherTest, LongLinesHaveNoLengthLimit) {
  std::string line(100000, 'a');
  for (std::size_t i = 0; i < line.size(); ++i)
    line[i] = static_cast<char>('a' + i % 26);
  std::string got = encipher(line, 1000);
  ASSERT_EQ(got.size(), line.size());
  EXPECT_EQ(got[0], 'A');
  EXPECT_EQ(got[1], static_cast<char>('A' + 100 % 26));  // column 1 starts at 100
}

}  // namespace
