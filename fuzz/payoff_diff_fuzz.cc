// payoff against its stdio transcription, on records made from the
// fuzzer's bytes: any 64-bit integers (or, in runs of loans, mostly plain
// ones), and rates written in the forms that "%lf" reads (decimal,
// exponent, hexadecimal, inf, nan).
#include <cmath>
#include <cstring>

#include "bench/baseline.h"
#include "fuzz/fuzz.h"
#include "payoff/loop.h"

namespace {

// In a run of loans (`loans`), nearly every integer is of the common form,
// 1 to 16 digits without a sign, so that runs of eight such records, which
// the readers take at once, are common too.
std::string integer(Bytes& bytes, bool loans) {
  std::uint8_t shape = bytes.byte();
  std::uint64_t v = bytes.u64();
  if (loans && shape % 16 != 15) {
    std::uint64_t limit = 10;
    for (int digits = shape % 16; digits > 0; --digits)
      limit *= 10;
    return std::to_string(v % limit);
  }
  if (shape % 4 == 0)
    v %= 100;
  return std::to_string(static_cast<std::int64_t>(v));
}

std::string rate(Bytes& bytes) {
  std::uint8_t shape = bytes.byte();
  std::uint64_t bits = bytes.u64();
  double d = 0;
  std::memcpy(&d, &bits, sizeof d);
  char text[64];
  switch (shape % 6) {
    case 0:
      std::snprintf(text, sizeof text, "%.17g", d);
      break;
    case 1:
      std::snprintf(text, sizeof text, "%a", d);
      break;
    case 2:
      std::snprintf(text, sizeof text, "%u.%02u", static_cast<unsigned>(bits % 30),
                    static_cast<unsigned>(bits / 30 % 100));
      break;
    case 3:
      std::snprintf(text, sizeof text, "%de%d", static_cast<int>(bits % 2001) - 1000,
                    static_cast<int>(bits / 2001 % 41) - 20);
      break;
    default:
      std::snprintf(text, sizeof text, "%d", static_cast<int>(bits % 3000) - 1500);
      break;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  std::string input;
  static const char* const kSpaces[] = {" ", "\n", "\t ", " \n\n"};
  bool loans = bytes.byte() % 2 != 0;
  while (!bytes.empty()) {
    const std::string fields[] = {integer(bytes, loans), integer(bytes, loans),
                                  integer(bytes, loans), rate(bytes)};
    for (const std::string& f : fields)
      input += f + kSpaces[bytes.byte() % 4];
  }
  input += "0 0 0 0\n";
  check_same("payoff", baseline_payoff, input);
  return 0;
}
