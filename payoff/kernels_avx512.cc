// The AVX-512 reader of eight records: each field of the eight records in
// the lanes of one vector, and the rate words of other spellings than
// "7.25" read in the lanes too (the first part below).
#if defined(__x86_64__)
#include <immintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "common/cpu.h"
#include "common/digits.h"
#include "payoff/kernels.h"
#include "payoff/kernels_avx512.h"
#define PAYOFF_LANES_AVX512  // the readers of lanes_x86.h for this set
#include "payoff/lanes_x86.h"
#include "payoff/loop.h"
#include "payoff/payoff.h"

FILTERS_AVX512_FILE_BEGIN

// Rate words: eight read in the lanes of vectors, with no branch on any
// byte or on any word's form. Rates spelled every which way ("5e", "nan",
// "0x1.8p3", 20 digits) follow no pattern a branch predictor could learn:
// the syntax pass, one branch on the form after another, mispredicts
// several times on each word.
//
// Each word's 24 bytes lie in three vectors, bytes 0-7 of the eight words
// in the eight 64-bit lanes of the first, bytes 8-15 in the second, 16-23
// in the third, each word's first byte lowest. A set of positions (the
// digits, the points, the mantissa, the exponent) is the bits of one
// 64-bit lane for each word: tests on the syntax are a few operations on
// one vector, where byte masks over three vectors took three times the
// work.

namespace {

// Bytes 8j to 8j + 7 of the eight words in vector j.
struct Bytes24 {
  __m512i v[3];
};

[[FILTERS_AVX512]] inline __m512i all(std::int64_t x) { return _mm512_set1_epi64(x); }

// A set of positions of each word as the bits of its lane, position k
// at bit 63 - k, so that the first position of a set is its count of
// leading zeros (64 for none).

// The positions below k (0 to 64, more for none).
[[FILTERS_AVX512]] inline __m512i below(__m512i k) {
  return _mm512_andnot_si512(_mm512_srlv_epi64(all(-1), k), all(-1));
}
// Positions [from, to).
[[FILTERS_AVX512]] inline __m512i range(__m512i from, __m512i to) {
  return _mm512_andnot_si512(_mm512_srlv_epi64(all(-1), to), _mm512_srlv_epi64(all(-1), from));
}
// The words whose sets a and b meet.
[[FILTERS_AVX512]] inline __mmask8 meet(__m512i a, __m512i b) {
  return _mm512_test_epi64_mask(a, b);
}

// The set as a byte mask of vector j (positions 8j to 8j + 7): bit 8i + b
// of the mask is bit 63 - 8j - b of lane i.
[[FILTERS_AVX512]] inline __mmask64 in_vector(__m512i set, int j) {
  const auto picks = static_cast<std::int64_t>(0x38393A3B3C3D3E3F - 0x0808080808080808 * j);
  return _mm512_bitshuffle_epi64_mask(set, all(picks));
}

// Each byte's classes as the bits of a code, and its value as a digit
// (base 16 for hex letters), for the 128 ASCII bytes; other bytes are
// of no class.
enum ByteClass { kDigit, kHexLetter, kPoint, kE, kP, kSign, kMinus };
struct ByteTables {
  alignas(64) std::uint8_t code[128];
  alignas(64) std::uint8_t value[128];
};
constexpr ByteTables byte_tables() {
  ByteTables t{};
  for (int c = '0'; c <= '9'; ++c) {
    t.code[c] = 1 << kDigit;
    t.value[c] = static_cast<std::uint8_t>(c - '0');
  }
  for (int c = 0; c < 6; ++c) {
    for (int letter : {'a' + c, 'A' + c}) {
      t.code[letter] = 1 << kHexLetter;
      t.value[letter] = static_cast<std::uint8_t>(10 + c);
    }
  }
  auto classes = [&t](char c, int bits) {
    t.code[static_cast<unsigned char>(c)] = static_cast<std::uint8_t>(bits);
  };
  classes('e', (1 << kHexLetter) | (1 << kE));
  classes('E', (1 << kHexLetter) | (1 << kE));
  classes('p', 1 << kP);
  classes('P', 1 << kP);
  classes('.', 1 << kPoint);
  classes('+', 1 << kSign);
  classes('-', (1 << kSign) | (1 << kMinus));
  return t;
}
constexpr ByteTables kByteTables = byte_tables();

// The 128-byte table t looked up by the bytes of `bytes` in `mask`; 0
// elsewhere.
[[FILTERS_AVX512]] inline __m512i look_up(const std::uint8_t* t, __mmask64 mask, __m512i bytes) {
  return _mm512_maskz_permutex2var_epi8(mask, _mm512_load_si512(t), bytes,
                                        _mm512_load_si512(t + 64));
}

// The positions of a class: `bits[j]` holds, in byte c of each lane, the
// positions 8j to 8j + 7 of class c (position 8j + b at bit 7 - b), which
// move to bytes 7, 6 and 5 of the lane.
[[FILTERS_AVX512]] inline __m512i positions(const __m512i bits[3], ByteClass c) {
  const __m512i pick =
      _mm512_add_epi8(_mm512_set_epi64(0x3878380000000000, 0x3070300000000000, 0x2868280000000000,
                                       0x2060200000000000, 0x1858180000000000, 0x1050100000000000,
                                       0x0848080000000000, 0x0040000000000000),
                      _mm512_set1_epi8(static_cast<char>(c)));
  __m512i two = _mm512_maskz_permutex2var_epi8(0xC0C0C0C0C0C0C0C0, bits[0], pick, bits[1]);
  return _mm512_mask_permutexvar_epi8(two, 0x2020202020202020, pick, bits[2]);
}

// The bytes moved up one position, as one 192-bit number in each lane.
[[FILTERS_AVX512]] inline Bytes24 up_one(const Bytes24& w) {
  return {{_mm512_slli_epi64(w.v[0], 8),
           _mm512_or_si512(_mm512_slli_epi64(w.v[1], 8), _mm512_srli_epi64(w.v[0], 56)),
           _mm512_or_si512(_mm512_slli_epi64(w.v[2], 8), _mm512_srli_epi64(w.v[1], 56))}};
}

// The bytes moved up `count` positions (0 to 24) in each lane: by bits
// within the vectors, then by whole vectors.
[[FILTERS_AVX512]] inline Bytes24 up(const Bytes24& w, __m512i count) {
  __m512i bits = _mm512_slli_epi64(count, 3);
  __m512i k = _mm512_and_si512(bits, all(63));
  __m512i back = _mm512_sub_epi64(all(64), k);  // 64 shifts out all
  __m512i x0 = _mm512_sllv_epi64(w.v[0], k);
  __m512i x1 = _mm512_or_si512(_mm512_sllv_epi64(w.v[1], k), _mm512_srlv_epi64(w.v[0], back));
  __m512i x2 = _mm512_or_si512(_mm512_sllv_epi64(w.v[2], k), _mm512_srlv_epi64(w.v[1], back));
  __mmask8 q1 = _mm512_cmpge_epu64_mask(bits, all(64));
  __mmask8 q2 = _mm512_cmpge_epu64_mask(bits, all(128));
  __mmask8 q3 = _mm512_cmpge_epu64_mask(bits, all(192));
  return {{_mm512_maskz_mov_epi64(static_cast<__mmask8>(~q1), x0),
           _mm512_maskz_mov_epi64(static_cast<__mmask8>(~q2), _mm512_mask_blend_epi64(q1, x1, x0)),
           _mm512_maskz_mov_epi64(
               static_cast<__mmask8>(~q3),
               _mm512_mask_blend_epi64(q2, _mm512_mask_blend_epi64(q1, x2, x1), x0))}};
}

// The value of the 8 digit values of each lane in base 10, or 16 in the
// lanes of `hex`, the first digit the most significant: two multiply-adds
// of neighbours and one multiply.
[[FILTERS_AVX512]] inline __m512i based_lane_values(__m512i t, __mmask8 hex) {
  __m512i pairs = _mm512_maddubs_epi16(
      t, _mm512_mask_blend_epi64(hex, _mm512_set1_epi16(0x010A), _mm512_set1_epi16(0x0110)));
  __m512i quads = _mm512_madd_epi16(
      pairs,
      _mm512_mask_blend_epi64(hex, _mm512_set1_epi32(0x00010064), _mm512_set1_epi32(0x00010100)));
  return _mm512_add_epi64(
      _mm512_mul_epu32(quads, _mm512_mask_blend_epi64(hex, all(10000), all(65536))),
      _mm512_srli_epi64(quads, 32));
}

// 10^-k rounded up to a double: 1 / 10^k correctly rounded, raised a
// step where that lies below 10^-k. A double m 2^e (m of 53 bits) lies
// below 10^-k = 1 / (5^k 2^k) when m 5^k < 2^(-e - k); for k of 0 to 22,
// -e - k is 52 to 104.
constexpr double tenth_power_up(int k) {
  __extension__ typedef unsigned __int128 U128;
  double ten = 1;
  U128 five = 1;
  for (int i = 0; i < k; ++i) {
    ten *= 10;
    five *= 5;
  }
  auto bits = std::bit_cast<std::uint64_t>(1 / ten);
  std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  int e = static_cast<int>(bits >> 52) - 1075;
  if (m * five < U128{1} << (-e - k))
    ++bits;
  return std::bit_cast<double>(bits);
}

// 10^k, the powers that doubles hold exactly, and 10^-k rounded up and
// down, for k of 0 to 22 (the last entry of each a copy).
struct PowerTables {
  alignas(64) double ten[24];
  alignas(64) double tenth_up[24];
  alignas(64) double tenth_down[24];  // a step below tenth_up: 10^-k, k > 0, is no double
};
constexpr PowerTables power_tables() {
  PowerTables t{};
  double ten = 1;
  for (int k = 0; k < 24; ++k) {
    t.ten[k] = ten;
    t.tenth_up[k] = tenth_power_up(k < 22 ? k : 22);
    t.tenth_down[k] =
        k == 0 ? 1.0 : std::bit_cast<double>(std::bit_cast<std::uint64_t>(t.tenth_up[k]) - 1);
    if (k < 22)
      ten *= 10;
  }
  return t;
}
constexpr PowerTables kPowerTables = power_tables();
// Both ways: raised where 1 / 10^k rounds down (10^-6, 10^-19), kept
// where it rounds up (10^-18, 10^-22).
static_assert(kPowerTables.tenth_up[6] == 0x1.0c6f7a0b5ed8ep-20 &&
              kPowerTables.tenth_up[19] == 0x1.d83c94fb6d2adp-64 &&
              kPowerTables.tenth_up[18] == 0x1.2725dd1d243acp-60 &&
              kPowerTables.tenth_up[22] == 0x1.e392010175ee6p-74 &&
              kPowerTables.tenth_down[6] == 0x1.0c6f7a0b5ed8dp-20 &&
              kPowerTables.tenth_down[18] == 0x1.2725dd1d243abp-60);

// t[k] in each lane, for k of 0 to 23, by permutes (a gather was slower).
[[FILTERS_AVX512]] inline __m512d look_up(const double* t, __m512i k) {
  __m512d low = _mm512_permutex2var_pd(_mm512_load_pd(t), k, _mm512_load_pd(t + 8));
  __m512d high = _mm512_permutexvar_pd(k, _mm512_load_pd(t + 16));
  return _mm512_mask_blend_pd(_mm512_cmpge_epu64_mask(k, all(16)), low, high);
}

constexpr int kUp = _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC;
constexpr int kDown = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;

// M, the value of the first 8 digits in `high` and the last 16 in `low`
// (base 16 in the lanes of `hex`), as a double: each step rounded up, or
// each rounded down, as kRounding says.
template <int kRounding>
[[FILTERS_AVX512]] inline __m512d mantissa_value(__m512i high, __m512i low, __mmask8 hex) {
  return _mm512_add_round_pd(
      _mm512_mul_round_pd(_mm512_cvt_roundepu64_pd(high, kRounding),
                          _mm512_mask_blend_pd(hex, _mm512_set1_pd(1e16), _mm512_set1_pd(0x1p64)),
                          kRounding),
      _mm512_cvt_roundepu64_pd(low, kRounding), kRounding);
}

// m times the power of ten `ten` (a double at or beyond 10^e, on the side
// of kRounding), or for hex times 2^twos, rounded as kRounding says.
template <int kRounding>
[[FILTERS_AVX512]] inline __m512d scaled(__m512d m, __mmask8 hex, __m512d twos, __m512d ten) {
  return _mm512_mask_blend_pd(hex, _mm512_mul_round_pd(m, ten, kRounding),
                              _mm512_scalef_round_pd(m, twos, kRounding));
}

}  // namespace

// The forms of "%lf" are those parse_double_word() reads: after a sign,
// "nan", "inf" or "infinity" in any case; or a mantissa of digits (hex
// digits after "0x") with one point at most and one digit at least, then
// maybe a marker ('e', or 'p' after "0x"), a sign and decimal digits.
//
// The bound of a number: its mantissa's digits, the point closed up and
// the digits moved to the top, make at most 24 digits in three lanes of
// 8; their value M, as a double rounded up, times 10^e (2^e for hex)
// rounded up, with e the written exponent less the digits after the
// point (four times them for hex); for e below 0, 10^e is itself taken
// rounded up (a multiply in place of a divide). Each step rounds up, so
// the bound is at least the exact value, and so at least the rate, which
// is that value correctly rounded to a double. The same steps rounded
// down give a double at most the rate. Decimal exponents past 22, and
// written exponents of over 8 digits, give no bounds.
[[FILTERS_AVX512]] RateWordVerdicts rate_word_verdicts(const char* p, const __m512i& first,
                                                       const __m512i& size, const __m512i& head,
                                                       const __m512i& amount,
                                                       const __m512i& payment, const __m512i& years,
                                                       __mmask8 lanes) {
  const __m512i zero = _mm512_setzero_si512();
  lanes &= _mm512_cmple_epu64_mask(_mm512_sub_epi64(size, all(1)), all(23));  // 1 to 24 bytes
  // Bytes 8 to 23 of each word by one 16-byte load, then parted into
  // the two vectors (two gathers took longer).
  alignas(64) std::int64_t at[8];
  _mm512_store_si512(at, first);
  auto tail = [p, &at](int k) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at[k] + 8));
  };
  __m512i words03 = _mm512_inserti64x2(
      _mm512_inserti64x2(_mm512_inserti64x2(_mm512_castsi128_si512(tail(0)), tail(1), 1), tail(2),
                         2),
      tail(3), 3);
  __m512i words47 = _mm512_inserti64x2(
      _mm512_inserti64x2(_mm512_inserti64x2(_mm512_castsi128_si512(tail(4)), tail(5), 1), tail(6),
                         2),
      tail(7), 3);
  Bytes24 raw = {
      {head,
       _mm512_permutex2var_epi64(words03, _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0), words47),
       _mm512_permutex2var_epi64(words03, _mm512_set_epi64(15, 13, 11, 9, 7, 5, 3, 1), words47)}};

  // Each byte's classes and value by table, and the classes' positions:
  // a Galois-field affine map with a byte's class bits as its matrix
  // gathers one bit of each of a lane's 8 bytes into one byte.
  __m512i word = below(size);
  Bytes24 bytes, value;
  __m512i bits[3];
  for (int j = 0; j < 3; ++j) {
    __mmask64 in_word = in_vector(word, j);
    bytes.v[j] = _mm512_maskz_mov_epi8(in_word, raw.v[j]);
    __mmask64 ascii = in_word & ~_mm512_movepi8_mask(raw.v[j]);
    value.v[j] = look_up(kByteTables.value, ascii, raw.v[j]);
    bits[j] = _mm512_gf2p8affine_epi64_epi8(all(0x8040201008040201),
                                            look_up(kByteTables.code, ascii, raw.v[j]), 0);
  }
  __m512i digit = positions(bits, kDigit);
  __m512i point = positions(bits, kPoint);

  // The sign, and what follows it: a name, or "0x".
  __m512i byte0 = _mm512_and_si512(bytes.v[0], all(0xFF));
  __mmask8 negative = _mm512_cmpeq_epi64_mask(byte0, all('-'));
  __mmask8 has_sign = negative | _mm512_cmpeq_epi64_mask(byte0, all('+'));
  __m512i after = _mm512_mask_blend_epi64(
      has_sign, bytes.v[0],
      _mm512_or_si512(_mm512_srli_epi64(bytes.v[0], 8), _mm512_slli_epi64(bytes.v[1], 56)));
  __m512i rest = _mm512_or_si512(after, all(0x2020202020202020));  // letters in lower case
  __m512i three = _mm512_and_si512(rest, all(0xFFFFFF));
  __m512i named_size = _mm512_mask_sub_epi64(size, has_sign, size, all(1));
  __mmask8 named = (_mm512_cmpeq_epi64_mask(named_size, all(3)) &
                    (_mm512_cmpeq_epi64_mask(three, all(0x6E616E)) |    // "nan"
                     _mm512_cmpeq_epi64_mask(three, all(0x666E69)))) |  // "inf"
                   (_mm512_cmpeq_epi64_mask(named_size, all(8)) &
                    _mm512_cmpeq_epi64_mask(rest, all(0x7974696E69666E69)));  // "infinity"
  __mmask8 hex = _mm512_cmpeq_epi64_mask(_mm512_and_si512(after, all(0xFF)), all('0')) &
                 _mm512_cmpeq_epi64_mask(_mm512_and_si512(rest, all(0xFF00)), all('x' << 8));

  // The mantissa [begin, marker), the exponent [exponent_begin, size).
  __m512i begin = _mm512_add_epi64(_mm512_maskz_mov_epi64(has_sign, all(1)),
                                   _mm512_maskz_mov_epi64(hex, all(2)));
  __m512i digits = _mm512_mask_or_epi64(digit, hex, digit, positions(bits, kHexLetter));
  __m512i marks = _mm512_mask_blend_epi64(hex, positions(bits, kE), positions(bits, kP));
  __m512i marker = _mm512_min_epu64(_mm512_lzcnt_epi64(marks), size);
  __mmask8 has_marker = _mm512_cmplt_epu64_mask(marker, size);
  __m512i mantissa = range(begin, marker);
  __m512i points = _mm512_and_si512(point, mantissa);
  __m512i dot = _mm512_lzcnt_epi64(points);
  __mmask8 has_point = meet(points, points);
  // The sign after the marker, at the top of its lane once shifted there.
  __m512i after_marker = _mm512_add_epi64(marker, all(1));
  __mmask8 exponent_signed =
      has_marker & _mm512_movepi64_mask(_mm512_sllv_epi64(positions(bits, kSign), after_marker));
  __mmask8 exponent_negative =
      has_marker & _mm512_movepi64_mask(_mm512_sllv_epi64(positions(bits, kMinus), after_marker));
  __m512i exponent_begin = _mm512_mask_add_epi64(size, has_marker, after_marker,
                                                 _mm512_maskz_mov_epi64(exponent_signed, all(1)));
  __m512i exponent = range(exponent_begin, size);
  __mmask8 number = static_cast<__mmask8>(
      ~meet(mantissa, _mm512_andnot_si512(_mm512_or_si512(digits, point), all(-1))) &
      ~meet(points, _mm512_sub_epi64(points, all(1))) &  // one point
      meet(digits, mantissa) & ~meet(exponent, _mm512_andnot_si512(digit, all(-1))));
  __mmask8 whole = lanes & (named | number);

  // The mantissa's digits, the point closed up (the bytes at and below
  // it take the values of the bytes below them) and the last digit moved
  // to position 23.
  __m512i kept = _mm512_andnot_si512(point, mantissa);
  __m512i moved = _mm512_maskz_mov_epi64(has_point, below(_mm512_add_epi64(dot, all(1))));
  Bytes24 m;
  for (int j = 0; j < 3; ++j)
    m.v[j] = _mm512_maskz_mov_epi8(in_vector(kept, j), value.v[j]);
  Bytes24 shifted = up_one(m);
  for (int j = 0; j < 3; ++j)
    m.v[j] = _mm512_mask_mov_epi8(m.v[j], in_vector(moved, j), shifted.v[j]);
  m = up(m, _mm512_sub_epi64(all(24), marker));
  __m512i high = based_lane_values(m.v[0], hex);
  __m512i low = _mm512_add_epi64(
      _mm512_mullo_epi64(based_lane_values(m.v[1], hex),
                         _mm512_mask_blend_epi64(hex, all(100000000), all(std::int64_t{1} << 32))),
      based_lane_values(m.v[2], hex));
  __m512d top = mantissa_value<kUp>(high, low, hex);
  // The written exponent's digits, the last moved to position 23.
  Bytes24 x;
  for (int j = 0; j < 3; ++j)
    x.v[j] = _mm512_maskz_mov_epi8(in_vector(exponent, j), value.v[j]);
  x = up(x, _mm512_sub_epi64(all(24), size));
  __m512i written = based_lane_values(x.v[2], 0);
  written = _mm512_mask_sub_epi64(written, exponent_negative, zero, written);
  __mmask8 short_exponent = _mm512_cmple_epu64_mask(_mm512_sub_epi64(size, exponent_begin), all(8));
  __m512i decimals = _mm512_maskz_sub_epi64(has_point, marker, _mm512_add_epi64(dot, all(1)));

  __m512i power = _mm512_sub_epi64(written, decimals);
  __m512i places = _mm512_abs_epi64(power);
  __mmask8 in_table = _mm512_cmple_epu64_mask(places, all(22));
  __m512i row = _mm512_min_epu64(places, all(22));
  __mmask8 shrink = _mm512_cmplt_epi64_mask(power, zero);
  __m512d ten = look_up(kPowerTables.ten, row);
  __m512i binary = _mm512_sub_epi64(written, _mm512_slli_epi64(decimals, 2));
  __m512d twos =
      _mm512_cvtepi64_pd(_mm512_min_epi64(_mm512_max_epi64(binary, all(-4000)), all(4000)));
  __m512d bound = scaled<kUp>(
      top, hex, twos, _mm512_mask_blend_pd(shrink, ten, look_up(kPowerTables.tenth_up, row)));
  __m512d bottom =
      scaled<kDown>(mantissa_value<kDown>(high, low, hex), hex, twos,
                    _mm512_mask_blend_pd(shrink, ten, look_up(kPowerTables.tenth_down, row)));
  __mmask8 bounded = static_cast<__mmask8>(~named & ~negative & (hex | in_table) & short_exponent);

  // The verdicts. clearly_unpaid_by_rate() in the lanes: the same
  // operations on the bound.
  __m512i difference = _mm512_sub_epi64(amount, payment);
  __m512i months = _mm512_add_epi64(_mm512_slli_epi64(years, 3), _mm512_slli_epi64(years, 2));
  __mmask8 positive = _mm512_cmpgt_epi64_mask(difference, zero);
  __m512i integers = _mm512_or_si512(_mm512_or_si512(amount, payment), years);
  __mmask8 settled = static_cast<__mmask8>(~positive & _mm512_test_epi64_mask(integers, integers));
  __m512i width = _mm512_sub_epi64(all(64), _mm512_lzcnt_epi64(difference));
  __m512d growth = _mm512_mul_pd(_mm512_mul_pd(_mm512_cvtepi64_pd(months), bound),
                                 _mm512_set1_pd(proof::kLog2GrowthPerRateMonth));
  __mmask8 unpaid =
      positive & bounded &
      _mm512_cmple_epu64_mask(months, all(static_cast<long long>(proof::kMostMonths))) &
      _mm512_cmp_pd_mask(bound, _mm512_setzero_pd(), _CMP_GE_OQ) &
      _mm512_cmp_pd_mask(bound, _mm512_set1_pd(static_cast<double>(proof::kMostRate)), _CMP_LE_OQ) &
      _mm512_cmp_pd_mask(_mm512_add_pd(growth, _mm512_cvtepi64_pd(width)),
                         _mm512_set1_pd(proof::kClearBits), _CMP_LT_OQ);
  // Over a term of zero months, the balance is the difference as a
  // double, which may round up to 2^63: such records are left open.
  __mmask8 named_yes = positive & named & _mm512_test_epi64_mask(months, months);
  __mmask8 decided = whole & (settled | named_yes | unpaid);

  // The exact value, where M (then below 2^53, so top is M itself) and
  // the power of ten are exact doubles: one correctly rounded product or
  // quotient, as the fast path of a decimal reader; for hex, M 2^e, also
  // correctly rounded by the one scaling (to a subnormal, 0 or infinity
  // too, as strtod rounds).
  __mmask8 small = _mm512_cmp_pd_mask(top, _mm512_set1_pd(0x1p53), _CMP_LT_OQ);
  __m512d decimal_value =
      _mm512_mask_blend_pd(shrink, _mm512_mul_pd(top, ten), _mm512_div_pd(top, ten));
  __m512d hex_value = _mm512_scalef_pd(top, twos);
  __m512d magnitude = _mm512_mask_blend_pd(hex, decimal_value, hex_value);
  __mmask8 valued = whole & static_cast<__mmask8>(~named) & short_exponent & (hex | in_table);
  __mmask8 exact = valued & small;
  __m512d top_value = _mm512_mask_blend_pd(exact, bound, magnitude);
  __m512d bottom_value = _mm512_mask_blend_pd(exact, bottom, magnitude);
  // The rate lies in [bottom, top], or [-top, -bottom] with a minus.
  const __m512d minus = _mm512_castsi512_pd(_mm512_maskz_mov_epi64(negative, all(INT64_MIN)));
  __m512d lower = _mm512_xor_pd(_mm512_mask_blend_pd(negative, bottom_value, top_value), minus);
  __m512d upper = _mm512_xor_pd(_mm512_mask_blend_pd(negative, top_value, bottom_value), minus);
  return {decided, static_cast<__mmask8>(decided & (settled | named_yes)), exact, valued, lower,
          upper};
}

// Eight records at once.

namespace {

// An unsigned constant in every 64-bit lane.
[[FILTERS_AVX512]] inline __m512i constant(std::uint64_t c) {
  return _mm512_set1_epi64(static_cast<long long>(c));
}

// The bounds of settled_by_bounds() on the balance's logarithm, in each
// lane, for rates of any value: the same operations on the same doubles,
// each rounded as there. `usable` holds the lanes whose factor is above 0
// and finite.
struct LogBounds {
  __m512d high, low;
  __mmask8 usable;
};
[[FILTERS_AVX512]] inline LogBounds log_bounds(__m512i difference, __m512i months, __m512d rate) {
  __m512d factor =
      _mm512_add_pd(_mm512_mul_pd(_mm512_div_pd(rate, _mm512_set1_pd(proof::kMonthsPerYear)),
                                  _mm512_set1_pd(proof::kPercent)),
                    _mm512_set1_pd(1.0));
  const __m512d log2e = _mm512_set1_pd(proof::kLog2E);
  __m512d n = _mm512_cvtepi64_pd(months);
  __m512d x = _mm512_sub_pd(factor, _mm512_set1_pd(1.0));
  __m512d upper = _mm512_mul_pd(_mm512_mul_pd(n, x), log2e);
  __m512d lower = _mm512_mul_pd(_mm512_mul_pd(n, _mm512_div_pd(x, factor)), log2e);
  __mmask8 down = _mm512_movepi64_mask(months);  // months < 0
  __m512d w =
      _mm512_cvtepi64_pd(_mm512_sub_epi64(_mm512_set1_epi64(64), _mm512_lzcnt_epi64(difference)));
  return {_mm512_add_pd(_mm512_mask_blend_pd(down, upper, lower), w),
          _mm512_sub_pd(_mm512_add_pd(_mm512_mask_blend_pd(down, lower, upper), w),
                        _mm512_set1_pd(1.0)),
          static_cast<__mmask8>(_mm512_cmp_pd_mask(factor, _mm512_setzero_pd(), _CMP_GT_OQ) &
                                _mm512_cmp_pd_mask(factor, _mm512_set1_pd(HUGE_VAL), _CMP_LT_OQ))};
}

// The verdicts of settled_by_bounds() from the bounds, in the lanes of
// `open`: clears the lanes it settles from *open and sets those it
// settles "yes" in *yes.
[[FILTERS_AVX512]] inline void settle(const LogBounds& b, __mmask8* open, __mmask8* yes) {
  const __m512d margin = _mm512_set1_pd(proof::kMargin);
  const __m512d range = _mm512_set1_pd(proof::kRangeBits);
  __mmask8 yes_here =
      b.usable &
      (_mm512_cmp_pd_mask(b.high, _mm512_sub_pd(_mm512_setzero_pd(), margin), _CMP_LE_OQ) |
       _mm512_cmp_pd_mask(b.low, _mm512_add_pd(range, margin), _CMP_GE_OQ));
  __mmask8 no_here = b.usable &
                     _mm512_cmp_pd_mask(b.high, _mm512_sub_pd(range, margin), _CMP_LE_OQ) &
                     _mm512_cmp_pd_mask(b.low, margin, _CMP_GE_OQ);
  *yes |= *open & yes_here;
  *open &= static_cast<__mmask8>(~(yes_here | no_here));
}

// settled_by_bounds() in the lanes of `open`, for rates of any value.
[[FILTERS_AVX512]] inline void settle_by_bounds(__m512i difference, __m512i months, __m512d rate,
                                                __mmask8* open, __mmask8* yes) {
  settle(log_bounds(difference, months, rate), open, yes);
}

// The same for rates known only to lie in [lower, upper], settled where
// the bounds settle every rate between. The factor, worked out in
// doubles, does not fall as the rate grows (each rounding keeps order),
// and over n >= 0 months the exact growth f^n does not fall as f grows
// (over n < 0 it does not rise): for a rate between the ends, the
// logarithm of the exact balance lies between its values at the ends.
// So the high bound at the end where the growth is larger (upper for
// n >= 0, lower for n < 0) is at least it, and the low bound at the
// other end at most it;
// the margin covers the rule's roundings at any rate (see payoff.h).
[[FILTERS_AVX512]] inline void settle_by_bounds(__m512i difference, __m512i months, __m512d lower,
                                                __m512d upper, __mmask8* open, __mmask8* yes) {
  LogBounds below = log_bounds(difference, months, lower);
  LogBounds above = log_bounds(difference, months, upper);
  __mmask8 down = _mm512_movepi64_mask(months);
  settle({_mm512_mask_blend_pd(down, above.high, below.high),
          _mm512_mask_blend_pd(down, below.low, above.low),
          static_cast<__mmask8>(below.usable & above.usable)},
         open, yes);
}

// The same for plain rates of `digits` / 10^`decimals` (decimals 0 to 7),
// each rate the one correctly rounded quotient that "%lf" reads.
[[FILTERS_AVX512]] inline void settle_by_bounds(__m512i difference, __m512i months, __m512i digits,
                                                __m512i decimals, __mmask8* open, __mmask8* yes) {
  const __m512d powers = _mm512_set_pd(1e7, 1e6, 1e5, 1e4, 1e3, 100, 10, 1);
  __m512d rate = _mm512_div_pd(_mm512_cvtepu64_pd(digits), _mm512_permutexvar_pd(decimals, powers));
  settle_by_bounds(difference, months, rate, open, yes);
}

// The eight records answered one by one by answer_values(), from the
// lanes' values, but for those `decided` already ("yes" in `yes`).
[[FILTERS_AVX512]] inline std::size_t one_by_one(__m512i amount, __m512i payment, __m512i years,
                                                 __m512i rate, __m512i decimals, __mmask8 by_word,
                                                 __mmask8 decided, __mmask8 yes, const char* p,
                                                 const char* end, const std::uint32_t* starts,
                                                 const std::uint32_t* ends, char* to) {
  EightValues v;
  _mm512_storeu_si512(v.amount, amount);
  _mm512_storeu_si512(v.payment, payment);
  _mm512_storeu_si512(v.years, years);
  _mm512_storeu_si512(v.rate, rate);
  _mm512_storeu_si512(v.decimals, decimals);
  v.by_word = by_word;
  v.decided = decided;
  v.yes = yes;
  return answer_values(v, p, end, starts, ends, to);
}

// The answers of eight records from the lanes' values, but for those in
// `by_word`, already answered ("yes" in `word_yes`): settled_by_digits()
// and clearly_unpaid() lane by lane, then the bounds on the balance's
// logarithm; eights with a record still open, or the end record, are
// answered one by one.
[[FILTERS_AVX512]] inline std::size_t answer_lanes(__m512i amount, __m512i payment, __m512i years,
                                                   __m512i rate, __m512i decimals, __mmask8 by_word,
                                                   __mmask8 word_yes, const char* p,
                                                   const char* end, const std::uint32_t* starts,
                                                   const std::uint32_t* ends, char* to) {
  __mmask8 zeros = _mm512_testn_epi64_mask(
      _mm512_or_si512(_mm512_or_si512(amount, payment), _mm512_or_si512(years, rate)),
      _mm512_set1_epi64(-1));
  if ((zeros & ~by_word) != 0)
    return 0;  // the end record

  // settled_by_digits() and clearly_unpaid(), lane by lane, in wrapping
  // arithmetic as there.
  __m512i difference = _mm512_sub_epi64(amount, payment);
  __m512i months = _mm512_add_epi64(_mm512_slli_epi64(years, 3), _mm512_slli_epi64(years, 2));
  __m512i width = _mm512_sub_epi64(_mm512_set1_epi64(64), _mm512_lzcnt_epi64(difference));
  const __m512i powers = _mm512_set_epi64(10000000, 1000000, 100000, 10000, 1000, 100, 10, 1);
  __m512i scale = _mm512_permutexvar_epi64(decimals, powers);
  __mmask8 yes = _mm512_cmple_epi64_mask(difference, _mm512_setzero_si512());
  const __m512i clear_bits = _mm512_set1_epi64(proof::kClearBits);
  __mmask8 in_range =
      _mm512_cmple_epu64_mask(months, constant(proof::kMostMonths)) &
      _mm512_cmple_epu64_mask(decimals, _mm512_set1_epi64(6)) &
      _mm512_cmplt_epu64_mask(width, clear_bits) &
      _mm512_cmple_epu64_mask(rate, _mm512_mullo_epi64(scale, constant(proof::kMostRate)));
  __m512i growth =
      _mm512_mullo_epi64(_mm512_mullo_epi64(months, rate), constant(proof::kSlopeNumerator));
  __m512i room = _mm512_mullo_epi64(_mm512_mullo_epi64(_mm512_sub_epi64(clear_bits, width), scale),
                                    constant(proof::kSlopeDenominator));
  __mmask8 no = in_range & _mm512_cmplt_epu64_mask(growth, room);
  // Records the integers do not settle are tried by the bounds on the
  // balance's logarithm; those still open are answered one by one.
  auto open = static_cast<__mmask8>(~(yes | no | by_word));
  if (open != 0)
    settle_by_bounds(difference, months, rate, decimals, &open, &yes);
  yes = static_cast<__mmask8>((yes & ~by_word) | word_yes);
  if (open != 0)
    return one_by_one(amount, payment, years, rate, decimals, by_word, static_cast<__mmask8>(~open),
                      yes, p, end, starts, ends, to);

  // "yes\n" or "no\n" and a zero in each 32-bit lane; the zeros dropped.
  __m256i lines = _mm256_mask_blend_epi32(yes, _mm256_set1_epi32(static_cast<int>(kNoLine)),
                                          _mm256_set1_epi32(static_cast<int>(kYesLine)));
  __mmask32 kept = _mm256_test_epi8_mask(lines, lines);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_maskz_compress_epi8(kept, lines));
  return static_cast<std::size_t>(_mm_popcnt_u32(kept));
}

// answer_lanes() for an eight with rates of other spellings (`by_word`):
// first the verdicts that come without their values, in the lanes (see
// rate_word_verdicts()); where one of them needs more, the eight is
// answered one by one, with the values and verdicts found here. Apart,
// so that the usual eight's registers and stack stay as they were.
[[FILTERS_AVX512, gnu::noinline]] std::size_t with_rate_words(
    __m512i amount, __m512i payment, __m512i years, __m512i rate, __m512i decimals,
    __mmask8 by_word, const char* p, __m512i first, __m512i size, __m512i head, const char* end,
    const std::uint32_t* starts, const std::uint32_t* ends, char* to) {
  RateWordVerdicts words =
      rate_word_verdicts(p, first, size, head, amount, payment, years, by_word);
  // Rates known exactly, or to lie between two doubles, over a positive
  // difference: the bounds on the balance's logarithm, as paid_off()
  // tries them, at both ends.
  __m512i difference = _mm512_sub_epi64(amount, payment);
  auto open = static_cast<__mmask8>(by_word & ~words.decided & words.bounded &
                                    _mm512_cmpgt_epi64_mask(difference, _mm512_setzero_si512()));
  if (open != 0) {
    __mmask8 tried = open;
    __m512i months = _mm512_add_epi64(_mm512_slli_epi64(years, 3), _mm512_slli_epi64(years, 2));
    settle_by_bounds(difference, months, words.lower, words.upper, &open, &words.yes);
    words.decided |= tried & static_cast<__mmask8>(~open);
  }
  if (words.decided != by_word)
    return one_by_one(amount, payment, years, rate, decimals, by_word, words.decided, words.yes, p,
                      end, starts, ends, to);
  return answer_lanes(amount, payment, years, rate, decimals, by_word, words.yes, p, end, starts,
                      ends, to);
}

}  // namespace

// Eight records in four vectors, one field of the eight records to each
// (a record to each 64-bit lane):
//  - each word is loaded from its start, made digit values (byte - '0')
//    and moved to the top of its lane, so that its last digit is the
//    lane's top byte and zeros lead it (a word of more than 8 bytes is
//    shifted out whole, and read again by the longer ways);
//  - integers of other forms are read by unsigned_integers() or
//    signed_integers();
//  - in the rate's lane, the bytes below a point move up one byte over
//    it, closing the gap; a rate is plain if every byte is then a digit
//    value (0 to 9), it had at most one point, and a point is not the
//    word;
//  - the lanes' values come from two multiply-adds of neighbours and one
//    multiply, as digits::digits_value() does in a register;
// then the verdicts of settled_by_digits() in the lanes, and the eight
// answer lines packed together by one compress. Every test is a mask;
// eight with a record that needs more are answered one by one.
[[FILTERS_AVX512]] std::size_t answer_eight_avx512(const char* p, const char* end,
                                                   const std::uint32_t* starts,
                                                   const std::uint32_t* ends, char* to) {
  const __m512i first_lo = _mm512_loadu_si512(starts);
  const __m512i first_hi = _mm512_loadu_si512(starts + 16);
  const __m512i size_lo = _mm512_sub_epi32(_mm512_loadu_si512(ends), first_lo);
  const __m512i size_hi = _mm512_sub_epi32(_mm512_loadu_si512(ends + 16), first_hi);
  // Word f + 4k in the low half of 64-bit lane k, the high half zero.
  const __m512i every_fourth =
      _mm512_set_epi32(0, 28, 0, 24, 0, 20, 0, 16, 0, 12, 0, 8, 0, 4, 0, 0);
  __m512i sizes[4];
  __m512i heads[4];  // the first 8 bytes of each word
  __m512i digits[4];
  for (int f = 0; f < 4; ++f) {
    __m512i pick = _mm512_add_epi32(every_fourth, _mm512_set1_epi32(f));
    sizes[f] = _mm512_maskz_permutex2var_epi32(0x5555, size_lo, pick, size_hi);
    heads[f] = Lanes8::heads(p, starts, f);
    digits[f] = to_top<Lanes8>(heads[f], sizes[f]);
  }

  // The integers: at most 8 digits each, the usual case; else up to 16
  // digits; else the field again by the longest way, which takes any
  // form of "%lld" that fits in 24 bytes.
  __m512i integers[3];
  __mmask8 refused = 0;
  for (int f = 0; f < 3; ++f) {
    if ((_mm512_cmpgt_epu8_mask(digits[f], _mm512_set1_epi8(9)) |
         _mm512_cmpgt_epu64_mask(sizes[f], _mm512_set1_epi64(8))) == 0) {
      integers[f] = lane_values(digits[f]);
      continue;
    }
    if (Lanes8::any(Lanes8::more(sizes[f], Lanes8::all(16))) ||
        !unsigned_integers<Lanes8>(p, starts, f, sizes[f], heads[f], digits[f], &integers[f]))
      integers[f] = signed_integers<Lanes8>(p, starts, f, sizes[f], heads[f], &refused);
  }
  if (refused != 0)
    return 0;
  const __m512i eight = _mm512_set1_epi64(8);

  // The rate: 0x01 at its point, and the bytes at and below the point
  // (2^(8k + 8) - 1 for a point at byte k: all 8 for k = 7) moved up one.
  const __m512i one = _mm512_set1_epi64(1);
  __m512i point = _mm512_maskz_mov_epi8(
      _mm512_cmpeq_epi8_mask(digits[3], _mm512_set1_epi8('.' - '0')), _mm512_set1_epi8(1));
  __mmask8 has_point = _mm512_test_epi64_mask(point, point);
  __mmask8 odd_rates = _mm512_test_epi64_mask(point, _mm512_sub_epi64(point, one)) |
                       (has_point & _mm512_cmplt_epu64_mask(sizes[3], _mm512_set1_epi64(2)));
  __m512i up = _mm512_slli_epi64(point, 8);
  __m512i below = _mm512_mask_sub_epi64(up, has_point, up, one);
  digits[3] =
      _mm512_mask_mov_epi8(digits[3], _mm512_movepi8_mask(below), _mm512_slli_epi64(digits[3], 8));
  __m512i decimals = _mm512_maskz_srli_epi64(has_point, _mm512_lzcnt_epi64(point), 3);
  __m512i rate_bytes = _mm512_movm_epi8(_mm512_cmpgt_epu8_mask(digits[3], _mm512_set1_epi8(9)));
  // The records whose rates are of other spellings.
  __mmask8 by_word = _mm512_cmpgt_epu64_mask(sizes[3], eight) | odd_rates |
                     _mm512_test_epi64_mask(rate_bytes, rate_bytes);

  __m512i amount = integers[0];
  __m512i payment = integers[1];
  __m512i years = integers[2];
  __m512i rate = lane_values(digits[3]);
  if (by_word != 0)
    return with_rate_words(
        amount, payment, years, rate, decimals, by_word, p,
        _mm512_maskz_permutex2var_epi32(
            0x5555, first_lo, _mm512_add_epi32(every_fourth, _mm512_set1_epi32(3)), first_hi),
        sizes[3], heads[3], end, starts, ends, to);
  return answer_lanes(amount, payment, years, rate, decimals, 0, 0, p, end, starts, ends, to);
}

FILTERS_AVX512_FILE_END

#endif  // defined(__x86_64__)
