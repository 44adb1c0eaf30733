#include "encipher/encipher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "encipher/key.h"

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

// Every cleaning path against the portable one, on lines of every length
// around the vector widths, with blanks, zero bytes and all byte values.
TEST(EncipherTest, CleaningPathsAgree) {
  std::mt19937 rng(11);
  for (int i = 0; i < 20000; ++i) {
    std::string line(rng() % 300, ' ');
    for (char& c : line) {
      unsigned pick = rng() % 16;
      c = pick < 4    ? ' '
          : pick < 12 ? static_cast<char>('a' + rng() % 26)
                      : static_cast<char>(rng());
    }
    if (rng() % 8 == 0 && !line.empty())
      line[rng() % line.size()] = '\0';
    std::string want(line.size() + kCleanSlack, '?');
    want.resize(clean_portable(line, want.data()));
    std::string got(line.size() + kCleanSlack, '?');
    if (have_ssse3()) {
      got.resize(clean_ssse3(line, got.data()));
      ASSERT_EQ(got, want) << "ssse3, length " << line.size();
    }
    got.assign(line.size() + kCleanSlack, '?');
    if (have_avx512()) {
      got.resize(clean_avx512(line, got.data()));
      ASSERT_EQ(got, want) << "avx512, length " << line.size();
    }
  }
}

// The grid rule, position by position, for every path: short texts of
// every length and key, and pieces of longer ones.
TEST(EncipherTest, TranspositionPathsFollowTheGridRule) {
  std::mt19937 rng(13);
  auto expect_rule = [](const std::string& text, std::size_t k, std::size_t from,
                        const std::string& got, const char* path) {
    std::size_t n = text.size();
    for (std::size_t i = 0; i < got.size(); ++i) {
      std::size_t p = from + i;
      std::size_t j = p % k;
      std::size_t source = j * (n / k) + std::min(j, n % k) + p / k;
      ASSERT_EQ(got[i], text[source]) << path << " n " << n << " k " << k << " p " << p;
    }
  };
  std::string buffer(kShortText + kCleanSlack, ' ');
  for (std::size_t n = 3; n <= kShortText; ++n) {
    for (char& c : buffer)
      c = static_cast<char>(rng());
    std::string text = buffer.substr(0, n);
    for (std::size_t k = 2; k < n; ++k) {
      std::string got(n, '?');
      transpose_short_portable(buffer.data(), n, k, got.data());
      expect_rule(text, k, 0, got, "portable");
      if (have_avx512()) {
        got.assign(n, '?');
        transpose_short_avx512(buffer.data(), n, k, got.data());
        expect_rule(text, k, 0, got, "avx512");
      }
      std::string room(n + 8, '?');
      transpose_sse2(buffer.data(), n, k, room.data());
      expect_rule(text, k, 0, room.substr(0, n), "sse2");
      if (have_avx2()) {
        room.assign(n + 8, '?');
        transpose_avx2(buffer.data(), n, k, room.data());
        expect_rule(text, k, 0, room.substr(0, n), "avx2");
        if (n <= 64) {
          room.assign(64, '?');
          transpose_lanes_avx2(buffer.data(), n, k, room.data());
          expect_rule(text, k, 0, room.substr(0, n), "avx2 lanes");
        }
      }
    }
  }
  for (int i = 0; have_avx2() && i < 2000; ++i) {
    std::size_t n = 3 + rng() % (kStartsText - 2);
    std::string text(n + kCleanSlack, ' ');
    for (char& c : text)
      c = static_cast<char>(rng());
    std::size_t k = 2 + rng() % (i % 2 == 0 ? 16 : n - 2);
    k = std::min(k, n - 1);
    std::string room(n + 8, '?');
    transpose_avx2(text.data(), n, k, room.data());
    text.resize(n);
    expect_rule(text, k, 0, room.substr(0, n), "avx2");
  }
  for (int i = 0; i < 3000; ++i) {
    std::string text(1 + rng() % 5000, ' ');
    for (char& c : text)
      c = static_cast<char>(rng());
    std::size_t k = 1 + rng() % text.size();
    std::size_t from = rng() % text.size();
    std::size_t to = from + rng() % (text.size() - from + 1);
    std::string got(to - from, '?');
    transpose(text.data(), text.size(), k, from, to, got.data());
    expect_rule(text, k, from, got, "range");
  }
}

// The in-register paths for short lines against the general one.
TEST(EncipherTest, ShortLinePathsAgree) {
  std::mt19937 rng(17);
  for (int i = 0; i < 100000; ++i) {
    std::string buffer(kShortLine + 64, ' ');
    for (char& c : buffer) {
      unsigned pick = rng() % 16;
      c = pick < 4    ? ' '
          : pick < 14 ? static_cast<char>('a' + rng() % 26)
                      : static_cast<char>(rng());
    }
    std::size_t size = rng() % (kShortLine + 1);
    std::size_t key = 1 + rng() % 70;
    std::string want = encipher(buffer.substr(0, size), static_cast<std::int32_t>(key));
    char out[kShortLine + 64];
    if (have_ssse3() && size <= 16) {
      std::size_t n = encipher_short_ssse3(buffer.data(), size, key, out);
      ASSERT_EQ(std::string(out, n), want) << "ssse3 " << size << " " << key;
    }
    if (have_avx2() && size <= 32) {
      std::size_t n = encipher_short_avx2(buffer.data(), size, key, out);
      ASSERT_EQ(std::string(out, n), want) << "avx2 " << size << " " << key;
    }
    if (have_avx512()) {
      std::size_t n = encipher_short_avx512(buffer.data(), size, key, out);
      ASSERT_EQ(std::string(out, n), want) << "avx512 " << size << " " << key;
    }
  }
}

// Windows of short records enciphered at once, against one record at a
// time: every record taken must be answered as alone, and the first not
// taken must be one of the kinds left to the other paths.
TEST(EncipherTest, WindowPathsTakeEachShortRecordAsAlone) {
  if (!have_avx2())
    GTEST_SKIP() << "no AVX2 on this CPU";
  std::mt19937 rng(19);
  const std::string keys[] = {"1",           "2",  "3",   "5",          "9",          "0",
                              "12",          "31", "007", "1234567890", "2147483647", "2147483648",
                              "99999999999", "",   " 3",  "4\r",        "x"};
  for (int i = 0; i < 200000; ++i) {
    std::string window;
    std::vector<std::pair<std::string, std::string>> records;
    while (window.size() < 80) {
      std::string key = rng() % 4 != 0 ? std::string(1, static_cast<char>('1' + rng() % 9))
                                       : keys[rng() % std::size(keys)];
      std::string text(rng() % (i % 2 == 0 ? 8 : 40), ' ');
      for (char& c : text) {
        unsigned pick = rng() % 32;
        c = pick < 6    ? ' '
            : pick < 29 ? static_cast<char>('a' + rng() % 26)
            : pick < 30 ? '\0'
                        : static_cast<char>(rng());
        if (c == '\n')
          c = 'n';
      }
      records.emplace_back(key, text);
      window.append(key).append("\n").append(text).append("\n");
    }
    window.append(80, ' ');
    bool wide = have_avx512() && (i / 2) % 2 == 1;
    char out[64];
    std::size_t read = 0;
    std::size_t written = 0;
    std::size_t taken =
        (wide ? encipher_window_avx512 : encipher_window_avx2)(window.data(), &read, &written, out);
    std::string want;
    std::size_t bytes = 0;
    for (std::size_t r = 0; r < taken; ++r) {
      const auto& [key, text] = records[r];
      want += encipher(text, static_cast<std::int32_t>(std::stoll(key))) + "\n";
      bytes += key.size() + text.size() + 2;
    }
    ASSERT_EQ(std::string(out, written), want) << testing::PrintToString(window);
    ASSERT_EQ(read, bytes);
    // The first record not taken: cut off by the window's end, or of
    // another kind.
    const auto& [key, text] = records[taken];
    std::size_t cleaned = encipher(text, 1).size();
    bool plain_key = !key.empty() && key.size() <= 10 &&
                     key.find_first_not_of("0123456789") == std::string::npos &&
                     std::stoll(key) > 0 && std::stoll(key) <= 2147483647;
    ASSERT_TRUE(bytes + key.size() + text.size() + 2 > 64 || !plain_key || cleaned > 31 ||
                text.find('\0') != std::string::npos)
        << testing::PrintToString(window);
  }
}

// Key lines as the record loops read them, both ways, against the rule:
// 1 to 10 digits of a value below 2^31.
TEST(EncipherTest, KeyReadersAgree) {
  std::mt19937 rng(29);
  const std::string named[] = {
      "0",          "7",          "10",         "007",        "0000000001", "1234567890",
      "2147483647", "2147483648", "4294967295", "4294967299", "9999999999", "12345678901",
      "",           " 3",         "3 ",         "1a",         "/",          ":",
      "-1",         "+1",         "99999999"};
  auto check = [](const std::string& line) {
    std::string buffer = line + "\n" + std::string(20, '9');
    bool want = !line.empty() && line.size() <= 10 &&
                line.find_first_not_of("0123456789") == std::string::npos &&
                std::stoll(line) <= 2147483647;
    std::size_t key = 0;
    ASSERT_EQ(key_value(buffer.data(), line.size(), &key), want) << line;
    if (want) {
      ASSERT_EQ(key, static_cast<std::size_t>(std::stoll(line))) << line;
    }
#if defined(__x86_64__)
    if (have_ssse3()) {
      key = 0;
      ASSERT_EQ(key_value_ssse3(buffer.data(), line.size(), &key), want) << line;
      if (want) {
        ASSERT_EQ(key, static_cast<std::size_t>(std::stoll(line))) << line;
      }
    }
#endif
  };
  for (const std::string& line : named)
    check(line);
  for (int i = 0; i < 100000; ++i) {
    std::string line(rng() % 12, '0');
    for (char& c : line)
      c = rng() % 16 != 0 ? static_cast<char>('0' + rng() % 10) : static_cast<char>(rng());
    check(line);
  }
}

// Lines found and enciphered by the medium paths, against the general
// one: taken exactly when the line feed comes within reach and no zero
// byte before it.
TEST(EncipherTest, MediumLinePathsAgree) {
  if (!have_avx2())
    GTEST_SKIP() << "no AVX2 on this CPU";
  std::mt19937 rng(23);
  for (int i = 0; i < 100000; ++i) {
    std::size_t size = rng() % (kMediumLine + 40);
    std::string line(size, ' ');
    for (char& c : line) {
      unsigned pick = rng() % 64;
      c = pick < 12   ? ' '
          : pick < 62 ? static_cast<char>('a' + rng() % 26)
          : pick < 63 ? static_cast<char>(rng() % 4 == 0 ? 0 : '\r')
                      : static_cast<char>(rng() | 0x80);
    }
    std::string buffer = line + "\n" + std::string(80, 'z');
    std::size_t avail = rng() % 4 == 0 ? rng() % (size + 2) : buffer.size();
    std::size_t key = 1 + rng() % (rng() % 2 == 0 ? 20 : 300);
    bool fits = size <= kMediumLine && size < avail && line.find('\0') == std::string::npos;
    for (MediumPath path : {encipher_medium_avx2, encipher_medium_avx512}) {
      if (path == encipher_medium_avx512 && !have_avx512())
        continue;
      std::vector<char> out(kMediumLine + 129);
      std::size_t written = 0;
      std::size_t taken = path(buffer.data(), avail, key, out.data(), &written);
      ASSERT_EQ(taken, fits ? size + 1 : 0) << size << " " << avail;
      if (fits) {
        ASSERT_EQ(std::string(out.data(), written),
                  encipher(line, static_cast<std::int32_t>(key)) + "\n")
            << size << " " << key;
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
