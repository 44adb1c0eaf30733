/*
 * Defines one CR LF squeeze table per instruction set and lists them best first with the portable
 * table last, so crlf_kernels can hand that list to kernels_for to pick one.
 */
#include "common/crlf.h"

const CrlfKernels kCrlfPortable = {.set = KernelSet::kPortable, .squeeze = squeeze_crlf_portable};
#if defined(__x86_64__)
const CrlfKernels kCrlfSse2 = {.set = KernelSet::kSse2, .squeeze = squeeze_crlf_sse2};
const CrlfKernels kCrlfAvx2 = {.set = KernelSet::kAvx2, .squeeze = squeeze_crlf_avx2};
const CrlfKernels kCrlfAvx512 = {.set = KernelSet::kAvx512, .squeeze = squeeze_crlf_avx512};
#endif

namespace {

const CrlfKernels* const kBestFirst[] = {
#if defined(__x86_64__)
    &kCrlfAvx512,
    &kCrlfAvx2,
    &kCrlfSse2,
#endif
    &kCrlfPortable,
};

}  // namespace

const CrlfKernels& crlf_kernels(KernelSet set) { return kernels_for(set, kBestFirst); }
