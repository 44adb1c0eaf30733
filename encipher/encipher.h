// The column transposition of one text line.
#ifndef ENCIPHER_ENCIPHER_H_
#define ENCIPHER_ENCIPHER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The text of a line: up to its first zero byte, every blank dropped, a-z
// upper-cased; no other byte changes. clean() writes it to `text`, which
// has room for line.size() + kCleanSlack bytes, and returns its length.
// The paths are all callable, for the tests; clean() takes the fastest
// that the CPU has.
constexpr std::size_t kCleanSlack = 64;
std::size_t clean(std::string_view line, char* text);
std::size_t clean_portable(std::string_view line, char* text);
std::size_t clean_ssse3(std::string_view line, char* text);
std::size_t clean_avx512(std::string_view line, char* text);

// Output positions [from, to) of the transposition of the n-byte text
// over k columns (1 <= k < n): the text fills the columns top to bottom,
// left to right, columns 0..m-1 taking q + 1 characters and the rest q
// (q = n / k, m = n % k), and is read back row by row. Position
// r * k + j holds text character j * q + min(j, m) + r.
void transpose(const char* text, std::size_t n, std::size_t k, std::size_t from, std::size_t to,
               char* out);
// The output bytes that one call of transpose() should cover over k
// columns, for a text transposed in bands. Up to 1024 columns, a band
// small enough to stay in cache; with more, as many whole rows as fit
// 8 MiB, so that the bytes taken from each column's cache lines are taken
// together; with rows longer than that, part of a row.
std::size_t transpose_band(std::size_t k);

// All n positions of a text over 2 <= k < n columns, into `out`, which
// has room for n + 8 bytes; the text can be read 16 bytes past its end.
void transpose_sse2(const char* text, std::size_t n, std::size_t k, char* out);
// The same with AVX2, for texts of up to kStartsText bytes, where the CPU
// has it (have_avx2()).
constexpr std::size_t kStartsText = 4096;
void transpose_avx2(const char* text, std::size_t n, std::size_t k, char* out);
// The same for texts of at most 64 bytes, readable 64 bytes on, into
// `out` with room for 64 bytes.
void transpose_lanes_avx2(const char* text, std::size_t n, std::size_t k, char* out);

// The same for all n positions of a text over 2 <= k < n columns. The
// AVX-512 path takes short texts (n <= kShortText) in a buffer that can
// be read kShortText bytes on.
constexpr std::size_t kShortText = 256;
void transpose_short_portable(const char* text, std::size_t n, std::size_t k, char* out);
void transpose_short_avx512(const char* text, std::size_t n, std::size_t k, char* out);

// Enciphers a line of at most kShortLine bytes lying at `line` in a
// buffer that can be read 64 bytes on, over `key` (>= 1) columns, into
// `out`, which has room for 64 bytes; returns the length written. Done
// in vector registers, cleaning and transposition in one. The paths are
// callable, for the tests: the SSSE3 one takes lines of up to 16 bytes,
// the AVX2 one lines of up to 32, and the portable one is encipher().
constexpr std::size_t kShortLine = 64;
std::size_t encipher_short_ssse3(const char* line, std::size_t size, std::size_t key, char* out);
std::size_t encipher_short_avx2(const char* line, std::size_t size, std::size_t key, char* out);
std::size_t encipher_short_avx512(const char* line, std::size_t size, std::size_t key, char* out);
std::size_t encipher_short_portable(const char* line, std::size_t size, std::size_t key, char* out);
// The records (a key line, then a text line) that lie whole in the 64
// bytes at p, enciphered together in vector registers into `out` (room
// for 64 bytes), each answer followed by its line feed: as many as come
// before the first whose key line is not 1 to 10 digits of a key from 1
// to 2^31 - 1, or whose text holds a zero byte or is more than 31 bytes
// once cleaned. Returns how many; *read is the bytes they took, *written
// the bytes written. p can be read 80 bytes on. Only where the CPU has
// AVX-512 (have_avx512()); elsewhere it takes no record.
std::size_t encipher_window_avx512(const char* p, std::size_t* read, std::size_t* written,
                                   char* out);
// The same where the CPU has AVX2 (have_avx2()).
std::size_t encipher_window_avx2(const char* p, std::size_t* read, std::size_t* written, char* out);
using WindowPath = std::size_t (*)(const char*, std::size_t*, std::size_t*, char*);
// Enciphers the text line at `line`, of which `avail` bytes can be read,
// into `out` (room for kMediumLine + 129 bytes), followed by its line
// feed, if the line feed comes within kMediumLine + 1 bytes and no zero
// byte before it. Returns the bytes the line and its line feed took, and
// *written those written; 0 if the line is not of that kind. Only where
// the CPU has AVX-512; elsewhere it takes no line.
constexpr std::size_t kMediumLine = kShortText;
std::size_t encipher_medium_avx512(const char* line, std::size_t avail, std::size_t key, char* out,
                                   std::size_t* written);
// The same where the CPU has AVX2 (have_avx2()).
std::size_t encipher_medium_avx2(const char* line, std::size_t avail, std::size_t key, char* out,
                                 std::size_t* written);
using MediumPath = std::size_t (*)(const char*, std::size_t, std::size_t, char*, std::size_t*);
// The longest line that the short path of this CPU takes (0 if none).
std::size_t short_line_limit();
using ShortPath = std::size_t (*)(const char*, std::size_t, std::size_t, char*);

// Which paths this CPU can take.
bool have_ssse3();
bool have_avx2();
bool have_avx512();

// Enciphers `line` (a text line without its line feed) over `key` columns
// (key >= 1) into `out`, which has room for line.size() bytes, and returns
// the number of bytes written. With `room` of at least 2 * line.size(),
// the columns may be poured straight into `out`, past the text's end.
std::size_t encipher(std::string_view line, std::int32_t key, char* out);
std::size_t encipher(std::string_view line, std::int32_t key, char* out, std::size_t room);

// The same, as a string.
std::string encipher(std::string_view line, std::int32_t key);

#endif  // ENCIPHER_ENCIPHER_H_
