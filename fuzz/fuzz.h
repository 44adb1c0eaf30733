// What the fuzz targets share: the checks on how a run ended, and the
// bytes that build well-formed records.
#ifndef FUZZ_FUZZ_H_
#define FUZZ_FUZZ_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/filter.h"

// Aborts unless a run ended cleanly (status 0, nothing on stderr) or with
// exactly one diagnostic line "program: ..." and status 1.
void check_ending(const char* program, int status, const std::string& err);

// The record loop of `program` ("encipher", "payoff", "hailstone") bound
// to its bundle of kernels once for each kernel set that this CPU runs, the
// best first.
std::vector<KernelLoop> every_set(std::string_view program);

// Aborts unless every loop of `program` and `baseline` give the same
// output for `input`.
void check_same(std::string_view program, int (*baseline)(std::FILE*, std::FILE*),
                const std::string& input);

// Takes bytes from the fuzzer's input, with zeros once it runs out.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return size_ == 0; }
  std::uint8_t byte() {
    if (size_ == 0)
      return 0;
    --size_;
    return *data_++;
  }
  std::uint64_t u64() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
      v = v << 8 | byte();
    return v;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

#endif  // FUZZ_FUZZ_H_
