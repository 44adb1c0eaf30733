// A buffer for one piece of data of any size, such as a text line of a
// hundred megabytes: grown in place where it can be, and backed by huge
// pages once it is large.
#ifndef COMMON_BIG_BUFFER_H_
#define COMMON_BIG_BUFFER_H_

#include <cstddef>

class BigBuffer {
 public:
  BigBuffer() = default;
  BigBuffer(const BigBuffer&) = delete;
  BigBuffer& operator=(const BigBuffer&) = delete;
  ~BigBuffer();

  char* data() { return data_; }
  std::size_t capacity() const { return capacity_; }

  // Room for `n` bytes, keeping those held; false if memory ran out (the
  // buffer is then kept as it was).
  bool reserve(std::size_t n) { return n <= capacity_ || grow(n); }

 private:
  bool grow(std::size_t n);
  bool resize(std::size_t size);

  char* data_ = nullptr;
  std::size_t capacity_ = 0;
};

#endif  // COMMON_BIG_BUFFER_H_
