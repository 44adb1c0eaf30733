/*
 * Defines one table of word-indexing functions per instruction set, and returns the table for a
 * requested set, or the best one below it, from a list ordered from the widest set down to the
 * portable one.
 */
#include "common/tokens.h"

const TokenKernels kTokensPortable = {.set = KernelSet::kPortable, .index = Tokens::index_portable};
#if defined(__x86_64__)
const TokenKernels kTokensSse2 = {.set = KernelSet::kSse2, .index = Tokens::index_sse2};
const TokenKernels kTokensSsse3 = {.set = KernelSet::kSsse3, .index = Tokens::index_ssse3};
const TokenKernels kTokensAvx2 = {.set = KernelSet::kAvx2, .index = Tokens::index_avx2};
const TokenKernels kTokensAvx512 = {.set = KernelSet::kAvx512, .index = Tokens::index_avx512};
#endif

namespace {

// Best first, so the portable table is the last fallback on every platform.
const TokenKernels* const kBestFirst[] = {
#if defined(__x86_64__)
    &kTokensAvx512,   &kTokensAvx2, &kTokensSsse3, &kTokensSse2,
#endif
    &kTokensPortable,
};

}  // namespace

const TokenKernels& token_kernels(KernelSet set) { return kernels_for(set, kBestFirst); }
