// A key line read straight from the buffer, for the record loops.
#ifndef ENCIPHER_KEY_H_
#define ENCIPHER_KEY_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/cpu.h"
#include "common/digits.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
  // Ten digits reach 9999999999: tested in 64 bits, before a 32-bit
  // size_t could wrap it into range.
  std::uint64_t value =
      digits::digits_value(word, 8) * digits::kPowersOfTenInt[static_cast<std::size_t>(rest)] +
      digits::digits_value(more, rest);
  *key = static_cast<std::size_t>(value);
  return value <= 0x7FFFFFFF;
}

#if defined(__x86_64__)
// For a key of s digits (1 to 16), the byte shuffle that moves them to
// the end of 16 bytes, zeros before them.
struct KeyShifts {
  std::uint8_t control[17][16];
  constexpr KeyShifts() : control() {
    for (std::size_t s = 0; s <= 16; ++s)
      for (std::size_t i = 0; i < 16; ++i)
        control[s][i] = static_cast<std::uint8_t>(i + s >= 16 ? i + s - 16 : 0x80);
  }
};
inline constexpr KeyShifts kKeyShifts;

// The same with no branch on the key's length, which follows no pattern
// in keys of mixed lengths: keys of one or two digits read as a pair,
// longer ones valued in one vector.
[[FILTERS_SSSE3]] inline bool key_value_ssse3(const char* p, std::size_t size, std::size_t* key) {
  if (size - 1 < 2) {
    // One digit or two, the commonest keys, also read with no branch on
    // which: the digits shifted to the end of two bytes, a zero before a
    // single one.
    std::uint16_t pair = 0;
    std::memcpy(&pair, p, 2);
    auto d = static_cast<std::uint16_t>((pair - 0x3030U) << (16 - 8 * size));
    *key = (d & 0xFFU) * 10 + (d >> 8);
    return ((d | (d + 0x7676U)) & 0x8080U) == 0;
  }
  if (size - 1 >= 10)
    return false;
  __m128i d =
      _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
  auto digit = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(d, _mm_set1_epi8(9)), _mm_set1_epi8(9))));
  if ((~digit & ((1U << size) - 1)) != 0)
    return false;
  d = _mm_shuffle_epi8(d,
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeyShifts.control[size])));
  // Pairs of digits, then groups of four, then of eight.
  __m128i pairs = _mm_maddubs_epi16(d, _mm_set1_epi16(0x010A));
  __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
  __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(0x00012710));
  auto both = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
  *key = (both & 0xFFFFFFFF) * 100000000 + (both >> 32);
  return *key <= 0x7FFFFFFF;
}
#endif

#endif  // ENCIPHER_KEY_H_
