/*
 * Builds one constant kernel table per instruction set and passes payoff_kernels()'s request, with
 * every table ranked best first, to kernels_for(). Only the portable table sets `records`; the x86
 * tables leave it at its nullptr default, so they have no record loop of their own.
 */
#include "payoff/kernels.h"

namespace {

const PayoffKernels kPayoffPortable = {
    .set = KernelSet::kPortable,
    .crlf = kCrlfPortable,
    .tokens = kTokensPortable,
    .answer_eight = answer_eight_portable,
    .records = payoff_records_portable,
};
#if defined(__x86_64__)
// The SSSE3 table below reuses this table's CR LF kernels.
const PayoffKernels kPayoffSse2 = {
    .set = KernelSet::kSse2,
    .crlf = kCrlfSse2,
    .tokens = kTokensSse2,
    .answer_eight = answer_eight_sse2,
};
// SSSE3 adds byte shuffles and multiply-adds to the reader, and a
// shuffle that finds white space to the index.
const PayoffKernels kPayoffSsse3 = {
    .set = KernelSet::kSsse3,
    .crlf = kCrlfSse2,
    .tokens = kTokensSsse3,
    .answer_eight = answer_eight_ssse3,
};
const PayoffKernels kPayoffAvx2 = {
    .set = KernelSet::kAvx2,
    .crlf = kCrlfAvx2,
    .tokens = kTokensAvx2,
    .answer_eight = answer_eight_avx2,
};
const PayoffKernels kPayoffAvx512 = {
    .set = KernelSet::kAvx512,
    .crlf = kCrlfAvx512,
    .tokens = kTokensAvx512,
    .answer_eight = answer_eight_avx512,
};
#endif

// Most capable first, portable last: outside x86_64 portable is the only entry.
const PayoffKernels* const kBestFirst[] = {
#if defined(__x86_64__)
    &kPayoffAvx512,   &kPayoffAvx2, &kPayoffSsse3, &kPayoffSse2,
#endif
    &kPayoffPortable,
};

}  // namespace

const PayoffKernels& payoff_kernels(KernelSet set) { return kernels_for(set, kBestFirst); }
