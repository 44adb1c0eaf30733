// The portable way of indexing words, compiled and tested everywhere.
#include "common/input.h"
#include "common/tokens.h"

void Tokens::masks_portable(const char* p, std::uint64_t* space, std::uint64_t* newline) {
  std::uint64_t s = 0;
  std::uint64_t nl = 0;
  for (unsigned i = 0; i < 64; ++i) {
    auto c = static_cast<unsigned char>(p[i]);
    s |= static_cast<std::uint64_t>(is_space(c)) << i;
    nl |= static_cast<std::uint64_t>(c == '\n') << i;
  }
  *space = s;
  *newline = nl;
}

std::uint64_t Tokens::line_feed_mask_portable(const char* p) {
  std::uint64_t nl = 0;
  for (unsigned i = 0; i < 64; ++i)
    nl |= static_cast<std::uint64_t>(p[i] == '\n') << i;
  return nl;
}

void Tokens::index_portable(Tokens& tokens, const char* p, std::size_t n) {
  tokens.index_by_masks<masks_portable, append_each>(p, n);
}
