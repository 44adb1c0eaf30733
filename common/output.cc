#include "common/output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "common/pipe.h"
#include "common/ready.h"

Output::Output(int fd, std::span<char> storage)
    : fd_(fd), buffer_(storage.data()), size_(storage.size()) {
  if (size_ == 0) {
    size_ = kBufferSize;
    owned_.reset(new char[size_]);
    buffer_ = owned_.get();
  }
}

Output::Output(std::string* sink, std::size_t buffer)
    : sink_(sink),
      owned_(new char[buffer < 1 ? 1 : buffer]),
      buffer_(owned_.get()),
      size_(buffer < 1 ? 1 : buffer) {}

bool Output::flush() {
  // A buffer half full or more: the output is big, and worth a bigger
  // pipe. Asked only now, so that a short run pays nothing for it.
  if (2 * used_ >= size_)
    widen();
  if (used_ > 0 && !failed_ && !abandoned_)
    send(buffer_, used_);
  used_ = 0;
  return !failed_;
}

void Output::widen() {
  if (!widened_ && fd_ >= 0)
    widen_pipe(fd_);
  widened_ = true;
}

void Output::write_slow(std::string_view s) {
  flush();
  if (s.size() <= size_) {
    std::memcpy(buffer_, s.data(), s.size());
    used_ = s.size();
  } else if (!failed_ && !abandoned_) {
    send(s.data(), s.size());
  }
}

void Output::make_room(std::size_t n) {
  flush();
  if (n > size_) {
    owned_.reset();  // what was buffered is out: nothing to carry over
    owned_.reset(new char[n]);
    buffer_ = owned_.get();
    size_ = n;
  }
}

bool Output::send(const char* p, std::size_t n) {
  if (sink_ != nullptr) {
    sink_->append(p, n);
    return true;
  }
  while (n > 0) {
    ssize_t w = ::write(fd_, p, n);
    if (w < 0) {
      if (errno == EINTR || (would_block(errno) && wait_until_ready(fd_, POLLOUT)))
        continue;
      failed_ = true;
      error_ = std::strerror(errno);
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}
