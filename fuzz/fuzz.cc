#include "fuzz/fuzz.h"

#include <cstdlib>

#include "bench/baseline.h"

void check_ending(const char* program, int status, const std::string& err) {
  if (status == 0 && err.empty())
    return;
  std::string prefix = std::string(program) + ": ";
  bool one_line = !err.empty() && err.find('\n') == err.size() - 1;
  if (status == 1 && one_line && err.compare(0, prefix.size(), prefix) == 0)
    return;
  std::fprintf(stderr, "bad ending: status %d, stderr \"%s\"\n", status, err.c_str());
  std::abort();
}

void check_same(RecordLoop loop, int (*baseline)(std::FILE*, std::FILE*),
                const std::string& input) {
  int status = -1;
  std::string want = baseline_output(baseline, input, &status);
  std::string out;
  std::string err;
  int fast_status = run_in_memory("fuzz", loop, input, 1 + input.size() % 4096, &out, &err);
  if (status != 0 || fast_status != 0 || out != want) {
    std::fprintf(stderr, "differs: baseline status %d, program status %d\n", status, fast_status);
    std::abort();
  }
}
