#include "common/output.h"

#include <unistd.h>

#include <cerrno>

Output::Output(int fd) : fd_(fd), buffer_(kBufferSize) {}

Output::Output(std::string* sink, std::size_t buffer)
    : sink_(sink), buffer_(buffer < 1 ? 1 : buffer) {}

bool Output::flush() {
  if (used_ > 0 && !failed_)
    send(buffer_.data(), used_);
  used_ = 0;
  return !failed_;
}

void Output::write_slow(std::string_view s) {
  flush();
  if (s.size() <= buffer_.size()) {
    std::memcpy(buffer_.data(), s.data(), s.size());
    used_ = s.size();
  } else if (!failed_) {
    send(s.data(), s.size());
  }
}

void Output::make_room(std::size_t n) {
  flush();
  if (n > buffer_.size())
    buffer_.resize(n);
}

bool Output::send(const char* p, std::size_t n) {
  if (sink_ != nullptr) {
    sink_->append(p, n);
    return true;
  }
  while (n > 0) {
    ssize_t w = ::write(fd_, p, n);
    if (w < 0) {
      if (errno == EINTR)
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
