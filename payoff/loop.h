// The record loop of payoff: amount, payment, term and rate; four zeros
// end the run.
#ifndef PAYOFF_LOOP_H_
#define PAYOFF_LOOP_H_

#include <string>

#include "common/input.h"
#include "common/output.h"
#include "payoff/kernels.h"

// With the kernels of the program's bundle.
std::string payoff_records(Input& in, Output& out, const PayoffKernels& kernels);

#endif  // PAYOFF_LOOP_H_
