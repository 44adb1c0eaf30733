// Whole runs of the programs on tables of inputs. Input within the record
// formats gives its answers, nothing on stderr and status 0. Input outside
// them gives every answer before the bad record, then one diagnostic
// "PROGRAM: line N: ..." and status 1; input that ends cleanly between
// records is not malformed.
#include <gtest/gtest.h>

#include <string>

#include "tests/run.h"

namespace {

using namespace std::string_literals;

// Each Case is one whole run: Answers feeds its input to the named program through run(), compares
// stdout byte for byte, and then expects either a silent exit 0 or a single-line stderr that
// starts with the given diagnostic and exit 1. The six suites below hold the tables, malformed and
// well-formed input for each of encipher, payoff and hailstone, and googletest runs Answers once
// per Case. Inputs written with the s suffix keep their embedded zero bytes, which a plain string
// literal would cut off. repeat() builds inputs that place many good records before and after a
// bad one.
struct Case {
  const char* program;
  std::string input;
  std::string out;
  std::string diagnostic;  // how stderr starts; "" for a clean run
};

std::string repeat(const std::string& s, int times) {
  std::string all;
  for (int i = 0; i < times; ++i)
    all += s;
  return all;
}

// Googletest finds this by argument-dependent lookup, so a failing parameter is shown as the
// program and its escaped input rather than as raw struct bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.program << " <<< " << testing::PrintToString(c.input);
}

class RecordTest : public testing::TestWithParam<Case> {};

TEST_P(RecordTest, Answers) {
  const Case& c = GetParam();
  Result r = run(program_path(c.program), c.input);
  // Stdout is compared in full in both branches, so a failing run must still have printed every
  // answer that came before the bad record.
  EXPECT_EQ(r.out, c.out);
  if (c.diagnostic.empty()) {
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    return;
  }
  // Only the prefix is fixed, but it must be at the very start of stderr.
  EXPECT_EQ(r.err.substr(0, c.diagnostic.size()), c.diagnostic) << r.err;
  // The first line feed must be the last byte, so the diagnostic is exactly one line.
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    EncipherMalformed, RecordTest,
    testing::Values(
        // cut short
        Case{"encipher", "3", "", "encipher: line 1: input ends before the text line"},
        Case{"encipher", "3\nabc\n3\n", "ABC\n",
             "encipher: line 3: input ends before the text line"},
        Case{"encipher", "3\n", "", "encipher: line 1: input ends before the text line"},
        Case{"encipher", "5\nabc\n7 ", "ABC\n",
             "encipher: line 3: input ends before the text line"},
        // junk and numbers out of range
        Case{"encipher", "3\nabc\n\n#\n", "ABC\n", "encipher: line 4: key is not an integer"},
        Case{"encipher", "+\nabc\n", "", "encipher: line 1: key is not an integer"},
        Case{"encipher", "2147483648\nabc\n", "", "encipher: line 1: key is out of range"},
        // the same where records are read many at a time from the block
        Case{"encipher",
             repeat("1\nabc\n", 30) + "2147483647\nab c\n0002147483647\nxy\n4294967298\nab\n" +
                 repeat("1\nabc\n", 30),
             repeat("ABC\n", 30) + "ABC\nXY\n", "encipher: line 65: key is out of range"},
        // ten digits past 2^32, with more records buffered after them
        // (a 32-bit sum would wrap to the key 3)
        Case{"encipher", repeat("1\nabc\n", 30) + "4294967299\nabc\n" + repeat("1\nabc\n", 60),
             repeat("ABC\n", 30), "encipher: line 61: key is out of range"},
        Case{"encipher", repeat("1\nabc\n", 30) + "\nabc\n" + repeat("1\nabc\n", 30),
             repeat("ABC\n", 30), "encipher: line 62: key is not an integer"},
        Case{"encipher", "99999999999999999999999\nabc\n", "",
             "encipher: line 1: key is out of range"},
        Case{"encipher", "-1\nabc\n", "", "encipher: line 1: key is negative"},
        Case{"encipher", "-2147483649\nabc\n", "", "encipher: line 1: key is out of range"},
        // glued: the '-' is the discarded character, "4" the text
        Case{"encipher", "3-4\nabc\n", "4\n", "encipher: line 2: key is not an integer"},
        Case{"encipher", "1.5\nabc\n", "5\n", "encipher: line 2: key is not an integer"},
        // zero bytes
        Case{"encipher", " \0 3\nabc\n"s, "", "encipher: line 1: key is not an integer"},
        Case{"encipher", "3\n\0abc\n0\n"s, "\n", ""},
        // carriage returns: the first after the key is the discarded character
        Case{"encipher", "3\r\r\nabc\r\n", "\n", "encipher: line 2: key is not an integer"},
        Case{"encipher", "\r3\nabc\n\r0\r\n", "ABC\n", ""},
        // nothing at all
        Case{"encipher", "", "", ""}, Case{"encipher", " \t\n\r\n\v\f", "", ""}));

INSTANTIATE_TEST_SUITE_P(
    PayoffMalformed, RecordTest,
    testing::Values(
        Case{"payoff", "1", "", "payoff: line 1: input ends before the payment"},
        Case{"payoff", "1 2\n3", "", "payoff: line 2: input ends before the rate"},
        Case{"payoff", "1 2 3 4\n5\n", "yes\n", "payoff: line 2: input ends before the payment"},
        Case{"payoff", "1 2 3\n", "", "payoff: line 1: input ends before the rate"},
        Case{"payoff", "1 2 3\n\n \n", "", "payoff: line 3: input ends before the rate"},
        Case{"payoff", "a b c d", "", "payoff: line 1: amount is not an integer"},
        Case{"payoff", "1 2 3 x", "", "payoff: line 1: rate is not a number"},
        Case{"payoff", "1 2 3 4 junk", "yes\n", "payoff: line 1: amount is not an integer"},
        Case{"payoff", "1 2 3 .\n", "", "payoff: line 1: rate is not a number"},
        Case{"payoff", "1 2 3 infinite\n", "", "payoff: line 1: rate is not a number"},
        Case{"payoff", "1e5 1 2 3\n", "", "payoff: line 1: payment is not an integer"},
        Case{"payoff", "1 99999999999999999999 0 0", "", "payoff: line 1: payment is out of range"},
        Case{"payoff", "1 2 -9223372036854775809 0\n", "", "payoff: line 1: term is out of range"},
        // glued: "4.5.6" is the rate 4.5, then ".6"; signs glue fields legally
        Case{"payoff", "1 2 3 4.5.6 0 0 0", "yes\n", "payoff: line 1: amount is not an integer"},
        Case{"payoff", "1-2-3-4", "no\n", ""},
        Case{"payoff", "0 0 0 nan(1)", "yes\n", "payoff: line 1: amount is not an integer"},
        Case{"payoff", "\0"s, "", "payoff: line 1: amount is not an integer"},
        Case{"payoff", "1 2 3 \0"s, "", "payoff: line 1: rate is not a number"},
        Case{"payoff", "1\r2\r3\r4\r\n1 2\r\r3 4\r", "yes\nyes\n", ""}, Case{"payoff", "", "", ""},
        Case{"payoff", "\n\n \t\r\n", "", ""}));

// The range is checked before the sign: -9223372036854775808 is reported as not positive, and one
// below it as out of range. "\n-1 -1" shows that a leading blank line still counts.
INSTANTIATE_TEST_SUITE_P(
    HailstoneMalformed, RecordTest,
    testing::Values(
        Case{"hailstone", "7", "", "hailstone: line 1: input ends before the second number"},
        Case{"hailstone", "5 5\n7\n\n", "5 needs 0 steps, 5 needs 0 steps, they meet at 5\n",
             "hailstone: line 3: input ends before the second number"},
        Case{"hailstone", "a b", "", "hailstone: line 1: first number is not an integer"},
        Case{"hailstone", "7 b", "", "hailstone: line 1: second number is not an integer"},
        Case{"hailstone", "18446744073709551616 1", "",
             "hailstone: line 1: first number is out of range"},
        Case{"hailstone", "1 -9223372036854775809", "",
             "hailstone: line 1: second number is out of range"},
        Case{"hailstone", "0 7", "", "hailstone: line 1: first number is not positive"},
        Case{"hailstone", "7\n0", "", "hailstone: line 2: second number is not positive"},
        Case{"hailstone", "\n-1 -1", "", "hailstone: line 2: first number is not positive"},
        Case{"hailstone", "-9223372036854775808 1", "",
             "hailstone: line 1: first number is not positive"},
        Case{"hailstone", "7 9223372036854775807", "",
             "hailstone: line 1: the path of the second number leaves the 64-bit range"},
        Case{"hailstone", "3074457345618258603 1", "",
             "hailstone: line 1: the path of the first number leaves the 64-bit range"},
        Case{"hailstone", "7-1", "", "hailstone: line 1: second number is not positive"},
        Case{"hailstone", "7+1", "7 needs 16 steps, 1 needs 0 steps, they meet at 1\n", ""},
        Case{"hailstone", "7\0 1"s, "", "hailstone: line 1: second number is not an integer"},
        Case{"hailstone", "7\r1\r\n\r", "7 needs 16 steps, 1 needs 0 steps, they meet at 1\n", ""},
        Case{"hailstone", "", "", ""}, Case{"hailstone", "\r\r  \n", "", ""}));

// Two records shared by several cases; kHelloOut holds one answer line per record, in the same
// order.
const std::string kHello = "3\nhello world\n4\nAttack at dawn!\n";
const std::string kHelloOut = "HOREWLLODL\nACTWTKDNTAA!A\n";

// Key 0 ends the run, so "ignored" is never answered. In "\n \n+3 hello world\n007\n\n-0\n" the
// key +3 is followed by a blank that is discarded, key 7 gets an empty text line, and -0 ends the
// run. "3hello world" discards the 'h', and in "a\rb\r\r\n" only the CR just before the line feed
// is dropped.
INSTANTIATE_TEST_SUITE_P(
    EncipherWellFormed, RecordTest,
    testing::Values(Case{"encipher", kHello + "0\nignored\n", kHelloOut, ""},
                    Case{"encipher", "3\r\nhello world\r\n4\r\nAttack at dawn!\r\n0\r\n", kHelloOut,
                         ""},
                    Case{"encipher", "1\na\rb\r\r\n0\n", "A\rB\r\n", ""},
                    Case{"encipher", kHello, kHelloOut, ""},                 // no key 0
                    Case{"encipher", "3\nhello world", "HOREWLLODL\n", ""},  // no last LF
                    Case{"encipher", "3\r\nhello world\r", "HOREWLLODL\n", ""},
                    Case{"encipher", "1\nab\r\r", "AB\r\n", ""},
                    Case{"encipher", "\n \n+3 hello world\n007\n\n-0\n", "HOREWLLODL\n\n", ""},
                    Case{"encipher", "3hello world\n3   \n0\n", "EORLWLLOD\n\n", ""},
                    Case{"encipher", "3\nab\0cd\n0\n"s, "AB\n", ""},
                    // longer than the stretch read in place: streamed, and empty
                    Case{"encipher", "3\n" + std::string(5000, ' ') + "\n0\n", "\n", ""},
                    Case{"encipher", "2147483647\nhello world\n0\n", "HELLOWORLD\n", ""},
                    Case{"encipher", "", "", ""}, Case{"encipher", " \n\t\n", "", ""}));

// Any sign of zero in all four fields ends the run. In the second case "0\n0\n0\n-0" stops the run
// before "5 3 0 1", and in the fourth "0 0 0 nan" is answered while "0 0 0 -0.0" ends the run. The
// rate accepts hex floats, infinities and a leading '+'.
INSTANTIATE_TEST_SUITE_P(
    PayoffWellFormed, RecordTest,
    testing::Values(Case{"payoff", "1 2 0 0 2 1 0 0 0 0 0 0\n", "yes\nno\n", ""},
                    Case{"payoff", "1000 200 10 5\n0\n0\n0\n-0\n5 3 0 1\n", "no\n", ""},
                    Case{"payoff", "1000\r\n200\r\n10\r\n5\r\n", "no\n", ""},
                    Case{"payoff", "0 0 0 nan 0 0 0 -0.0", "yes\n", ""},
                    Case{"payoff", "5 3 0 0x1p-3 5 3 0 -INFINITY 1 0 1 inf 5 3 1 +.5e1\n",
                         "no\nno\nyes\nno\n", ""},
                    Case{"payoff", "1-2 3 4 5-6 7 8", "no\nno\n", ""},  // fields glued by signs
                    Case{"payoff", "1000 200 10 5\n", "no\n", ""}, Case{"payoff", "", "", ""}));

// Numbers pair up in reading order whatever the lines: "7 1 6\n7 0 0" is read as the records 7 1
// and 6 7, then 0 0 ends the run before 9 9.
INSTANTIATE_TEST_SUITE_P(
    HailstoneWellFormed, RecordTest,
    testing::Values(Case{"hailstone", "7 1 6\n7 0 0\n9 9\n",
                         "7 needs 16 steps, 1 needs 0 steps, they meet at 1\n"
                         "6 needs 2 steps, 7 needs 10 steps, they meet at 10\n",
                         ""},
                    Case{"hailstone", "+7 001\r\n",
                         "7 needs 16 steps, 1 needs 0 steps, they meet at 1\n", ""},
                    Case{"hailstone", "1412987847 1\n1412987847 3\n",  // more than 999 steps
                         "1412987847 needs 1000 steps, 1 needs 0 steps, they meet at 1\n"
                         "1412987847 needs 994 steps, 3 needs 1 steps, they meet at 10\n",
                         ""},
                    Case{"hailstone", "", "", ""}));

}  // namespace
