#include "common/bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/digits.h"

namespace {

// The first byte in memory is the low end of the word on every machine,
// big-endian ones included: what the digit runs and the answers of
// payoff are written for.
TEST(BytesTest, FirstByteIsTheLowEnd) {
  const char bytes[] = "\x01\x02\x03\x04\x05\x06\x07\x08";
  EXPECT_EQ(load_le64(bytes), std::uint64_t{0x0807060504030201});
  char word[4] = {};
  store_le32(word, 'y' | 'e' << 8 | 's' << 16 | '\n' << 24);
  EXPECT_EQ(std::string(word, 4), "yes\n");
}

TEST(BytesTest, DigitRunsReadInOrder) {
  EXPECT_EQ(digits::digit_run("123 4567"), 3);
  EXPECT_EQ(digits::digits_value("12345678", 8), 12345678U);
  EXPECT_EQ(digits::digits_value("90210xyz", 5), 90210U);
  EXPECT_EQ(digits::hex_digits_value(digits::load8("0123abcd"), 8), 0x0123abcdU);
  EXPECT_EQ(digits::hex_digits_value(digits::load8("FfEe9.xy"), 5), 0xffee9U);
  EXPECT_EQ(digits::hex_digits_value(digits::load8("a0000000"), 1), 0xaU);
  // Every byte value in every place after hexadecimal digits.
  for (int b = 0; b < 256; ++b) {
    for (int at = 0; at < 8; ++at) {
      std::string word(8, 'F');
      word[static_cast<std::size_t>(at)] = static_cast<char>(b);
      EXPECT_EQ(digits::hex_digit_run(word.data()), digits::is_hex_digit(b) ? 8 : at) << b;
    }
  }
}

}  // namespace
