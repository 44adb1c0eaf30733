// encipher against its stdio transcription, on records made from the
// fuzzer's bytes so that they keep to the format: a key of 1 to 2^31 - 1
// (kept small enough that key + length fits), a separator, a text line of
// at most 1999 non-blanks without line feeds or carriage returns.
#include "bench/baseline.h"
#include "encipher/loop.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  std::string input;
  while (!bytes.empty()) {
    std::uint8_t shape = bytes.byte();
    std::uint32_t key = 1 + bytes.byte() % 64;
    if (shape & 1)
      key = 1 + static_cast<std::uint32_t>(bytes.u64() % 2000000000);
    input += (shape & 2) ? "\n " : "";
    input += (shape & 4) ? "+" : "";
    input += std::to_string(key);
    input += (shape & 8) ? ' ' : '\n';
    std::size_t length = bytes.byte() % 200;
    for (std::size_t i = 0; i < length && !bytes.empty(); ++i) {
      auto c = static_cast<char>(bytes.byte());
      input += (c == '\n' || c == '\r') ? ' ' : c;
    }
    input += '\n';
  }
  input += "0\n";
  check_same("encipher", baseline_encipher, input);
  return 0;
}
