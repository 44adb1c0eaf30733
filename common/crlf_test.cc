#include "common/crlf.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/kernel_sets_test.h"

namespace {

// The rule, a byte at a time.
std::string squeezed(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n'))
      out += s[i];
  return out;
}

// What the kernels of `set` leave of s.
std::string squeeze(KernelSet set, std::string s) {
  std::size_t n = crlf_kernels(set).squeeze(s.data(), s.size());
  return s.substr(0, n);
}

class CrlfTest : public testing::TestWithParam<KernelSet> {};

TEST_P(CrlfTest, DropsOnlyCrsBeforeLfs) {
  std::vector<std::string> cases = {"",     "\r",     "\r\n",        "a\r\nb\r\n", "\r\r\n",
                                    "\n\r", "a\rb\r", "x\r\r\r\n\r", "\r\n\r\n",   "\r\n\r\n\r"};
  // A word's last byte a CR whose LF starts the next; a word of CR LFs.
  cases.push_back("abcdefg\r\nhijklmnopq");
  cases.push_back("a\r\nb\r\r\n\r\n\r\n\r\nxyz012345");
  cases.push_back(std::string(200, '\r'));
  cases.back() += '\n';
  for (const std::string& s : cases)
    EXPECT_EQ(squeeze(GetParam(), s), squeezed(s)) << testing::PrintToString(s);
}

// Random runs of CRs, LFs and other bytes, of every length up to a few
// vector widths and some longer, so that a CR LF falls on each side of
// every boundary the kernels step over.
TEST_P(CrlfTest, AsTheRuleOnRandomBytes) {
  std::mt19937 rng(13);
  const char alphabet[] = {'\r', '\n', '\r', 'a', ' ', '\0', '\x8d', '\x0a'};
  for (int i = 0; i < 20000; ++i) {
    std::size_t n = i < 19000 ? static_cast<std::size_t>(i % 300) : rng() % 5000;
    std::string s(n, ' ');
    int density = 1 + static_cast<int>(rng() % 40);  // a CR or LF in so many
    for (char& c : s)
      c = static_cast<int>(rng() % density) == 0 ? alphabet[rng() % 3] : alphabet[rng() % 8];
    ASSERT_EQ(squeeze(GetParam(), s), squeezed(s)) << testing::PrintToString(s);
  }
}

INSTANTIATE_TEST_SUITE_P(Common, CrlfTest, EVERY_KERNEL_SET);

}  // namespace
