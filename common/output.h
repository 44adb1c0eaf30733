// Buffered writer: one large buffer, flushed to a file descriptor or
// appended to a string (so record loops can be run in memory).
#ifndef COMMON_OUTPUT_H_
#define COMMON_OUTPUT_H_

#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class Output {
 public:
  static constexpr std::size_t kBufferSize = 128 * 1024;

  // Writes to `fd` through `storage` if given (never cleared: only the
  // bytes written are touched), else through an allocated buffer.
  explicit Output(int fd, std::span<char> storage = {});
  // Appends to `sink` whenever `buffer` bytes are pending.
  explicit Output(std::string* sink, std::size_t buffer = kBufferSize);
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void put(char c) {
    if (used_ == size_)
      flush();
    buffer_[used_++] = c;
  }

  void write(std::string_view s) {
    if (s.empty())
      return;  // its data may be null, which memcpy must not see
    if (s.size() <= size_ - used_) {
      std::memcpy(buffer_ + used_, s.data(), s.size());
      used_ += s.size();
    } else {
      write_slow(s);
    }
  }

  // Returns room for `n` bytes to be filled in place and then committed.
  // The buffer grows if `n` exceeds it, so its size follows the longest
  // single answer, never the whole output.
  char* reserve(std::size_t n) {
    if (n > size_ - used_)
      make_room(n);
    return buffer_ + used_;
  }
  void commit(std::size_t n) { used_ += n; }

  // Hands everything buffered to the descriptor or the sink. After the
  // first failure the output is dropped and failed() stays true.
  bool flush();

  // Asks, once, for a bigger pipe on the descriptor (see widen_pipe()):
  // called when the stream has proved big.
  void widen();

  // Drops what is buffered and everything written from now on. The input
  // calls it when a read fails: it has just flushed, so what follows can
  // only be answers to a record cut short by the failure, which must not
  // pass for answers to the record as it was sent.
  void abandon() {
    used_ = 0;
    abandoned_ = true;
  }

  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }

 private:
  void write_slow(std::string_view s);
  void make_room(std::size_t n);
  bool send(const char* p, std::size_t n);

  int fd_ = -1;
  std::string* sink_ = nullptr;
  std::unique_ptr<char[]> owned_;
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::size_t used_ = 0;
  bool failed_ = false;
  bool widened_ = false;  // the pipe, if it is one, has been widened
  bool abandoned_ = false;
  std::string error_;
};

#endif  // COMMON_OUTPUT_H_
