#include "encipher/loop.h"

#include <cstdint>

#include "common/filter.h"
#include "common/scan.h"
#include "encipher/encipher.h"

std::string encipher_records(Input& in, Output& out) {
  std::string spill;
  while (!out.failed()) {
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
    std::string_view line;
    in.take_line(&line, &spill);  // a last line may lack its line feed
    char* to = out.reserve(line.size() + 1);
    std::size_t n = encipher(line, key, to);
    to[n] = '\n';
    out.commit(n + 1);
  }
  return "";
}
