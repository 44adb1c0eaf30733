// encipher: for each record of a key and a line of text, the text without
// blanks, upper-cased, transposed over as many columns as the key says.
#include "common/filter.h"
#include "encipher/kernels.h"
#include "encipher/loop.h"

int main() { return filter_main("encipher", encipher_kernels, encipher_records); }
