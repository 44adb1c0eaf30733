// The programs as a user runs them: standard input in; standard output,
// standard error and the exit status out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "encipher/encipher.h"
#include "tests/run.h"

namespace {

using namespace std::string_literals;

// Input within the record formats: answers, nothing on stderr, status 0.
struct Case {
  const char* program;
  std::string input;
  std::string out;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.program << " <<< " << testing::PrintToString(c.input);
}

class ProgramTest : public testing::TestWithParam<Case> {};

TEST_P(ProgramTest, Answers) {
  const Case& c = GetParam();
  Result r = run(program_path(c.program), c.input);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

const std::string kHello = "3\nhello world\n4\nAttack at dawn!\n";
const std::string kHelloOut = "HOREWLLODL\nACTWTKDNTAA!A\n";

INSTANTIATE_TEST_SUITE_P(
    Encipher, ProgramTest,
    testing::Values(Case{"encipher", kHello + "0\nignored\n", kHelloOut},
                    Case{"encipher", "3\r\nhello world\r\n4\r\nAttack at dawn!\r\n0\r\n",
                         kHelloOut},
                    Case{"encipher", "1\na\rb\r\r\n0\n", "A\rB\r\n"},
                    Case{"encipher", kHello, kHelloOut},                 // no key 0
                    Case{"encipher", "3\nhello world", "HOREWLLODL\n"},  // no last LF
                    Case{"encipher", "\n \n+3 hello world\n007\n\n-0\n", "HOREWLLODL\n\n"},
                    Case{"encipher", "3hello world\n3   \n0\n", "EORLWLLOD\n\n"},
                    Case{"encipher", "3\nab\0cd\n0\n"s, "AB\n"},
                    Case{"encipher", "2147483647\nhello world\n0\n", "HELLOWORLD\n"},
                    Case{"encipher", "", ""}, Case{"encipher", " \n\t\n", ""}));

INSTANTIATE_TEST_SUITE_P(
    Payoff, ProgramTest,
    testing::Values(Case{"payoff", "1 2 0 0 2 1 0 0 0 0 0 0\n", "yes\nno\n"},
                    Case{"payoff", "1000 200 10 5\n0\n0\n0\n-0\n5 3 0 1\n", "no\n"},
                    Case{"payoff", "1000\r\n200\r\n10\r\n5\r\n", "no\n"},
                    Case{"payoff", "0 0 0 nan 0 0 0 -0.0", "yes\n"},
                    Case{"payoff", "5 3 0 0x1p-3 5 3 0 -INFINITY 1 0 1 inf 5 3 1 +.5e1\n",
                         "no\nno\nyes\nno\n"},
                    Case{"payoff", "1-2 3 4 5-6 7 8", "no\nno\n"},  // fields glued by signs
                    Case{"payoff", "1000 200 10 5\n", "no\n"}, Case{"payoff", "", ""}));

INSTANTIATE_TEST_SUITE_P(
    Hailstone, ProgramTest,
    testing::Values(Case{"hailstone", "7 1 6\n7 0 0\n9 9\n",
                         "7 needs 16 steps, 1 needs 0 steps, they meet at 1\n"
                         "6 needs 2 steps, 7 needs 10 steps, they meet at 10\n"},
                    Case{"hailstone", "+7 001\r\n",
                         "7 needs 16 steps, 1 needs 0 steps, they meet at 1\n"},
                    Case{"hailstone", "1412987847 1\n1412987847 3\n",  // more than 999 steps
                         "1412987847 needs 1000 steps, 1 needs 0 steps, they meet at 1\n"
                         "1412987847 needs 994 steps, 3 needs 1 steps, they meet at 10\n"},
                    Case{"hailstone", "", ""}));

TEST(ProgramsTest, LongLineAcrossBlocks) {
  std::string line(300000, ' ');
  for (std::size_t i = 0; i < line.size(); ++i)
    line[i] = static_cast<char>("abc de"[i % 6]);
  Result r = run(program_path("encipher"), "17\n" + line + "\r\n0\n");
  EXPECT_EQ(r.out, encipher(line, 17) + "\n");
  EXPECT_EQ(r.status, 0);
}

TEST(ProgramsTest, WriteErrorIsReported) {
  for (const char* p : {"encipher", "payoff", "hailstone"}) {
    std::string input = std::string(p) == "encipher" ? "3\nabc\n0\n"
                        : std::string(p) == "payoff" ? "1 2 3 4\n0 0 0 0\n"
                                                     : "7 1\n0 0\n";
    Result r = run(program_path(p), input, nullptr, "/dev/full");
    EXPECT_EQ(r.status, 1) << p;
    EXPECT_EQ(r.err, std::string(p) + ": write error: No space left on device\n");
  }
}

TEST(ProgramsTest, ReadErrorIsReported) {
  for (const char* p : {"encipher", "payoff", "hailstone"}) {
    Result r = run(program_path(p), "", "/");
    EXPECT_EQ(r.status, 1) << p;
    EXPECT_EQ(r.err, std::string(p) + ": read error: Is a directory\n");
  }
}

TEST(ProgramsTest, AnswersEachRecordWithoutWaitingForTheEnd) {
  struct Exchange {
    const char* program;
    const char* record;
    const char* answer;
    const char* end;
  } exchanges[] = {
      {"encipher", "3\nhello world\n", "HOREWLLODL\n", "0\n"},
      {"payoff", "1000 200 10 5\n", "no\n", "0 0 0 0\n"},
      {"hailstone", "6 7\n", "6 needs 2 steps, 7 needs 10 steps, they meet at 10\n", "0 0\n"},
  };
  for (const Exchange& e : exchanges) {
    Child child(program_path(e.program));
    for (int i = 0; i < 3; ++i) {
      child.send(e.record);
      EXPECT_EQ(child.read_line(10), e.answer) << e.program;
    }
    child.send(e.end);
    EXPECT_EQ(child.finish(), 0) << e.program;
  }
}

}  // namespace
