// What the three filters share around their record loops: running a loop
// over the streams, the diagnostics and the exit status.
#ifndef COMMON_FILTER_H_
#define COMMON_FILTER_H_

#include <functional>
#include <string>
#include <string_view>

#include "common/cpu.h"
#include "common/crlf.h"
#include "common/input.h"
#include "common/output.h"
#include "common/scan.h"

// A record loop answers records from `in` on `out` until its end record,
// the end of the input, or a failed write. It returns "" when it stopped
// cleanly, else what is wrong with the record that stopped it, as
// "line N: ...".
using RecordLoop = std::function<std::string(Input& in, Output& out)>;

// "line N: what".
std::string bad_record(long long line, std::string_view what);

// The message for a number field that did not scan: `field` names it and
// `expected` says what it should be ("an integer").
std::string bad_field(const Input& in, Scan status, std::string_view field,
                      std::string_view expected);

// Runs `loop`, hands every answer to `out`, and then reports the first
// failure (a read error, a write error, or a bad record) as one line
// "program: ..." on `err`. Returns the exit status, 0 or 1.
int run_filter(const char* program, const RecordLoop& loop, Input& in, Output& out, Output& err);

// A program's record loop bound to its bundle of kernels (a table that
// holds every kernel the program calls, its CR LF squeeze as `crlf`), and
// that squeeze, by which its input is read.
struct KernelLoop {
  RecordLoop loop;
  const CrlfKernels* crlf;
};

// The loop `records(in, out, kernels)` bound to `kernels`.
template <class Kernels, class Records>
KernelLoop bind_kernels(const Kernels& kernels, Records records) {
  return {[&kernels, records](Input& in, Output& out) -> std::string {
            return records(in, out, kernels);
          },
          &kernels.crlf};
}

// Runs `loop` on `input` held in memory, appending the answers to *out and
// any diagnostic to *err; returns the exit status. Input is handed out and
// output collected in pieces of `block` bytes, so small blocks take every
// refill and flush path, as the tests and fuzzers want. A bare loop reads
// with the portable CR LF squeeze.
int run_in_memory(const char* program, const KernelLoop& loop, std::string_view input,
                  std::size_t block, std::string* out, std::string* err);
int run_in_memory(const char* program, const RecordLoop& loop, std::string_view input,
                  std::size_t block, std::string* out, std::string* err);

// Standard input to standard output.
int filter_main(const char* program, const KernelLoop& loop);

// The set the program runs (see program_kernel_set()) in *set; false, having
// said on stderr why, where the build is pinned to a set this CPU lacks.
bool pick_kernel_set(const char* program, KernelSet* set);

// The whole of main() for a program with a bundle of kernels: `bundle`
// gives the bundle of a set, and `records(in, out, kernels)` is the record
// loop. The bundle is picked here, once, and handed down; a build pinned
// to a set this CPU lacks ends at once with status 1.
template <class Kernels, class Records>
int filter_main(const char* program, const Kernels& (*bundle)(KernelSet), Records records) {
  KernelSet set{};
  if (!pick_kernel_set(program, &set))
    return 1;
  return filter_main(program, bind_kernels(bundle(set), records));
}

// The same for a program whose loop calls no kernels of its own: its
// bundle is the CR LF squeeze alone.
int filter_main(const char* program, const RecordLoop& loop);

#endif  // COMMON_FILTER_H_
