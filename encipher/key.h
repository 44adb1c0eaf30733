// A key line read straight from the buffer, for the record loops.
#ifndef ENCIPHER_KEY_H_
#define ENCIPHER_KEY_H_

#include <cstddef>
#include <cstdint>

#include "common/digits.h"

// The value of a key line of `size` bytes at p, if it is 1 to 10 digits
// of a value that fits the key's 32 bits; p can be read 16 bytes on.
inline bool key_value(const char* p, std::size_t size, std::size_t* key) {
  if (size == 1) {  // the commonest key, read alone
    *key = static_cast<unsigned char>(*p) - std::size_t{'0'};
    return *key <= 9;
  }
  std::uint64_t word = digits::load8(p);
  if (size - 1 < 8)
    return digits::all_digits(word, static_cast<int>(size)) &&
           (*key = digits::digits_value(word, static_cast<int>(size)), true);
  if (size - 1 >= 10)  // also an empty line
    return false;
  std::uint64_t more = digits::load8(p + 8);
  auto rest = static_cast<int>(size - 8);
  if (!digits::all_digits(word, 8) || !digits::all_digits(more, rest))
    return false;
  *key = digits::digits_value(word, 8) * digits::kPowersOfTenInt[static_cast<std::size_t>(rest)] +
         digits::digits_value(more, rest);
  return *key <= 0x7FFFFFFF;
}

#endif  // ENCIPHER_KEY_H_
