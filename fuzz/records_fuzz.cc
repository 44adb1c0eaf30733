// Arbitrary bytes through one program's whole record loop. The first byte
// sets the block size, so that fields fall across block boundaries.
#include "fuzz/fuzz.h"
#include LOOP_HEADER

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t block = size == 0 ? 1 : 1 + data[0] % 64;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string out;
  std::string err;
  int status = run_in_memory(PROGRAM, LOOP, input, block, &out, &err);
  check_ending(PROGRAM, status, err);
  return 0;
}
