// The baseline of one program, chosen at build time, on stdin and stdout.
#include <cstdio>

#include "bench/baseline.h"

int main() { return BASELINE(stdin, stdout); }
