/*
 * Picks payoff's kernel table for an instruction set: the portable table is always built, the SSE2
 * and AVX-512 tables only on x86-64, and the no-argument form asks best_kernel_set() once and
 * keeps that table.
 */
#include "payoff/pairs.h"

namespace {

const PayoffKernels kPayoffPortable = {KernelSet::kPortable, token_kernels(KernelSet::kPortable),
                                       read_pair_portable, answer_eight_portable};
#if defined(__x86_64__)
// Only its token kernels differ from the portable table.
const PayoffKernels kPayoffSse2 = {KernelSet::kSse2, token_kernels(KernelSet::kSse2),
                                   read_pair_portable, answer_eight_portable};
const PayoffKernels kPayoffAvx512 = {KernelSet::kAvx512, token_kernels(KernelSet::kAvx512),
                                     read_pair_avx512, answer_eight_avx512};
#endif

}  // namespace

const PayoffKernels& payoff_kernels(KernelSet set) {
#if defined(__x86_64__)
  if (set == KernelSet::kAvx512)
    return kPayoffAvx512;
  // Every other non-portable set falls back to SSE2.
  if (set != KernelSet::kPortable)
    return kPayoffSse2;
#endif
  (void)set;
  return kPayoffPortable;
}

const PayoffKernels& payoff_kernels() {
  // Initialized on the first call only; later calls reuse the same table.
  static const PayoffKernels& best = payoff_kernels(best_kernel_set());
  return best;
}
