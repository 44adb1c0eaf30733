#include "encipher/loop.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/big_buffer.h"
#include "common/cpu.h"
#include "common/digits.h"
#include "common/filter.h"
#include "common/scan.h"
#include "common/tokens.h"
#include "encipher/encipher.h"
#include "encipher/key.h"

namespace {

// Lines up to this long that lie whole in the input block are enciphered
// straight from it; longer ones are streamed.
constexpr std::size_t kInBlock = 4000;

// Takes the rest of the line and its line feed from `in`, cleaning it
// block by block into `text`; *n is its length. A last line without its
// line feed counts as if it had one: a CR at the very end is dropped.
// False if the text does not fit in memory.
bool stream_line(Input& in, BigBuffer* text, std::size_t* n) {
  *n = 0;
  bool ended = false;  // a zero byte ended the text
  char last = 0;
  while (in.more()) {
    const char* p = in.next();
    const char* end = in.end();
    const auto* nl =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* stop = nl != nullptr ? nl : end;
    auto size = static_cast<std::size_t>(stop - p);
    if (!ended && size > 0) {
      if (!text->reserve(*n + size + kCleanSlack))
        return false;
      *n += clean(std::string_view(p, size), text->data() + *n);
      ended = std::memchr(p, 0, size) != nullptr;
    }
    if (size > 0)
      last = stop[-1];
    if (nl != nullptr) {
      in.skip_to(nl + 1, 1);
      return true;
    }
    in.skip_to(end);
  }
  if (last == '\r' && !ended)
    --*n;
  return true;
}

// The answer to a line that lies in the input block. With room for twice
// the line, short columns are poured straight into the output buffer.
void answer(Output& out, std::string_view line, std::int32_t key) {
  char* to = out.reserve(2 * line.size() + 1);
  std::size_t n = encipher(line, key, to, 2 * line.size() + 1);
  to[n] = '\n';
  out.commit(n + 1);
}

// The transposition of a long text, written in pieces.
void write_long(Output& out, const char* text, std::size_t n, std::size_t k) {
  if (k >= n || k == 1) {
    out.write(std::string_view(text, n));
  } else {
    std::size_t band = transpose_band(k);
    for (std::size_t from = 0; from < n; from += band) {
      std::size_t to = std::min(n, from + band);
      transpose(text, n, k, from, to, out.reserve(to - from));
      out.commit(to - from);
    }
  }
  out.put('\n');
}

bool at_least_four(std::uint64_t bits) {
  for (int i = 0; i < 3; ++i)
    bits &= bits - 1;
  return bits != 0;
}

// The medium and window paths of CPUs that have none.
std::size_t no_medium(const char*, std::size_t, std::size_t, char*, std::size_t*) { return 0; }
std::size_t no_window(const char*, std::size_t*, std::size_t*, char*) { return 0; }

using KeyReader = bool (*)(const char*, std::size_t, std::size_t*);

// Records of the commonest shape, read straight from the buffer one after
// another: a line of a key of up to 10 digits, read by `read_key`, and a
// text line that ends in the block. Where each record ends is found from
// a mask of the line feeds in the 64 bytes ahead, two bit scans a record,
// so that finding the next record never waits for the reading of this
// one; short lines are enciphered in registers by `path`, longer ones by
// encipher(). With a `window` path, all short records of a window that
// holds two or more are enciphered at once by it; with a `medium` path,
// lines of up to kMediumLine bytes are found and enciphered by it.
// Returns where the first record of another shape starts, having answered
// all before it; *ended when the key 0 came.
template <KeyReader read_key, ShortPath path, MediumPath medium, WindowPath window>
[[gnu::always_inline]] inline const char* block_records(const char* p, const char* end,
                                                        std::size_t limit, Output& out,
                                                        long long* lines, bool* ended) {
  while (end - p >= 192) {
    std::uint64_t feeds = Tokens::line_feed_mask(p);
    if (window != no_window && at_least_four(feeds)) {  // two records or more
      std::size_t read = 0;
      std::size_t written = 0;
      std::size_t records = window(p, &read, &written, out.reserve(64));
      if (records > 0) {
        out.commit(written);
        *lines += 2 * static_cast<long long>(records);
        p += read;
        continue;
      }
    }
    std::size_t at = 0;           // where the next record starts, from p
    const char* next = nullptr;   // set when a long line ends the window
    std::uint64_t ahead = feeds;  // the line feeds from `at` on
    for (;;) {
      if (ahead == 0)
        break;
      auto key_end = static_cast<std::size_t>(std::countr_zero(ahead));
      std::size_t key = 0;
      if (!read_key(p + at, key_end - at, &key))
        return p + at;
      if (key == 0) {
        *ended = true;
        return p + key_end;
      }
      const char* text = p + key_end + 1;
      std::uint64_t after = ahead & (ahead - 1);  // the line feeds after the key's
      if (window == no_window && after == 0 && at != 0 && 63 - key_end < limit)
        break;  // the text may be short: the next window starts at its key
      const char* nl = nullptr;
      if (after != 0) {
        auto text_end = static_cast<std::size_t>(std::countr_zero(after));
        if (text_end - key_end - 1 <= limit) {
          char* to = out.reserve(kShortLine + 1);
          std::size_t n = path(text, text_end - key_end - 1, key, to);
          to[n] = '\n';
          out.commit(n + 1);
          *lines += 2;
          at = text_end + 1;
          ahead = after & (after - 1);
          continue;
        }
        nl = p + text_end;
      }
      if (medium != no_medium) {
        std::size_t written = 0;
        std::size_t taken = medium(text, static_cast<std::size_t>(end - text), key,
                                   out.reserve(kMediumLine + 129), &written);
        if (taken > 0) {
          out.commit(written);
          *lines += 2;
          next = text + taken;
          break;
        }
      }
      if (nl == nullptr) {
        nl = static_cast<const char*>(
            std::memchr(text, '\n', std::min(kInBlock + 1, static_cast<std::size_t>(end - text))));
        if (nl == nullptr)
          return p + at;
      }
      answer(out, std::string_view(text, static_cast<std::size_t>(nl - text)),
             static_cast<std::int32_t>(key));
      *lines += 2;
      next = nl + 1;
      break;
    }
    if (next != nullptr)
      p = next;
    else if (at == 0)
      break;  // no whole key line in the 64 bytes ahead
    else
      p += at;
  }
  return p;
}

// The loop once for each set of paths, compiled for their instructions
// so that they are inlined into it.
using BlockRecords = const char* (*)(const char*, const char*, std::size_t, Output&, long long*,
                                     bool*);

const char* block_records_portable(const char* p, const char* end, std::size_t limit, Output& out,
                                   long long* lines, bool* ended) {
  return block_records<key_value, encipher_short_portable, no_medium, no_window>(p, end, limit, out,
                                                                                 lines, ended);
}

#if defined(__x86_64__)
[[FILTERS_SSSE3]] const char* block_records_ssse3(const char* p, const char* end, std::size_t limit,
                                                  Output& out, long long* lines, bool* ended) {
  return block_records<key_value_ssse3, encipher_short_ssse3, no_medium, no_window>(
      p, end, limit, out, lines, ended);
}

[[FILTERS_AVX2]] const char* block_records_avx2(const char* p, const char* end, std::size_t limit,
                                                Output& out, long long* lines, bool* ended) {
  return block_records<key_value_ssse3, encipher_short_avx2, encipher_medium_avx2,
                       encipher_window_avx2>(p, end, limit, out, lines, ended);
}

[[FILTERS_AVX512]] const char* block_records_avx512(const char* p, const char* end,
                                                    std::size_t limit, Output& out,
                                                    long long* lines, bool* ended) {
  return block_records<key_value_ssse3, encipher_short_avx512, encipher_medium_avx512,
                       encipher_window_avx512>(p, end, limit, out, lines, ended);
}

BlockRecords block_loop() {
  return have_avx512()  ? block_records_avx512
         : have_avx2()  ? block_records_avx2
         : have_ssse3() ? block_records_ssse3
                        : block_records_portable;
}
#else
BlockRecords block_loop() { return block_records_portable; }
#endif

}  // namespace

std::string encipher_records(Input& in, Output& out) {
  BigBuffer text;  // the cleaned text of a long line, kept for the next
  std::size_t limit = short_line_limit();
  BlockRecords block_records = block_loop();
  while (!out.failed()) {
    {
      long long lines = 0;
      bool ended = false;
      const char* p = block_records(in.next(), in.end(), limit, out, &lines, &ended);
      in.skip_to(p, lines);
      if (ended)
        return "";
    }
    std::int32_t key = 0;
    Scan s = scan_int32(in, &key);
    if (s == Scan::kEnd)
      return "";  // no key where one could begin: as good as the key 0
    if (s != Scan::kOk)
      return bad_field(in, s, "key", "an integer");
    if (key == 0)
      return "";
    if (key < 0)
      return bad_record(in.line(), "key is negative");
    // The character after the key is not part of the text: usually the
    // line feed that ends the key's line.
    if (in.get() == Input::kEnd || in.peek() == Input::kEnd)
      return bad_record(in.end_line(), "input ends before the text line");

    // A line that lies whole in the block is enciphered from there.
    const char* p = in.next();
    auto avail = static_cast<std::size_t>(in.end() - p);
    const auto* nl = static_cast<const char*>(std::memchr(p, '\n', std::min(avail, kInBlock + 1)));
    if (nl != nullptr) {
      answer(out, std::string_view(p, static_cast<std::size_t>(nl - p)), key);
      in.skip_to(nl + 1, 1);
      continue;
    }
    std::size_t n = 0;
    if (!stream_line(in, &text, &n))
      return bad_record(in.line(), "the text line does not fit in memory");
    write_long(out, text.data(), n, static_cast<std::size_t>(key));
  }
  return "";
}
