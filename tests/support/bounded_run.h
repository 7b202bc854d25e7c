// Test support: a run of the velk binary bounded in time, safe to start from
// several threads at once.
#pragma once

#include <filesystem>
#include <string>

namespace velk::testing {

struct BoundedRun {
  int exit_status = -1;  // -1 when the run did not exit by itself
  int signal = 0;        // the signal that ended the run, 0 when none
  bool timed_out = false;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs the velk binary with dir as its working directory and no standard
// input; standard output and error go to files in capture_dir (which must not
// be dir). A run still going after timeout_seconds is killed.
BoundedRun run_velk_bounded(const std::filesystem::path& dir,
                            const std::filesystem::path& capture_dir, double timeout_seconds);

}  // namespace velk::testing
