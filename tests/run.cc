/*
 * Starts the programs under test as child processes wired to pipes and gathers what they write.
 * run() does a whole exchange at once. One poll loop writes the input without blocking while
 * draining stdout and stderr, so neither side stalls on a full pipe, and the child is reaped at
 * the end. Child keeps its pipes open, so a test can send pieces, read answer lines and choose
 * when the input ends. Both start the program through spawn(), which puts the emulator's words
 * first in a cross build and uses fork only when a memory limit is asked for.
 */
#include "tests/run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// The emulator that runs a cross build's programs (qemu-user and its
// options), words separated by blanks; empty in a native build.
#if defined(EMULATOR)
constexpr const char* kEmulator = EMULATOR;
#else
constexpr const char* kEmulator = "";
#endif

// The emulator's words, then the program.
std::vector<std::string> command_line(const std::string& program) {
  std::vector<std::string> words;
  // Splitting on whitespace means an empty kEmulator adds nothing before the program.
  std::istringstream emulator(kEmulator);
  for (std::string word; emulator >> word;)
    words.push_back(word);
  words.push_back(program);
  return words;
}

// A failed call becomes an exception named after the call, or after the path for open, so the test
// failure shows which step broke.
void check(bool ok, const char* what) {
  if (!ok)
    throw std::runtime_error(what);
}

int exit_status(int pid) {
  int ws = 0;
  while (waitpid(pid, &ws, 0) < 0)
    check(errno == EINTR, "waitpid");
  // A normal exit gives its code, and death by a signal gives 128 plus its number; for example,
  // SIGKILL (9) gives 137.
  return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
}

// The child of fork() with a memory limit, for spawn().
int spawn_limited(char* const* argv, int in, int out, int err, std::size_t memory_limit) {
  int pid = fork();
  check(pid >= 0, "fork");
  if (pid == 0) {
    // Set in the child between fork and exec, so the limit binds only the program and not the test
    // process.
    rlimit limit{memory_limit, memory_limit};
    setrlimit(RLIMIT_AS, &limit);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // The child must hold no other pipe ends. An inherited writer on its own input pipe would keep
    // it from ever reading end of file.
    for (int fd = 3; fd < 256; ++fd)
      close(fd);
    // run() and Child ignore SIGPIPE in this process, and an ignored signal stays ignored across
    // exec, so it is reset here.
    signal(SIGPIPE, SIG_DFL);
    execv(argv[0], argv);
    // Reached only if execv fails, and it shows up as status 127.
    _exit(127);
  }
  return pid;
}

// Starts `program` with its streams 0, 1, 2 on the given descriptors, and
// SIGPIPE back at its default. posix_spawn runs no code of ours in the
// child: under qemu-i386 (7.2) the child of glibc's fork() in a
// dynamically linked program spins and never reaches exec. Only a memory
// limit, set between fork and exec, takes fork (its test does not run
// under an emulator).
int spawn(const std::string& program, int in, int out, int err, std::size_t memory_limit = 0) {
  std::vector<std::string> words = command_line(program);
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // The strings in words must outlive the spawn; they do, as locals of this call.
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  if (memory_limit > 0)
    return spawn_limited(argv.data(), in, out, err, memory_limit);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, err, 2);
  // Closes every descriptor from 3 up in the child, for the same reason as the loop in
  // spawn_limited.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  // This undoes the SIG_IGN that would otherwise survive exec, as in spawn_limited.
  posix_spawnattr_setsigdefault(&attributes, &pipe_signal);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  int pid = -1;
  // posix_spawn returns its error number rather than setting errno. The attributes are destroyed
  // before the check, so a throw leaks neither.
  int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  check(error == 0, "posix_spawn");
  return pid;
}

int open_or_die(const char* path, int flags) {
  int fd = open(path, flags);
  check(fd >= 0, path);
  return fd;
}

}  // namespace

std::string program_path(const std::string& name) { return std::string(BIN_DIR) + "/" + name; }

bool under_emulator() { return *kEmulator != '\0'; }

Result run(const std::string& program, std::string_view input, const char* stdin_file,
           const char* stdout_file, std::size_t memory_limit) {
  // A write to a child that has already exited then fails with EPIPE, which the loop treats as the
  // end of input, rather than killing the test.
  signal(SIGPIPE, SIG_IGN);
  int in[2];
  int out[2];
  int err[2];
  check(pipe(in) == 0 && pipe(out) == 0 && pipe(err) == 0, "pipe");
  int child_in = stdin_file ? open_or_die(stdin_file, O_RDONLY) : in[0];
  int child_out = stdout_file ? open_or_die(stdout_file, O_WRONLY) : out[1];
  int pid = spawn(program, child_in, child_out, err[1], memory_limit);
  // The parent must drop the child's ends, or its own writers on out and err would keep it from
  // ever reading end of file.
  for (int fd : {in[0], out[1], err[1]})
    close(fd);
  if (stdin_file)
    close(child_in);
  if (stdout_file)
    close(child_out);

  Result r;
  int to_child = in[1];
  // With nothing to send, or with stdin from a file, the input pipe is closed at once so the child
  // sees end of file on it.
  if (input.empty() || stdin_file) {
    close(to_child);
    to_child = -1;
  }
  // Writes to the child never block: it may be waiting for its output to
  // be read before it reads more.
  if (to_child >= 0)
    fcntl(to_child, F_SETFL, fcntl(to_child, F_GETFL) | O_NONBLOCK);
  int from_out = out[0];
  int from_err = err[0];
  // poll ignores a descriptor of -1 and leaves its revents at 0, so finished streams drop out. The
  // loop ends when the input is all written and both outputs have reached end of file.
  while (to_child >= 0 || from_out >= 0 || from_err >= 0) {
    pollfd fds[3] = {{to_child, POLLOUT, 0}, {from_out, POLLIN, 0}, {from_err, POLLIN, 0}};
    check(poll(fds, 3, -1) >= 0 || errno == EINTR, "poll");
    if (to_child >= 0 && fds[0].revents != 0) {
      ssize_t w = write(to_child, input.data(), input.size());
      if (w > 0)
        input.remove_prefix(static_cast<std::size_t>(w));
      // A partial write keeps the rest for the next round, and EAGAIN means the pipe is full. Any
      // other error, such as EPIPE, gives up on the input.
      if ((w < 0 && errno != EAGAIN) || input.empty()) {
        close(to_child);
        to_child = -1;
      }
    }
    int* sources[2] = {&from_out, &from_err};
    std::string* sinks[2] = {&r.out, &r.err};
    for (int i = 0; i < 2; ++i) {
      if (*sources[i] < 0 || fds[i + 1].revents == 0)
        continue;
      char buf[65536];
      ssize_t n = read(*sources[i], buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else {
        close(*sources[i]);
        *sources[i] = -1;
      }
    }
  }
  // Reaped only once both outputs have closed.
  r.status = exit_status(pid);
  return r;
}

Child::Child(const std::string& program) {
  signal(SIGPIPE, SIG_IGN);
  int in[2];
  int out[2];
  check(pipe(in) == 0 && pipe(out) == 0, "pipe");
  // The child's stderr is discarded, so only its stdout can be read.
  int null = open_or_die("/dev/null", O_WRONLY);
  pid_ = spawn(program, in[0], out[1], null);
  close(null);
  close(in[0]);
  close(out[1]);
  in_ = in[1];
  out_ = out[0];
}

Child::~Child() {
  if (in_ >= 0)
    close(in_);
  if (out_ >= 0)
    close(out_);
  // pid_ is -1 after finish or after wait_exit has seen the exit, so only a child not yet reaped
  // is killed and reaped.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void Child::send(std::string_view s) const {
  // A short write throws.
  check(write(in_, s.data(), s.size()) == static_cast<ssize_t>(s.size()), "write");
}

// Bytes after the first line feed stay in pending_ for the next call. The timeout applies to each
// wait for more bytes, and a partial line without a line feed stays in pending_ when "" is
// returned.
std::string Child::read_line(int seconds) {
  for (;;) {
    std::size_t nl = pending_.find('\n');
    if (nl != std::string::npos) {
      std::string line = pending_.substr(0, nl + 1);
      pending_.erase(0, nl + 1);
      return line;
    }
    pollfd fd = {out_, POLLIN, 0};
    if (poll(&fd, 1, seconds * 1000) <= 0)
      return "";
    char buf[4096];
    ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0)
      return "";
    pending_.append(buf, static_cast<std::size_t>(n));
  }
}

int Child::finish() {
  if (in_ >= 0)
    close(in_);
  // With its output closed as well, a child still writing fails rather than blocking on a full
  // pipe; exit_status then blocks until the child ends.
  if (out_ >= 0)
    close(out_);
  in_ = out_ = -1;
  int status = exit_status(pid_);
  pid_ = -1;
  return status;
}

int Child::wait_exit(int seconds) {
  // Checks every 10 ms, so 10 seconds means 1000 tries. An interrupted waitpid just sleeps and
  // tries again.
  for (int i = 0; i < seconds * 100; ++i) {
    int ws = 0;
    int r = waitpid(pid_, &ws, WNOHANG);
    check(r >= 0 || errno == EINTR, "waitpid");
    if (r == pid_) {
      pid_ = -1;
      return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
    }
    timespec tick{0, 10L * 1000 * 1000};
    nanosleep(&tick, nullptr);
  }
  return -1;
}
