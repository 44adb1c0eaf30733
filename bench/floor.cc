// floor: the I/O of a record filter with none of its work. Reads standard
// input in 1 MiB reads and writes as many bytes as a given answer file
// holds in 1 MiB writes, through 1 MiB pipes where the streams are pipes:
// one copy in and one copy out, what any filter must do. The bytes go out
// in step with the input: after the first k bytes of an n-byte input, k/n
// of them. Its time is the least a filter can take on that input and
// output: the benchmark reads each program's time against it.
//
// The answers are written from one reused 1 MiB buffer that holds their
// first MiB, over and over: a filter makes its answers in a buffer it
// reuses, and writing them from a mapping of the file would cost the
// floor page faults that no filter pays.
//
// Both blocks lie in one 2 MiB huge page where the system gives them (as
// encipher's long-line buffer does): 512 first touches of small pages
// would cost the floor more than the programs' 128 KiB blocks cost them.
//
// FLOOR_ANSWERS names the answer file (the baseline's output),
// FLOOR_INPUT_BYTES the size of the input.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;
char* input_block = nullptr;
char* answer_block = nullptr;

// The two blocks, side by side in a 2 MiB-aligned range marked for a
// huge page.
void make_blocks() {
  constexpr std::size_t kHuge = 2 * kBlock;
  void* map = mmap(nullptr, 2 * kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) {
    std::perror("floor");
    std::exit(2);
  }
  auto misalignment = reinterpret_cast<std::uintptr_t>(map) % kHuge;
  input_block = static_cast<char*>(map) + (kHuge - misalignment) % kHuge;
  answer_block = input_block + kBlock;
  (void)madvise(input_block, kHuge, MADV_HUGEPAGE);
}

void widen(int fd) {
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode))
    (void)fcntl(fd, F_SETPIPE_SZ, static_cast<int>(kBlock));
}

// Writes answer bytes [from, to) from the reused block; returns to.
std::size_t hand_out(std::size_t from, std::size_t to) {
  while (from < to) {
    std::size_t at = from % kBlock;
    ssize_t w = write(STDOUT_FILENO, answer_block + at, std::min(to - from, kBlock - at));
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
  make_blocks();
  for (std::size_t got = 0; got < std::min(answers_size, kBlock);) {
    ssize_t n = read(fd, answer_block + got, kBlock - got);
    if (n <= 0)
      break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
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
      written = hand_out(written, written + (due - written) / kBlock * kBlock);
  }
  hand_out(written, answers_size);
  return 0;
}
