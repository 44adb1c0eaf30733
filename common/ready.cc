#include "common/ready.h"

#include <poll.h>

#include <cerrno>

bool wait_until_ready(int fd, short events) {
  pollfd p{fd, events, 0};
  for (;;) {
    // Readiness, a hang-up or an error all end the wait: the read or write
    // that follows reports what is there.
    if (poll(&p, 1, -1) >= 0)
      return true;
    if (errno != EINTR)
      return false;
  }
}

// EAGAIN and EWOULDBLOCK are the same value on Linux, not everywhere.
bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }
