/*
 * Runs three record loops over stdio streams and captures their output in memory. baseline_output
 * wraps the input string in a read stream and an in-memory write stream, hands both to one loop,
 * and returns what it wrote. Each loop reads records with fscanf and prints one line per record,
 * stopping with status 0 at the all-zero end record or 2 when input fails.
 */
#include "bench/baseline.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

std::string baseline_output(int (*baseline)(std::FILE*, std::FILE*), const std::string& input,
                            int* status) {
  std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  *status = baseline(in, out);
  std::fclose(in);
  // The memory stream sets text and size only on flush or close, so out is closed before they are
  // read.
  std::fclose(out);
  std::string result(text, size);
  std::free(text);
  return result;
}

int baseline_encipher(std::FILE* in, std::FILE* out) {
  int c;
  char ch;
  char input[2000];
  char output[2000];
  for (;;) {
    if (std::fscanf(in, "%d", &c) != 1)
      return 2;
    if (c == 0)
      return 0;
    // Both buffers are zeroed for each record: strlen below finds the input's end, and the
    // unwritten tail ends the output string.
    std::memset(output, 0, sizeof output);
    std::memset(input, 0, sizeof input);
    int i = 0;
    if (std::fscanf(in, "%c", &ch) != 1)
      return 2;
    for (;;) {
      if (std::fscanf(in, "%c", &ch) != 1)
        return 2;
      if (ch == '\n')
        break;
      if (ch == ' ')
        continue;
      input[i] = ch;
      i++;
    }
    int len = static_cast<int>(std::strlen(input));
    int pos = 0;
    int next = 1;
    // The letters go upper-cased to columns 0, c, 2c, then 1, 1+c, and so on. With c = 3 and
    // abcdefg: a, b, c go to 0, 3, 6; d, e to 1, 4; f, g to 2, 5, giving ADFBEGC.
    for (i = 0; i < len; i++) {
      if (pos >= len && next < c) {
        pos = next;
        next++;
      }
      output[pos] = static_cast<char>(std::toupper(static_cast<unsigned char>(input[i])));
      pos += c;
    }
    std::fprintf(out, "%s\n", output);
  }
}

int baseline_payoff(std::FILE* in, std::FILE* out) {
  long long dlh;
  long long spl;
  long long rok;
  double urok;
  for (;;) {
    if (std::fscanf(in, "%lld%lld%lld%lf", &dlh, &spl, &rok, &urok) != 4)
      return 2;
    if (dlh == 0 && spl == 0 && rok == 0 && urok == 0.0)
      return 0;
    // Wrapping subtraction and product, written without signed overflow.
    auto diff = static_cast<long long>(static_cast<unsigned long long>(dlh) -
                                       static_cast<unsigned long long>(spl));
    auto months = static_cast<long long>(static_cast<unsigned long long>(rok) * 12);
    // factor ends as 1 + urok/1200; owing 1000 with 500 paid, 1 year at 12 gives 500 * 1.01^12,
    // about 563, so no.
    double factor = urok / 12.0;
    factor = factor * 0.01;
    factor = factor + 1.0;
    double growth = std::pow(factor, static_cast<double>(months));
    double balance = growth * static_cast<double>(diff);
    // The conversion that x86-64 makes: out of range and NaN give -2^63.
    if (balance >= -9223372036854775808.0 && balance < 9223372036854775808.0)
      dlh = static_cast<long long>(balance);
    else
      dlh = -9223372036854775807LL - 1;
    if (static_cast<double>(dlh) < 1e-7)
      std::fprintf(out, "yes\n");
    else
      std::fprintf(out, "no\n");
  }
}

int baseline_hailstone(std::FILE* in, std::FILE* out) {
  long long seq[1000];
  long long x;
  long long y;
  for (;;) {
    std::memset(seq, 0, sizeof seq);
    int n = 0;
    if (std::fscanf(in, "%lld%lld", &x, &y) != 2)
      return 2;
    long long x0 = x;
    long long y0 = y;
    if (x == 0 && y == 0)
      return 0;
    for (;;) {
      seq[n] = x;
      if (x == 1)
        break;
      x = x % 2 != 0 ? 3 * x + 1 : x / 2;
      n++;
    }
    // seq[0..n] holds x's path down to 1. y steps until it meets a value in seq[0..n-1], and n
    // becomes that index. For 3 and 5, 5 is seq[2]: 2 steps and 0, meeting at 5.
    int m = 0;
    for (;;) {
      if (y == 1)
        break;
      int k = 0;
      while (k < n && seq[k] != y)
        k++;
      if (k < n) {
        n = k;
        break;
      }
      y = y % 2 != 0 ? 3 * y + 1 : y / 2;
      m++;
    }
    std::fprintf(out, "%lld needs %d steps, %lld needs %d steps, they meet at %lld\n", x0, n, y0, m,
                 seq[n]);
  }
}
