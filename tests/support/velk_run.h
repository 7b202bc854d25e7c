// Test support: scratch directories and runs of the velk binary.
#pragma once

#include <filesystem>
#include <string>

namespace velk::testing {

// A fresh empty directory under the system's temporary directory, removed
// with everything in it when the object goes out of scope.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Writes a file (creating or replacing it) with the given contents.
  void write(const std::string& name, const std::string& contents) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// The whole of a file, byte for byte; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// The text with the banners' run date and time, "12/29/2026      4: 9:20" or
// " 1/ 5/2027      0: 0: 7" (each number blank-padded to its width), masked,
// so that two runs of the same inputs compare equal.
std::string without_run_time(const std::string& text);

struct RunResult {
  int exit_status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Whether this build runs under the address sanitizer, whose shadow memory
// needs far more address space than a limited run leaves.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool address_sanitizer = true;
#else
inline constexpr bool address_sanitizer = false;
#endif
#else
inline constexpr bool address_sanitizer = false;
#endif

// Runs the velk binary with dir as its working directory.
RunResult run_velk_in(const std::filesystem::path& dir);
// The same with the process's address space limited to address_space_kib
// (the shell's "ulimit -v").
RunResult run_velk_in(const std::filesystem::path& dir, long address_space_kib);

// The same with environment assignments before the command, e.g.
// "VELK_THREADS=4".
RunResult run_velk_with_environment(const std::filesystem::path& dir,
                                    const std::string& assignments);

// The same with arguments after the command (as the shell reads them).
RunResult run_velk_with_arguments(const std::filesystem::path& dir, const std::string& arguments);

// Copies a fixture directory of tests/fixtures into dir.
void copy_fixture(const std::string& fixture, const std::filesystem::path& dir);

}  // namespace velk::testing
