#include "fuzz/fuzz.h"

#include <cstdlib>
#include <cstring>

MemoryRun run_in_memory(const char* program, RecordLoop loop, std::string_view data,
                        std::size_t block) {
  MemoryRun run;
  Input in(data, block);
  // Small buffers: cheap to set up, and every flush path is taken.
  Output out(&run.out, 1 + block % 97);
  Output err(&run.err, 64);
  run.status = run_filter(program, loop, in, out, err);
  return run;
}

void check_ending(const char* program, const MemoryRun& run) {
  if (run.status == 0 && run.err.empty())
    return;
  std::string prefix = std::string(program) + ": ";
  bool one_line = !run.err.empty() && run.err.find('\n') == run.err.size() - 1;
  if (run.status == 1 && one_line && run.err.compare(0, prefix.size(), prefix) == 0)
    return;
  std::fprintf(stderr, "bad ending: status %d, stderr \"%s\"\n", run.status, run.err.c_str());
  std::abort();
}

void check_same(RecordLoop loop, int (*baseline)(std::FILE*, std::FILE*),
                const std::string& input) {
  std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  int status = baseline(in, out);
  std::fclose(in);
  std::fclose(out);
  std::string want(text, size);
  std::free(text);
  MemoryRun run = run_in_memory("fuzz", loop, input, 1 + input.size() % 4096);
  if (status != 0 || run.status != 0 || run.out != want) {
    std::fprintf(stderr, "differs: baseline status %d, program status %d\n", status, run.status);
    std::abort();
  }
}
