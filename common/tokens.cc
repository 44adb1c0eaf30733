#include "common/tokens.h"

namespace {

const TokenKernels kTokensPortable = {KernelSet::kPortable, Tokens::index_portable};
#if defined(__x86_64__)
const TokenKernels kTokensSse2 = {KernelSet::kSse2, Tokens::index_sse2};
const TokenKernels kTokensAvx2 = {KernelSet::kAvx2, Tokens::index_avx2};
const TokenKernels kTokensAvx512 = {KernelSet::kAvx512, Tokens::index_avx512};
#endif

}  // namespace

const TokenKernels& token_kernels(KernelSet set) {
#if defined(__x86_64__)
  if (set == KernelSet::kAvx512)
    return kTokensAvx512;
  if (set == KernelSet::kAvx2)
    return kTokensAvx2;
  if (set != KernelSet::kPortable)
    return kTokensSse2;
#endif
  (void)set;
  return kTokensPortable;
}

const TokenKernels& token_kernels() {
  static const TokenKernels& best = token_kernels(best_kernel_set());
  return best;
}

long long Tokens::line_feeds(std::uint32_t offset) const {
  std::uint32_t block = offset / 64;
  std::uint64_t below = (std::uint64_t{1} << (offset % 64)) - 1;
  return lines_before_[block] + count_bits(newline_[block] & below);
}
