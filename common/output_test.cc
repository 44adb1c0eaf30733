/*
 * Tests Output writing into a string sink: bytes keep their order across flushes, long direct
 * writes and a grown reservation; an abandoned output sends nothing more; and a write error on
 * /dev/full makes flush() return false and stays in failed() and error().
 */
#include "common/output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

TEST(OutputTest, KeepsOrderAcrossFlushesAndLongWrites) {
  std::string sink;
  Output out(&sink);
  std::string big(Output::kBufferSize * 2 + 3, 'b');
  out.write("a");
  out.write(big);
  out.put('c');
  // Three buffers' worth exceeds the room, so make_room() flushes first and the buffer becomes
  // exactly that size.
  char* room = out.reserve(Output::kBufferSize * 3);  // grows the buffer
  room[0] = 'd';
  room[Output::kBufferSize * 3 - 1] = 'e';
  out.commit(Output::kBufferSize * 3);
  EXPECT_TRUE(out.flush());
  ASSERT_EQ(sink.size(), 1 + big.size() + 1 + Output::kBufferSize * 3);
  EXPECT_EQ(sink.substr(0, 2), "ab");
  EXPECT_EQ(sink[big.size() + 1], 'c');
  EXPECT_EQ(sink[big.size() + 2], 'd');
  EXPECT_EQ(sink.back(), 'e');
}

TEST(OutputTest, AbandonedOutputSendsNothingMore) {
  std::string sink;
  Output out(&sink, 8);
  out.write("kept\n");
  out.flush();
  out.write("cut");
  out.abandon();
  out.write("longer than the buffer\n");  // would be sent straight through
  out.put('x');
  char* room = out.reserve(20);
  room[0] = 'y';
  out.commit(20);
  // Abandoning is no failure: failed_ stays false.
  EXPECT_TRUE(out.flush());
  EXPECT_EQ(sink, "kept\n");
}

TEST(OutputTest, AFailedWriteIsKept) {
  int fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  Output out(fd);
  out.write("x\n");
  EXPECT_FALSE(out.flush());
  EXPECT_TRUE(out.failed());
  EXPECT_EQ(out.error(), "No space left on device");
  close(fd);
}

}  // namespace
