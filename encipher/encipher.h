// The column transposition of one text line.
#ifndef ENCIPHER_ENCIPHER_H_
#define ENCIPHER_ENCIPHER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Enciphers `line` (a text line without its line feed) over `key` columns
// (key >= 1) into `out`, which has room for line.size() bytes, and returns
// the number of bytes written. The text is the line up to its first zero
// byte with every blank dropped and a-z upper-cased; it is poured into the
// columns top to bottom, left to right, and read back row by row.
std::size_t encipher(std::string_view line, std::int32_t key, char* out);

// The same, as a string.
std::string encipher(std::string_view line, std::int32_t key);

#endif  // ENCIPHER_ENCIPHER_H_
