// The record loop of the commonest shape, as each kernel set compiles it
// with its own paths inlined: included by the kernels_SET.cc files only.
#ifndef ENCIPHER_BLOCK_RECORDS_H_
#define ENCIPHER_BLOCK_RECORDS_H_

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/output.h"
#include "encipher/encipher.h"
#include "encipher/kernels.h"

// Lines up to this long that lie whole in the input block are enciphered
// straight from it; longer ones are streamed.
constexpr std::size_t kInBlock = 4000;

// The answer to a line that lies in the input block, written with its
// line feed. With room for twice the line, the columns are transposed
// straight into the output buffer, and a line that keeps its order is
// cleaned straight into it.
inline void answer_line(const EncipherKernels& kernels, Output& out, std::string_view line,
                        std::size_t key) {
  std::size_t room = std::max(2 * line.size() + 8, line.size() + kCleanSlack);
  char* to = out.reserve(room + 1);
  std::size_t n = encipher(kernels, line, key, to, room);
  to[n] = '\n';
  out.commit(n + 1);
}

// The first line feed of a text line from `text` within kInBlock + 1
// bytes and before `end`, or null; the bytes up to `from` hold none.
// With Paths::kFeedScan, the first 256 bytes from `from` by
// Paths::line_feeds(), 64 at a time while 64 are left before `end`: for
// the sets without a medium path, whose masks take a few vector compares,
// cheaper than a call to memchr on the lines of a few hundred bytes that
// the window does not see the end of. Longer lines by memchr, which goes
// faster once started.
template <class Paths>
[[gnu::always_inline]] inline const char* line_end(const char* text, const char* from,
                                                   const char* end) {
  const char* stop = text + std::min(kInBlock + 1, static_cast<std::size_t>(end - text));
  if constexpr (Paths::kFeedScan) {
    for (int i = 0; i < 4 && from < stop && end - from >= 64; ++i, from += 64) {
      if (std::uint64_t feeds = Paths::line_feeds(from); feeds != 0) {
        const char* nl = from + std::countr_zero(feeds);
        return nl < stop ? nl : nullptr;
      }
    }
  }
  if (from >= stop)
    return nullptr;
  return static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(stop - from)));
}

inline bool at_least_four(std::uint64_t bits) {
  for (int i = 0; i < 3; ++i)
    bits &= bits - 1;
  return bits != 0;
}

// Records of the commonest shape, read straight from the buffer one after
// another (see BlockRecords). Where each record ends is found from a mask
// of the line feeds in the 64 bytes ahead (Paths::line_feeds), two bit
// scans a record, so that finding the next record never waits for the
// reading of this one. Key lines are read by Paths::read_key; lines of up
// to Paths::kShortLimit bytes are enciphered in registers by
// Paths::short_line, longer ones by encipher(). With a window path
// (Paths::kWindow), all short records of a window that holds two or more
// are enciphered at once by it, given the window's line feeds (which the
// vector sets find again in their registers); with a medium path
// (Paths::kMedium), lines of up to kMediumLine bytes are found and
// enciphered by it.
template <class Paths>
[[gnu::always_inline]] inline const char* block_records(const EncipherKernels& kernels,
                                                        const char* p, const char* end, Output& out,
                                                        long long* lines, bool* ended) {
  constexpr std::size_t limit = Paths::kShortLimit;
  bool long_before = false;  // the last line offered to the medium path was too long
  while (end - p >= 192) {
    std::uint64_t feeds = Paths::line_feeds(p);
    if constexpr (Paths::kWindow) {
      if (at_least_four(feeds)) {  // two records or more
        std::size_t read = 0;
        std::size_t written = 0;
        std::size_t records = Paths::window(p, feeds, &read, &written, out.reserve(64));
        if (records > 0) {
          out.commit(written);
          *lines += 2 * static_cast<long long>(records);
          p += read;
          continue;
        }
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
      if (!Paths::read_key(p + at, key_end - at, &key))
        return p + at;
      if (key == 0) {
        *ended = true;
        return p + key_end;
      }
      const char* text = p + key_end + 1;
      std::uint64_t after = ahead & (ahead - 1);  // the line feeds after the key's
      if (!Paths::kWindow && after == 0 && at != 0 && 63 - key_end < limit)
        break;  // the text may be short: the next window starts at its key
      const char* nl = nullptr;
      if (after != 0) {
        auto text_end = static_cast<std::size_t>(std::countr_zero(after));
        if (text_end - key_end - 1 <= limit) {
          char* to = out.reserve(kShortLine + 1);
          std::size_t n = Paths::short_line(text, text_end - key_end - 1, key, to);
          to[n] = '\n';
          out.commit(n + 1);
          *lines += 2;
          at = text_end + 1;
          ahead = after & (after - 1);
          continue;
        }
        nl = p + text_end;
      }
      if constexpr (Paths::kMedium) {
        // The medium path cleans a line's first kMediumLine + 1 bytes before
        // it finds that the line is longer. Long lines tend to come in runs
        // (paragraphs of prose), so after one the next line's end is looked
        // for first, and a longer line goes straight to encipher().
        if (nl == nullptr && long_before) {
          nl = line_end<Paths>(text, p + 64, end);
          if (nl == nullptr)
            return p + at;
        }
        if (nl == nullptr || static_cast<std::size_t>(nl - text) <= kMediumLine) {
          std::size_t written = 0;
          std::size_t taken = Paths::medium(text, static_cast<std::size_t>(end - text), key,
                                            out.reserve(kMediumLine + 129), &written);
          if (taken > 0) {
            out.commit(written);
            *lines += 2;
            next = text + taken;
            long_before = false;
            break;
          }
        }
        long_before = true;
      }
      if (nl == nullptr) {
        // No line feed after the key's in the window: none up to p + 64.
        nl = line_end<Paths>(text, p + 64, end);
        if (nl == nullptr)
          return p + at;
      }
      answer_line(kernels, out, std::string_view(text, static_cast<std::size_t>(nl - text)), key);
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

#endif  // ENCIPHER_BLOCK_RECORDS_H_
