// Words of several bytes read from and written to memory with the first
// byte at the low end, whatever the machine's byte order: the digit and
// answer tricks are written for that order, and big-endian machines
// (s390x) swap on the way in and out.
#ifndef COMMON_BYTES_H_
#define COMMON_BYTES_H_

#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "a machine of mixed byte order");

// The 8 bytes at p, p[0] the lowest.
inline std::uint64_t load_le64(const char* p) {
  std::uint64_t x = 0;
  std::memcpy(&x, p, 8);
  if constexpr (std::endian::native == std::endian::big)
    x = __builtin_bswap64(x);
  return x;
}

// x as 4 bytes at p, its lowest byte first.
inline void store_le32(char* p, std::uint32_t x) {
  if constexpr (std::endian::native == std::endian::big)
    x = __builtin_bswap32(x);
  std::memcpy(p, &x, 4);
}

#endif  // COMMON_BYTES_H_
