// The fast record loops against the literal stdio transcriptions, on
// generated input that keeps to each record format.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "bench/baseline.h"
#include "common/crlf.h"
#include "common/filter.h"
#include "common/kernel_sets_test.h"
#include "encipher/loop.h"
#include "hailstone/hailstone.h"
#include "hailstone/loop.h"
#include "payoff/loop.h"

namespace {

void expect_same(int (*baseline)(std::FILE*, std::FILE*), const KernelLoop& loop,
                 const std::string& input) {
  int baseline_status = -1;
  std::string want = baseline_output(baseline, input, &baseline_status);
  ASSERT_EQ(baseline_status, 0);
  for (std::size_t block : {std::size_t{5}, std::size_t{4096}, Input::kBlockSize}) {
    std::string out;
    std::string err;
    EXPECT_EQ(run_in_memory("test", loop, input, block, &out, &err), 0);
    EXPECT_EQ(err, "");
    ASSERT_EQ(out, want) << "block " << block;
  }
}

// The record loops of encipher and payoff run with the kernels of each
// set that this CPU runs, the set's name ending the test's name.
class SetTest : public testing::TestWithParam<KernelSet> {
 protected:
  static KernelLoop encipher_loop() {
    return bind_kernels(encipher_kernels(GetParam()), encipher_records);
  }
  static KernelLoop payoff_loop() {
    return bind_kernels(payoff_kernels(GetParam()), payoff_records);
  }
};

INSTANTIATE_TEST_SUITE_P(DifferentialTest, SetTest, EVERY_KERNEL_SET);

// CR LF input as its LF twin, with each set's bundle: the CR LF squeeze a
// program's bundle holds is its set's own (another set's there would run
// in place of the set under test), and answers as the twin's, CR LF falling
// on every side of the block boundaries and of the vector widths.
TEST_P(SetTest, CrLfInputAsItsLfTwin) {
  const CrlfKernels& crlf = crlf_kernels(GetParam());
  struct Program {
    const char* name;
    KernelLoop loop;
    int (*baseline)(std::FILE*, std::FILE*);
    const char* records;  // a stray CR mid-line stays a byte of its own
    const char* end;
  } programs[] = {
      {"encipher", encipher_loop(), baseline_encipher, "3\nhello world\n12\nab\rcd ef\n", "0\n"},
      {"payoff", payoff_loop(), baseline_payoff, "1000 200 10 5\n500\r800 5 3\n", "0 0 0 0\n"},
      {"hailstone", KernelLoop{hailstone_records, &crlf}, baseline_hailstone, "6 7\n27\r9\n",
       "0 0\n"},
  };
  for (const Program& program : programs) {
    ASSERT_EQ(program.loop.crlf, &crlf) << program.name;
    std::mt19937 rng(5);
    std::string lf;
    std::string crlf_text;
    for (int i = 0; i < 2000; ++i) {
      for (const char* c = program.records; *c != 0; ++c) {
        if (*c == '\n' && rng() % 2 == 0)
          crlf_text += '\r';
        crlf_text += *c;
      }
      lf += program.records;
    }
    lf += program.end;
    crlf_text += program.end;
    int status = -1;
    std::string want = baseline_output(program.baseline, lf, &status);
    ASSERT_EQ(status, 0);
    for (std::size_t block :
         {std::size_t{7}, std::size_t{100}, std::size_t{4096}, Input::kBlockSize}) {
      std::string out;
      std::string err;
      EXPECT_EQ(run_in_memory("test", program.loop, crlf_text, block, &out, &err), 0);
      ASSERT_EQ(out, want) << program.name << ", block " << block;
    }
  }
}

// The generators draw in statements of their own: the order in which the
// operands of one expression are evaluated is unspecified, and compilers
// for other architectures order them otherwise, which would test another
// input there than here.

// 64 random bits, the first draw the high half.
std::uint64_t draw64(std::mt19937& rng) {
  std::uint64_t high = rng();
  return high << 32 | rng();
}

std::string pick(std::mt19937& rng, std::initializer_list<const char*> choices) {
  return *(choices.begin() + rng() % choices.size());
}

std::string spaces(std::mt19937& rng) {
  return pick(rng, {" ", " ", " ", "\n", "  \t", "\n\n ", "\v\f "});
}

// Runs of short records, as the loop reads them many at a time: lines
// around the vector widths, keys of every digit count up to 10 and with
// leading zeros up to 12 (the longest take the general path), blank lines
// and zero bytes now and then.
TEST_P(SetTest, EncipherShortRecords) {
  std::mt19937 rng(2);
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz   ABC019.,!\t\x80\xff";
  std::string input;
  for (int record = 0; record < 20000; ++record) {
    unsigned digits = rng() % 16 == 0 ? 1 + rng() % 10 : 1;
    std::uint64_t key = 1 + rng() % 9;
    for (unsigned d = 1; d < digits; ++d)
      key = key * 10 + rng() % 10;
    if (key > 2000000000)
      key = 7;
    if (rng() % 64 == 0)
      input += "\n \n";
    if (rng() % 32 == 0)
      input += std::string(1 + rng() % 4, '0');
    input += std::to_string(key);
    input += '\n';
    std::size_t length = rng() % 72;
    for (std::size_t i = 0; i < length; ++i)
      input += alphabet[rng() % alphabet.size()];
    if (rng() % 64 == 0)
      input.append(1, '\0').append("x");
    input += '\n';
  }
  input += "0\n";
  expect_same(baseline_encipher, encipher_loop(), input);
}

TEST_P(SetTest, Encipher) {
  std::mt19937 rng(1);
  const std::string alphabet =
      "abcdefghijklmnopqrstuvwxyz    ABCXYZ0123456789.,;!?-\t\x01\x7f\x80\xe9\xff";
  std::string input;
  for (int record = 0; record < 3000; ++record) {
    int key = 1 + static_cast<int>(rng() % 45);
    if (rng() % 50 == 0)
      key = 1 + static_cast<int>(rng() % 100000);
    input += pick(rng, {"", "", "\n", " \n\t"});
    input += pick(rng, {"", "", "+", "00"});
    input += std::to_string(key);
    input += pick(rng, {"\n", "\n", "\n", " ", "x", "\t"});
    std::size_t length = rng() % 8 == 0 ? rng() % 1990 : rng() % 200;
    for (std::size_t i = 0; i < length; ++i)
      input += alphabet[rng() % alphabet.size()];
    if (rng() % 40 == 0)
      input += std::string(1, '\0') + "after the zero byte";
    input += '\n';
  }
  input += pick(rng, {"0\n", "-0", "00\n1\nnot read\n"});
  expect_same(baseline_encipher, encipher_loop(), input);
}

// Texts on each side of the lengths where the kernels change method (a
// register, two lanes, the medium path's end at 256 bytes), over the few
// columns that have ways of their own, each after a line too long for
// the medium path: the line that follows must be found and read whole.
TEST_P(SetTest, EncipherAroundPathLimits) {
  std::mt19937 rng(3);
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz  ABC09.\t\x80";
  auto text = [&](std::size_t kept) {
    std::string line;
    while (kept > 0) {
      char c = alphabet[rng() % alphabet.size()];
      line += c;
      kept -= c != ' ';
    }
    return line + '\n';
  };
  std::string input;
  for (std::size_t kept : {15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 255, 256, 257, 258}) {
    for (int key = 1; key <= 9; ++key) {
      input += "7\n" + text(300 + rng() % 1600);
      input += std::to_string(key) + '\n' + text(kept);
      input += std::to_string(key) + '\n' + text(kept);
    }
  }
  input += "0\n";
  expect_same(baseline_encipher, encipher_loop(), input);
}

TEST_P(SetTest, Payoff) {
  std::mt19937 rng(2);
  auto integer = [&rng]() -> std::string {
    switch (rng() % 6) {
      case 0:
        return std::to_string(static_cast<std::int64_t>(rng() % 100) - 50);
      case 1:
        return pick(rng, {"9223372036854775807", "-9223372036854775808", "9223372036854775296",
                          "1537228672809129302", "+0", "-0"});
      case 2:
        return std::to_string(static_cast<std::int64_t>(draw64(rng)));
      default:
        return std::to_string(rng() % 10000000);
    }
  };
  auto rate = [&rng]() -> std::string {
    switch (rng() % 8) {
      case 0:
        return pick(rng, {"inf", "-Infinity", "nan", "-0", "0x1.8p3", "1e-7", "-1200", "1e400",
                          ".5", "5.", "2.5E+1", "23"});
      case 1:
        return std::to_string(static_cast<int>(rng() % 4000) - 2000);
      default: {
        std::string whole = std::to_string(rng() % 26);
        return whole + "." + std::to_string(rng() % 100);
      }
    }
  };
  std::string input;
  for (int record = 0; record < 20000; ++record) {
    std::string years = rng() % 2 ? std::to_string(rng() % 41) : integer();
    input += integer();
    input += spaces(rng);
    input += integer();
    input += spaces(rng);
    input += years;
    input += spaces(rng);
    input += rate();
    input += spaces(rng);
  }
  input += "0 0 0 0\n1 2 3 4\n";
  expect_same(baseline_payoff, payoff_loop(), input);
}

TEST(DifferentialTest, Hailstone) {
  std::mt19937 rng(3);
  auto below = [&rng](int bits) {
    std::uint64_t r = draw64(rng);
    return static_cast<std::int64_t>(1 + r % (std::uint64_t{1} << bits));
  };
  std::string input;
  for (int record = 0; record < 3000; ++record) {
    std::int64_t x = 0;
    do  // the transcription stores at most 1000 path entries
      x = below(1 + static_cast<int>(rng() % 40));
    while (path_length(x) > 999);
    std::int64_t y = 0;
    do
      y = below(1 + static_cast<int>(rng() % 50));
    while (path_length(y) < 0);
    input += pick(rng, {"", "+", "0"});
    input += std::to_string(x);
    input += spaces(rng);
    input += std::to_string(y);
    input += spaces(rng);
  }
  // Every length of number in the answer line: each power of ten and the
  // number below it, as either number and as the meeting value.
  for (std::int64_t power = 1; power <= INT64_MAX / 10;) {
    power *= 10;  // 10 to 10^18
    for (std::int64_t v : {power - 1, power})
      if (path_length(v) >= 0 && path_length(v) <= 999)
        input += std::to_string(v) + " " + std::to_string(v) + "\n" + std::to_string(v) + " 1\n";
  }
  input += "0 0\n5 5\n";
  expect_same(baseline_hailstone, KernelLoop{hailstone_records, &kCrlfPortable}, input);
}

}  // namespace
