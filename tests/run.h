// Runs a program as a child process with chosen standard streams, for the
// whole-program tests.
#ifndef TESTS_RUN_H_
#define TESTS_RUN_H_

#include <string>
#include <string_view>

// Path of a program built in this tree.
std::string program_path(const std::string& name);

// True in a cross build, whose programs are started through an emulator
// (qemu-user): it keeps some limits a test sets from reaching them.
bool under_emulator();

struct Result {
  std::string out;
  std::string err;
  int status = -1;  // the exit status, or 128 + the signal that ended it
};

// Feeds `input` to the program and collects what it writes. With
// `stdin_file` or `stdout_file` that file is opened in place of the pipe;
// with `memory_limit` the program's address space is limited to so many
// bytes.
Result run(const std::string& program, std::string_view input, const char* stdin_file = nullptr,
           const char* stdout_file = nullptr, std::size_t memory_limit = 0);

// A child with pipes on all three streams, driven step by step.
class Child {
 public:
  explicit Child(const std::string& program);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  void send(std::string_view s) const;
  // One line of its output (with the line feed), or "" if none comes
  // within `seconds`.
  std::string read_line(int seconds);
  // Closes its input and waits for it: the exit status.
  int finish();
  // Waits up to `seconds` for it to end with its input still open: the
  // exit status, or -1 if it is still running.
  int wait_exit(int seconds);

 private:
  int pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string pending_;
};

#endif  // TESTS_RUN_H_
