#include "common/filter.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

std::string bad_record(long long line, std::string_view what) {
  std::string s = "line " + std::to_string(line) + ": ";
  s += what;
  return s;
}

std::string bad_field(const Input& in, Scan status, std::string_view field,
                      std::string_view expected) {
  std::string what(field);
  switch (status) {
    case Scan::kEnd:
      return bad_record(in.end_line(), "input ends before the " + what);
    case Scan::kRange:
      what += " is out of range";
      break;
    case Scan::kBad:
    case Scan::kOk:
      what += " is not ";
      what += expected;
      break;
  }
  return bad_record(in.line(), what);
}

int run_filter(const char* program, const RecordLoop& loop, Input& in, Output& out, Output& err) {
  std::string bad;
  try {
    bad = loop(in, out);
  } catch (const std::bad_alloc&) {
    // What was asked for is gone, so there is room to say so.
    bad = bad_record(in.line(), "out of memory");
  }
  out.flush();
  std::string failure;
  if (in.failed())
    failure = "read error: " + in.error();
  else if (out.failed())
    failure = "write error: " + out.error();
  else
    failure = bad;
  if (failure.empty())
    return 0;
  err.write(program);
  err.write(": ");
  err.write(failure);
  err.put('\n');
  err.flush();
  return 1;
}

int run_in_memory(const char* program, const KernelLoop& loop, std::string_view input,
                  std::size_t block, std::string* out, std::string* err) {
  Input in(input, block, *loop.crlf);
  Output answers(out, block);
  Output diagnostics(err, block);
  return run_filter(program, loop.loop, in, answers, diagnostics);
}

int run_in_memory(const char* program, const RecordLoop& loop, std::string_view input,
                  std::size_t block, std::string* out, std::string* err) {
  return run_in_memory(program, KernelLoop{loop, &kCrlfPortable}, input, block, out, err);
}

namespace {

// The buffers live in zero-initialised static storage: the kernel maps a
// page only when it is first touched, so a one-record run pays for one
// page of each, and nothing is cleared or freed.
char input_block[Input::kBlockSize];
char output_block[Output::kBufferSize];
char error_block[4096];

}  // namespace

int filter_main(const char* program, const KernelLoop& loop) {
  Output out(STDOUT_FILENO, output_block);
  Output err(STDERR_FILENO, error_block);
  Input in(STDIN_FILENO, &out, *loop.crlf, input_block);
  int status = run_filter(program, loop.loop, in, out, err);
  // A write may only fail at close (on some file systems). A descriptor
  // that was never open is not a loss if nothing was written to it.
  if (close(STDOUT_FILENO) != 0 && errno != EBADF && status == 0) {
    err.write(program);
    err.write(": write error: ");
    err.write(std::strerror(errno));
    err.put('\n');
    err.flush();
    status = 1;
  }
  return status;
}

bool pick_kernel_set(const char* program, KernelSet* set) {
  *set = program_kernel_set();
  if (cpu_runs(*set))
    return true;
  Output err(STDERR_FILENO, error_block);
  err.write(program);
  err.write(": this build runs the ");
  err.write(kernel_set_name(*set));
  err.write(" kernel set alone, which this CPU lacks\n");
  err.flush();
  return false;
}

int filter_main(const char* program, const RecordLoop& loop) {
  KernelSet set{};
  if (!pick_kernel_set(program, &set))
    return 1;
  return filter_main(program, KernelLoop{loop, &crlf_kernels(set)});
}
