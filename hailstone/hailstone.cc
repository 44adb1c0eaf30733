#include "hailstone/hailstone.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

// How the meeting is found without a stored path, many steps at a time.
//
// Write T for the shortcut map: T(v) = v / 2 for even v, (3v + 1) / 2 for
// odd v. A T-step is one standard step for even v and two for odd v, and
// the standard path of v is its T-path with the value 3u + 1 = 2 T(u)
// inserted after every odd u. A path to 1 repeats no value, so every
// value on it has one distance to 1, counted in T-steps (its depth).
//
// Jumps. For v = a 2^K + b with b < 2^K, the parities of the first K
// T-steps depend on b alone, and T^K(v) = a 3^c + T^K(b), where c counts
// the odd ones; those K T-steps are K + c standard steps. A table over b
// makes K T-steps one multiply-add. For a >= 1 no value before the K-th
// is below 2, so a jump from v >= 2^K never passes 1.
//
// Range. T(w) + 1 <= 1.5 (w + 1), so no value of a jump from v exceeds
// 1.5^K (v + 1) - 1, and the largest standard value, 2 T(u), stays below
// 2^63 when 1.5^K (v + 1) <= 2^62. Above that bound a jump is taken
// where a bound kept for its low K bits (safe[], below) shows that it
// stays in range; else the walk takes single T-steps, each checked
// (3u + 1 <= 2^63 - 1) before it is made.
//
// The meeting. Let t be the first value of y's T-path on x's T-path. Two
// paths that share a value share all that follows, so t has one depth on
// both: advance the deeper start until the depths agree, then jump both
// while the jumped values differ, and finish one T-step at a time; the
// first equal pair is t. Back on the standard paths: the standard value
// before t is always 2t (2t / 2, or 3u + 1 for odd u). If x or y is t
// itself, t is where they meet. Otherwise both standard paths reach t
// through 2t, which is then the meeting value, one standard step before
// t. No earlier value is shared: the value after a shared one is shared,
// and of two consecutive values one is a T-value on both paths, so some
// common T-value would come before t.
//
// Near 1. Most paths meet within a few dozen T-steps of 1. There a table
// of each small value's parities by depth gives the depth of t at once,
// and t is built up from those parities (meet_near_root(), rise()); the
// checkpoints of the walks (meet_trails()) find the rest.
//
// This reports what a scan of the stored first path reports, in about
// (len(x) + len(y)) / K table steps.

namespace {

constexpr int kJump = 12;  // T-steps per jump
constexpr std::uint64_t kJumpSize = std::uint64_t{1} << kJump;

// Values below 2^kNear have their lengths and parities by depth in tables
// (length[], odd[], root[]): the walks stop there, and pairs of starts
// below it take no walk. 2^14 covers the small numbers people try most
// (every pair up to 10^4) at 176 KiB of tables, made at compile time, that
// a run touches only where its values fall; larger tables would outgrow
// the second-level cache that the jumps and the I/O buffers share.
constexpr int kNear = 14;
constexpr std::uint64_t kNearSize = std::uint64_t{1} << kNear;
static_assert(kNear >= kJump, "a walk stops only where jumps from above it are exact");
constexpr std::uint64_t kMaxOdd = (std::numeric_limits<std::int64_t>::max() - 1) / 3;

constexpr std::uint64_t power_of_3(int n) { return n == 0 ? 1 : 3 * power_of_3(n - 1); }

// 1.5^K (v + 1) <= 2^62 for every v up to this.
constexpr std::uint64_t kJumpLimit =
    (std::uint64_t{1} << 62) / power_of_3(kJump) * (std::uint64_t{1} << kJump) - 1;

// The tables below are made at compile time, each by a function of its
// own: one evaluation each keeps every one within the compilers' limits
// on the work of a constant expression.

// For b < 2^K: 3^c, c the odd steps among the K, and T^K(b) with c
// above it and a coarse bound of safe[b] above that, side by side in 8
// bytes (one line of the cache gives all).
// The multiplier is a word of its own, so that the multiply waits on
// its load alone, not on a shift that takes it out of a bigger word.
struct Jump {
  std::uint32_t multiplier;
  // T^K(b) in bits 0-19, c in bits 20-23; in bits 24-31 E (6 bits) and
  // M (2 bits), (4 + M) 2^E being the greatest such value at most
  // safe[b] 2^32: a jump from v with v >> E < 4 + M is safe.
  std::uint32_t rest;
};

// For b < 2^K: the jump from v = a 2^K + b passes no odd value above
// the range limit (3u + 1 <= 2^63 - 1) when v >> 32 is below safe[b].
// The T-value j (< K) is a 2^(K-j) 3^(c_j) + T^j(b), c_j the odd steps
// among the first j (they are b's: the jump rule with j in place of K),
// and whether it is odd is b's alone. With G the greatest
// 2^(K-j) 3^(c_j) and H the greatest T^j(b) over the odd ones, every
// odd value is at most a G + H, within the limit for a <= A =
// (limit - H) / G. safe[b] = (A + 1) / 2^(32-K): then v >> 32 <
// safe[b] gives a = v >> K < safe[b] 2^(32-K) <= A + 1. (Jumps from
// values up to kJumpLimit pass no such test: they are all in range.)
constexpr std::array<std::uint32_t, kJumpSize> make_safe() {
  std::array<std::uint32_t, kJumpSize> safe{};
  for (std::uint64_t b = 0; b < kJumpSize; ++b) {
    std::uint64_t most = 1;  // G, or 1 with no odd value (any a is safe)
    std::uint64_t top = 0;   // H
    std::uint64_t w = b;
    std::uint64_t grown = std::uint64_t{1} << kJump;  // 2^(K-j) 3^(c_j)
    for (int i = 0; i < kJump; ++i) {
      bool odd = (w & 1) != 0;
      most = odd && grown > most ? grown : most;
      top = odd && w > top ? w : top;
      grown = odd ? grown / 2 * 3 : grown / 2;
      w = odd ? (3 * w + 1) / 2 : w / 2;
    }
    std::uint64_t a = (kMaxOdd - top) / most;
    safe[b] = static_cast<std::uint32_t>(
        std::min<std::uint64_t>((a + 1) >> (32 - kJump), std::uint64_t{1} << 31));
  }
  return safe;
}
constexpr auto kSafe = make_safe();

constexpr std::array<Jump, kJumpSize> make_jumps() {
  std::array<Jump, kJumpSize> jump{};
  for (std::uint64_t b = 0; b < kJumpSize; ++b) {
    std::uint64_t w = b;
    std::uint32_t c = 0;
    for (int i = 0; i < kJump; ++i) {
      c += static_cast<std::uint32_t>(w & 1);
      w = (w & 1) != 0 ? (3 * w + 1) / 2 : w / 2;
    }
    std::uint64_t bound = std::uint64_t{kSafe[b]} << 32;  // 2^32 to 2^63
    auto e = static_cast<std::uint64_t>(std::bit_width(bound) - 3);
    std::uint64_t m = (bound >> e) - 4;  // (bound >> e) is 4 to 7
    jump[b] = {static_cast<std::uint32_t>(power_of_3(static_cast<int>(c))),
               static_cast<std::uint32_t>(w | c << 20 | (e | m << 6) << 24)};
  }
  return jump;
}
static_assert(kJumpSize * 130 < (1U << 20), "T^K(b) fits its field");
constexpr auto kJumps = make_jumps();

// For v < 2^kNear: standard steps to 1, and how many of them are odd.
struct Lengths {
  std::array<std::uint16_t, kNearSize> length{};
  std::array<std::uint8_t, kNearSize> odd{};
};
constexpr Lengths make_lengths() {
  Lengths t;
  // An even start takes one step to its half; an odd one walks until it
  // drops below itself, where the rest is known.
  for (std::uint64_t v = 2; v < kNearSize; ++v) {
    std::uint64_t w = v;
    unsigned steps = 0;
    unsigned odds = 0;
    do {
      odds += static_cast<unsigned>(w & 1);
      w = (w & 1) != 0 ? 3 * w + 1 : w / 2;
      ++steps;
    } while (w >= v);
    t.length[v] = static_cast<std::uint16_t>(steps + t.length[w]);
    t.odd[v] = static_cast<std::uint8_t>(odds + t.odd[w]);
  }
  return t;
}
constexpr Lengths kLengths = make_lengths();
// Every count of odd steps fits its byte: an odd step (3u + 1, even) is
// followed by an even one, so a path has at most half its length in odd
// steps, and every path below 2^kNear takes fewer than 512.
static_assert(*std::max_element(kLengths.length.begin(), kLengths.length.end()) < 512);

// For v < 2^kNear: the parities of the values of its T-path, by depth:
// bit k - 1 is that of the value at depth k (k from 1 to 64; 0 above
// v's depth).
constexpr std::array<std::uint64_t, kNearSize> make_root() {
  std::array<std::uint64_t, kNearSize> root{};
  // By T-steps down to a smaller value, whose bits are known.
  for (std::uint64_t v = 2; v < kNearSize; ++v) {
    std::uint64_t w = v;
    unsigned steps = 0;
    while (w >= v) {
      w = (w & 1) != 0 ? (3 * w + 1) / 2 : w / 2;
      ++steps;
    }
    std::uint64_t bits = root[w];
    unsigned depth = kLengths.length[w] - kLengths.odd[w] + steps;  // v's
    w = v;
    for (unsigned k = depth; k > depth - steps; --k) {
      if (k <= 64 && (w & 1) != 0)
        bits |= std::uint64_t{1} << (k - 1);
      w = (w & 1) != 0 ? (3 * w + 1) / 2 : w / 2;
    }
    root[v] = bits;
  }
  return root;
}
constexpr auto kRoot = make_root();

// For p < 2^K, the parities of K values by depth from a value x at
// depth k (bit j for depth k + 1 + j): the value at depth k + K is
// (2^K x - W) / 3^c, c the odd ones among the K, with W in the low 20
// bits and c above them (see meet_near_root()).
constexpr std::array<std::uint32_t, kJumpSize> make_rise() {
  std::array<std::uint32_t, kJumpSize> rise{};
  for (std::uint64_t p = 0; p < kJumpSize; ++p) {
    std::uint64_t w = 0;
    std::uint64_t power = 1;  // 3^(odd parities before bit j)
    for (int j = 0; j < kJump; ++j) {
      if ((p >> j & 1) != 0) {
        w += (std::uint64_t{1} << (kJump - 1 - j)) * power;
        power *= 3;
      }
    }
    rise[p] = static_cast<std::uint32_t>(w | static_cast<std::uint64_t>(std::popcount(p)) << 20);
  }
  return rise;
}
constexpr auto kRise = make_rise();

// All of them under one name.
struct Tables {
  const std::array<Jump, kJumpSize>& jump = kJumps;
  const std::array<std::uint32_t, kJumpSize>& safe = kSafe;
  const std::array<std::uint16_t, kNearSize>& length = kLengths.length;
  const std::array<std::uint8_t, kNearSize>& odd = kLengths.odd;
  const std::array<std::uint64_t, kNearSize>& root = kRoot;
  const std::array<std::uint32_t, kJumpSize>& rise = kRise;
};
constexpr Tables kTables;
static_assert(power_of_3(kJump) < (1U << 20), "W fits its field");

// The inverses of 3^c modulo 2^64 (3 is odd, so they exist), c <= K.
constexpr auto kInverse3 = [] {
  std::array<std::uint64_t, kJump + 1> inverse{};
  std::uint64_t third = 0xAAAAAAAAAAAAAAAB;  // 3 third = 1 modulo 2^64
  inverse[0] = 1;
  for (int c = 1; c <= kJump; ++c)
    inverse[static_cast<std::size_t>(c)] = inverse[static_cast<std::size_t>(c) - 1] * third;
  return inverse;
}();
static_assert(3 * kInverse3[1] == 1);

// K T-steps of v, counting the standard steps in *steps. Exact for every
// v whose next K T-values are in range.
std::uint64_t jump(std::uint64_t v, std::int32_t* steps) {
  const Jump& e = kTables.jump[v & (kJumpSize - 1)];
  *steps += kJump + static_cast<std::int32_t>(e.rest >> 20 & 15);
  return (v >> kJump) * e.multiplier + (e.rest & 0xFFFFF);
}

// Whether the jump from v stays in range, for any v (see safe[] above):
// by the coarse bound kept with the jump, read with it, and only when
// that does not show it, by safe[] itself.
bool jump_is_safe(std::uint64_t v) {
  std::uint32_t coarse = kTables.jump[v & (kJumpSize - 1)].rest >> 24;
  return v <= kJumpLimit || (v >> (coarse & 63)) < 4 + (coarse >> 6) ||
         (v >> 32) < kTables.safe[v & (kJumpSize - 1)];
}

// r T-steps (0 <= r <= K) of v in one look-up of the same table. Put
// w = v 2^(K-r): its first K - r T-steps halve it down to v, and its
// next r are those of v, so T^K(w) = T^r(v). w's low K bits are those of
// v below 2^r moved up by K - r (b'), and w >> K is v >> r; by the jump
// rule T^r(v) = (v >> r) 3^c + T^K(b'), where c counts the odd steps
// among the K, all of them among v's r (the halvings are even). So r
// T-steps are r + c standard steps. Every term is at most T^r(v): exact
// for every v whose next r T-values are in range. (w itself need not
// fit in 64 bits: only its parts are computed.)
std::uint64_t part_jump(std::uint64_t v, std::int32_t r, std::int32_t* steps) {
  const Jump& e = kTables.jump[(v << (kJump - r)) & (kJumpSize - 1)];
  *steps += r + static_cast<std::int32_t>(e.rest >> 20 & 15);
  return (v >> r) * e.multiplier + (e.rest & 0xFFFFF);
}

// Advances v by `n` T-steps of its path.
std::uint64_t advance(std::uint64_t v, std::int32_t n, std::int32_t* steps) {
  for (; n >= kJump; n -= kJump)
    v = jump(v, steps);
  return part_jump(v, n, steps);
}

struct Walk {
  std::int32_t length;  // standard steps to 1, or -1 if the path leaves the range
  std::int32_t depth;   // T-steps to 1
};

Walk walk(std::uint64_t v) {
  std::int32_t length = 0;
  std::int32_t depth = 0;
  while (v >= kNearSize) {
    if (jump_is_safe(v)) {
      v = jump(v, &length);
      depth += kJump;
    } else if ((v & 1) == 0) {
      v /= 2;
      length += 1;
      depth += 1;
    } else {
      if (v > kMaxOdd)
        return {-1, 0};
      v = (3 * v + 1) / 2;
      length += 2;
      depth += 1;
    }
  }
  std::int32_t rest = kTables.length[v];
  return {length + rest, depth + rest - kTables.odd[v]};
}

// The meeting from the start of both walks on: u at T-index 0 of x's path
// and v at that of y's, or any later pair at one depth on both paths, with
// the standard steps taken so far and the depth they share.
Meeting meet_from(std::uint64_t u, std::uint64_t v, std::int32_t depth, Meeting at) {
  // (u = v, as when one start lies on the other's path, is the meeting
  // itself, as the rounds below would find.)
  if (u != v) {
    for (; depth >= kJump; depth -= kJump) {
      std::int32_t su = at.first_steps;
      std::int32_t sv = at.second_steps;
      std::uint64_t ju = jump(u, &su);
      std::uint64_t jv = jump(v, &sv);
      if (ju == jv)
        break;  // they meet within this jump
      u = ju;
      v = jv;
      at.first_steps = su;
      at.second_steps = sv;
    }
    // Now u and v share a depth and meet within K T-steps: the jump after
    // them lands both on one value, or else they are fewer than K T-steps
    // above 1, where both paths end together. T^j(u) = T^j(v) is false for
    // j below the meeting's distance j* (0 <= j* <= K) and true from j* on,
    // so a count of the j where they differ finds j*, with look-ups that are
    // independent of one another and no branch that waits on where the
    // paths meet. In two rounds, to make few: of j = 4 and 8, those that
    // differ (f of them) are those below j*, so 4f < j* <= 4f + 4 when
    // u != v; from the pair at 4f, the distance j* - 4f is (the pair
    // differs) plus the count of j in 1 .. 3 where the values differ. When
    // u = v, f = 0 and both counts are 0.
    static_assert(kJump == 12, "the rounds split K T-steps as 4 + 4 + 4");
    std::int32_t unused = 0;
    std::int32_t fours =
        static_cast<std::int32_t>(part_jump(u, 4, &unused) != part_jump(v, 4, &unused)) +
        static_cast<std::int32_t>(part_jump(u, 8, &unused) != part_jump(v, 8, &unused));
    u = part_jump(u, 4 * fours, &at.first_steps);
    v = part_jump(v, 4 * fours, &at.second_steps);
    std::int32_t apart = static_cast<std::int32_t>(u != v);
    for (std::int32_t j = 1; j < 4; ++j)
      apart += static_cast<std::int32_t>(part_jump(u, j, &unused) != part_jump(v, j, &unused));
    u = part_jump(u, apart, &at.first_steps);
    v = part_jump(v, apart, &at.second_steps);
  }
  if (at.first_steps == 0 || at.second_steps == 0) {
    at.value = static_cast<std::int64_t>(u);
  } else {
    at.value = static_cast<std::int64_t>(2 * u);
    --at.first_steps;
    --at.second_steps;
  }
  return at;
}

// The meeting by two walks to 1 and then one walk of both from the start.
std::optional<Meeting> meet_by_walks(std::uint64_t u, std::uint64_t v) {
  Walk wu = walk(u);
  Walk wv = walk(v);
  if (wu.length < 0 || wv.length < 0)
    return std::nullopt;
  // Both paths are now known to stay in range.
  Meeting at{0, 0, 0};
  std::int32_t depth = wu.depth;
  if (wu.depth > wv.depth)
    u = advance(u, wu.depth - wv.depth, &at.first_steps);
  else
    v = advance(v, wv.depth - wu.depth, &at.second_steps);
  if (wv.depth < depth)
    depth = wv.depth;
  return meet_from(u, v, depth, at);
}

// Checkpoints. Both paths are walked to 1 together, by jumps, and the
// value after every jump is kept with the standard steps to it: entry i
// is the value at T-index iK. Write d for a path's depth. At one depth
// the two paths hold equal values from the meeting's depth down and
// different ones above it (the first shared value is the first of y's
// path on x's path, and shared values stay shared), so with x the
// shallower path and e = d(y) - d(x), the test "x at T-index iK equals y
// at T-index e + iK" is false up to some i and true from there on. y at
// T-index e + iK is entry q + i of y's checkpoints (e = qK + r) taken r
// single T-steps on. The last i where the test fails is found from the
// last checkpoint down (paths mostly meet near 1); the meeting lies in
// the jump after it, where the walk of both from that pair ends. So the
// two walks run side by side (their jumps overlap), and the walk of both
// from the start, which repeated them, shrinks to about one jump.
constexpr int kMaxJumps = 160;  // 1920 T-steps: more than any path in range takes

struct Trail {
  std::uint64_t value[kMaxJumps + 1];
  std::int32_t steps[kMaxJumps + 1];
  std::int32_t jumps;  // entries after the first
  std::int32_t depth;
};

// Walks both paths to 1 by jumps, keeping their checkpoints; false (for
// the slower walks, which check every step) if a jump may leave the
// range, or a path takes more jumps than a trail holds.
bool walk_both(std::uint64_t u, std::uint64_t v, Trail* a, Trail* b) {
  std::int32_t na = 0;
  std::int32_t nb = 0;
  std::int32_t sa = 0;
  std::int32_t sb = 0;
  a->value[0] = u;
  a->steps[0] = 0;
  b->value[0] = v;
  b->steps[0] = 0;
  while (std::max(u, v) >= kNearSize) {
    if (std::max(na, nb) == kMaxJumps)
      return false;
    if (std::max(u, v) > kJumpLimit && !(jump_is_safe(u) && jump_is_safe(v)))
      return false;
    // A value below 2^kNear stays where it is: the other path goes on
    // alone.
    bool go_a = u >= kNearSize;
    bool go_b = v >= kNearSize;
    std::int32_t ta = sa;
    std::int32_t tb = sb;
    std::uint64_t ju = jump(u, &ta);
    std::uint64_t jv = jump(v, &tb);
    u = go_a ? ju : u;
    v = go_b ? jv : v;
    sa = go_a ? ta : sa;
    sb = go_b ? tb : sb;
    na += static_cast<std::int32_t>(go_a);
    nb += static_cast<std::int32_t>(go_b);
    a->value[na] = u;
    a->steps[na] = sa;
    b->value[nb] = v;
    b->steps[nb] = sb;
  }
  a->jumps = na;
  b->jumps = nb;
  a->depth = na * kJump + kTables.length[u] - kTables.odd[u];
  b->depth = nb * kJump + kTables.length[v] - kTables.odd[v];
  return true;
}

// All ones if d < 0, else 0: a mask for a choice made with no branch.
std::int32_t negative(std::int32_t d) {
  return static_cast<std::int32_t>(0 - (static_cast<std::uint32_t>(d) >> 31));
}

// The bits set in x (std::popcount is a library call on x86-64 without
// POPCNT).
int count_bits(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555;
  x = (x & 0x3333333333333333) + ((x >> 2) & 0x3333333333333333);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<int>((x * 0x0101010101010101) >> 56);
}

// The value r depths further from 1 than x, for the parities p of the
// values there (bit j for the value j + 1 depths further; none from bit
// r on), given by e = rise[p]. A value w at depth k + 1 is (2 T(w) - o) / 3^o, o its parity:
// so with x = A_0 and A_(j+1) = 2 A_j - o_j 3^(c_j) (c_j the odd ones
// among the first j), the value j depths further is A_j / 3^(c_j), by
// induction, and A_K = 2^K x - W for W = sum over the odd j of
// 2^(K-1-j) 3^(c_j), as rise[] holds it. With no parities from bit r on,
// A_K = 2^(K-r) A_r, so W / 2^(K-r) is exact and gives A_r. A_r =
// 3^(c_r) times a value below 2^63, and the division is exact: modulo
// 2^64, a product with the inverse of 3^(c_r) gives it.
std::uint64_t rise(std::uint64_t x, std::uint32_t e, std::int32_t r) {
  std::uint64_t w = (e & 0xFFFFF) >> (kJump - r);
  return ((x << r) - w) * kInverse3[e >> 20];
}

// The meeting near 1, from the parities by depth (root[]). A value w at
// depth k >= 1 is fixed by its parent T(w) and its own parity (2 T(w)
// if even, (2 T(w) - 1) / 3 if odd), so by induction from 1 the value
// at depth k on a path is fixed by the parities at depths 1 to k, and
// two paths hold one value at depth k just when those k parities agree.
// The values they share are those at depths 0 to m, m the depth of the
// meeting t: so m is the count of the lowest parities that agree, when
// some parity within both paths differs. u and v, below 2^kNear, lie on x's
// and y's paths at depths du and dv, su and sv standard steps from x and
// y (u_is_x: u is x itself, as when x is below 2^kNear, or the walks took no
// jump from it); the parities of a path near 1 are those of its value
// there. If the first that differ lies
// below depth 64 and within both du and dv, m is its index. If all
// agree up to du <= dv (below 64), u is on v's path, and when u is x
// itself, x is on y's path: t = x, m = du (the same with x and y
// swapped). Else nothing is decided here (false).
//
// Then t is the value at depth m: from its parities, in two rounds of
// rise() up to depth 2K, else u or v taken down to depth m. x needs its
// standard steps to 1 less those of t, which are m T-steps and one more
// for each odd value among them (the bits below m); y the same. The conversion to
// standard values is that of meet_from().
[[gnu::always_inline]] inline bool meet_near_root(std::uint64_t u, std::uint64_t v, std::int32_t su,
                                                  std::int32_t sv, bool u_is_x, bool v_is_y,
                                                  Meeting* at) {
  std::int32_t du = kTables.length[u] - kTables.odd[u];
  std::int32_t dv = kTables.length[v] - kTables.odd[v];
  std::uint64_t differ = kTables.root[u] ^ kTables.root[v];
  std::int32_t agree = differ == 0 ? 64 : std::countr_zero(differ);
  std::int32_t deeper = du - dv;
  std::int32_t shallow = dv + (deeper & negative(deeper));  // min(du, dv), by a mask
  std::int32_t m = agree;
  if (agree >= 64 || agree >= shallow) {
    bool start = (du <= dv && u_is_x) || (dv <= du && v_is_y);
    if (shallow >= 64 || !start)
      return false;
    m = shallow;
  }
  // The parities below m agree: either path's serve.
  std::uint64_t parities = kTables.root[u] & ((std::uint64_t{1} << m) - 1);
  std::uint64_t t = 0;
  std::int32_t below = m;
  if (m <= 2 * kJump) {
    // (The odd ones among the parities are those that rise[] counts in
    // its two look-ups, as no parity lies above 2K.)
    std::uint32_t low = kTables.rise[parities & (kJumpSize - 1)];
    std::uint32_t high = kTables.rise[(parities >> kJump) & (kJumpSize - 1)];
    // (The split of m by masks, not a branch: m varies from record to
    // record.)
    std::int32_t over = m - kJump;
    std::int32_t second = over & ~negative(over);  // max(m - K, 0)
    t = rise(rise(1, low, m - second), high, second);
    below += static_cast<std::int32_t>((low >> 20) + (high >> 20));
  } else {
    std::int32_t unused = 0;
    t = advance(du <= dv ? u : v, shallow - m, &unused);
    below += count_bits(parities);
  }
  at->first_steps = su + kTables.length[u] - below;
  at->second_steps = sv + kTables.length[v] - below;
  if (at->first_steps == 0 || at->second_steps == 0) {
    at->value = static_cast<std::int64_t>(t);
  } else {
    at->value = static_cast<std::int64_t>(2 * t);
    --at->first_steps;
    --at->second_steps;
  }
  return true;
}

// The meeting of shallow (x's path if `swapped` is false) and deep, whose
// depths differ by e >= 0.
Meeting meet_trails(const Trail& shallow, const Trail& deep, bool swapped) {
  std::int32_t e = deep.depth - shallow.depth;
  std::int32_t q = e / kJump;
  std::int32_t r = e % kJump;
  std::uint64_t a = shallow.value[0];
  std::int32_t sa = 0;
  std::uint64_t b = 0;
  std::int32_t sb = 0;
  std::int32_t depth = shallow.depth;
  if (q > deep.jumps) {
    // y at x's depth lies past its last checkpoint: both paths are short.
    sb = deep.steps[deep.jumps];
    b = advance(deep.value[deep.jumps], e - deep.jumps * kJump, &sb);
  } else {
    // When one start lies on the other's path the test holds for every
    // i, and the search would end at i = 0 after all of them: that i is
    // tried first.
    std::int32_t i = std::min(shallow.jumps, deep.jumps - q);
    sb = deep.steps[q];
    b = part_jump(deep.value[q], r, &sb);
    if (shallow.value[0] == b)
      i = 0;
    for (; i > 0; --i) {
      sb = deep.steps[q + i];
      b = part_jump(deep.value[q + i], r, &sb);
      if (shallow.value[i] != b)
        break;
    }
    if (i == 0) {
      sb = deep.steps[q];
      b = part_jump(deep.value[q], r, &sb);
    }
    a = shallow.value[i];
    sa = shallow.steps[i];
    depth -= i * kJump;
  }
  Meeting at = swapped ? Meeting{sb, sa, 0} : Meeting{sa, sb, 0};
  return swapped ? meet_from(b, a, depth, at) : meet_from(a, b, depth, at);
}

// The meeting by the checkpoints of both walks (or, where a jump may
// leave the range, by the walks that check every step). Kept out of
// meet(), so that the meetings that take no walk do not pay for setting
// up its trails.
std::optional<Meeting> meet_by_trails(std::uint64_t u, std::uint64_t v) {
  Trail a;  // NOLINT(cppcoreguidelines-pro-type-member-init): written before it is read
  Trail b;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  if (!walk_both(u, v, &a, &b))
    return meet_by_walks(u, v);
  Meeting at{0, 0, 0};
  if (meet_near_root(a.value[a.jumps], b.value[b.jumps], a.steps[a.jumps], b.steps[b.jumps],
                     a.jumps == 0, b.jumps == 0, &at))
    return at;
  if (a.depth <= b.depth)
    return meet_trails(a, b, false);
  return meet_trails(b, a, true);
}

}  // namespace

std::int32_t path_length(std::int64_t v) { return walk(static_cast<std::uint64_t>(v)).length; }

std::optional<Meeting> meet(std::int64_t x, std::int64_t y) {
  auto u = static_cast<std::uint64_t>(x);
  auto v = static_cast<std::uint64_t>(y);
  Meeting near{0, 0, 0};
  if ((u | v) < kNearSize && meet_near_root(u, v, 0, 0, true, true, &near))
    return near;  // both below 2^kNear: no walk to take
  return meet_by_trails(u, v);
}
