// hailstone: for each pair of numbers, where their 3n+1 paths meet and
// how many steps each takes to get there.
#include "common/filter.h"
#include "hailstone/loop.h"

int main() { return filter_main("hailstone", hailstone_records); }
