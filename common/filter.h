// What the three filters share around their record loops: running a loop
// over the streams, the diagnostics and the exit status.
#ifndef COMMON_FILTER_H_
#define COMMON_FILTER_H_

#include <functional>
#include <string>
#include <string_view>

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

// Runs `loop` on `input` held in memory, appending the answers to *out and
// any diagnostic to *err; returns the exit status. Input is handed out and
// output collected in pieces of `block` bytes, so small blocks take every
// refill and flush path, as the tests and fuzzers want.
int run_in_memory(const char* program, const RecordLoop& loop, std::string_view input,
                  std::size_t block, std::string* out, std::string* err);

// The whole of main(): standard input to standard output.
int filter_main(const char* program, const RecordLoop& loop);

#endif  // COMMON_FILTER_H_
