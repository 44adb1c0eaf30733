#include "common/big_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// Under AddressSanitizer the buffer comes from malloc, so that a read or a
// write past its end is caught; mapped pages would hide it.
#if defined(__SANITIZE_ADDRESS__)
#define BIG_BUFFER_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BIG_BUFFER_MALLOC 1
#endif
#endif

namespace {

constexpr std::size_t kPage = 4096;
// Beyond this a buffer is mapped in huge pages (2 MiB on x86-64) where
// the system gives them. Each page that a buffer first touches costs a
// fault, about 10 us on a virtual machine: 25,000 of them for a 100 MB
// line, a few hundred ms, where huge pages take 50. Smaller buffers keep
// small pages, so that a short run's memory is not rounded up to 2 MiB.
constexpr std::size_t kHuge = std::size_t{2} << 20;

std::size_t round_up(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

}  // namespace

BigBuffer::~BigBuffer() {
#if defined(BIG_BUFFER_MALLOC)
  std::free(data_);
#else
  if (data_ != nullptr)
    munmap(data_, capacity_);
#endif
}

bool BigBuffer::grow(std::size_t n) {
  if (n > SIZE_MAX / 2)
    return false;
  std::size_t want = std::max(n, capacity_ + capacity_ / 2);
  want = round_up(want, want < kHuge ? kPage : kHuge);
  // Half again as much as before, or failing that just enough.
  std::size_t least = round_up(n, kPage);
  return resize(want) || (least < want && resize(least));
}

#if defined(BIG_BUFFER_MALLOC)
bool BigBuffer::resize(std::size_t size) {
  void* p = std::realloc(data_, size);
  if (p == nullptr)
    return false;
  data_ = static_cast<char*>(p);
  capacity_ = size;
  return true;
}
#else
bool BigBuffer::resize(std::size_t size) {
  // mremap moves the pages that are there, never their bytes.
  void* p = data_ == nullptr
                ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                : mremap(data_, capacity_, size, MREMAP_MAYMOVE);
  if (p == MAP_FAILED)
    return false;
  data_ = static_cast<char*>(p);
  capacity_ = size;
#if defined(MADV_HUGEPAGE)
  if (size >= kHuge)
    (void)madvise(data_, size, MADV_HUGEPAGE);  // only a hint
#endif
  return true;
}
#endif
