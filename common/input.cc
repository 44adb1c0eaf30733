#include "common/input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/output.h"
#include "common/pipe.h"
#include "common/ready.h"

Input::Input(int fd, Output* pending, const CrlfKernels& crlf, std::span<char> storage)
    : fd_(fd),
      pending_(pending),
      squeeze_crlf_(crlf.squeeze),
      buffer_(storage.data()),
      size_(storage.size()) {
  if (size_ < 2) {
    size_ = kBlockSize;
    owned_.reset(new char[size_]);
    buffer_ = owned_.get();
  }
}

Input::Input(std::string_view data, std::size_t block, const CrlfKernels& crlf)
    : squeeze_crlf_(crlf.squeeze),
      data_(data),
      block_(std::max<std::size_t>(block, 1)),
      owned_(new char[block_ + 1]),
      buffer_(owned_.get()),
      size_(block_ + 1) {}

bool Input::refill(bool until_cr) {
  char* buf = buffer_;
  while (!ended_) {
    std::size_t got = 0;
    if (held_cr_) {
      buf[got++] = '\r';
      held_cr_ = false;
    }
    long n = read_some(buf + got, size_ - got);
    if (n > 0)
      got = drop_cr(buf, got + static_cast<std::size_t>(n));
    else
      ended_ = true;  // a CR held back from before stays an ordinary byte
    if (got > 0) {
      last_ = buf[got - 1];
      ++blocks_;
      cur_ = buf;
      end_ = buf + got;
      return true;
    }
    if (until_cr && held_cr_)
      break;
  }
  cur_ = end_ = buf;
  return false;
}

long Input::read_some(char* to, std::size_t n) {
  if (fd_ < 0) {
    std::size_t k = std::min({n, block_, data_.size()});
    std::memcpy(to, data_.data(), k);
    data_.remove_prefix(k);
    return static_cast<long>(k);
  }
  if (pending_ != nullptr)
    pending_->flush();
  for (;;) {
    ssize_t r = ::read(fd_, to, n);
    if (r > 0 && !widened_)
      note_read(static_cast<std::size_t>(r), n);
    if (r >= 0)
      return r;
    if (errno == EINTR || (would_block(errno) && wait_until_ready(fd_, POLLIN)))
      continue;
    error_ = std::strerror(errno);
    if (pending_ != nullptr)
      pending_->abandon();
    return -1;
  }
}

// A pipe hands a reader at most what it holds, 64 KiB by default, however
// much is asked for; a file hands all. A read that brought that much, twice
// in a row, shows a big stream behind a writer that keeps ahead: worth
// bigger pipes on both sides, so that the programs of the pipeline do not
// take turns on 64 KiB. Asked only then, so that a short run pays nothing.
void Input::note_read(std::size_t got, std::size_t asked) {
  constexpr std::size_t kPipeDefault = std::size_t{64} * 1024;
  full_reads_ = got >= std::min(asked, kPipeDefault) ? full_reads_ + 1 : 0;
  if (full_reads_ < 2)
    return;
  widen_pipe(fd_);
  if (pending_ != nullptr)
    pending_->widen();
  widened_ = true;
}

// Drops every CR that stands before an LF in p[0, n) and returns the new
// length. A CR in the last byte may yet meet its LF: it is held back for
// the next block.
std::size_t Input::drop_cr(char* p, std::size_t n) {
  if (p[n - 1] == '\r') {
    held_cr_ = true;
    --n;
  }
  char* cr = static_cast<char*>(std::memchr(p, '\r', n));
  if (cr == nullptr)
    return n;
  auto before = static_cast<std::size_t>(cr - p);
  return before + squeeze_crlf_(cr, n - before);
}
