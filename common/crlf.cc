#include "common/crlf.h"

namespace {

const CrlfKernels kCrlfPortable = {KernelSet::kPortable, squeeze_crlf_portable};
#if defined(__x86_64__)
const CrlfKernels kCrlfSse2 = {KernelSet::kSse2, squeeze_crlf_sse2};
const CrlfKernels kCrlfAvx512 = {KernelSet::kAvx512, squeeze_crlf_avx512};
#endif

}  // namespace

const CrlfKernels& crlf_kernels(KernelSet set) {
#if defined(__x86_64__)
  if (set == KernelSet::kAvx512)
    return kCrlfAvx512;
  if (set != KernelSet::kPortable)
    return kCrlfSse2;
#endif
  (void)set;
  return kCrlfPortable;
}

const CrlfKernels& crlf_kernels() {
  static const CrlfKernels& best = crlf_kernels(best_kernel_set());
  return best;
}
