// The record loop of encipher: a key, one discarded character, a text
// line; the key 0 ends the run.
#ifndef ENCIPHER_LOOP_H_
#define ENCIPHER_LOOP_H_

#include <string>

#include "common/input.h"
#include "common/output.h"
#include "encipher/kernels.h"

// With the kernels of the program's bundle.
std::string encipher_records(Input& in, Output& out, const EncipherKernels& kernels);

#endif  // ENCIPHER_LOOP_H_
