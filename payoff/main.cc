// payoff: for each record of amount, payment, term in years and annual
// rate in percent, "yes" when the compound balance is paid off, else "no".
#include "common/filter.h"
#include "payoff/kernels.h"
#include "payoff/loop.h"

int main() { return filter_main("payoff", payoff_kernels, payoff_records); }
