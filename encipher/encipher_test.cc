#include "encipher/encipher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/kernel_sets_test.h"
#include "encipher/kernels.h"
#include "encipher/key.h"

namespace {

using namespace std::string_literals;

const EncipherKernels& portable() { return encipher_kernels(KernelSet::kPortable); }

// With `spare` bytes of room past the line's size: none makes encipher()
// go through its scratch; more lets it write straight into `out`.
std::string encipher_by(const EncipherKernels& kernels, std::string_view line, std::size_t key,
                        std::size_t spare = 0) {
  std::string out(line.size() + spare, '\0');
  out.resize(encipher(kernels, line, key, out.data(), out.size()));
  return out;
}

// Every test below runs once for each kernel set that this CPU runs, the
// set's name ending the test's name, and compares the set with the
// portable one or with the rule itself.
class KernelTest : public testing::TestWithParam<KernelSet> {
 protected:
  static const EncipherKernels& kernels() { return encipher_kernels(GetParam()); }
  static std::string encipher(std::string_view line, std::size_t key) {
    return encipher_by(kernels(), line, key);
  }
};

INSTANTIATE_TEST_SUITE_P(EncipherTest, KernelTest, EVERY_KERNEL_SET);

TEST(EncipherTest, EveryRunnableSetHasItsOwnTable) {
  for (KernelSet set : runnable_kernel_sets())
    EXPECT_EQ(encipher_kernels(set).set, set) << kernel_set_name(set);
  EXPECT_EQ(runnable_kernel_sets().back(), KernelSet::kPortable);
}

TEST_P(KernelTest, Examples) {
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
    EXPECT_EQ(encipher(c.line, static_cast<std::size_t>(c.key)), c.want) << c.key << " " << c.line;
  EXPECT_EQ(::encipher("hello world", 3), "HOREWLLODL");  // the portable set
}

TEST_P(KernelTest, UpperCasesExactlyAToZ) {
  for (int c = 1; c < 256; ++c) {
    if (c == ' ')
      continue;
    char want = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : static_cast<char>(c);
    // Long enough for the vector paths, in every byte position.
    for (std::size_t size : {5, 17, 70}) {
      std::string line(size, static_cast<char>(c));
      EXPECT_EQ(encipher(line, 1), std::string(size, want)) << c;
    }
  }
}

// The grid rule: output position r * k + j holds text character
// j * q + min(j, m) + r, where q and m are the length div and mod k.
TEST_P(KernelTest, FollowsTheGridRuleForAllShapes) {
  std::mt19937 rng(7);
  for (int n = 0; n <= 60; ++n) {
    std::string text(n, ' ');
    for (char& c : text)
      c = static_cast<char>('A' + rng() % 26);
    for (std::size_t k = 1; k <= static_cast<std::size_t>(n) + 2; ++k) {
      std::string got = encipher(text, k);
      ASSERT_EQ(got.size(), text.size());
      std::size_t kk = std::min(k, std::max<std::size_t>(text.size(), 1));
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

// Written straight into a roomy `out` (cleaned there when the order
// stays, transposed there otherwise) as through the scratch.
TEST_P(KernelTest, AnswersAsWellWithRoom) {
  std::mt19937 rng(5);
  for (int i = 0; i < 3000; ++i) {
    std::string line(rng() % 200, ' ');
    for (char& c : line)
      c = rng() % 4 == 0 ? ' ' : static_cast<char>('a' + rng() % 26);
    if (rng() % 8 == 0 && !line.empty())
      line[rng() % line.size()] = '\0';
    std::size_t size = line.size();
    for (std::size_t key :
         {std::size_t{1}, std::size_t{3}, size / 2 + 1, size, size + 1, std::size_t{2147483647}}) {
      std::string want = encipher(line, key);
      for (std::size_t spare : {kCleanSlack, size + 8})
        ASSERT_EQ(encipher_by(kernels(), line, key, spare), want) << key << " " << line;
    }
  }
}

// The set's cleaning against the portable one, on lines of every length
// around the vector widths, with blanks, zero bytes and all byte values.
TEST_P(KernelTest, CleansAsThePortableSet) {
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
    want.resize(portable().clean(line, want.data()));
    std::string got(line.size() + kCleanSlack, '?');
    got.resize(kernels().clean(line, got.data()));
    ASSERT_EQ(got, want) << "length " << line.size();
    // The portable set, eight bytes to a word, held to the rule itself.
    std::string rule;
    for (char c : line) {
      if (c == '\0')
        break;
      if (c != ' ')
        rule += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    }
    ASSERT_EQ(want, rule) << "length " << line.size();
  }
}

// The grid rule, position by position: the set's transposition of texts
// of every length up to the medium limit and every key, of random longer
// ones, and the banded transposition of pieces of long ones.
TEST_P(KernelTest, TransposesByTheGridRule) {
  std::mt19937 rng(13);
  auto expect_rule = [](std::string_view text, std::size_t k, std::size_t from,
                        const std::string& got) {
    std::size_t n = text.size();
    for (std::size_t i = 0; i < got.size(); ++i) {
      std::size_t p = from + i;
      std::size_t source = column_start(p % k, n / k, n % k) + p / k;
      ASSERT_EQ(got[i], text[source]) << "n " << n << " k " << k << " p " << p;
    }
  };
  // Readable 256 bytes from the start and kCleanSlack past the end.
  auto transposed = [&](const std::string& buffer, std::size_t n, std::size_t k) {
    std::string room(n + k + 8, '?');
    kernels().transpose(buffer.data(), n, k, room.data());
    return room.substr(0, n);
  };
  std::string buffer(kMediumLine + kCleanSlack, ' ');
  for (std::size_t n = 3; n <= kMediumLine; ++n) {
    for (char& c : buffer)
      c = static_cast<char>(rng());
    for (std::size_t k = 2; k < n; ++k)
      expect_rule(std::string_view(buffer).substr(0, n), k, 0, transposed(buffer, n, k));
  }
  for (int i = 0; i < 1000; ++i) {
    std::size_t n = 3 + rng() % 6000;
    std::string text(std::max<std::size_t>(n + kCleanSlack, kMediumLine), ' ');
    for (char& c : text)
      c = static_cast<char>(rng());
    std::size_t k = std::min<std::size_t>(2 + rng() % (i % 2 == 0 ? 16 : n - 2), n - 1);
    expect_rule(std::string_view(text).substr(0, n), k, 0, transposed(text, n, k));
  }
  if (GetParam() != KernelSet::kPortable)
    return;  // the banded transposition is the same code for every set
  for (int i = 0; i < 3000; ++i) {
    std::string buffer(1 + rng() % 5000 + kCleanSlack, ' ');
    for (char& c : buffer)
      c = static_cast<char>(rng());
    std::string_view text(buffer.data(), buffer.size() - kCleanSlack);
    // Keys of up to 40 as often as others: they take the blocks of words.
    std::size_t k = 1 + rng() % (i % 2 == 0 ? std::min<std::size_t>(text.size(), 40) : text.size());
    std::size_t from = rng() % text.size();
    std::size_t to = from + rng() % (text.size() - from + 1);
    std::string got(to - from + 8, '?');  // 8 bytes that must stay
    transpose(text.data(), text.size(), k, from, to, got.data());
    ASSERT_EQ(got.substr(to - from), "????????") << "k " << k << " from " << from << " to " << to;
    got.resize(to - from);
    expect_rule(text, k, from, got);
  }
}

// The set's path for short lines against the portable set.
TEST_P(KernelTest, ShortLinesAsThePortableSet) {
  std::mt19937 rng(17);
  for (int i = 0; i < 100000; ++i) {
    std::string buffer(kShortLine + 64, ' ');
    for (char& c : buffer) {
      unsigned pick = rng() % 16;
      c = pick < 4    ? ' '
          : pick < 14 ? static_cast<char>('a' + rng() % 26)
                      : static_cast<char>(rng());
    }
    std::size_t size = rng() % (kernels().short_limit + 1);
    std::size_t key = 1 + rng() % 70;
    std::string want = encipher_by(portable(), std::string_view(buffer).substr(0, size), key);
    char out[kShortLine + 64];
    std::size_t n = kernels().short_line(buffer.data(), size, key, out);
    ASSERT_EQ(std::string(out, n), want) << size << " " << key;
  }
}

// Windows of short records enciphered at once, against one record at a
// time: every record taken must be answered as alone, and the first not
// taken must be one of the kinds left to the other paths.
TEST_P(KernelTest, WindowTakesEachShortRecordAsAlone) {
  if (kernels().window == nullptr)
    GTEST_SKIP() << "no window path in this set";
  std::mt19937 rng(19);
  const std::string keys[] = {"1",           "2",  "3",   "5",          "9",          "0",
                              "12",          "31", "007", "1234567890", "2147483647", "2147483648",
                              "99999999999", "",   " 3",  "4\r",        "x"};
  for (int i = 0; i < 100000; ++i) {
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
    char out[64];
    std::size_t read = 0;
    std::size_t written = 0;
    std::size_t taken = kernels().window(window.data(), &read, &written, out);
    std::string want;
    std::size_t bytes = 0;
    for (std::size_t r = 0; r < taken; ++r) {
      const auto& [key, text] = records[r];
      want += encipher_by(portable(), text, std::stoull(key)) + "\n";
      bytes += key.size() + text.size() + 2;
    }
    ASSERT_EQ(std::string(out, written), want) << testing::PrintToString(window);
    ASSERT_EQ(read, bytes);
    // The first record not taken: cut off by the window's end, or of
    // another kind.
    const auto& [key, text] = records[taken];
    std::size_t cleaned = encipher_by(portable(), text, 1).size();
    bool plain_key = !key.empty() && key.size() <= 10 &&
                     key.find_first_not_of("0123456789") == std::string::npos &&
                     std::stoll(key) > 0 && std::stoll(key) <= 2147483647;
    ASSERT_TRUE(bytes + key.size() + text.size() + 2 > 64 || !plain_key || cleaned > 31 ||
                text.find('\0') != std::string::npos)
        << testing::PrintToString(window);
  }
}

// Key lines as the set's record loop reads them, against the rule: 1 to
// 10 digits of a value below 2^31.
TEST_P(KernelTest, ReadsKeysByTheRule) {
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
    ASSERT_EQ(kernels().read_key(buffer.data(), line.size(), &key), want) << line;
    if (want) {
      ASSERT_EQ(key, static_cast<std::size_t>(std::stoll(line))) << line;
    }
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

// Lines found and enciphered by the medium path, against the portable
// set: taken exactly when the line feed comes within reach and no zero
// byte before it.
TEST_P(KernelTest, MediumLinesAsThePortableSet) {
  if (kernels().medium == nullptr)
    GTEST_SKIP() << "no medium path in this set";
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
    std::vector<char> out(kMediumLine + 129);
    std::size_t written = 0;
    std::size_t taken = kernels().medium(buffer.data(), avail, key, out.data(), &written);
    ASSERT_EQ(taken, fits ? size + 1 : 0) << size << " " << avail;
    if (fits) {
      ASSERT_EQ(std::string(out.data(), written), encipher_by(portable(), line, key) + "\n")
          << size << " " << key;
    }
  }
}

TEST_P(KernelTest, LongLinesHaveNoLengthLimit) {
  std::string line(100000, 'a');
  for (std::size_t i = 0; i < line.size(); ++i)
    line[i] = static_cast<char>('a' + i % 26);
  std::string got = encipher(line, 1000);
  ASSERT_EQ(got.size(), line.size());
  EXPECT_EQ(got[0], 'A');
  EXPECT_EQ(got[1], static_cast<char>('A' + 100 % 26));  // column 1 starts at 100
}

// The key lines at which a window stops, in windows whose keys are all
// one byte and in windows of keys of one and two digits: the bytes next
// to the digits, the key 0, and two digits of which one is not; a key of
// two digits that is one goes on.
TEST_P(KernelTest, WindowStopsAtTheFirstKeyNotOfDigits) {
  if (kernels().window == nullptr)
    GTEST_SKIP() << "no window path in this set";
  const struct {
    const char* keys[3];
    std::size_t taken;
  } cases[] = {
      {{"3", "5", "/"}, 2},  {{"3", "5", ":"}, 2},   {{"3", "5", "0"}, 2},   {{"3", "5", "x"}, 2},
      {{"12", "5", "/"}, 2}, {{"12", "5", "00"}, 2}, {{"3", "15", "1:"}, 2}, {{"3", "15", "/9"}, 2},
      {{"3", "15", "0"}, 2}, {{"3", "15", "99"}, 4}, {{"3", "5", "9"}, 4},
  };
  const std::string texts[] = {"ab c", "x yz", "qq", "zz"};
  for (const auto& c : cases) {
    const std::string keys[] = {c.keys[0], c.keys[1], c.keys[2], "2"};
    std::string window;
    std::string want;
    std::size_t bytes = 0;
    for (std::size_t r = 0; r < 4; ++r) {
      window += keys[r] + "\n" + texts[r] + "\n";
      if (r < c.taken) {
        want += encipher_by(portable(), texts[r], std::stoull(keys[r])) + "\n";
        bytes = window.size();
      }
    }
    window.append(80, ' ');
    char out[64];
    std::size_t read = 0;
    std::size_t written = 0;
    ASSERT_EQ(kernels().window(window.data(), &read, &written, out), c.taken) << window;
    ASSERT_EQ(std::string(out, written), want) << window;
    ASSERT_EQ(read, bytes) << window;
  }
}

}  // namespace
