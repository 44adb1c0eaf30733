/*
 * Checks shared by the fuzz targets. check_ending accepts either a clean run or exactly one
 * "program: ..." line with status 1. every_set binds the named program's record loop to each
 * kernel set this CPU runs. check_same runs each of those loops in memory and aborts unless both
 * statuses are 0 and every output matches the baseline's.
 */
#include "fuzz/fuzz.h"

#include <cstdlib>

#include "bench/baseline.h"
#include "common/cpu.h"
#include "common/crlf.h"
#include "encipher/loop.h"
#include "hailstone/loop.h"
#include "payoff/loop.h"

void check_ending(const char* program, int status, const std::string& err) {
  if (status == 0 && err.empty())
    return;
  std::string prefix = std::string(program) + ": ";
  // True only when the one line feed is the last byte: "x: bad\n" passes, "a\nb\n" fails.
  bool one_line = !err.empty() && err.find('\n') == err.size() - 1;
  if (status == 1 && one_line && err.compare(0, prefix.size(), prefix) == 0)
    return;
  std::fprintf(stderr, "bad ending: status %d, stderr \"%s\"\n", status, err.c_str());
  std::abort();
}

std::vector<KernelLoop> every_set(std::string_view program) {
  std::vector<KernelLoop> loops;
  // Any name other than encipher or payoff gets hailstone's loop, with the set's crlf kernels.
  for (KernelSet set : runnable_kernel_sets()) {
    if (program == "encipher")
      loops.push_back(bind_kernels(encipher_kernels(set), encipher_records));
    else if (program == "payoff")
      loops.push_back(bind_kernels(payoff_kernels(set), payoff_records));
    else
      loops.push_back({hailstone_records, &crlf_kernels(set)});
  }
  return loops;
}

void check_same(std::string_view program, int (*baseline)(std::FILE*, std::FILE*),
                const std::string& input) {
  int status = -1;
  std::string want = baseline_output(baseline, input, &status);
  for (const KernelLoop& loop : every_set(program)) {
    std::string out;
    std::string err;
    // The block size follows the input length, 1 to 4096, so fields straddle blocks at varying
    // places: a 5000-byte input gets blocks of 905.
    int fast_status = run_in_memory("fuzz", loop, input, 1 + input.size() % 4096, &out, &err);
    if (status != 0 || fast_status != 0 || out != want) {
      std::fprintf(stderr, "differs: baseline status %d, program status %d\n", status, fast_status);
      std::abort();
    }
  }
}
