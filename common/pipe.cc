/*
 * Asks for 1 MiB on a pipe smaller than that; a refusal is ignored.
 */
#include "common/pipe.h"

#include <fcntl.h>
#include <sys/stat.h>

void widen_pipe(int fd) {
  constexpr int kPipeSize = 1 << 20;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode) && fcntl(fd, F_GETPIPE_SZ) < kPipeSize)
    (void)fcntl(fd, F_SETPIPE_SZ, kPipeSize);
}
