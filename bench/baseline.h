// Literal transcriptions of the three record loops with stdio's formatted
// input and output: fixed buffers, a linear path search, no checks. They
// are slow on purpose and right only for input that keeps to the record
// formats and ends with the end record; the benchmark measures against
// them and the differential tests use them as the reference.
//
// They return 0 after the end record and 2 if the input ends first, a
// guard the originals lack, so that a faulty test input cannot hang.
#ifndef BENCH_BASELINE_H_
#define BENCH_BASELINE_H_

#include <cstdio>
#include <string>

int baseline_encipher(std::FILE* in, std::FILE* out);
int baseline_payoff(std::FILE* in, std::FILE* out);
int baseline_hailstone(std::FILE* in, std::FILE* out);

// Runs `baseline` on `input` held in memory: its output, and its return
// value in *status.
std::string baseline_output(int (*baseline)(std::FILE*, std::FILE*), const std::string& input,
                            int* status);

#endif  // BENCH_BASELINE_H_
