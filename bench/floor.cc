// floor: the I/O of a record filter with none of its work. Reads standard
// input in 1 MiB reads and writes a given answer file in 1 MiB writes,
// through 1 MiB pipes where the streams are pipes: one copy in and one
// copy out, what any filter must do. The answers are handed out in step
// with the input: after the first k bytes of an n-byte input, the first
// k/n of the answers. Its time is the least a filter can take on that
// input and output: the benchmark reads each program's time against it.
//
// FLOOR_ANSWERS names the answer file (the baseline's output),
// FLOOR_INPUT_BYTES the size of the input.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;
char input_block[kBlock];

void widen(int fd) {
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode))
    (void)fcntl(fd, F_SETPIPE_SZ, static_cast<int>(kBlock));
}

// Writes answers [from, to) straight from the mapped file; returns to.
std::size_t hand_out(const char* answers, std::size_t from, std::size_t to) {
  while (from < to) {
    ssize_t w = write(STDOUT_FILENO, answers + from, to - from);
    if (w < 0 && errno == EINTR)
      continue;
    if (w <= 0) {
      std::perror("floor: write");
      std::exit(1);
    }
    from += static_cast<std::size_t>(w);
  }
  return to;
}

}  // namespace

int main() {
  const char* path = std::getenv("FLOOR_ANSWERS");
  const char* size = std::getenv("FLOOR_INPUT_BYTES");
  int fd = path != nullptr ? open(path, O_RDONLY) : -1;
  struct stat st {};
  if (fd < 0 || size == nullptr || fstat(fd, &st) != 0) {
    std::fprintf(stderr, "floor: set FLOOR_ANSWERS and FLOOR_INPUT_BYTES\n");
    return 2;
  }
  auto answers_size = static_cast<std::size_t>(st.st_size);
  const char* answers = "";
  if (answers_size > 0) {
    void* map = mmap(nullptr, answers_size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) {
      std::perror("floor");
      return 2;
    }
    answers = static_cast<const char*>(map);
  }
  widen(STDIN_FILENO);
  widen(STDOUT_FILENO);
  double input_size = std::strtod(size, nullptr);
  double taken = 0;
  std::size_t written = 0;
  for (;;) {
    ssize_t n = read(STDIN_FILENO, input_block, kBlock);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      std::perror("floor: read");
      return 1;
    }
    if (n == 0)
      break;
    taken += static_cast<double>(n);
    auto due = static_cast<std::size_t>(static_cast<double>(answers_size) *
                                        (input_size > 0 ? taken / input_size : 1.0));
    if (due > answers_size)
      due = answers_size;
    // Whole blocks only, as a filter with a 1 MiB buffer writes them.
    if (due - written >= kBlock)
      written = hand_out(answers, written, written + (due - written) / kBlock * kBlock);
  }
  hand_out(answers, written, answers_size);
  return 0;
}
