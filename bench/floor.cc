// floor: the I/O of a record filter with none of its work. Reads standard
// input exactly as the programs do (the same Input: the same block reads
// and pipe sizes, answers flushed before every read that may block) and
// writes a given answer file through the same Output (the same buffer and
// pipe sizes). The
// answers are handed out in step with the input: after the first k bytes
// of an n-byte input, the first k/n of the answers. Its time is the least
// a filter can take on that input and output: the benchmark reads each
// program's time against it.
//
// FLOOR_ANSWERS names the answer file (the baseline's output),
// FLOOR_INPUT_BYTES the size of the input.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "common/input.h"
#include "common/output.h"

namespace {

char input_block[Input::kBlockSize];
char output_block[Output::kBufferSize];

// Writes answers [from, to) in small pieces, so that the buffer goes out
// when it is (nearly) full, as a program's answers make it go; returns to.
std::size_t hand_out(Output& out, const char* answers, std::size_t from, std::size_t to) {
  constexpr std::size_t kPiece = 512;
  for (; from < to; from += kPiece)
    out.write(std::string_view(answers + from, std::min(kPiece, to - from)));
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
  double input_size = std::strtod(size, nullptr);
  Output out(STDOUT_FILENO, output_block);
  Input in(STDIN_FILENO, &out, input_block);
  double taken = 0;
  std::size_t written = 0;
  while (in.more()) {
    taken += static_cast<double>(in.end() - in.next());
    in.skip_to(in.end());
    auto due = static_cast<std::size_t>(static_cast<double>(answers_size) *
                                        (input_size > 0 ? taken / input_size : 1.0));
    if (due > answers_size)
      due = answers_size;
    written = hand_out(out, answers, written, due);
  }
  hand_out(out, answers, written, answers_size);
  return out.flush() && !in.failed() ? 0 : 1;
}
