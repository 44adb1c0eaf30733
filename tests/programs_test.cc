// The programs as a user runs them: standard input in; standard output,
// standard error and the exit status out.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "encipher/encipher.h"
#include "tests/run.h"

namespace {

// Lines longer than a block are streamed: cleaned block by block, then
// written in pieces; for every kind of key, a zero byte in a later block,
// and a last line without its line feed but with a CR.
TEST(ProgramsTest, LongLinesAcrossBlocks) {
  std::string line(300000, ' ');
  for (std::size_t i = 0; i < line.size(); ++i)
    line[i] = static_cast<char>("abc de"[i % 6]);
  for (std::int32_t key : {1, 2, 17, 1000, 200000, 250000, 2147483647}) {
    std::string input;
    for (const char* end : {"\r\n", "\r"}) {
      input += std::to_string(key);
      input += '\n';
      input += line;
      input += end;
    }
    Result r = run(program_path("encipher"), input);
    std::string want = encipher(line, key) + "\n";
    EXPECT_EQ(r.out, want + want) << key;
    EXPECT_EQ(r.status, 0);
  }
  std::string cut = line;
  cut[200000] = '\0';
  Result r = run(program_path("encipher"), "9\n" + cut + "\n0\n");
  EXPECT_EQ(r.out, encipher(line.substr(0, 200000), 9) + "\n");
}

TEST(ProgramsTest, ALineBeyondMemoryIsReported) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit";
#endif
  if (under_emulator())
    GTEST_SKIP() << "qemu-user does not hold the emulated program to RLIMIT_AS: "
                    "the line would fit";
  std::string input = "3\nhello world\n5\n" + std::string(96 << 20, 'a') + "\n0\n";
  Result r = run(program_path("encipher"), input, nullptr, nullptr, std::size_t{64} << 20);
  EXPECT_EQ(r.out, "HOREWLLODL\n");
  EXPECT_EQ(r.err, "encipher: line 4: the text line does not fit in memory\n");
  EXPECT_EQ(r.status, 1);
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
      // CR ends a number as LF does: no need to wait for the byte after it
      {"payoff", "1000 200 10 5\r", "no\n", "0 0 0 0\n"},
      {"hailstone", "6 7\r", "6 needs 2 steps, 7 needs 10 steps, they meet at 10\n", "0 0\n"},
      {"payoff", "1 2 3 4.5e\r", "yes\n", "0 0 0 0\n"},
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

// A CR that arrives alone, in a read of its own, ends the number before it
// as soon as it is read: the answer (or the end of the run) does not wait
// for the byte after it, which tells only whether the CR is dropped.
TEST(ProgramsTest, ACarriageReturnAloneInItsReadEndsTheNumber) {
  struct Case {
    const char* program;
    const char* record;
    const char* answer;
    const char* end;
  } cases[] = {
      {"payoff", "1000 200 10 5", "no\n", "0 0 0 0"},
      {"payoff", "1 2 3 4.5e", "yes\n", "0 0 0 -0"},
      {"hailstone", "6 7", "6 needs 2 steps, 7 needs 10 steps, they meet at 10\n", "0 0"},
      {"encipher", "3\nhello world\n", "HOREWLLODL\n", "00"},
  };
  // Long enough for the program to read each piece before the next comes.
  auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); };
  for (const Case& c : cases) {
    Child child(program_path(c.program));
    for (int i = 0; i < 2; ++i) {
      child.send(c.record);
      pause();
      child.send("\r");
      EXPECT_EQ(child.read_line(10), c.answer) << c.program;
      child.send("\n");
    }
    child.send(c.end);
    pause();
    child.send("\r");
    // The end record ends the run with the input still open.
    EXPECT_EQ(child.wait_exit(10), 0) << c.program;
  }
}

}  // namespace
