#include "encipher/loop.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/big_buffer.h"
#include "common/filter.h"
#include "common/scan.h"
#include "encipher/block_records.h"
#include "encipher/encipher.h"

namespace {

// Takes the rest of the line and its line feed from `in`, cleaning it
// block by block into `text`; *n is its length. A last line without its
// line feed counts as if it had one: a CR at the very end is dropped.
// False if the text does not fit in memory.
bool stream_line(const EncipherKernels& kernels, Input& in, BigBuffer* text, std::size_t* n) {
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
      *n += kernels.clean(std::string_view(p, size), text->data() + *n);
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

}  // namespace

std::string encipher_records(Input& in, Output& out, const EncipherKernels& kernels) {
  BigBuffer text;  // the cleaned text of a long line, kept for the next
  while (!out.failed()) {
    {
      long long lines = 0;
      bool ended = false;
      const char* p = kernels.block_records(kernels, in.next(), in.end(), out, &lines, &ended);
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
      answer_line(kernels, out, std::string_view(p, static_cast<std::size_t>(nl - p)),
                  static_cast<std::size_t>(key));
      in.skip_to(nl + 1, 1);
      continue;
    }
    std::size_t n = 0;
    if (!stream_line(kernels, in, &text, &n))
      return bad_record(in.line(), "the text line does not fit in memory");
    write_long(out, text.data(), n, static_cast<std::size_t>(key));
  }
  return "";
}
