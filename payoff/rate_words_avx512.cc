// Eight rate words read in the lanes of vectors, with no branch on any
// byte or on any word's form. Rates spelled every which way ("5e", "nan",
// "0x1.8p3", 20 digits) follow no pattern a branch predictor could learn:
// the syntax pass, one branch on the form after another, mispredicts
// several times on each word.
//
// Each word's 24 bytes lie in three vectors, bytes 0-7 of the eight words
// in the eight 64-bit lanes of the first, bytes 8-15 in the second, 16-23
// in the third, each word's first byte lowest. A class of bytes (digits,
// points, ...) is a byte mask of the same shape, 0xFF for the bytes in
// it; a part of a word (its mantissa, its exponent) is the byte mask of a
// range of positions.
#include "payoff/rate_words_avx512.h"

#if defined(__x86_64__)
#include <cstdint>

#include "payoff/payoff.h"

// GCC 12's 512-bit intrinsics fill their unused sources from
// _mm512_undefined_epi32(), which it then reports as used uninitialized
// once they are inlined here (GCC bug 105593).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace {

// Bytes 8j to 8j + 7 of the eight words in vector j.
struct Bytes24 {
  __m512i v[3];
};

[[FILTERS_AVX512]] inline __m512i all(std::int64_t x) { return _mm512_set1_epi64(x); }

[[FILTERS_AVX512]] inline Bytes24 operator&(const Bytes24& a, const Bytes24& b) {
  return {{_mm512_and_si512(a.v[0], b.v[0]), _mm512_and_si512(a.v[1], b.v[1]),
           _mm512_and_si512(a.v[2], b.v[2])}};
}
[[FILTERS_AVX512]] inline Bytes24 operator|(const Bytes24& a, const Bytes24& b) {
  return {{_mm512_or_si512(a.v[0], b.v[0]), _mm512_or_si512(a.v[1], b.v[1]),
           _mm512_or_si512(a.v[2], b.v[2])}};
}
// a without the bytes of b.
[[FILTERS_AVX512]] inline Bytes24 without(const Bytes24& a, const Bytes24& b) {
  return {{_mm512_andnot_si512(b.v[0], a.v[0]), _mm512_andnot_si512(b.v[1], a.v[1]),
           _mm512_andnot_si512(b.v[2], a.v[2])}};
}
// The words with any byte of m.
[[FILTERS_AVX512]] inline __mmask8 any(const Bytes24& m) {
  __m512i x = _mm512_or_si512(_mm512_or_si512(m.v[0], m.v[1]), m.v[2]);
  return _mm512_test_epi64_mask(x, x);
}

// The positions below `end` (in each lane, below 256), as a byte mask:
// the lane's low byte spread over its 8 bytes, and compared with each
// byte's position.
[[FILTERS_AVX512]] inline Bytes24 below(__m512i end) {
  __m512i spread =
      _mm512_shuffle_epi8(end, _mm512_set_epi64(0x0808080808080808, 0, 0x0808080808080808, 0,
                                                0x0808080808080808, 0, 0x0808080808080808, 0));
  Bytes24 m;
  for (int j = 0; j < 3; ++j) {
    __m512i position = _mm512_add_epi8(_mm512_set1_epi64(0x0706050403020100),
                                       _mm512_set1_epi8(static_cast<char>(8 * j)));
    m.v[j] = _mm512_movm_epi8(_mm512_cmplt_epu8_mask(position, spread));
  }
  return m;
}
// Positions [from, to).
[[FILTERS_AVX512]] inline Bytes24 range(__m512i from, __m512i to) {
  return without(below(to), below(from));
}

// The first position of a byte of m, 24 if it has none.
[[FILTERS_AVX512]] inline __m512i first_byte(const Bytes24& m) {
  __m512i t[3];
  for (int j = 0; j < 3; ++j) {
    // Trailing zero bits: 64 less the leading zeros of the bits below
    // the lowest one (64 for none).
    __m512i x = m.v[j];
    t[j] = _mm512_sub_epi64(
        all(64), _mm512_lzcnt_epi64(_mm512_andnot_si512(x, _mm512_sub_epi64(x, all(1)))));
  }
  __m512i bits = t[0];
  bits = _mm512_mask_add_epi64(bits, _mm512_cmpeq_epi64_mask(bits, all(64)), t[1], all(64));
  bits = _mm512_mask_add_epi64(bits, _mm512_cmpeq_epi64_mask(bits, all(128)), t[2], all(128));
  return _mm512_srli_epi64(bits, 3);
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

// The bytes of v equal to c, as a byte mask.
[[FILTERS_AVX512]] inline __m512i equal(__m512i v, char c) {
  return _mm512_movm_epi8(_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(c)));
}

// The value of the 8 digit values of each lane in base 10, or 16 in the
// lanes of `hex`, the first digit the most significant: two multiply-adds
// of neighbours and one multiply.
[[FILTERS_AVX512]] inline __m512i lane_values(__m512i t, __mmask8 hex) {
  __m512i pairs = _mm512_maddubs_epi16(
      t, _mm512_mask_blend_epi64(hex, _mm512_set1_epi16(0x010A), _mm512_set1_epi16(0x0110)));
  __m512i quads = _mm512_madd_epi16(
      pairs,
      _mm512_mask_blend_epi64(hex, _mm512_set1_epi32(0x00010064), _mm512_set1_epi32(0x00010100)));
  return _mm512_add_epi64(
      _mm512_mul_epu32(quads, _mm512_mask_blend_epi64(hex, all(10000), all(65536))),
      _mm512_srli_epi64(quads, 32));
}

// The exact powers of ten that doubles hold.
alignas(64) constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr int kUp = _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC;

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
// point (four times them for hex). Each step rounds up, so the bound is
// at least the exact value, and so at least the rate, which is that
// value correctly rounded to a double. Decimal exponents past 22, and
// written exponents of over 8 digits, give no bound.
[[FILTERS_AVX512]] RateWordVerdicts rate_word_verdicts(const char* p, const __m512i& first,
                                                       const __m512i& size, const __m512i& head,
                                                       const __m512i& amount,
                                                       const __m512i& payment, const __m512i& years,
                                                       __mmask8 lanes) {
  const __m512i zero = _mm512_setzero_si512();
  lanes &= _mm512_cmple_epu64_mask(_mm512_sub_epi64(size, all(1)), all(23));  // 1 to 24 bytes
  Bytes24 bytes = {
      {head, _mm512_mask_i64gather_epi64(zero, lanes, _mm512_add_epi64(first, all(8)), p, 1),
       _mm512_mask_i64gather_epi64(zero, lanes, _mm512_add_epi64(first, all(16)), p, 1)}};
  bytes = bytes & below(size);

  // The classes of the bytes, and their values as digits.
  Bytes24 digit, letter, point, e, pee, sign, minus, value;
  for (int j = 0; j < 3; ++j) {
    __m512i b = bytes.v[j];
    __m512i lower = _mm512_or_si512(b, _mm512_set1_epi8(0x20));
    __m512i d = _mm512_sub_epi8(b, _mm512_set1_epi8('0'));
    __mmask64 hex_letter =
        _mm512_cmple_epu8_mask(_mm512_sub_epi8(lower, _mm512_set1_epi8('a')), _mm512_set1_epi8(5));
    digit.v[j] = _mm512_movm_epi8(_mm512_cmple_epu8_mask(d, _mm512_set1_epi8(9)));
    letter.v[j] = _mm512_movm_epi8(hex_letter);
    point.v[j] = equal(b, '.');
    e.v[j] = equal(lower, 'e');
    pee.v[j] = equal(lower, 'p');
    minus.v[j] = equal(b, '-');
    sign.v[j] = _mm512_or_si512(minus.v[j], equal(b, '+'));
    value.v[j] =
        _mm512_mask_blend_epi8(hex_letter, d, _mm512_sub_epi8(lower, _mm512_set1_epi8('a' - 10)));
  }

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
  Bytes24 digits, marks;
  for (int j = 0; j < 3; ++j) {
    digits.v[j] = _mm512_mask_or_epi64(digit.v[j], hex, digit.v[j], letter.v[j]);
    marks.v[j] = _mm512_mask_blend_epi64(hex, e.v[j], pee.v[j]);
  }
  __m512i marker = _mm512_min_epu64(first_byte(marks), size);
  __mmask8 has_marker = _mm512_cmplt_epu64_mask(marker, size);
  Bytes24 mantissa = range(begin, marker);
  __m512i dot = first_byte(point & mantissa);
  __mmask8 has_point = _mm512_cmplt_epu64_mask(dot, marker);
  __m512i after_marker = _mm512_add_epi64(marker, all(1));
  Bytes24 at_sign = range(after_marker, _mm512_add_epi64(marker, all(2)));
  __mmask8 exponent_signed = has_marker & any(sign & at_sign);
  __mmask8 exponent_negative = has_marker & any(minus & at_sign);
  __m512i exponent_begin = _mm512_mask_add_epi64(size, has_marker, after_marker,
                                                 _mm512_maskz_mov_epi64(exponent_signed, all(1)));
  Bytes24 exponent = range(exponent_begin, size);
  __mmask8 number = static_cast<__mmask8>(
      ~any(without(mantissa, digits | point)) &
      ~any(without(point & mantissa, below(_mm512_add_epi64(dot, all(1))))) &  // one point
      any(digits & mantissa) & ~any(without(exponent, digit)));
  __mmask8 whole = lanes & (named | number);

  // The mantissa's digits, the point closed up (the bytes below it move
  // up one) and the last digit moved to position 23.
  Bytes24 m = without(value & mantissa, point);
  Bytes24 under = below(_mm512_maskz_mov_epi64(has_point, dot));  // none without a point
  m = without(m, under) | up_one(m & under);
  m = up(m, _mm512_sub_epi64(all(24), marker));
  __m512i high = lane_values(m.v[0], hex);
  __m512i low = _mm512_add_epi64(
      _mm512_mullo_epi64(lane_values(m.v[1], hex),
                         _mm512_mask_blend_epi64(hex, all(100000000), all(std::int64_t{1} << 32))),
      lane_values(m.v[2], hex));
  __m512d top = _mm512_add_round_pd(
      _mm512_mul_round_pd(_mm512_cvt_roundepu64_pd(high, kUp),
                          _mm512_mask_blend_pd(hex, _mm512_set1_pd(1e16), _mm512_set1_pd(0x1p64)),
                          kUp),
      _mm512_cvt_roundepu64_pd(low, kUp), kUp);
  // The written exponent's digits, the last moved to position 23.
  Bytes24 x = up(value & exponent, _mm512_sub_epi64(all(24), size));
  __m512i written = lane_values(x.v[2], 0);
  written = _mm512_mask_sub_epi64(written, exponent_negative, zero, written);
  __mmask8 short_exponent = _mm512_cmple_epu64_mask(_mm512_sub_epi64(size, exponent_begin), all(8));
  __m512i decimals = _mm512_maskz_sub_epi64(has_point, marker, _mm512_add_epi64(dot, all(1)));

  __m512i power = _mm512_sub_epi64(written, decimals);
  __m512i places = _mm512_abs_epi64(power);
  __mmask8 in_table = _mm512_cmple_epu64_mask(places, all(22));
  __m512d ten = _mm512_mask_i64gather_pd(_mm512_set1_pd(1.0), in_table, places, kPowersOfTen, 8);
  __m512d decimal_bound =
      _mm512_mask_blend_pd(_mm512_cmplt_epi64_mask(power, zero), _mm512_mul_round_pd(top, ten, kUp),
                           _mm512_div_round_pd(top, ten, kUp));
  __m512i binary = _mm512_sub_epi64(written, _mm512_slli_epi64(decimals, 2));
  binary = _mm512_min_epi64(_mm512_max_epi64(binary, all(-4000)), all(4000));
  __m512d hex_bound = _mm512_scalef_round_pd(top, _mm512_cvtepi64_pd(binary), kUp);
  __m512d bound = _mm512_mask_blend_pd(hex, decimal_bound, hex_bound);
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
                                 _mm512_set1_pd(1.4428 / 1200));
  __mmask8 unpaid = positive & bounded & _mm512_cmple_epu64_mask(months, all(1 << 20)) &
                    _mm512_cmp_pd_mask(bound, _mm512_setzero_pd(), _CMP_GE_OQ) &
                    _mm512_cmp_pd_mask(bound, _mm512_set1_pd(1200.0), _CMP_LE_OQ) &
                    _mm512_cmp_pd_mask(_mm512_add_pd(growth, _mm512_cvtepi64_pd(width)),
                                       _mm512_set1_pd(60.0), _CMP_LT_OQ);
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
  __m512d decimal_value = _mm512_mask_blend_pd(_mm512_cmplt_epi64_mask(power, zero),
                                               _mm512_mul_pd(top, ten), _mm512_div_pd(top, ten));
  __m512d hex_value = _mm512_scalef_pd(top, _mm512_cvtepi64_pd(binary));
  __m512d magnitude = _mm512_mask_blend_pd(hex, decimal_value, hex_value);
  __m512i sign_bit = _mm512_maskz_mov_epi64(negative, all(INT64_MIN));
  __mmask8 exact =
      whole & static_cast<__mmask8>(~named) & small & short_exponent & (hex | in_table);
  return {decided, static_cast<__mmask8>(decided & (settled | named_yes)), exact,
          _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(magnitude), sign_bit))};
}

#pragma GCC diagnostic pop

#endif  // defined(__x86_64__)
