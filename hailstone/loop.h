// The record loop of hailstone: two numbers; 0 0 ends the run.
#ifndef HAILSTONE_LOOP_H_
#define HAILSTONE_LOOP_H_

#include <string>

#include "common/input.h"
#include "common/output.h"

std::string hailstone_records(Input& in, Output& out);

#endif  // HAILSTONE_LOOP_H_
