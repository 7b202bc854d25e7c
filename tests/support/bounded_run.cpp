/*
 * Starts the velk binary as a child process, polls it until it ends or its deadline passes, and
 * reads back what it printed. Output goes to files, not pipes, so a child that prints a lot cannot
 * block on a full pipe while the parent only polls.
 */
#include "support/bounded_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace velk::testing {

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

BoundedRun run_velk_bounded(const fs::path& dir, const fs::path& capture_dir,
                            double timeout_seconds) {
  // Shared by the threads of the process, so concurrent runs get different capture file names.
  static std::atomic<int> counter{0};
  const std::string stem = "run-" + std::to_string(counter++);
  const std::string out_path = (capture_dir / (stem + ".out")).string();
  const std::string err_path = (capture_dir / (stem + ".err")).string();
  // The strings are built before the fork because allocating memory in the child is not
  // async-signal-safe.
  const std::string dir_path = dir.string();
  const char* binary = VELK_BINARY;

  // Between fork and exec the child makes only async-signal-safe calls.
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("cannot start the velk binary");
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    // Opened before chdir, so a relative capture_dir still refers to the parent's working
    // directory.
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || ::chdir(dir_path.c_str()) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execl(binary, binary, static_cast<char*>(nullptr));
    ::_exit(127);
  }

  BoundedRun r;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      // SIGKILL cannot be caught, so the blocking wait after it ends soon and leaves no zombie.
      r.timed_out = true;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A killed run keeps exit_status -1 and signal 0; only timed_out reports it.
  if (!r.timed_out) {
    if (WIFEXITED(status)) r.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  }
  r.out = slurp(out_path);
  r.err = slurp(err_path);
  fs::remove(out_path);
  fs::remove(err_path);
  return r;
}

}  // namespace velk::testing
