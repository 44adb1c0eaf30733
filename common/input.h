// Block-buffered reader of a text stream, from a file descriptor or from
// memory. A carriage return that stands right before a line feed is dropped
// as the stream is read; every other byte passes unchanged.
#ifndef COMMON_INPUT_H_
#define COMMON_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "common/crlf.h"

class Output;

// True for the bytes that the C formatted-input conversions skip in the
// "C" locale: blank, \t, \n, \v, \f and \r.
inline bool is_space(int c) { return c == ' ' || static_cast<unsigned>(c - '\t') < 5U; }

class Input {
 public:
  static constexpr int kEnd = -1;
  static constexpr std::size_t kBlockSize = 128 * 1024;

  // Reads `fd` in blocks, squeezing CR LF by the kernels of `crlf` (those
  // of the program's set). Before every read that may block, `pending`
  // (if any) is flushed, so that answers are never held back waiting for
  // input; if a read fails, `pending` is abandoned (Output::abandon()),
  // so that a record cut short by the failure goes unanswered. The block
  // is `storage` if given (it is never cleared: only the
  // bytes read are touched), else allocated.
  Input(int fd, Output* pending, const CrlfKernels& crlf, std::span<char> storage = {});
  // Reads `data`, handed out in pieces of `block` bytes so that tests see
  // the same block boundaries as a real stream.
  explicit Input(std::string_view data, std::size_t block = kBlockSize,
                 const CrlfKernels& crlf = kCrlfPortable);
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The next byte without taking it, or kEnd. A CR that ended the last
  // read is either a CR or, dropped before an LF, followed by that LF: the
  // next byte is white space either way, and peek() says '\r' without
  // waiting for more input. So a number that ends there is answered at
  // once, not when the next byte arrives.
  // The same holds for a read that brought nothing but such a CR: peek()
  // does not read again to learn its fate.
  int peek() {
    if (cur_ == end_) {
      if (!held_cr_)
        refill(/*until_cr=*/true);
      if (cur_ == end_)
        return held_cr_ ? '\r' : kEnd;
    }
    return static_cast<unsigned char>(*cur_);
  }
  // Takes the byte that peek() has just returned, which is never white
  // space (get() and skip_space() take that).
  void advance() { ++cur_; }
  // Takes and returns the next byte, or kEnd.
  int get() {
    if (cur_ == end_ && !refill())
      return kEnd;
    unsigned char c = static_cast<unsigned char>(*cur_++);
    line_ += (c == '\n');
    return c;
  }

  // Skips white space as the numeric conversions do.
  void skip_space() {
    do {
      while (cur_ != end_ && is_space(*cur_)) {
        line_ += (*cur_ == '\n');
        ++cur_;
      }
    } while (cur_ == end_ && refill());
  }

  // Makes bytes available at next() if there are none, reading more:
  // false at the end of the input (or a read error).
  bool more() { return cur_ != end_ || refill(); }

  // The bytes read but not yet taken, for scanners that look ahead within
  // the buffer; they take what they use with skip_to(). What they take
  // must not hold a line feed.
  const char* next() const { return cur_; }
  const char* end() const { return end_; }
  void skip_to(const char* p) { cur_ = p; }
  // The same for bytes that held `lines` line feeds.
  void skip_to(const char* p, long long lines) {
    cur_ = p;
    line_ += lines;
  }

  // How many blocks have been read: the bytes from next() to end() stay
  // where they are until this changes.
  std::uint64_t blocks() const { return blocks_; }

  // The line number (from 1) of the next byte to be taken.
  long long line() const { return line_; }
  // Once the input has ended: the line that holds its last byte. A final
  // line feed ends its line and starts no other.
  long long end_line() const { return line_ - (last_ == '\n'); }

  // A read failure ends the input; this tells it apart from a real end.
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  // Reads until there are bytes to hand out or the input ends; with
  // `until_cr`, also stops after a read that held back a CR and brought
  // nothing else. True if there are bytes.
  bool refill(bool until_cr = false);
  long read_some(char* to, std::size_t n);
  void note_read(std::size_t got, std::size_t asked);
  std::size_t drop_cr(char* p, std::size_t n);

  int fd_ = -1;
  Output* pending_ = nullptr;
  CrlfSqueezer squeeze_crlf_ = nullptr;
  std::string_view data_;
  std::size_t block_ = kBlockSize;

  std::unique_ptr<char[]> owned_;
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  const char* cur_ = nullptr;
  const char* end_ = nullptr;
  bool held_cr_ = false;  // a CR ended the last block; its fate waits
  bool ended_ = false;
  bool widened_ = false;  // the pipes, if they are, have been widened
  int full_reads_ = 0;    // reads in a row that brought a pipe's fill
  char last_ = 0;         // the last byte read
  std::uint64_t blocks_ = 0;
  long long line_ = 1;
  std::string error_;
};

#endif  // COMMON_INPUT_H_
