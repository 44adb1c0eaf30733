// measure [--pipe] [--stdin-pipe] [--pin CPU] [--runs N] INPUT PROGRAM [OTHER]:
// runs PROGRAM N times in a row (default 1), each with INPUT as its standard
// input (or, with --stdin-pipe, a pipe that a child fills from INPUT in
// 128 KiB writes, as cat would), and prints the
// total wall time in seconds and the largest peak resident memory in KiB.
// With OTHER, runs the two in turn, N times each, and prints the median
// time of one run of each (a pairing that shared machines disturb least)
// and PROGRAM's peak.
// The output goes to /dev/null, or with --pipe into a pipe that this process
// reads and throws away, as the next program of a pipeline would. A small
// parent, so that the child's peak is its own and not an inheritance from
// a large one. With --pin, the program (only: not its feeder nor its
// reader) runs on that CPU alone, which steadies the figures of a machine
// with other work on it.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// One run: the exit status (or 1 if killed), and the child's peak in *kib.
int pin_cpu = -1;

int run_once(const char* input, const char* program, bool through_pipe, bool stdin_pipe,
             long* kib) {
  int in = open(input, O_RDONLY);
  pid_t feeder = -1;
  if (in >= 0 && stdin_pipe) {
    int feed[2];
    if (pipe(feed) != 0) {
      std::perror("measure");
      std::exit(2);
    }
    feeder = fork();
    if (feeder == 0) {
      close(feed[0]);
      static char block[1 << 17];
      for (ssize_t n; (n = read(in, block, sizeof block)) > 0;) {
        for (ssize_t at = 0; at < n;) {
          ssize_t w = write(feed[1], block + at, static_cast<std::size_t>(n - at));
          if (w <= 0)
            _exit(0);  // the program stopped reading
          at += w;
        }
      }
      _exit(0);
    }
    close(in);
    close(feed[1]);
    in = feed[0];
  }
  int ends[2] = {-1, -1};
  if (through_pipe ? pipe(ends) != 0 : (ends[1] = open("/dev/null", O_WRONLY)) < 0) {
    std::perror("measure");
    std::exit(2);
  }
  if (in < 0) {
    std::perror(input);
    std::exit(2);
  }
  pid_t pid = fork();
  if (pid == 0) {
    if (pin_cpu >= 0) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(pin_cpu, &one);
      if (sched_setaffinity(0, sizeof one, &one) != 0)
        _exit(126);
    }
    dup2(in, 0);
    dup2(ends[1], 1);
    close(in);
    close(ends[1]);
    if (ends[0] >= 0)
      close(ends[0]);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in);
  close(ends[1]);
  if (ends[0] >= 0) {
    static std::vector<char> sink(1 << 20);
    while (read(ends[0], sink.data(), sink.size()) > 0) {
    }
    close(ends[0]);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (feeder > 0)
    waitpid(feeder, nullptr, 0);
  *kib = std::max(*kib, usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool through_pipe = false;
  bool stdin_pipe = false;
  long runs = 1;
  int arg = 1;
  for (; arg < argc && argv[arg][0] == '-'; ++arg) {
    if (std::strcmp(argv[arg], "--pipe") == 0)
      through_pipe = true;
    else if (std::strcmp(argv[arg], "--stdin-pipe") == 0)
      stdin_pipe = true;
    else if (std::strcmp(argv[arg], "--pin") == 0 && arg + 1 < argc)
      pin_cpu = std::atoi(argv[++arg]);
    else if (std::strcmp(argv[arg], "--runs") == 0 && arg + 1 < argc)
      runs = std::atol(argv[++arg]);
    else
      break;
  }
  if (argc - arg < 2 || argc - arg > 3 || runs < 1) {
    std::fprintf(stderr,
                 "usage: measure [--pipe] [--stdin-pipe] [--pin CPU] [--runs N] INPUT PROGRAM "
                 "[OTHER]\n");
    return 2;
  }
  long kib = 0;
  int status = 0;
  if (argc - arg == 3) {
    std::vector<double> times[2];
    for (long i = 0; i < runs && status == 0; ++i) {
      for (int which = 0; which < 2 && status == 0; ++which) {
        auto start = std::chrono::steady_clock::now();
        long other_kib = 0;  // the peak printed is PROGRAM's alone
        status = run_once(argv[arg], argv[arg + 1 + which], through_pipe, stdin_pipe,
                          which == 0 ? &kib : &other_kib);
        std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        times[which].push_back(seconds.count());
      }
    }
    for (auto& t : times)
      std::nth_element(t.begin(), t.begin() + static_cast<long>(t.size() / 2), t.end());
    std::printf("%.9f %.9f %ld\n", times[0][times[0].size() / 2], times[1][times[1].size() / 2],
                kib);
    return status;
  }
  auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < runs && status == 0; ++i)
    status = run_once(argv[arg], argv[arg + 1], through_pipe, stdin_pipe, &kib);
  std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::printf("%.6f %ld\n", seconds.count(), kib);
  return status;
}
