// Waiting on a descriptor that another process left non-blocking.
#ifndef COMMON_READY_H_
#define COMMON_READY_H_

// A standard stream may come with O_NONBLOCK set by whoever created it (an
// event loop's child, a coprocess, a pipe shared with such a process). The
// flag belongs to the open file, which other processes share, so it is left
// as it is: a read or write that fails with EAGAIN waits here, in poll(),
// until `fd` is ready for `events` (POLLIN or POLLOUT), and is tried again.
// Returns false, with errno set, only if poll() itself fails.
bool wait_until_ready(int fd, short events);

// True for the errors that say "not yet" on a non-blocking descriptor.
bool would_block(int error);

#endif  // COMMON_READY_H_
