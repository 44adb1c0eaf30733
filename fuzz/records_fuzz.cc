// Arbitrary bytes through one program's whole record loop, once with
// each kernel set this CPU runs: every set must end the run the same way,
// with the same output. The first byte sets the block size, so that
// fields fall across block boundaries.
#include <cstdlib>

#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<KernelLoop> loops = every_set(PROGRAM);
  std::size_t block = size == 0 ? 1 : 1 + data[0] % 64;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string first_out;
  std::string first_err;
  int first_status = -1;
  for (const KernelLoop& loop : loops) {
    std::string out;
    std::string err;
    int status = run_in_memory(PROGRAM, loop, input, block, &out, &err);
    check_ending(PROGRAM, status, err);
    if (first_status == -1) {
      first_out = out;
      first_err = err;
      first_status = status;
    } else if (status != first_status || out != first_out || err != first_err) {
      std::fprintf(stderr, "the kernel sets differ\n");
      std::abort();
    }
  }
  return 0;
}
