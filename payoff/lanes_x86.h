// What the AVX2 and AVX-512 readers of records share: words loaded into
// 64-bit lanes, the value of a lane of digits, and the readers of the
// integer fields, written once over the width (Lanes4: four records in an
// AVX2 vector; Lanes8: eight in an AVX-512 one).
//
// The readers of integers are templates, compiled for the set of the
// file that includes this header: a function's target cannot follow a
// template argument, so the file says which, by defining
// PAYOFF_LANES_AVX512 before the include for the AVX-512 set (else AVX2).
// Each file instantiates them for its own width alone.
#ifndef PAYOFF_LANES_X86_H_
#define PAYOFF_LANES_X86_H_

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

#include "common/cpu.h"
#include "common/digits.h"

// The first 8 bytes of word f of records k and k + 1, record k's words at
// p + starts[4k] to p + starts[4k + 3], in the two halves.
[[FILTERS_AVX2]] inline __m128i heads_of_two(const char* p, const std::uint32_t* starts, int f,
                                             int k) {
  __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + starts[4 * k + f]));
  return _mm_insert_epi64(low, static_cast<long long>(digits::load8(p + starts[4 * k + 4 + f])), 1);
}

// The value of the digit values in each 64-bit lane, the last digit in
// the top byte: two multiply-adds of neighbours and one multiply.
[[FILTERS_AVX2]] inline __m256i lane_values(__m256i t) {
  __m256i pairs = _mm256_maddubs_epi16(t, _mm256_set1_epi16(0x010A));       // 10a + b
  __m256i quads = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00010064));  // 100a + b
  return _mm256_add_epi64(_mm256_mul_epu32(quads, _mm256_set1_epi64x(10000)),
                          _mm256_srli_epi64(quads, 32));
}

// The same for eight lanes.
[[FILTERS_AVX512]] inline __m512i lane_values(__m512i t) {
  __m512i pairs = _mm512_maddubs_epi16(t, _mm512_set1_epi16(0x010A));       // 10a + b
  __m512i quads = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00010064));  // 100a + b
  return _mm512_add_epi64(_mm512_mul_epu32(quads, _mm512_set1_epi64(10000)),
                          _mm512_srli_epi64(quads, 32));
}

// The operations of the integer readers on four records' lanes: a set of
// lanes (Mask) is a vector of all-ones and all-zeros lanes.
struct Lanes4 {
  using V = __m256i;
  using Mask = __m256i;

  // The first 8 bytes of word f of each of four records, record k's
  // words at p + starts[4k] to p + starts[4k + 3]: four 8-byte loads into
  // two 16-byte halves (a gather took longer).
  [[FILTERS_AVX2, gnu::always_inline]] static V heads(const char* p, const std::uint32_t* starts,
                                                      int f) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(heads_of_two(p, starts, f, 0)),
                                   heads_of_two(p, starts, f, 2), 1);
  }
  [[FILTERS_AVX2, gnu::always_inline]] static V all(std::int64_t x) {
    return _mm256_set1_epi64x(x);
  }
  [[FILTERS_AVX2, gnu::always_inline]] static V sub_bytes(V a, char c) {
    return _mm256_sub_epi8(a, _mm256_set1_epi8(c));
  }
  [[FILTERS_AVX2, gnu::always_inline]] static V add(V a, V b) { return _mm256_add_epi64(a, b); }
  [[FILTERS_AVX2, gnu::always_inline]] static V sub(V a, V b) { return _mm256_sub_epi64(a, b); }
  [[FILTERS_AVX2, gnu::always_inline]] static V both(V a, V b) { return _mm256_and_si256(a, b); }
  [[FILTERS_AVX2, gnu::always_inline]] static V either(V a, V b) { return _mm256_or_si256(a, b); }
  [[FILTERS_AVX2, gnu::always_inline]] static V up(V a, V bits) {
    return _mm256_sllv_epi64(a, bits);
  }
  [[FILTERS_AVX2, gnu::always_inline]] static V down(V a, V bits) {
    return _mm256_srlv_epi64(a, bits);
  }
  // Shifts of each lane by a constant.
  template <int kBits>
  [[FILTERS_AVX2, gnu::always_inline]] static V up(V a) {
    return _mm256_slli_epi64(a, kBits);
  }
  template <int kBits>
  [[FILTERS_AVX2, gnu::always_inline]] static V down(V a) {
    return _mm256_srli_epi64(a, kBits);
  }
  // The low 32 bits of a times those of b.
  [[FILTERS_AVX2, gnu::always_inline]] static V mul32(V a, V b) { return _mm256_mul_epu32(a, b); }
  // a c, for c below 2^32: the product split where a would exceed 32 bits.
  [[FILTERS_AVX2, gnu::always_inline]] static V times(V a, std::int64_t c) {
    V k = _mm256_set1_epi64x(c);
    return _mm256_add_epi64(_mm256_mul_epu32(a, k),
                            _mm256_slli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(a, 32), k), 32));
  }
  // 10^(k mod 8) for k mod 8 in 1 to 7, 10^8 for 0, in the low half of each
  // lane (k below 2^32).
  [[FILTERS_AVX2, gnu::always_inline]] static V ten_to(V k) {
    const __m256i powers =
        _mm256_set_epi32(10000000, 1000000, 100000, 10000, 1000, 100, 10, 100000000);
    return _mm256_permutevar8x32_epi32(powers, k);
  }
  [[FILTERS_AVX2, gnu::always_inline]] static V values(V t) { return lane_values(t); }

  [[FILTERS_AVX2, gnu::always_inline]] static bool any(Mask m) { return !_mm256_testz_si256(m, m); }
  [[FILTERS_AVX2, gnu::always_inline]] static Mask equal(V a, V b) {
    return _mm256_cmpeq_epi64(a, b);
  }
  // Unsigned a > b; more(): the same for lanes below 2^63, by one compare.
  [[FILTERS_AVX2, gnu::always_inline]] static Mask above(V a, V b) {
    const __m256i top = _mm256_set1_epi64x(INT64_MIN);
    return _mm256_cmpgt_epi64(_mm256_xor_si256(a, top), _mm256_xor_si256(b, top));
  }
  [[FILTERS_AVX2, gnu::always_inline]] static Mask more(V a, V b) {
    return _mm256_cmpgt_epi64(a, b);
  }
  // The lanes of x that are not zero.
  [[FILTERS_AVX2, gnu::always_inline]] static Mask nonzero(V x) {
    return _mm256_xor_si256(_mm256_cmpeq_epi64(x, _mm256_setzero_si256()), _mm256_set1_epi64x(-1));
  }
  // The lanes whose bytes are not all digit values (0 to 9), in t or in
  // any of t, u and v: those with a nonzero byte of the bytes over 9.
  [[FILTERS_AVX2, gnu::always_inline]] static Mask non_digits(V t) {
    return nonzero(_mm256_subs_epu8(t, _mm256_set1_epi8(9)));
  }
  [[FILTERS_AVX2, gnu::always_inline]] static Mask non_digits(V t, V u, V v) {
    return nonzero(bytes_over_nine(t, u, v));
  }
  [[FILTERS_AVX2, gnu::always_inline]] static bool any_non_digits(V t, V u, V v) {
    V over = bytes_over_nine(t, u, v);
    return !_mm256_testz_si256(over, over);
  }
  // Nonzero bytes where t, u or v has a byte above 9.
  [[FILTERS_AVX2, gnu::always_inline]] static V bytes_over_nine(V t, V u, V v) {
    const __m256i nine = _mm256_set1_epi8(9);
    return _mm256_or_si256(_mm256_or_si256(_mm256_subs_epu8(t, nine), _mm256_subs_epu8(u, nine)),
                           _mm256_subs_epu8(v, nine));
  }
  // a less 1, and a with the bits of b cleared, in the lanes of m.
  [[FILTERS_AVX2, gnu::always_inline]] static V less_one(Mask m, V a) {
    return _mm256_add_epi64(a, m);  // m's lanes are -1
  }
  [[FILTERS_AVX2, gnu::always_inline]] static V clear(Mask m, V a, V b) {
    return _mm256_andnot_si256(_mm256_and_si256(m, b), a);
  }
  // b in the lanes of m, a in the others; a or 0.
  [[FILTERS_AVX2, gnu::always_inline]] static V blend(Mask m, V a, V b) {
    return _mm256_blendv_epi8(a, b, m);
  }
  [[FILTERS_AVX2, gnu::always_inline]] static V where(Mask m, V a) {
    return _mm256_and_si256(m, a);
  }
};

// The same on eight records' lanes: a set of lanes is a mask register.
struct Lanes8 {
  using V = __m512i;
  using Mask = __mmask8;

  // Eight 8-byte loads, two to each 16-byte quarter (a gather took longer).
  [[FILTERS_AVX512, gnu::always_inline]] static V heads(const char* p, const std::uint32_t* starts,
                                                        int f) {
    return _mm512_inserti64x2(
        _mm512_inserti64x2(_mm512_inserti64x2(_mm512_castsi128_si512(heads_of_two(p, starts, f, 0)),
                                              heads_of_two(p, starts, f, 2), 1),
                           heads_of_two(p, starts, f, 4), 2),
        heads_of_two(p, starts, f, 6), 3);
  }
  [[FILTERS_AVX512, gnu::always_inline]] static V all(std::int64_t x) {
    return _mm512_set1_epi64(x);
  }
  [[FILTERS_AVX512, gnu::always_inline]] static V sub_bytes(V a, char c) {
    return _mm512_sub_epi8(a, _mm512_set1_epi8(c));
  }
  [[FILTERS_AVX512, gnu::always_inline]] static V add(V a, V b) { return _mm512_add_epi64(a, b); }
  [[FILTERS_AVX512, gnu::always_inline]] static V sub(V a, V b) { return _mm512_sub_epi64(a, b); }
  [[FILTERS_AVX512, gnu::always_inline]] static V both(V a, V b) { return _mm512_and_si512(a, b); }
  [[FILTERS_AVX512, gnu::always_inline]] static V either(V a, V b) { return _mm512_or_si512(a, b); }
  [[FILTERS_AVX512, gnu::always_inline]] static V up(V a, V bits) {
    return _mm512_sllv_epi64(a, bits);
  }
  [[FILTERS_AVX512, gnu::always_inline]] static V down(V a, V bits) {
    return _mm512_srlv_epi64(a, bits);
  }
  template <int kBits>
  [[FILTERS_AVX512, gnu::always_inline]] static V up(V a) {
    return _mm512_slli_epi64(a, kBits);
  }
  template <int kBits>
  [[FILTERS_AVX512, gnu::always_inline]] static V down(V a) {
    return _mm512_srli_epi64(a, kBits);
  }
  [[FILTERS_AVX512, gnu::always_inline]] static V mul32(V a, V b) { return _mm512_mul_epu32(a, b); }
  [[FILTERS_AVX512, gnu::always_inline]] static V times(V a, std::int64_t c) {
    return _mm512_mullo_epi64(a, _mm512_set1_epi64(c));
  }
  [[FILTERS_AVX512, gnu::always_inline]] static V ten_to(V k) {
    const __m512i powers =
        _mm512_set_epi64(10000000, 1000000, 100000, 10000, 1000, 100, 10, 100000000);
    return _mm512_permutexvar_epi64(k, powers);
  }
  [[FILTERS_AVX512, gnu::always_inline]] static V values(V t) { return lane_values(t); }

  [[FILTERS_AVX512, gnu::always_inline]] static Mask either(Mask a, Mask b) {
    return static_cast<Mask>(a | b);
  }
  [[FILTERS_AVX512, gnu::always_inline]] static bool any(Mask m) { return m != 0; }
  [[FILTERS_AVX512, gnu::always_inline]] static Mask equal(V a, V b) {
    return _mm512_cmpeq_epi64_mask(a, b);
  }
  [[FILTERS_AVX512, gnu::always_inline]] static Mask above(V a, V b) {
    return _mm512_cmpgt_epu64_mask(a, b);
  }
  [[FILTERS_AVX512, gnu::always_inline]] static Mask more(V a, V b) {
    return _mm512_cmpgt_epu64_mask(a, b);
  }
  [[FILTERS_AVX512, gnu::always_inline]] static Mask non_digits(V t) {
    __m512i over = _mm512_movm_epi8(_mm512_cmpgt_epu8_mask(t, _mm512_set1_epi8(9)));
    return _mm512_test_epi64_mask(over, over);
  }
  [[FILTERS_AVX512, gnu::always_inline]] static Mask non_digits(V t, V u, V v) {
    __m512i over = _mm512_movm_epi8(bytes_over_nine(t, u, v));
    return _mm512_test_epi64_mask(over, over);
  }
  [[FILTERS_AVX512, gnu::always_inline]] static bool any_non_digits(V t, V u, V v) {
    return bytes_over_nine(t, u, v) != 0;
  }
  [[FILTERS_AVX512, gnu::always_inline]] static __mmask64 bytes_over_nine(V t, V u, V v) {
    const __m512i nine = _mm512_set1_epi8(9);
    return _mm512_cmpgt_epu8_mask(t, nine) | _mm512_cmpgt_epu8_mask(u, nine) |
           _mm512_cmpgt_epu8_mask(v, nine);
  }
  [[FILTERS_AVX512, gnu::always_inline]] static V less_one(Mask m, V a) {
    return _mm512_mask_sub_epi64(a, m, a, _mm512_set1_epi64(1));
  }
  [[FILTERS_AVX512, gnu::always_inline]] static V clear(Mask m, V a, V b) {
    return _mm512_mask_andnot_epi64(a, m, b, a);
  }
  [[FILTERS_AVX512, gnu::always_inline]] static V blend(Mask m, V a, V b) {
    return _mm512_mask_blend_epi64(m, a, b);
  }
  [[FILTERS_AVX512, gnu::always_inline]] static V where(Mask m, V a) {
    return _mm512_maskz_mov_epi64(m, a);
  }
};

// The readers, compiled for the including file's set (see the top).
// clang takes no "GCC target" pragma: it attaches the same target to
// every function of the region instead.
#if defined(__clang__)
#if defined(PAYOFF_LANES_AVX512)
#pragma clang attribute push(                                                        \
    __attribute__((target("avx2,bmi,bmi2,popcnt,avx512f,avx512bw,avx512vl,avx512dq," \
                          "avx512cd,avx512vbmi,avx512vbmi2,avx512bitalg,gfni"))),    \
    apply_to = function)
#else
#pragma clang attribute push(__attribute__((target("avx2,bmi,bmi2,popcnt"))), apply_to = function)
#endif
#else
#pragma GCC push_options
#if defined(PAYOFF_LANES_AVX512)
#pragma GCC target("avx2,bmi,bmi2,popcnt,avx512f,avx512bw,avx512vl,avx512dq,avx512cd", \
                   "avx512vbmi,avx512vbmi2,avx512bitalg,gfni")
#else
#pragma GCC target("avx2,bmi,bmi2,popcnt")
#endif
#endif

// Each lane's first `size` bytes (0 to 8) made digit values and moved to
// the top of the lane, zeros below them; a size of 0, or over 8, leaves
// 0 (a shift by 64 or more clears the lane).
template <class L>
[[gnu::always_inline]] inline typename L::V to_top(typename L::V words, typename L::V size) {
  return L::up(L::sub_bytes(words, '0'), L::sub(L::all(64), L::template up<3>(size)));
}

// The integers of "%lld" that fit in 24 bytes, a sign and up to 19 digits
// that make a signed 64-bit value, in word f of each record (see
// L::heads()), of `size` bytes, whose first 8 bytes are `head`; the lanes
// of other words are set in *refused. Each word's 24 bytes from its start
// (b0, b1, b2, first byte lowest) are made digit values, its sign byte
// zeroed, and the 192 bits shifted up by 24 - size bytes, so that the last
// digit is the top byte and zeros lead; the three lanes of 8 digits then
// make the magnitude, below 10^19 < 2^64.
template <class L>
[[gnu::always_inline]] inline typename L::V signed_integers(const char* p,
                                                            const std::uint32_t* starts, int f,
                                                            typename L::V size, typename L::V head,
                                                            typename L::Mask* refused) {
  using V = typename L::V;
  using Mask = typename L::Mask;
  V b0 = L::sub_bytes(head, '0');
  V b1 = L::sub_bytes(L::heads(p + 8, starts, f), '0');
  // The third 8 bytes only where some word is longer than 16 bytes.
  V b2 = L::all(0);
  if (L::any(L::more(size, L::all(16))))
    b2 = L::sub_bytes(L::heads(p + 16, starts, f), '0');
  V lead = L::both(b0, L::all(0xFF));
  Mask minus = L::equal(lead, L::all(static_cast<char>('-' - '0') & 0xFF));
  Mask sign = L::either(minus, L::equal(lead, L::all(static_cast<char>('+' - '0') & 0xFF)));
  b0 = L::clear(sign, b0, L::all(0xFF));
  // 1 to 19 digits. The count is -1 (a sign alone) to 4095, so more()
  // refuses -1 at both widths: below 1 as signed, above 19 as unsigned.
  V digits = L::less_one(sign, size);
  *refused =
      L::either(*refused, L::either(L::more(L::all(1), digits), L::more(digits, L::all(19))));

  // The shift, 8 (24 - size) bits: by whole lanes (q), then by bits (k).
  V bits = L::template up<3>(L::sub(L::all(24), size));
  V k = L::both(bits, L::all(63));
  V back = L::sub(L::all(64), k);  // 64 shifts out all
  V x0 = L::up(b0, k);
  V x1 = L::either(L::up(b1, k), L::down(b0, back));
  V x2 = L::either(L::up(b2, k), L::down(b1, back));
  Mask q0 = L::more(L::all(64), bits);   // 17 to 24 bytes
  Mask q1 = L::more(L::all(128), bits);  // 9 to 24
  V high = L::where(q0, x0);
  V middle = L::blend(q0, L::where(q1, x0), x1);
  V low = L::blend(q0, L::blend(q1, x0, x1), x2);
  *refused = L::either(*refused, L::non_digits(high, middle, low));

  // high 10^16 + middle 10^8 + low, as (high 10^8 + middle) 10^8 + low.
  constexpr std::int64_t kE8 = 100000000;
  V upper = L::add(L::mul32(L::values(high), L::all(kE8)), L::values(middle));
  V magnitude = L::add(L::times(upper, kE8), L::values(low));
  // In range: at most 2^63 - 1, or 2^63 with a minus.
  V limit = L::blend(minus, L::all(INT64_MAX), L::all(INT64_MIN));
  *refused = L::either(*refused, L::above(magnitude, limit));
  return L::blend(minus, magnitude, L::sub(L::all(0), magnitude));
}

// The integers of 1 to 16 digits, no sign, in word f of each record, of
// `size` bytes, whose first 8 bytes are `head` and `digits` those of them
// made digit values by to_top(), in *value; false, having read nothing,
// if any word is of another form. Every size is 1 to 16: the callers call
// it only where no word is longer, and no word of the index is empty. A
// word of 9 to 16 digits is its first 8 digits, a lane's value as they
// stand, times 10^(size - 8), plus the rest, read from 8 bytes further
// on: half the work of signed_integers() for the 9-digit amounts of
// larger loans.
template <class L>
[[gnu::always_inline]] inline bool unsigned_integers(const char* p, const std::uint32_t* starts,
                                                     int f, typename L::V size, typename L::V head,
                                                     typename L::V digits, typename L::V* value) {
  using V = typename L::V;
  using Mask = typename L::Mask;
  V eight = L::all(8);
  Mask longer = L::more(size, eight);
  V high = L::where(longer, L::sub_bytes(head, '0'));
  V rest = to_top<L>(L::heads(p + 8, starts, f), L::sub(size, eight));
  if (L::any_non_digits(digits, high, rest))
    return false;
  // 10^(size - 8) for 9 to 16 bytes; both factors below 2^32.
  V joined = L::add(L::mul32(L::values(high), L::ten_to(L::sub(size, eight))), L::values(rest));
  *value = L::blend(longer, L::values(digits), joined);
  return true;
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif  // defined(__x86_64__)

#endif  // PAYOFF_LANES_X86_H_
