#include "common/tokens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/cpu.h"
#include "common/input.h"
#include "common/kernel_sets_test.h"

namespace {

// The words of s[0, n) by their definition, leaving out one that runs to n.
std::vector<std::pair<std::uint32_t, std::uint32_t>> words_of(const std::string& s, std::size_t n) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> words;
  for (std::size_t i = 0; i < n;) {
    if (is_space(static_cast<unsigned char>(s[i]))) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < n && !is_space(static_cast<unsigned char>(s[j])))
      ++j;
    if (j < n)
      words.emplace_back(i, j);
    i = j;
  }
  return words;
}

// Each test runs for every kernel set this CPU runs, named by the set.
class TokensTest : public testing::TestWithParam<KernelSet> {};

INSTANTIATE_TEST_SUITE_P(TokensTest, TokensTest, EVERY_KERNEL_SET);

TEST_P(TokensTest, FindsEveryWordAndLineFeed) {
  const TokenKernels& kernels = token_kernels(GetParam());
  std::mt19937 rng(8);
  const std::string alphabet = "ab1 \t\n\v\f\r.";
  auto tokens = std::make_unique<Tokens>();
  for (int i = 0; i < 2000; ++i) {
    std::size_t n = 64 * (1 + rng() % (Tokens::kStretch / 64));
    std::string s(n + 64, ' ');
    // Runs of one kind, so that words and gaps of every length occur.
    for (std::size_t k = 0; k < s.size();) {
      std::size_t run = 1 + rng() % (i % 3 == 0 ? 3 : 90);
      char c = alphabet[rng() % alphabet.size()];
      for (; run > 0 && k < s.size(); --run, ++k)
        s[k] = c == 'a' ? alphabet[rng() % 4] : c;
    }
    auto want = words_of(s, n);
    auto offset = static_cast<std::uint32_t>(rng() % (n + 1));
    kernels.index(*tokens, s.data(), n);
    ASSERT_EQ(tokens->count(), want.size());
    for (std::size_t w = 0; w < want.size(); ++w) {
      ASSERT_EQ(tokens->start(w), want[w].first);
      ASSERT_EQ(tokens->end(w), want[w].second);
    }
    EXPECT_EQ(tokens->line_feeds(offset), std::count(s.begin(), s.begin() + offset, '\n'));
  }
}

TEST(TokensMasksTest, EveryWayAgreesWithThePortableOne) {
  std::mt19937 rng(9);
  std::string s(64, ' ');
  const auto& sets = runnable_kernel_sets();
  [[maybe_unused]] bool has_avx2 =
      std::find(sets.begin(), sets.end(), KernelSet::kAvx2) != sets.end();
  [[maybe_unused]] bool has_ssse3 =
      std::find(sets.begin(), sets.end(), KernelSet::kSsse3) != sets.end();
  for (int i = 0; i < 20000; ++i) {
    for (char& c : s)
      c = static_cast<char>(rng() % 4 == 0 ? "\t\n\v\f\r "[rng() % 6] : rng());
    std::uint64_t space[2];
    std::uint64_t newline[2];
    Tokens::masks_portable(s.data(), &space[0], &newline[0]);
    ASSERT_EQ(Tokens::line_feed_mask_portable(s.data()), newline[0]);
    // Byte by byte, bit i for byte i: pins the word-at-a-time masks on
    // every byte order.
    std::uint64_t want_space = 0;
    std::uint64_t want_newline = 0;
    for (unsigned b = 0; b < 64; ++b) {
      want_space |= std::uint64_t{is_space(static_cast<unsigned char>(s[b]))} << b;
      want_newline |= std::uint64_t{s[b] == '\n'} << b;
    }
    ASSERT_EQ(space[0], want_space);
    ASSERT_EQ(newline[0], want_newline);
#if defined(__x86_64__)
    Tokens::masks_sse2(s.data(), &space[1], &newline[1]);
    ASSERT_EQ(space[0], space[1]);
    ASSERT_EQ(newline[0], newline[1]);
    ASSERT_EQ(Tokens::line_feed_mask_sse2(s.data()), newline[0]);
    if (has_ssse3) {
      // Bytes of 0x80 and above shuffle to 0: they and their low 4 bits
      // must match no white space.
      ASSERT_EQ(Tokens::masks_ssse3(s.data(), &space[1], &newline[1]), std::popcount(want_newline));
      ASSERT_EQ(space[0], space[1]);
      ASSERT_EQ(newline[0], newline[1]);
    }
    if (has_avx2) {
      Tokens::masks_avx2(s.data(), &space[1], &newline[1]);
      ASSERT_EQ(space[0], space[1]);
      ASSERT_EQ(newline[0], newline[1]);
    }
#endif
  }
}

}  // namespace
