/*
 * Gives tests a private directory and runs the velk binary in it through the shell. The public run
 * functions differ only in the text they put before or after the command; run_velk_with builds the
 * command line, waits for it and collects exit status and output. The output passes through
 * temporary files in the run directory.
 */
#include "support/velk_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace velk::testing {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // The process id separates concurrent test processes and the atomic counter separates threads.
    // create_directory returns false for a name that already exists, for instance one left by an
    // earlier process, and the next number is tried.
    fs::path p =
        base / ("velk-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    if (fs::create_directory(p)) {
      path_ = p;
      return;
    }
  }
  throw std::runtime_error("cannot create a scratch directory");
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void ScratchDir::write(const std::string& name, const std::string& contents) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out << contents;
}

std::string without_run_time(const std::string& text) {
  static const std::regex stamp(
      R"([ 0-9][0-9]/[ 0-9][0-9]/[0-9]{4} +[ 0-9][0-9]:[ 0-9][0-9]:[ 0-9][0-9])");
  return std::regex_replace(text, stamp, "<run date and time>");
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string ScratchDir::read(const std::string& name) const {
  return read_file(path_ / name);
}

bool ScratchDir::exists(const std::string& name) const {
  return fs::exists(path_ / name);
}

namespace {

RunResult run_velk_with(const fs::path& dir, const std::string& limit,
                        const std::string& arguments = "") {
  const fs::path out = dir / ".velk-test-stdout";
  const fs::path err = dir / ".velk-test-stderr";
  // The limit text and the arguments are left unquoted so that the shell interprets them. The &&
  // chain keeps the binary from starting when the directory change or the limit fails, and the
  // empty standard input keeps it from waiting for the terminal.
  const std::string command = "cd '" + dir.string() + "' && " + limit + "'" VELK_BINARY "' " +
                              arguments + " </dev/null >'" + out.string() + "' 2>'" + err.string() +
                              "'";
  const int status = std::system(command.c_str());
  RunResult r;
  r.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = read_file(out);
  r.err = read_file(err);
  // Both captures are read first, then removed so that they do not remain among the run's own
  // files.
  fs::remove(out);
  fs::remove(err);
  return r;
}

}  // namespace

RunResult run_velk_in(const fs::path& dir) {
  return run_velk_with(dir, "");
}

RunResult run_velk_in(const fs::path& dir, long address_space_kib) {
  // The limit is set in the shell started for this run and inherited by the binary; the test
  // process keeps its own.
  return run_velk_with(dir, "ulimit -v " + std::to_string(address_space_kib) + " && ");
}

RunResult run_velk_with_environment(const fs::path& dir, const std::string& assignments) {
  return run_velk_with(dir, "env " + assignments + " ");
}

RunResult run_velk_with_arguments(const fs::path& dir, const std::string& arguments) {
  return run_velk_with(dir, "", arguments);
}

void copy_fixture(const std::string& fixture, const fs::path& dir) {
  // Copies the contents of the fixture folder into dir, subfolders included, and replaces files of
  // the same name.
  fs::copy(fs::path(VELK_FIXTURES_DIR) / fixture, dir,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

}  // namespace velk::testing
